// A language's keyword dictionaries of any bytes: the word-form dictionary "dict2_ru.bin", the
// special-word text "cwrds_ru.bin" or a file of phrase records (the first byte chooses; the other
// files are whole ones of the system's writer). Words are looked up, a search phrase is cut into
// its keywords and a phrase record is loaded as a saved search loads it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "lexicon/dict2.h"
#include "lexicon/keyword_user.h"
#include "storage/file_functions.h"
#include "storage/file_set_array.h"
#include "text/lang_table.h"

namespace {

class DictionaryWriter : public FileSet_array {
 public:
  int32_t item_size() override { return DICT2::kItemSize; }
};

// Writes a small dictionary "dict2_ru.bin" and the special words of Russian into the folder.
void WriteWholeDictionaries(const std::string& folder) {
  DictionaryWriter writer;
  if (!writer.fsa_Create(folder.c_str(), "dict2_ru", "bin")) std::abort();
  for (const auto& [key, form] : {std::pair{"\xe0\xe2\xf2\xee\xec\xee\xe1\xe8\xeb\xe8", "\xe0\xe2\xf2\xee"},
                                  std::pair{"\xec\xe5\xe4\xe0", "\xec\xe5\xe4"},
                                  std::pair{"\xf1\xf2\xe0\xeb\xfc", "\xf1\xf2\xe0\xeb"}}) {
    char item[DICT2::kItemSize] = {};
    std::strncpy(item, key, DICT2::kFieldSize);
    std::strncpy(item + DICT2::kFieldSize, form, DICT2::kFieldSize);
    writer.fsa_Append(item);
  }
  writer.fsa_Close();
  const char special[] = "\xe8,\xe2,\xed\xe0,\xef\xee,\xee\xee\xee";
  const std::string path = folder + "/cwrds_ru.bin";
  FileHandle file = FileCreate(path.c_str());
  FileWrite(file, special, sizeof special - 1);
  FileClose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string& folder = brz_fuzz::Folder("keyword_dictionary");
  WriteWholeDictionaries(folder);
  const int which = data[0] % 3;
  const char* names[] = {"dict2_ru.bin", "cwrds_ru.bin", "phrases.bin"};
  const std::string path = brz_fuzz::WriteInput(folder, names[which], data + 1, size - 1);
  {
    DICT2 dictionary(kLangRussian, folder.c_str());
    for (const char* word : {"\xec\xe5\xe4\xe0", "", "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz", "\xff"}) {
      const char* form = dictionary.lookup(word);
      if (form != nullptr && std::strlen(form) > DICT2::kFieldSize) std::abort();
    }
    const char* special = dictionary.special_text();
    if (special != nullptr && std::strlen(special) > DICT2::kSpecialTextMax) std::abort();
  }
  KeyWord_user user(kLangRussian, folder.c_str());
  user.build_keywords("\xe0\xe2\xf2\xee\xec\xee\xe1\xe8\xeb\xe8 \xe8 \xec\xe5\xe4\xe0-\xf1\xf2\xe0\xeb\xfc, "
                      "\xef\xee \xc0.\xc1. +7 (495) 123-45-67");
  if (which == 2) {
    FileHandle file = FileOpenExisting(path.c_str(), 1, 1);
    if (file != kNoFile) {
      const int32_t offsets[] = {0, 1, 5, static_cast<int32_t>(size / 2), static_cast<int32_t>(size)};
      for (int32_t offset : offsets) {
        if (user.load_phrase(file, offset) && user.last_entry() >= KeyWord_user::kMaxEntries) std::abort();
      }
      FileClose(file);
    }
  }
  if (std::strlen(user.keyword_text()) >= KeyWord_user::kKeywordTextSize) std::abort();
  return 0;
}
