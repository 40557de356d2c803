// Upper and lower case of single-byte texts through the language's alphabet.
#include "text/case_conversion.h"

#include <cstddef>

#include "text/lang_text.h"
#include "text/letter_lookup.h"
#include "text/tagged_conversion.h"

namespace {

// Changes letter case byte by byte: ASCII by arithmetic, higher bytes through the letter entry
// found for the language, with ё and Ё as a Russian fallback. StrToUpper and StrToLower apply this
// to a whole text in place, while the Exc forms pass texts with language runs to StrConvertRuns.
constexpr uint8_t kSmallYo = 0xB8;    // ё in Windows-1251
constexpr uint8_t kCapitalYo = 0xA8;  // Ё in Windows-1251

// Caps only the reported count: a text of 40,000 characters is converted in full but gives 32,767.
int16_t ClampedLength(size_t length) {
  return static_cast<int16_t>(length > 32767 ? 32767 : length);
}

}  // namespace

int32_t ChrToUpper(int32_t c, uint8_t language) {
  // Where char is signed, the byte 0xE0 arrives from a text as -32; the cast restores 224 for the
  // comparisons and the lookup.
  const uint8_t b = static_cast<uint8_t>(c);
  if (b < 128) return (b >= 'a' && b <= 'z') ? b - 'a' + 'A' : b;
  const LetterEntry* entry = FindLetterEntry(b, language);
  if (entry != nullptr) return entry->upper.win;
  if (language == kLangRussian && b == kSmallYo) return kCapitalYo;
  return b;
}

int32_t ChrToLower(int32_t c, uint8_t language) {
  const uint8_t b = static_cast<uint8_t>(c);
  if (b < 128) return (b >= 'A' && b <= 'Z') ? b - 'A' + 'a' : b;
  const LetterEntry* entry = FindLetterEntry(b, language);
  if (entry != nullptr) return entry->lower.win;
  if (language == kLangRussian && b == kCapitalYo) return kSmallYo;
  return b;
}

int16_t StrToUpper(char* text, uint8_t language) {
  if (text == nullptr) return 0;
  size_t n = 0;
  for (; text[n] != '\0'; ++n) text[n] = static_cast<char>(ChrToUpper(text[n], language));
  return ClampedLength(n);
}

int16_t StrToLower(char* text, uint8_t language) {
  if (text == nullptr) return 0;
  size_t n = 0;
  for (; text[n] != '\0'; ++n) text[n] = static_cast<char>(ChrToLower(text[n], language));
  return ClampedLength(n);
}

void StrToUpperExc(char* text, uint8_t language, int16_t* overflow) {
  StrConvertRuns(text, language, kPartToUpper, overflow);
}

void StrToLowerExc(char* text, uint8_t language, int16_t* overflow) {
  StrConvertRuns(text, language, kPartToLower, overflow);
}

int32_t GetAlphabetLo(uint8_t language, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return 0;
  int count = 0;
  const LetterEntry* letters = AlphabetLetters(language, &count);
  int32_t written = 0;
  // Stopping at size - 1 keeps a byte for the NUL; a size of 1 gives the empty text.
  for (int i = 0; i < count && written < size - 1; ++i)
    out[written++] = static_cast<char>(letters[i].lower.win);
  out[written] = '\0';
  return written;
}
