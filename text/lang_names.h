// Language ids to two-letter codes and names and back: GetLangShortName, GetLangIDByName, GetLangFullName,
// GetLangFullNameEx (names in English, Russian or Polish).
#ifndef BRZ_TEXT_LANG_NAMES_H_
#define BRZ_TEXT_LANG_NAMES_H_

#include <cstdint>

constexpr int kLangShortNameSize = 3;  // bytes a short-name buffer needs: two letters and the NUL
constexpr int kLangNameSize = 32;      // bytes a full-name buffer needs

// Writes "--" for 0, 254 and 255, "U+" for 253, else the row's two-letter code (the empty text for an id
// without a language, 128..252 included) into out, which holds kLangShortNameSize bytes. Returns out.
char* GetLangShortName(uint8_t language, char* out);

// The id whose code equals the first two characters of text, compared without case: the aliases "td" 20,
// "gr" 9, "ua" 23, "id" 24, "hn" 27, "cz" 29, "ee" 31, "he" 33, "yd" 39, "kr" 50 and "md" 55 first, then the
// rows upwards ("hi" gives 10, "fa" 44). 0 for no match, a null text and a text shorter than two characters.
uint8_t GetLangIDByName(const char* text);

// Writes "NOT used" for 0, "Unicode dec." for 253, "NOT Expected" for 254, "Unknown" for 255, else the
// row's English name (the empty text for an id without a language, 128..252 included) into out, which holds
// kLangNameSize bytes. Returns out.
char* GetLangFullName(uint8_t language, char* out);

// The name of an id written in name_language into out (kLangNameSize bytes): for 18 the Russian name
// (Windows-1251), for 17 the Polish name (Windows-1250), else GetLangFullName. In Russian and Polish, ids 0
// and 253..255 give the GetLangFullName texts and an id without a name "Err. Language - <id>". Returns out.
char* GetLangFullNameEx(uint8_t language, uint8_t name_language, char* out);

// The Polish name of a language id as Windows-1250 bytes ("polski" for 17); null for ids without one.
const char* LangPolishName(uint8_t language);

#endif  // BRZ_TEXT_LANG_NAMES_H_
