// TextDivider_Ex2: the words of a text as a keyword user splits them (minimum length 3), kept in
// one buffer and listed in a table; and text_checker, the holder of one divider.
#ifndef BRZ_LEXICON_TEXT_CHECKER_H_
#define BRZ_LEXICON_TEXT_CHECKER_H_

#include <cstdint>
#include <memory>

#include "lexicon/keyword_generator.h"

class KeyWord_user;

class TextDivider_Ex2 : public KeyWord_receaver_abs {
 public:
  static constexpr int32_t kWordTableSize = 4096;  // at most 4,095 words are kept
  static constexpr int32_t kMinimumLength = 3;

  // A text buffer of size bytes (none for size <= 0) and an empty word table.
  explicit TextDivider_Ex2(int32_t size);
  ~TextDivider_Ex2();
  TextDivider_Ex2(const TextDivider_Ex2&) = delete;
  TextDivider_Ex2& operator=(const TextDivider_Ex2&) = delete;

  // Zeroes the buffer; no words.
  void clear();
  // Clears, then splits the text with the user's generate_words (minimum length 3) into this
  // divider, and gives the index of the last word (-1 for none). The first argument is not read.
  int32_t divide(int16_t unused, const char* text, KeyWord_user* user);
  // Keeps the word after the previous one (one NUL between them); false (word dropped) when it
  // does not fit the buffer or 4,095 words are kept.
  bool receive_word(const char* word, int32_t position, int32_t start, int32_t end,
                    uint8_t flag) override;
  // Word index (0..last_word()), null outside.
  const char* word_at(int32_t index) const;
  int32_t last_word() const { return last_word_; }

 private:
  int32_t size_;
  std::unique_ptr<char[]> buffer_;
  int32_t last_written_ = -1;
  int32_t last_word_ = -1;
  std::unique_ptr<const char*[]> word_table_;
};

class text_checker {
 public:
  // No divider.
  text_checker();
  // Destroys the divider.
  ~text_checker();
  text_checker(const text_checker&) = delete;
  text_checker& operator=(const text_checker&) = delete;

  // The divider, made with a buffer of size bytes on first use.
  TextDivider_Ex2* divider(int32_t size);
  // The divider, or null before the first use.
  TextDivider_Ex2* divider() const { return divider_.get(); }

  // The text's bytes a check divides (the divider's buffer).
  static constexpr int32_t kMatchTextSize = 32768;
  // True when every keyword of the user (its language must be `language`) begins some word of the
  // text (divided with the flags by a divider of kMatchTextSize bytes, byte-wise); false when the
  // user has no keywords, another language, or the text gives no word.
  bool match_all_words(uint8_t language, const char* text, int16_t divider_flags, KeyWord_user* user);

 private:
  std::unique_ptr<TextDivider_Ex2> divider_;
};

#endif  // BRZ_LEXICON_TEXT_CHECKER_H_
