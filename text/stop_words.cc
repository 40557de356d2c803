// The special words of a language.
#include "text/stop_words.h"

#include <algorithm>

#include "text/case_conversion.h"
#include "text/str_compare.h"
#include "text/str_tok.h"

// Lowers one copy of the text, cuts it in place and sorts pointers to the words. These point into
// special_text, which must live as long as they do. Sorting and Compare both use StrCompareEx in
// mode 0, as the binary search needs one order.
SPECYAL_words::SPECYAL_words(uint8_t language, const char* text) {
  special_text = BigStrDup(text);
  if (special_text == nullptr) return;
  StrToLower(special_text->chars, language);
  StrTokState state{};
  for (char* word = StrTokFirst(&state, special_text->chars, ",");
       word != nullptr && last_special + 1 < kMaxWords; word = StrTokNext(&state, ",")) {
    special_word[++last_special] = word;
  }
  std::stable_sort(special_word, special_word + (last_special + 1),
                   [](const char* a, const char* b) { return StrCompareEx(a, b, 0) < 0; });
}

SPECYAL_words::~SPECYAL_words() {
  delete special_text;
}

bool SPECYAL_words::is_special(const char* word) {
  // The word must come already lowered, since the comparison is exact.
  return word != nullptr && Find(word, 1) != -1;
}

int16_t SPECYAL_words::Compare(const void* item, const void* key) {
  return StrCompareEx(static_cast<const char*>(item), static_cast<const char*>(key), 0);
}
