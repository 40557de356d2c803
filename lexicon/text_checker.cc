// Dividing texts into keyword-style words.
#include "lexicon/text_checker.h"

#include <cstring>

#include "lexicon/keyword_user.h"
#include "text/str_compare.h"

// Collects the words a keyword user finds in a text and checks a user's keywords against them.
// divide makes the divider the user's receiver for one generate_words call, during which
// receive_word packs the words into one buffer and lists their addresses in a table.
// match_all_words divides a text this way and then looks for each keyword among the words.
// Pointers from word_at refer to that buffer, so the next divide or clear ends their use.
TextDivider_Ex2::TextDivider_Ex2(int32_t size)
    : size_(size > 0 ? size : 0),
      buffer_(new char[size_ > 0 ? size_ : 1]()),
      word_table_(new const char*[kWordTableSize]()) {}

TextDivider_Ex2::~TextDivider_Ex2() = default;

void TextDivider_Ex2::clear() {
  std::memset(buffer_.get(), 0, static_cast<size_t>(size_));
  for (int32_t i = 0; i < kWordTableSize; ++i) word_table_[i] = nullptr;
  // -1 stands for the NUL of a word before the first, so the first word lands at byte 0.
  last_written_ = -1;
  last_word_ = -1;
}

int32_t TextDivider_Ex2::divide(int16_t /*unused*/, const char* text, KeyWord_user* user) {
  clear();
  user->set_receiver(this);
  user->generate_words(text, kMinimumLength);
  // The user outlives this call, so it must not keep sending words here; its next generate_words
  // would otherwise fill this table.
  user->set_receiver(nullptr);
  return last_word_;
}

bool TextDivider_Ex2::receive_word(const char* word, int32_t /*position*/, int32_t /*start*/,
                                   int32_t /*end*/, uint8_t /*flag*/) {
  // Stops at 4095 words, so the last slot of the table stays null.
  if (last_word_ + 1 >= kWordTableSize - 1) return false;
  const int64_t length = static_cast<int64_t>(std::strlen(word));
  // 64-bit sums cannot overflow in the size check. With size 10, "alpha" takes bytes 0..5; "beta"
  // would start at 6 and need 6 + 4 + 1 = 11, so it is refused.
  const int64_t at = int64_t{last_written_} + 1;
  if (at + length + 1 > size_) return false;
  std::memcpy(buffer_.get() + at, word, static_cast<size_t>(length) + 1);
  // Points at the word's NUL, so the next word starts one byte later.
  last_written_ = static_cast<int32_t>(at + length);
  word_table_[++last_word_] = buffer_.get() + at;
  return true;
}

const char* TextDivider_Ex2::word_at(int32_t index) const {
  return index >= 0 && index <= last_word_ ? word_table_[index] : nullptr;
}

text_checker::text_checker() = default;

text_checker::~text_checker() = default;

TextDivider_Ex2* text_checker::divider(int32_t size) {
  if (divider_ == nullptr) divider_ = std::make_unique<TextDivider_Ex2>(size);
  return divider_.get();
}

bool text_checker::match_all_words(uint8_t language, const char* text, int16_t divider_flags,
                                   KeyWord_user* user) {
  // The null test has to come first, since the other two read the user.
  if (user == nullptr || user->last_entry() < 0 || user->language() != language) return false;
  TextDivider_Ex2* words = divider(kMatchTextSize);
  const int32_t last = words->divide(divider_flags, text != nullptr ? text : "", user);
  if (last < 0) return false;
  for (int32_t i = 0; i <= user->last_entry(); ++i) {
    const char* keyword = user->entry(i).keyword;
    bool found = false;
    // A result of 0 in this mode means that the word begins with the keyword, so "pipes" satisfies
    // "pipe". The scan ends at the first such word.
    for (int32_t w = 0; w <= last && !found; ++w) found = StrCompareEx(words->word_at(w), keyword, 1) == 0;
    if (!found) return false;
  }
  return true;
}
