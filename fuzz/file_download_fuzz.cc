// The answer of a download of any bytes (cut into receives of the size the first byte gives),
// stored by the plain download into a folder: a download that fails must leave nothing in the
// folder, one that succeeds exactly the file of the address.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_net.h"
#include "fuzz/fuzz_support.h"
#include "online/file_download.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const std::string folder = [] {
    const std::string path = brz_fuzz::Folder("file_download") + "/downloads";
    std::filesystem::create_directories(path);
    return path;
  }();
  brz_fuzz::FakePeer::start(data + 1, size - 1, data[0]);
  std::string path;
  std::string message;
  const bool whole = download_into_folder(folder.c_str(), "http://files.example.org/pub/update.zip", 5, nullptr,
                                          &path, &message);
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!whole || entry.path().filename() != "update.zip") std::abort();
    ++files;
  }
  if (whole && (files != 1 || path != folder + "/update.zip")) std::abort();
  if (!whole && message.empty()) std::abort();
  std::error_code ignored;
  std::filesystem::remove(folder + "/update.zip", ignored);
  return 0;
}
