// A talk source "sorce/mod_ru.txt" of any bytes, imported into the module's talk tables as the
// engine imports new sources at start; the tables are then opened and texts looked up.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_support.h"
#include "lexicon/talk3.h"
#include "lexicon/talk_import.h"
#include "storage/ex_db_set.h"
#include "text/lang_table.h"
#include "text/str_copy.h"

namespace {

class TalkModule : public talk3_module_abs {
 public:
  explicit TalkModule(std::string root) : root_(std::move(root)) {}
  bool talk_folder(char* buffer) override {
    StrCheckCopy(buffer, root_.c_str(), kTalkFolderSize);
    return true;
  }
  void fatal_error_with(const char*, const char*) override {}

 private:
  std::string root_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& root = brz_fuzz::Folder("talk_import");
  static ExDBSet* pool = [&root] {
    std::filesystem::create_directories(root + "/pool");
    std::filesystem::create_directories(root + "/temp");
    return new ExDBSet((root + "/pool").c_str());
  }();
  // Each input starts with no tables.
  std::error_code ignored;
  std::filesystem::remove_all(root + "/talk", ignored);
  std::filesystem::create_directories(root + "/talk/sorce", ignored);
  brz_fuzz::WriteInput(root + "/talk/sorce", "mod_ru.txt", data, size);
  TalkModule module(root);
  const uint8_t languages[] = {kLangRussian, kLangEnglish};
  import_talk_sources(&module, pool, "mod", (root + "/temp").c_str(), languages, 1);
  talk3 tables((root + "/talk").c_str(), "mod");
  char text[256] = {};
  for (const char* id : {"T_A", "oper_canc", "", "x"}) {
    uint8_t language = kLangRussian;
    tables.get_text_plain(id, &language, text, sizeof text);
    if (std::memchr(text, '\0', sizeof text) == nullptr) std::abort();
  }
  return 0;
}
