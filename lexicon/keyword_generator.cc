// The keyword generator of a language.
#include "lexicon/keyword_generator.h"

// Builds the dictionary base first, because the special words are made from the text it loads, and
// later routes accepted words to the receiver or to add_keyword.
KeyWord_generator::KeyWord_generator(uint8_t language, const char* folder)
    : DICT2(language, folder),
      SPECYAL_words(language, DICT2::special_text()),
      generator_language_(language) {}

KeyWord_generator::~KeyWord_generator() = default;

const char* KeyWord_generator::substitute_word(DICT2* dictionary, const char* word,
                                               uint8_t* not_found) {
  const char* form = dictionary != nullptr ? dictionary->lookup(word) : nullptr;
  *not_found = form == nullptr ? 1 : 0;
  return form != nullptr ? form : word;
}

void KeyWord_generator::emit(const char* word, int32_t position, int32_t start, int32_t end,
                             uint8_t not_found) {
  if (receiver_ != nullptr) {
    // The receiver's result is not used, so a word it declines does not go on to add_keyword.
    receiver_->receive_word(word, position, start, end, not_found);
  } else {
    add_keyword(word, position, start, end, not_found);
  }
}
