// KeyWord_generator: the word-form dictionary, the special words and the word scanner of one
// language, the single letters collected into initials, and where the accepted words go; and
// KeyWord_receaver_abs, a receiver of accepted words.
#ifndef BRZ_LEXICON_KEYWORD_GENERATOR_H_
#define BRZ_LEXICON_KEYWORD_GENERATOR_H_

#include <cstddef>
#include <cstdint>

#include "lexicon/dict2.h"
#include "text/stop_words.h"
#include "text/word_scanner.h"

// Takes the words a keyword generator accepts.
class KeyWord_receaver_abs {
 public:
  // One word with the scanner's position, the offsets of the first and last character of the
  // text it came from and the generator's flag (1: not found in the dictionary). True when kept.
  virtual bool receive_word(const char* word, int32_t position, int32_t start, int32_t end,
                            uint8_t flag) = 0;

 protected:
  virtual ~KeyWord_receaver_abs() = default;
};

class KeyWord_generator : public DICT2, public SPECYAL_words, public word_scanner {
 public:
  static constexpr size_t kInitialsSize = 32;
  static constexpr size_t kMaxInitials = 16;  // single letters collected at most

  // Over the dictionaries of the language in the folder; hyphenated words are also joined.
  KeyWord_generator(uint8_t language, const char* folder);
  ~KeyWord_generator() override;

  // The dictionary form of the word's first 47 characters: *not_found = 0 and the replacement
  // (valid until the dictionary is read again), or *not_found = 1 and the word itself.
  static const char* substitute_word(DICT2* dictionary, const char* word, uint8_t* not_found);

  // Takes a word that no receiver took.
  virtual void add_keyword(const char* word, int32_t position, int32_t start, int32_t end,
                           uint8_t not_found) = 0;

  // Where accepted words go; null: add_keyword.
  void set_receiver(KeyWord_receaver_abs* receiver) { receiver_ = receiver; }
  KeyWord_receaver_abs* receiver() const { return receiver_; }
  uint8_t generator_language() const { return generator_language_; }

 protected:
  // Hands a word to the receiver, or to add_keyword when there is none.
  void emit(const char* word, int32_t position, int32_t start, int32_t end, uint8_t not_found);

  uint8_t generator_language_;
  char initials[kInitialsSize] = {};
  uint8_t join_hyphens = 1;

 private:
  KeyWord_receaver_abs* receiver_ = nullptr;
};

#endif  // BRZ_LEXICON_KEYWORD_GENERATOR_H_
