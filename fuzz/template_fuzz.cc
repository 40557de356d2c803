// A page template of any bytes: the first byte chooses whether the input is a template source
// (compiled, then opened) or a compiled file already (opened as it stands); the open template's
// elements are walked and the whole page and the part of an id written.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "html/htm_bin_corrector.h"
#include "html/htm_bin_processor.h"
#include "html/output_sream.h"
#include "storage/ex_db_set.h"

namespace {

class Sink : public OutputSream {
 public:
  void write(const char* text, int32_t /*deferred_id*/) override { bytes += text != nullptr ? text : ""; }
  std::string bytes;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string& folder = brz_fuzz::Folder("template");
  static ExDBSet* pool = [&folder] {
    std::filesystem::create_directories(folder + "/pool");
    std::filesystem::create_directories(folder + "/patterns");
    return new ExDBSet((folder + "/pool").c_str());
  }();
  const std::string patterns = folder + "/patterns";
  std::error_code ignored;
  std::filesystem::remove(patterns + "/t.htm", ignored);
  std::filesystem::remove(patterns + "/t.bin", ignored);
  const bool source = (data[0] & 1) != 0;
  brz_fuzz::WriteInput(patterns, source ? "t.htm" : "t.bin", data + 1, size - 1);
  htm_bin_processor engine(pool, 0);
  engine.set_cache_folder((folder + "/cache").c_str());
  if (!engine.open_template(patterns.c_str(), "t", source ? "htm" : "bin", false, nullptr, false)) return 0;
  HtmBinElement element;
  for (int32_t i = 0; i <= engine.last_element() && i < 100000; ++i) engine.element_at(i, &element);
  htm_bin_corrector nothing;
  Sink page;
  engine.write_part(&page, nullptr, &nothing, false);
  engine.write_part(&page, "a", &nothing, true);
  engine.close();
  return 0;
}
