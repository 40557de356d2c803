// The word scanner: walks a text and gives its words one by one, lowered, with the offsets of
// their first and last characters. Markup between "<" and ">" is skipped.
#ifndef BRZ_TEXT_WORD_SCANNER_H_
#define BRZ_TEXT_WORD_SCANNER_H_

#include <cstdint>

// What the users of a scanner call.
class word_scanner_abs {
 public:
  // Starts scanning text (offset 0, outside markup) in the language; words go into word, which
  // holds capacity bytes. Gives next_word.
  virtual bool first_word(uint8_t language, const char* text, char* word, int32_t capacity,
                          int32_t* start, int32_t* end) = 0;
  // The next word, lowered and terminated, with the offsets in the text of its first and last
  // character; false at the end of the text (word empty, start and end -1).
  // REQUIRES: first_word was called and word holds the capacity it was given.
  virtual bool next_word(char* word, int32_t* start, int32_t* end) = 0;

 protected:
  ~word_scanner_abs() = default;
};

class word_scanner : public word_scanner_abs {
 public:
  // No text; the comma separates words; base offset 0.
  word_scanner();

  bool first_word(uint8_t language, const char* text, char* word, int32_t capacity, int32_t* start,
                  int32_t* end) override;
  // Separators: tab, LF, CR, blank, ! " ' ( ) . / : ; < = > ? @ \ and (with the comma flag) ",".
  // "<" starts markup, whose bytes are skipped, and ">" ends it. Other bytes are word characters,
  // lowered in the language; in Russian (18) 0xA8 and 0xB8 are read as 0xC5 and 0xE5. A word of
  // capacity - 1 characters is given at once; the rest of a longer word comes next. At the end
  // of the text the base offset grows by the text's length (once).
  bool next_word(char* word, int32_t* start, int32_t* end) override;

  // Base offset plus the start of the last word given.
  int32_t last_word_position() const { return last_position_; }
  // The sum of the lengths of the texts scanned to their end.
  int32_t base_offset() const { return base_offset_; }

 private:
  uint8_t scan_language_ = 0;
  const char* text_ = nullptr;
  int32_t capacity_ = 0;
  int32_t offset_ = -1;  // -1: no text, or its end was reached
  uint8_t in_text_ = 1;
  int32_t base_offset_ = 0;
  uint8_t comma_separates_ = 1;
  int32_t last_position_ = -1;
};

#endif  // BRZ_TEXT_WORD_SCANNER_H_
