// Alphabetic sort keys of characters and texts.
#include "text/alpha_key.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "text/case_conversion.h"
#include "text/letter_lookup.h"
#include "text/str_chars.h"

namespace {

const char kDefaultSeparators[] = "\r\n\t.,:;!?'\"\\/(){}[]<>-";

// Applies the pairs (from, to) in list order, each to the character as the pairs before it left it.
char Substitute(char c, const char* substitutions) {
  for (const char* pair = substitutions; pair[0] != '\0' && pair[1] != '\0'; pair += 2) {
    if (c == pair[0]) c = pair[1];
  }
  return c;
}

// Rewrites a key that starts with one to four digits with those digits as four zero-padded digits;
// 1 when rewritten, non-zero with the key unchanged when five digits or more lead, 0 without a
// leading digit.
int32_t PadLeadingNumber(char* key, int16_t size) {
  if (!ChrIsDigit(key[0])) return 0;
  int digits = 0;
  int value = 0;
  while (digits < 4 && ChrIsDigit(key[digits])) value = value * 10 + (key[digits++] - '0');
  if (digits == 4 && ChrIsDigit(key[4])) return 1;
  char padded[8];
  std::snprintf(padded, sizeof padded, "%.4d", value);
  const std::string rewritten = std::string(padded) + (key + digits);
  std::memset(key, 0, size);
  rewritten.copy(key, static_cast<size_t>(size - 1));
  return 1;
}

}  // namespace

int32_t ChrGetABCKey(int32_t c, uint8_t language) {
  const uint8_t b = static_cast<uint8_t>(c);
  if (b <= 32) return b;
  int index = 0;
  if (FindLetterEntry(b, language, &index) != nullptr) return index + 128;
  return ChrToUpper(b, kLangEnglish);
}

int32_t BuildAlpaKey(char* out, int16_t size, const char* text, uint8_t language,
                     const char* separators, const char* substitutions, int32_t number_key) {
  if (out == nullptr || size <= 0) return 0;
  std::memset(out, 0, size);
  std::string copy(text != nullptr ? text : "");
  const char* separator_set = separators != nullptr ? separators : kDefaultSeparators;
  for (char& c : copy) {
    if (substitutions != nullptr) c = Substitute(c, substitutions);
    if (ChrInSet(c, separator_set)) c = ' ';
  }
  size_t i = 0;
  while (i < copy.size() && copy[i] == ' ') ++i;
  int32_t length = 0;
  for (; i < copy.size() && length < size - 1; ++i) {
    if (copy[i] == ' ') {
      const bool last_is_blank = length > 0 && out[length - 1] == ' ';
      if (last_is_blank || i + 1 == copy.size()) continue;
    }
    out[length++] = static_cast<char>(ChrGetABCKey(copy[i], language));
  }
  if (number_key == 0) return 0;
  return PadLeadingNumber(out, size);
}
