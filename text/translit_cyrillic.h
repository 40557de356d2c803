// The Cyrillic transliteration: a Windows-1251 text of Russian or Bulgarian in plain Latin letters,
// each letter written by the letters around it (ж zh, щ sh, ю yu or iu, я ya or ia, к before с x, a
// word-final й after и or ы nothing).
#ifndef BRZ_TEXT_TRANSLIT_CYRILLIC_H_
#define BRZ_TEXT_TRANSLIT_CYRILLIC_H_

#include <string>

// Appends the transliteration of the NUL-terminated text to out (at most two bytes a byte of text).
void TransliterateCyrillic(const char* text, std::string* out);

#endif  // BRZ_TEXT_TRANSLIT_CYRILLIC_H_
