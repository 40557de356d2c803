// Finding the default printing device and making its contexts.
#include "reports/print_device.h"

#include "platform/file_system.h"
#include "platform/user_folders.h"
#include "reports/cups_destination.h"
#include "reports/print_pdf_dc.h"
#include "reports/recording_dc.h"
#include "storage/fa_priv_ini_file.h"

namespace {

// Chooses where print runs go and builds the matching context. find_print_device asks the
// replacement finder when one is set, else find_default_print_device, and either fills a
// print_device_info; make_print_dc turns its kind, target and paper size into a context. The
// replacement is one pointer for the whole program, so it stays in force until it is set again.
print_device_finder current_finder = nullptr;

}  // namespace

std::string print_device_info::device_entry() const {
  switch (kind) {
    case print_device_kind::cups:
      return target + ",cups," + target;
    case print_device_kind::recording:
      return "recording,recording,memory";
    case print_device_kind::pdf_folder:
      break;
  }
  // Reached for the PDF folder; a CUPS destination named office gives "office,cups,office" above.
  return "PDF,pdf," + target;
}

void set_print_device_finder(print_device_finder finder) { current_finder = finder; }

bool find_print_device(print_device_info* out) {
  return current_finder != nullptr ? current_finder(out) : find_default_print_device(out);
}

bool find_default_print_device(print_device_info* out) {
  std::string config = brz::ProgramConfigFolder();
  if (!config.empty()) {
    fa_PrivIniFile settings;
    // Zeroed so that a settings file that does not load leaves it empty, which the test below
    // takes as no folder chosen.
    char folder[260] = {};
    std::string path = brz::fs::JoinPath(config, kPrinterSettingsFile);
    if (settings.Load(path.c_str())) {
      settings.GetString(kPrinterSection, kPrinterFolderKey, folder, sizeof(folder), "");
    }
    settings.Free();
    if (folder[0] != 0) {
      *out = print_device_info{print_device_kind::pdf_folder, folder, 210.0f, 297.0f};
      return true;
    }
  }
  cups_default_destination destination;
  // The paper size comes from the destination here, while the PDF folders get 210 x 297 mm.
  if (cups_find_default(&destination)) {
    *out = print_device_info{print_device_kind::cups, destination.name, destination.width_mm,
                             destination.height_mm};
    return true;
  }
  std::string data = brz::ProgramDataFolder();
  if (data.empty()) return false;
  // The data folder comes first because "prints" lies inside it; mode 0700 is for the user alone.
  brz::fs::MakeFolder(data.c_str(), 0700);
  std::string prints = brz::fs::JoinPath(data, "prints");
  brz::fs::MakeFolder(prints.c_str(), 0700);
  *out = print_device_info{print_device_kind::pdf_folder, prints, 210.0f, 297.0f};
  return true;
}

std::unique_ptr<print_dc> make_print_dc(const print_device_info& device) {
  switch (device.kind) {
    case print_device_kind::cups:
      return print_pdf_dc::to_cups(device.target, device.width_mm, device.height_mm);
    case print_device_kind::recording:
      return std::make_unique<recording_dc>(device.width_mm, device.height_mm);
    case print_device_kind::pdf_folder:
      break;
  }
  return print_pdf_dc::to_folder(device.target, device.width_mm, device.height_mm);
}
