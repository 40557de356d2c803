// Windows to DOS codes and back through the language's alphabet.
#include "text/code_pages.h"

#include <cstddef>

#include "text/lang_text.h"
#include "text/letter_lookup.h"
#include "text/tagged_conversion.h"

namespace {

// Only the reported count is cut, the text itself is converted to its end. A plain cast would turn
// a length of 40,000 into a negative count.
int16_t ClampedLength(size_t length) {
  return static_cast<int16_t>(length > 32767 ? 32767 : length);
}

}  // namespace

int32_t ChrAnsiToOem(int32_t c, uint8_t language) {
  // Keeps the low byte alone, so a signed char that arrives as -64 is looked up as 192 instead of
  // passing for a code below 128.
  const uint8_t b = static_cast<uint8_t>(c);
  if (b < 128) return b;
  const LetterForm* form = FindLetterForm(b, language);
  return form != nullptr ? form->dos : b;
}

int32_t ChrOemToAnsi(int32_t c, uint8_t language) {
  const uint8_t b = static_cast<uint8_t>(c);
  if (b < 128) return b;
  int count = 0;
  const LetterEntry* letters = AlphabetLetters(language, &count);
  for (int i = 0; i < count; ++i) {
    // Within one letter the lower form is tested first, so a DOS code shared by both forms comes
    // back as lower case.
    if (letters[i].lower.dos == b) return letters[i].lower.win;
    if (letters[i].upper.dos == b) return letters[i].upper.win;
  }
  return b;
}

int16_t StrAnsiToOem(char* text, uint8_t language) {
  if (text == nullptr) return 0;
  size_t n = 0;
  // One byte replaces one byte, so the text keeps its length and needs no second buffer.
  for (; text[n] != '\0'; ++n) text[n] = static_cast<char>(ChrAnsiToOem(text[n], language));
  return ClampedLength(n);
}

int16_t StrOemToAnsi(char* text, uint8_t language) {
  if (text == nullptr) return 0;
  size_t n = 0;
  for (; text[n] != '\0'; ++n) text[n] = static_cast<char>(ChrOemToAnsi(text[n], language));
  return ClampedLength(n);
}

void StrAnsiToOemExc(char* text, uint8_t language, int16_t* overflow) {
  StrConvertRuns(text, language, kPartAnsiToOem, overflow);
}

void StrOemToAnsiExc(char* text, uint8_t language, int16_t* overflow) {
  StrConvertRuns(text, language, kPartOemToAnsi, overflow);
}
