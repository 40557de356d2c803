// The word-form dictionary and the special-word text of a language.
#include "lexicon/dict2.h"

#include <cstring>
#include <string>

#include "platform/file_system.h"
#include "storage/file_functions.h"
#include "text/lang_names.h"
#include "text/str_compare.h"
#include "text/str_copy.h"

namespace {

// Copies a 48-byte field (or a shorter terminated text) into a terminated buffer.
void CopyField(char* out, const void* field) {
  const char* text = static_cast<const char*>(field);
  // The bound matters for a full 48-byte field, which has no NUL of its own; out therefore needs
  // 49 bytes.
  const size_t length = strnlen(text, DICT2::kFieldSize);
  std::memcpy(out, text, length);
  out[length] = 0;
}

}  // namespace

DICT2::DICT2(uint8_t language, const char* folder) : dictionary_language_(language) {
  set_name("DICT2");
  set_outputs(0, 0);
  char code[kLangShortNameSize];
  GetLangShortName(language, code);
  const std::string set_file = std::string("dict2_") + code;
  fsa_Open(folder, set_file.c_str(), "bin", kFileSetReadShared);

  const std::string special =
      brz::fs::JoinPath(folder != nullptr ? folder : "", std::string("cwrds_") + code + ".bin");
  FileHandle file = FileOpenExisting(special.c_str(), 1, 1);
  // No special-word file is a normal case: special_text() then gives null.
  if (file == kNoFile) return;
  uint32_t size = FileGetSize(file);
  if (size > kSpecialTextMax) size = kSpecialTextMax;
  special_text_ = new BigStr(size + 1);
  // A short read drops the whole text rather than keep a part of it.
  if (size > 0 && FileRead(file, special_text_->chars, size) != static_cast<int32_t>(size)) {
    delete special_text_;
    special_text_ = nullptr;
  }
  FileClose(file);
}

DICT2::~DICT2() {
  fsa_Close();
  delete special_text_;
}

int DICT2::compare(const void* left, const void* right, void* /*extra*/) {
  char a[kFieldSize + 1];
  char b[kFieldSize + 1];
  // Both sides are cut the same way, so a short terminated search key compares correctly with a
  // fixed-width field.
  CopyField(a, left);
  CopyField(b, right);
  return StrCompareEx(a, b, 0);
}

bool DICT2::spare13() {
  return true;
}

const char* DICT2::lookup(const char* word) {
  char key[kLookupLength + 1];
  // Cuts the word to 47 characters, so a longer word is looked up by its beginning.
  StrCheckCopy(key, word, sizeof(key));
  const int64_t found = fsa_FindFirst(key, nullptr);
  if (found < 0) return nullptr;
  const char* item = static_cast<const char*>(fsa_Get(found));
  if (item == nullptr) return nullptr;
  // The replacement follows the 48-byte key. It is copied into found_, which the next lookup
  // overwrites.
  CopyField(found_, item + kFieldSize);
  return found_;
}
