// The language table: the one process-wide BRZAlphabets with 128 rows indexed by language id (two-letter
// short code, English name, alphabet and its letter lookup), the reserved language ids, the Russian names
// of the languages and the table of code-page kinds.
#ifndef BRZ_TEXT_LANG_TABLE_H_
#define BRZ_TEXT_LANG_TABLE_H_

#include <atomic>
#include <cstdint>
#include <mutex>

#include "text/alphabets.h"

// Language ids (one unsigned byte). 1..127 index rows of the table; 54 rows name a language (1-51, 53-55).
constexpr uint8_t kLangNone = 0;          // no language ("NOT used")
constexpr uint8_t kLangAzerbaijanian = 1;
constexpr uint8_t kLangEnglish = 2;       // the fallback language everywhere
constexpr uint8_t kLangBulgarian = 5;
constexpr uint8_t kLangHungarian = 6;
constexpr uint8_t kLangSpanish = 11;
constexpr uint8_t kLangItalian = 12;
constexpr uint8_t kLangGerman = 15;
constexpr uint8_t kLangPolish = 17;
constexpr uint8_t kLangRussian = 18;      // the default data language
constexpr uint8_t kLangSerbian = 19;
constexpr uint8_t kLangUkrainian = 23;
constexpr uint8_t kLangFrench = 26;
constexpr uint8_t kLangCroatian = 28;
constexpr uint8_t kLangCzech = 29;
constexpr uint8_t kLangEstonian = 31;
constexpr uint8_t kLangLithuanian = 34;
constexpr uint8_t kLangLatvian = 40;
constexpr uint8_t kLangUzbek = 43;
constexpr uint8_t kLangRomanian = 51;
constexpr uint8_t kLangMoldovian = 55;
constexpr uint8_t kLangUnicodeRun = 253;   // a Unicode run inside a tagged text ("Unicode dec.")
constexpr uint8_t kLangNotExpected = 254;  // "NOT Expected"
constexpr uint8_t kLangUnknown = 255;      // "Unknown"

constexpr int kLangRows = 128;          // rows of the table; ids 128..252 have none
constexpr uint16_t kNoLetter = 0xFFFF;  // find_letter: the code is no letter of the language

// One entry of a row's letter lookup: a Windows code, the case of the form that has it and the letter.
struct LookupEntry {
  uint8_t code;    // a `win` value
  uint8_t upper;   // 0: the lower-case form, 1: the upper-case form
  uint8_t letter;  // entry index in the alphabet
};

// One row of the language table.
struct LangRow {
  char short_code[6];              // NUL-terminated two-letter code ("ru"); empty for an id without a language
  char english_name[32];           // NUL-terminated ("Russian"); empty for an id without a language
  const LetterEntry* alphabet;     // the letters in alphabetical order; null when the language has none
  int16_t last_letter;             // index of the last letter; -1 = no alphabet
  const LookupEntry* lookup;       // both forms of every letter, ascending by code; null without an alphabet
  int16_t last_lookup;             // index of the last lookup entry; -1 without an alphabet
};

// The language table. Its rows are made on first use (under the C++ static-init guard) and a row's
// letter lookup on the first look at that row (under the table's own guard); both are read-only
// afterwards, so that any thread may read the table.
class BRZAlphabets {
 public:
  // (entry index << 8) | upper for the letter of the language whose lower (upper = 0) or upper (upper = 1)
  // form has `win` == code; kNoLetter when the id has no alphabet or no form has that code.
  // Where a code belongs to several entries, the entry of a letter standing alone wins over a letter of a
  // digraph, then the lower form over the upper form, then the earlier entry (so German and Polish ß give
  // their one letter, lower form, and Hungarian s gives the letter s, not the s of cs).
  static uint16_t find_letter(uint8_t code, uint8_t language);

  // The row of an id; null for ids 128..255.
  static const LangRow* row(uint8_t language);
  // The two-letter code of an id; the empty text for ids without a language (and 128..255).
  static const char* short_code(uint8_t language);
  // The English name of an id; the empty text for ids without a language (and 128..255).
  static const char* english_name(uint8_t language);
  // The letters of an id's alphabet in order, null when it has none; *last_letter (when not null) gets the
  // index of the last letter, -1 when none.
  static const LetterEntry* alphabet(uint8_t language, int16_t* last_letter);

 private:
  BRZAlphabets();
  static BRZAlphabets& instance();
  // The row of an id (below kLangRows) with its lookup, which is sorted now when it was not yet.
  const LangRow& row_with_lookup(uint8_t language);
  void build_lookup(uint8_t language);

  LangRow rows_[kLangRows];
  LookupEntry lookups_[kLangRows][2 * 64];
  std::atomic<bool> lookup_ready_[kLangRows] = {};
  std::mutex building_;
};

// The Russian name of a language id as Windows-1251 bytes ("русский" for 18); null for ids without one
// (0, 52, 56..255).
const char* LangRussianName(uint8_t language);

// Code-page kinds: 0 "DOS", 1 "Windows", 2 "Unix", 3 "ISO 8859" (one byte a character), 4 "Unicode - MS"
// (one UTF-16 unit a character), 5 "Unicode - Html 8" (a two-byte UTF-8 form a character; a one-byte form
// is held as 0 then the byte). The width is a code, not a byte count: 1 one byte, 2 a UTF-16 unit, 3 two
// bytes held in a 16-bit value.
constexpr int kCodePageKindCount = 6;
struct CodePageKind {
  char name[64];
  int32_t width;
};
// The table entry of a kind number; an entry with the empty name and width 0 for a kind outside 0..5.
const CodePageKind& GetCodePageKind(int kind);

#endif  // BRZ_TEXT_LANG_TABLE_H_
