// Language codes and names by id, and ids by code.
#include "text/lang_names.h"

#include <cstdio>
#include <cstring>

#include "text/lang_table.h"

namespace {

// The code must be in lower case, because GetLangIDByName lowers only the text it is given before
// comparing.
struct Alias {
  char code[3];
  uint8_t id;
};

// Codes that reach a language besides its own, tested before the table.
const Alias kAliases[] = {{"td", 20}, {"gr", 9},  {"ua", 23}, {"id", 24}, {"hn", 27}, {"cz", 29},
                          {"ee", 31}, {"he", 33}, {"yd", 39}, {"kr", 50}, {"md", 55}};

// Changes A..Z alone, whatever the locale; bytes from 128 up pass unchanged.
char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Copies text into out of kLangNameSize bytes, cutting what does not fit.
char* CopyName(const char* text, char* out) {
  std::snprintf(out, kLangNameSize, "%s", text);
  return out;
}

}  // namespace

char* GetLangShortName(uint8_t language, char* out) {
  const char* code;
  if (language == kLangNone || language == kLangNotExpected || language == kLangUnknown) {
    code = "--";
  } else if (language == kLangUnicodeRun) {
    code = "U+";
  } else {
    code = BRZAlphabets::short_code(language);
  }
  std::snprintf(out, kLangShortNameSize, "%s", code);
  return out;
}

uint8_t GetLangIDByName(const char* text) {
  // The tests run left to right, so text[1] is read only when text[0] is not the NUL. Characters
  // after the second are ignored: "eng" gives 2 just as "en" does.
  if (text == nullptr || text[0] == '\0' || text[1] == '\0') return kLangNone;
  const char first = LowerAscii(text[0]), second = LowerAscii(text[1]);
  // An alias need not survive a round trip: "id" gives 24, whose own code from GetLangShortName is
  // "in".
  for (const Alias& alias : kAliases) {
    if (alias.code[0] == first && alias.code[1] == second) return alias.id;
  }
  for (int id = 0; id < kLangRows; ++id) {
    const char* code = BRZAlphabets::short_code(static_cast<uint8_t>(id));
    // A row without a language has the empty code, whose NUL differs from first, so the comparison
    // stops before reading past it.
    if (code[0] == first && code[1] == second && code[2] == '\0') return static_cast<uint8_t>(id);
  }
  return kLangNone;
}

char* GetLangFullName(uint8_t language, char* out) {
  switch (language) {
    case kLangNone: return CopyName("NOT used", out);
    case kLangUnicodeRun: return CopyName("Unicode dec.", out);
    case kLangNotExpected: return CopyName("NOT Expected", out);
    case kLangUnknown: return CopyName("Unknown", out);
    default: return CopyName(BRZAlphabets::english_name(language), out);
  }
}

char* GetLangFullNameEx(uint8_t language, uint8_t name_language, char* out) {
  // Stays null for a name language other than Russian or Polish, which sends the call to the
  // English names below.
  const char* (*names)(uint8_t) = nullptr;
  if (name_language == kLangRussian) names = LangRussianName;
  if (name_language == kLangPolish) names = LangPolishName;
  // Takes out the ids with fixed texts. Ids 128..252 pass on to the name function, so 200 in
  // Russian gives "Err. Language - 200", where GetLangFullName would give the empty text.
  if (names == nullptr || language == kLangNone || language >= kLangUnicodeRun) {
    return GetLangFullName(language, out);
  }
  const char* name = names(language);
  if (name == nullptr) {
    // The longest such text, with a three-digit id, is 19 characters and fits the buffer.
    std::snprintf(out, kLangNameSize, "Err. Language - %i", static_cast<int>(language));
    return out;
  }
  return CopyName(name, out);
}
