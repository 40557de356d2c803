// Decimal number conversions.
#include "text/str_number.h"

#include <cstring>

// Converts between decimal text and integers. Reading clamps to the 32-bit range; writing builds
// the digits backwards in a local buffer and copies them out only if they fit.
int32_t text_to_long(const char* text) {
  if (text == nullptr) return 0;
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // Accumulated as a negative number so that INT32_MIN itself can be read.
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 - (*p - '0');
    // Leaving at once keeps value far from overflowing 64 bits, however many digits follow.
    if (value < INT32_MIN) return negative ? INT32_MIN : INT32_MAX;
  }
  if (negative) return static_cast<int32_t>(value);
  // "2147483648" without a minus has no positive int32_t, so it is clamped.
  return value < -INT32_MAX ? INT32_MAX : static_cast<int32_t>(-value);
}

char* UInt64ToStr(char* out, uint64_t value) { return UInt64ToStr(out, kUInt64TextSize, value); }

char* UInt64ToStr(char* out, size_t capacity, uint64_t value) {
  char digits[kUInt64TextSize];
  size_t first = sizeof(digits) - 1;
  digits[first] = 0;
  // Runs at least once, so that 0 gives "0".
  do {
    digits[--first] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  const size_t size = sizeof(digits) - first;  // NUL included
  if (size > capacity) {
    if (capacity > 0) out[0] = 0;
    return out;
  }
  std::memcpy(out, digits + first, size);
  return out;
}
