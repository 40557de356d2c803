// Plain-Latin substitutes and transliteration of texts into Latin letters.
#include "text/translit.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "text/lang_text.h"
#include "text/letter_lookup.h"
#include "text/str_number.h"
#include "text/translit_cyrillic.h"

namespace {

bool IsCyrillicLanguage(uint8_t language) {
  return language == kLangRussian || language == kLangBulgarian;
}

// Appends the text byte by byte through ChrGetSubst, dropping bytes that give 0.
void AppendSubstitutes(const char* text, uint8_t language, std::string* out) {
  for (const char* p = text; *p != '\0'; ++p) {
    const int32_t latin = ChrGetSubst(*p, language);
    if (latin != 0) out->push_back(static_cast<char>(latin));
  }
}

// Appends the transliteration of one part (or of a whole untagged text) in its language.
void AppendPart(const char* text, uint8_t language, std::string* out) {
  // The Cyrillic rules look at neighbouring bytes, so they need the whole run at once. With
  // markers each part comes here separately, and its first letter counts as the start of a text.
  if (IsCyrillicLanguage(language)) {
    TransliterateCyrillic(text, out);
  } else {
    AppendSubstitutes(text, language, out);
  }
}

}  // namespace

int32_t ChrGetSubst(int32_t c, uint8_t language) {
  const uint8_t b = static_cast<uint8_t>(c);
  if (b < 128 && language != kLangSerbian) return b;
  // A byte that is no letter of the language falls through unchanged.
  const LetterForm* form = FindLetterForm(b, language);
  return form != nullptr ? form->latin : b;
}

int32_t ChrGetSubstW(uint16_t unit) {
  if (unit < 128) return unit & 0xFF;
  // The first match wins, so a unit found in several alphabets takes the substitute of the lowest
  // language id. The Windows code found there is looked up again in that same language.
  for (int id = 0; id < kLangRows; ++id) {
    int count = 0;
    const LetterEntry* letters = AlphabetLetters(static_cast<uint8_t>(id), &count);
    for (int i = 0; i < count; ++i) {
      if (letters[i].lower.utf16 == unit)
        return ChrGetSubst(letters[i].lower.win, static_cast<uint8_t>(id));
      if (letters[i].upper.utf16 == unit)
        return ChrGetSubst(letters[i].upper.win, static_cast<uint8_t>(id));
    }
  }
  return '?';
}

int32_t ChrCheckGetNew(int32_t c, uint8_t language) {
  const uint8_t b = static_cast<uint8_t>(c);
  // This test comes first so that a byte already in the alphabet is not remapped, even if it is
  // also the substitute of another letter.
  if (FindLetterEntry(b, language) != nullptr) return b;
  int count = 0;
  const LetterEntry* letters = AlphabetLetters(language, &count);
  // When several letters share a substitute, the earliest in the alphabet is taken, so the way
  // back need not restore the original letter.
  for (int i = 0; i < count; ++i) {
    if (letters[i].lower.latin == b) return letters[i].lower.win;
    if (letters[i].upper.latin == b) return letters[i].upper.win;
  }
  return b;
}

int16_t StrCheckGetNew(char* text, uint8_t language) {
  if (text == nullptr) return 0;
  size_t n = 0;
  for (; text[n] != '\0'; ++n) text[n] = static_cast<char>(ChrCheckGetNew(text[n], language));
  // Only the count is capped, to fit int16_t: 40,000 bytes are all converted, but 32,767 is
  // returned.
  return static_cast<int16_t>(std::min<size_t>(n, 32767));
}

int32_t Transliterate(char* out, int32_t size, const char* text, uint8_t language,
                      int32_t markers) {
  if (text == nullptr) text = "";
  std::string latin;
  int32_t result = 1;
  if (markers == 0) {
    AppendPart(text, language, &latin);
  } else {
    // StrDivByExceptions takes a writable buffer, so it gets a copy and the caller's text stays as
    // it was.
    std::string copy(text);
    char* parts[kMaxTextParts];
    uint8_t languages[kMaxTextParts];
    int16_t overflow = 0;
    const int32_t last =
        StrDivByExceptions(copy.data(), language, parts, languages, kMaxTextParts, &overflow);
    // Overflow changes only the return value; the parts that were found are still transliterated
    // and written.
    if (overflow != 0) result = 0;
    for (int32_t i = 0; i <= last; ++i) {
      if (languages[i] == kLangUnicodeRun) {
        // The range is checked before narrowing: 65601 would otherwise wrap to 65 and come out as
        // "A" instead of "?".
        const int32_t value = text_to_long(parts[i]);
        const int32_t c =
            value >= 0 && value <= 0xFFFF ? ChrGetSubstW(static_cast<uint16_t>(value)) : '?';
        if (c != 0) latin.push_back(static_cast<char>(c));
      } else {
        AppendPart(parts[i], languages[i], &latin);
      }
    }
  }
  if (out != nullptr && size > 0) {
    // The size > 0 test keeps this from going below zero. A size of 10 allows 9 letters and the
    // NUL. Cutting here does not change the result, which reports only too many parts.
    const size_t limit = static_cast<size_t>(std::min(size, kTranslitBufferSize)) - 1;
    const size_t n = std::min(latin.size(), limit);
    std::memcpy(out, latin.data(), n);
    out[n] = '\0';
  }
  return result;
}

int32_t Transliterate(char* out, const char* text, uint8_t language, int32_t markers) {
  const size_t length = text != nullptr ? std::strlen(text) : 0;
  // A text of 5 bytes gives a size of 11. Null gives 1, so out receives just the NUL.
  const size_t size = std::min<size_t>(2 * length + 1, kTranslitBufferSize);
  return Transliterate(out, static_cast<int32_t>(size), text, language, markers);
}
