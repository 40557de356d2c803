// Comparison of texts as unsigned bytes, with prefix modes.
#include "text/str_compare.h"

// Compares byte by byte up to the first difference; when one text ends first, mode decides.
int16_t StrCompareEx(const char* a, const char* b, int16_t mode) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  for (; *x != 0 && *y != 0; ++x, ++y) {
    if (*x != *y) return *x > *y ? 1 : -1;
  }
  if (*x == 0 && *y == 0) return 0;
  const bool a_longer = *x != 0;
  switch (mode) {
    case 0:
      return a_longer ? 1 : -1;
    case 1:
      // "abc" against "ab" gives 0, but "ab" against "abc" gives -1.
      return a_longer ? 0 : -1;
    default:
      return 0;
  }
}
