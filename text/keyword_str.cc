// Phone texts, digits and ranges of texts.
#include "text/keyword_str.h"

#include <cstring>

#include "text/str_chars.h"

bool StrIsPhoneText(const char* text) {
  if (text == nullptr) return false;
  for (; *text != 0; ++text) {
    if (!ChrIsDigit(*text) && !ChrInSet(*text, " ()+-.")) return false;
  }
  return true;
}

bool StrDigitsOnly(char* out, size_t capacity, const char* text) {
  if (capacity == 0) return false;
  size_t n = 0;
  // n + 1 keeps a byte for the NUL: with capacity 4, "12-345" gives "123".
  for (; text != nullptr && *text != 0 && n + 1 < capacity; ++text) {
    if (ChrIsDigit(*text)) out[n++] = *text;
  }
  out[n] = 0;
  return n > 0;
}

int32_t StrCopyRange(char* out, size_t capacity, const char* text, int32_t start, int32_t end) {
  if (text == nullptr || capacity == 0 || start < 0 || end < start) return 0;
  const size_t length = std::strlen(text);
  if (static_cast<size_t>(start) >= length) return 0;
  // Widened before the 1 is added, so an end of 2,147,483,647 does not overflow 32 bits.
  size_t count = static_cast<size_t>(end) - static_cast<size_t>(start) + 1;
  // start is below length here, so the subtraction cannot wrap. For "abcdef" with 4..9 the count
  // of 6 becomes 2, giving "ef".
  if (count > length - static_cast<size_t>(start)) count = length - static_cast<size_t>(start);
  // Capacity 0 was refused above; capacity 1 leaves room for the NUL alone.
  if (count > capacity - 1) count = capacity - 1;
  std::memcpy(out, text + start, count);
  out[count] = 0;
  return static_cast<int32_t>(count);
}
