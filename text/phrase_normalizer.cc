// Normalising phrases for exact comparison.
#include "text/phrase_normalizer.h"

#include <cstring>

#include "text/case_conversion.h"
#include "text/str_chars.h"

// Builds the comparison form in one pass over the phrase, judging each separator by the last
// character already written to the builder.
const char phrase_normalizer::kSeparators[] = " !,-./;\\";

bool phrase_normalizer::normalize(ident_line_builder* builder, uint8_t language, const char* text) {
  char* out = builder->chars;
  const size_t capacity = builder->capacity();
  std::memset(out, 0, capacity);
  builder->language = language;
  if (text == nullptr || capacity == 0) return false;
  while (*text == ' ') ++text;
  size_t n = 0;
  // Stopping one short of capacity leaves a zero byte from the memset as the terminator.
  for (; *text != 0 && n + 1 < capacity; ++text) {
    const char c = static_cast<char>(ChrToLower(static_cast<unsigned char>(*text), language));
    if (c == '"' || c == '\'') continue;
    if (ChrInSet(c, kSeparators) && n > 0 && ChrInSet(out[n - 1], kSeparators)) {
      // "a , b" becomes "a,b": the comma replaces the first blank, and the second blank is
      // dropped.
      if (out[n - 1] == ' ') out[n - 1] = c;
      continue;
    }
    out[n++] = c;
  }
  if (n > 0 && out[n - 1] == ' ') out[--n] = 0;
  return n > 0;
}
