// Scanning texts into lowered words.
#include "text/word_scanner.h"

#include <cstring>

#include "text/case_conversion.h"
#include "text/lang_table.h"

namespace {

// The separators other than the comma, as a table of the 256 byte values.
struct SeparatorTable {
  bool is[256] = {};
  constexpr SeparatorTable() {
    // The cast keeps the index within 0..255 where char is signed.
    for (const char* c = "\t\n\r !\"'()./:;<=>?@\\"; *c != '\0'; ++c) is[static_cast<unsigned char>(*c)] = true;
  }
};
constexpr SeparatorTable kSeparators;

bool IsSeparator(unsigned char c, bool comma) {
  if (c == ',') return comma;
  return kSeparators.is[c];
}

}  // namespace

word_scanner::word_scanner() = default;

bool word_scanner::first_word(uint8_t language, const char* text, char* word, int32_t capacity,
                              int32_t* start, int32_t* end) {
  scan_language_ = language;
  text_ = text;
  capacity_ = capacity;
  // -1 makes next_word fail at once for a null text. The base offset is not reset here, so
  // positions run on over successive texts.
  offset_ = text == nullptr ? -1 : 0;
  in_text_ = 1;
  return next_word(word, start, end);
}

bool word_scanner::next_word(char* word, int32_t* start, int32_t* end) {
  *start = -1;
  *end = -1;
  if (capacity_ > 0) word[0] = 0;
  // Below 2 there is no room for a letter and its NUL.
  if (offset_ < 0 || capacity_ < 2) return false;
  int32_t length = 0;
  for (;;) {
    unsigned char c = static_cast<unsigned char>(text_[offset_]);
    if (c == 0) break;
    if (scan_language_ == kLangRussian) {
      if (c == 0xA8) c = 0xC5;
      if (c == 0xB8) c = 0xE5;
    }
    if (IsSeparator(c, comma_separates_ != 0)) {
      // The flag is set before the word is given, so markup state survives between calls:
      // "ab<i>cd" gives "ab", then "cd".
      if (c == '<') in_text_ = 0;
      if (c == '>') in_text_ = 1;
      ++offset_;
      if (length > 0) break;
      continue;
    }
    if (in_text_ == 0) {
      ++offset_;
      continue;
    }
    word[length++] = static_cast<char>(ChrToLower(c, scan_language_));
    if (*start < 0) *start = offset_;
    *end = offset_;
    ++offset_;
    // With capacity 4, "abcdef" gives "abc" and the next call continues with "def".
    if (length >= capacity_ - 1) break;
  }
  word[length] = 0;
  if (length > 0) {
    last_position_ = base_offset_ + *start;
    return true;
  }
  // Reached only when no word is left. Setting the offset to -1 makes later calls return early, so
  // the length is added once.
  base_offset_ += static_cast<int32_t>(std::strlen(text_));
  offset_ = -1;
  return false;
}
