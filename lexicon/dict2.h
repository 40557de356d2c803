// DICT2: the word-form dictionary of a language, a sorted file set "dict2_<code>.bin" of
// 96-byte items {key[48], replacement[48]} (each NUL-terminated when shorter than 48 bytes),
// opened read-only, and the language's special-word text "cwrds_<code>.bin".
#ifndef BRZ_LEXICON_DICT2_H_
#define BRZ_LEXICON_DICT2_H_

#include <cstddef>
#include <cstdint>

#include "storage/file_set_array_div2.h"
#include "text/big_str.h"

class DICT2 : public FileSet_array_div2 {
 public:
  static constexpr int32_t kItemSize = 96;
  static constexpr size_t kFieldSize = 48;          // bytes of the key and of the replacement
  static constexpr size_t kLookupLength = 47;       // characters of a word that are looked up
  static constexpr size_t kSpecialTextMax = 65534;  // longest special-word text kept

  // Opens folder/dict2_<code>.bin (and its numbered parts) read-only with its lines off; a
  // missing set is empty. Reads folder/cwrds_<code>.bin whole when it exists; a longer file is
  // cut to kSpecialTextMax bytes.
  DICT2(uint8_t language, const char* folder);
  // Closes the set.
  ~DICT2() override;

  int32_t item_size() override { return kItemSize; }
  // The keys of two items, or of an item and a search key, as unsigned bytes; each side is read
  // up to its NUL or 48 bytes.
  int compare(const void* left, const void* right, void* extra) override;
  // True; nothing calls it.
  virtual bool spare13();

  // The replacement of the word's first 47 characters (terminated, valid until the next
  // lookup), or null when the dictionary has no such key.
  const char* lookup(const char* word);
  // The special-word text, or null when there is none.
  const char* special_text() const {
    return special_text_ != nullptr ? special_text_->chars : nullptr;
  }
  uint8_t dictionary_language() const { return dictionary_language_; }

 private:
  uint8_t dictionary_language_;
  BigStr* special_text_ = nullptr;
  char found_[kFieldSize + 1] = {};
};

#endif  // BRZ_LEXICON_DICT2_H_
