// KeyWord_user: the keywords of one search phrase in one language (at most 10 entries, each
// with the piece of the phrase it came from and its significance), the phrase's keyword text,
// and the phrase records saved in files and loaded back.
//
// Phrase record: byte language, int32 length (little-endian), the phrase's bytes without NUL.
#ifndef BRZ_LEXICON_KEYWORD_USER_H_
#define BRZ_LEXICON_KEYWORD_USER_H_

#include <cstddef>
#include <cstdint>

#include "storage/file_functions.h"
#include "text/big_str.h"
#include "lexicon/keyword_generator.h"

// One keyword entry (152 bytes in memory).
struct KeyWordEntry {
  char keyword[48];      // at most 47 characters, NUL-terminated
  char source[96];       // the piece of the source text it came from, at most 95 characters
  int16_t significance;  // 1: 3 or more characters, not all digits; else 0
  uint8_t value;         // 0 for keywords of a phrase
  uint8_t spare[5];
};
static_assert(sizeof(KeyWordEntry) == 152);

class KeyWord_user : public KeyWord_generator {
 public:
  static constexpr int32_t kMaxEntries = 32;        // room for entries
  static constexpr int32_t kMaxPhraseEntries = 10;  // entries a phrase makes at most
  static constexpr size_t kKeywordTextSize = 2048;
  static constexpr size_t kWordSize = 256;
  static constexpr size_t kPhoneDigitsSize = 80;  // digits of a phone text kept, NUL included
  static constexpr int32_t kRecordHeaderSize = 5;

  // Over the language's dictionaries in the folder; no phrase, no entries.
  KeyWord_user(uint8_t language, const char* folder);
  ~KeyWord_user() override;

  uint8_t language() const { return generator_language(); }

  // Replaces the phrase and builds its entries and keyword text. A phone text (digits, blanks,
  // "()+-.") loses its country code ("+" and the digits after it); with more than 7 digits left
  // the digits before the first ")" (else blank, else "-") become the area-code keyword; the
  // remaining digits make one more. Any other phrase switches the joining of hyphenated words
  // off for good. True when at least one entry was made; false for a null or empty phrase.
  bool build_keywords(const char* phrase);
  // Scans the text and hands each accepted word to the receiver or to add_keyword: the parts of
  // a word between "-" of at least `minimum` characters (-1: any) that are not special words, in
  // their dictionary form; single letters collected into initials (at most 16), given before the
  // next longer part when they reach the minimum, and at the end when 2 or more; with joining on,
  // the parts of a hyphenated word joined.
  void generate_words(const char* text, int32_t minimum);
  // An entry of the word with its source piece and significance (nothing once 10 exist).
  void add_keyword(const char* word, int32_t position, int32_t start, int32_t end,
                   uint8_t not_found) override;
  // Appends a copy of the entry with the replacement (when not null) as its keyword and the
  // value; nothing when an entry with that keyword exists or 32 entries do.
  void add_entry(const KeyWordEntry* entry, const char* replacement, uint8_t value);

  // Appends the phrase record at the end of the file and gives its offset; -1 when there is no
  // phrase or it cannot be written.
  int32_t save_phrase(FileHandle file);
  // Reads the record at the offset and builds the keywords of its phrase (its language byte is
  // not compared). False when the language byte is 0, the length is 0 or less, longer than the
  // rest of the file or than 65,534, or the record cannot be read.
  bool load_phrase(FileHandle file, int32_t offset);

  int32_t last_entry() const { return last_entry_; }
  // Entry i (0 <= i <= last_entry()).
  const KeyWordEntry& entry(int32_t i) const { return entries_[i]; }
  // The phrase, or null when there is none.
  const char* phrase() const { return phrase_ != nullptr ? phrase_->chars : nullptr; }
  // The entries' keywords joined with ",".
  const char* keyword_text() const { return keyword_text_.chars; }

  // The fields in which entry i was found by the last search (a field-bit mask, kept in memory
  // only; build_keywords clears it), and the union of the fields of the companies that search
  // found. REQUIRES: 0 <= i <= last_entry().
  uint32_t found_fields(int32_t i) const { return found_fields_[i]; }
  void add_found_fields(int32_t i, uint32_t fields) { found_fields_[i] |= fields; }
  uint32_t found_fields_union() const { return found_fields_union_; }
  void set_found_fields_union(uint32_t fields) { found_fields_union_ = fields; }
  // Clears every entry's found fields and the union.
  void clear_found_fields();

 private:
  const char* source_text_ = nullptr;
  BigStr* phrase_ = nullptr;
  BigStr keyword_text_{kKeywordTextSize};
  KeyWordEntry entries_[kMaxEntries] = {};
  int32_t last_entry_ = -1;
  uint32_t found_fields_[kMaxEntries] = {};
  uint32_t found_fields_union_ = 0;
};

// The byte at the offset of the file; 0 when it cannot be read.
uint8_t ReadByteAt(FileHandle file, int32_t offset);

#endif  // BRZ_LEXICON_KEYWORD_USER_H_
