// SPECYAL_words: the special words of a language (words that never become keywords on their
// own), held lowered and sorted for binary search.
#ifndef BRZ_TEXT_STOP_WORDS_H_
#define BRZ_TEXT_STOP_WORDS_H_

#include <cstdint>

#include "text/big_str.h"
#include "text/brz_div2.h"

class SPECYAL_words : public BrzDiv2 {
 public:
  static constexpr int kMaxWords = 128;

  // Copies text (null: no words), lowers it in the language, cuts it at every "," into at most
  // 128 words (the rest is ignored; "a,,b" gives "a", "" and "b") and sorts them ascending as
  // unsigned bytes.
  SPECYAL_words(uint8_t language, const char* text);
  ~SPECYAL_words();
  SPECYAL_words(const SPECYAL_words&) = delete;
  SPECYAL_words& operator=(const SPECYAL_words&) = delete;

  // True when the word equals one of the special words exactly.
  bool is_special(const char* word);

  // Index of the last word; -1 when there is none.
  int32_t LastIndex() override { return last_special; }
  // Word n (0 <= n <= LastIndex()).
  void* GetItem(int32_t index) override { return special_word[index]; }
  int16_t Compare(const void* item, const void* key) override;

 private:
  char* special_word[kMaxWords] = {};
  int32_t last_special = -1;
  BigStr* special_text = nullptr;
};

#endif  // BRZ_TEXT_STOP_WORDS_H_
