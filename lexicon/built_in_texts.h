// Built-in texts: every text the engine shows to a user has a text id in the module's talk tables and
// a built-in Russian default, shown when no table holds the id.
//
// How a file that shows such a text writes it:
//   1. It declares the text beside its use, the Russian readable in UTF-8 (ASCII and the Russian
//      letters only, the characters the Windows-1251 conversion below knows):
//        constexpr BuiltInText kSearchCancelled{"search_canc", "Поиск не производился"};
//   2. It looks it up with LookUpBuiltInText(tables, kSearchCancelled, &language, buffer, size): the
//      module's tables in the language asked, then in English; when neither holds a text for the id,
//      the default as Windows-1251 bytes, language 18.
//   3. Its tests check each of its texts with BuiltInTextFits.
// The default's bytes come from the code-page converter (LangManager::from_utf8 with language 18),
// converted once and kept for the life of the process; the source never holds code-page bytes.
#ifndef BRZ_LEXICON_BUILT_IN_TEXTS_H_
#define BRZ_LEXICON_BUILT_IN_TEXTS_H_

#include <cstdint>

class talk3;

// A text of the engine: its talk-table id and its Russian default in UTF-8.
struct BuiltInText {
  const char* id;
  const char* russian;
};

// The default as Windows-1251 bytes (valid for the life of the process). A character that has no
// such byte stays as it was, and a log line names the id.
const char* BuiltInTextDefault(const BuiltInText& text);

// True when every character of the default has a Windows-1251 byte.
bool BuiltInTextFits(const BuiltInText& text);

// Copies the text into buffer (capacity bytes, cut to fit): from the tables (null: none) in *language,
// else in English, giving 1 with *language the language found; else the default, *language = 18,
// result 0 (the caller notes the missing id).
uint8_t LookUpBuiltInText(talk3* tables, const BuiltInText& text, uint8_t* language, char* buffer,
                          int32_t capacity);

#endif  // BRZ_LEXICON_BUILT_IN_TEXTS_H_
