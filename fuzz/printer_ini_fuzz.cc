// The user's "printer.ini" of any bytes, read as the default printing device is found (with no
// CUPS server to answer, so that the file alone decides): the device named and its entry written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_support.h"
#include "reports/print_device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = [] {
    const std::string& base = brz_fuzz::Folder("printer_ini");
    setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
    setenv("CUPS_SERVER", (base + "/no-cups.sock").c_str(), 1);
    std::filesystem::create_directories(base + "/config/brazenhall");
    return base + "/config/brazenhall";
  }();
  brz_fuzz::WriteInput(folder, kPrinterSettingsFile, data, size);
  print_device_info device;
  if (!find_default_print_device(&device)) return 0;
  if (device.kind == print_device_kind::pdf_folder && (device.target.empty() || device.target.size() > 259)) {
    std::abort();
  }
  device.device_entry();
  return 0;
}
