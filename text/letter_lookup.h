// The letter form of a Windows code in a language's alphabet: the one lookup the character
// conversions (case, DOS codes, UTF-16, Latin substitutes, sort keys) go through.
#ifndef BRZ_TEXT_LETTER_LOOKUP_H_
#define BRZ_TEXT_LETTER_LOOKUP_H_

#include <cstdint>

#include "text/lang_table.h"

// The entry of the letter whose lower or upper form has the Windows code `code`; null when the
// language has no alphabet or no such letter. *index (when not null) gets the entry index, *upper
// whether the upper form has the code.
inline const LetterEntry* FindLetterEntry(uint8_t code, uint8_t language, int* index = nullptr,
                                          bool* upper = nullptr) {
  const uint16_t found = BRZAlphabets::find_letter(code, language);
  if (found == kNoLetter) return nullptr;
  const LetterEntry* letters = BRZAlphabets::alphabet(language, nullptr);
  if (letters == nullptr) return nullptr;
  if (index != nullptr) *index = found >> 8;
  if (upper != nullptr) *upper = (found & 0xFF) != 0;
  return &letters[found >> 8];
}

// The form (lower or upper) that has the Windows code `code`; null as above.
inline const LetterForm* FindLetterForm(uint8_t code, uint8_t language) {
  bool upper = false;
  const LetterEntry* entry = FindLetterEntry(code, language, nullptr, &upper);
  if (entry == nullptr) return nullptr;
  return upper ? &entry->upper : &entry->lower;
}

// The letters of a language's alphabet and their number (0 and null without an alphabet).
inline const LetterEntry* AlphabetLetters(uint8_t language, int* count) {
  int16_t last = -1;
  const LetterEntry* letters = BRZAlphabets::alphabet(language, &last);
  *count = letters != nullptr ? last + 1 : 0;
  return letters;
}

#endif  // BRZ_TEXT_LETTER_LOOKUP_H_
