// The file of missing texts "<talk>/talk/brz9_ru.txt" of any bytes, read by the module when a page
// asks for a text the tables lack: the file must afterwards be as it was, or as it was with the
// one line of the missing id appended.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/fuzz_module.h"
#include "fuzz/fuzz_support.h"
#include "text/lang_table.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string root = [] {
    const std::string& base = brz_fuzz::Folder("missing_talk");
    brz_fuzz::WriteModuleSetup(base);
    return base;
  }();
  const std::string path = brz_fuzz::WriteInput(root + "/talk", "brz9_ru.txt", data, size);
  const std::string before(reinterpret_cast<const char*>(data), size);
  brz_fuzz::FuzzModule module(root);
  module.log_missing_talk("search_canc", kLangRussian, "text of the page");
  const std::string after = ReadAll(path);
  if (after != before && after != before + "search_canc [ru] text of the page\r\n") std::abort();
  return 0;
}
