// Tests of the comparison with prefix modes.
#include "text/str_compare.h"

#include <gtest/gtest.h>

TEST(StrCompareTest, ModesAndUnsignedBytes) {
  struct Case {
    const char* a;
    const char* b;
    int16_t mode;
    int16_t result;
  } cases[] = {
      {"abc", "abc", 0, 0},  {"abc", "abd", 0, -1}, {"abd", "abc", 1, 1},  {"", "", 0, 0},
      {"abc", "ab", 0, 1},   {"abc", "ab", 1, 0},   {"abc", "ab", 2, 0},
      {"ab", "abc", 0, -1},  {"ab", "abc", 1, -1},  {"ab", "abc", 2, 0},   {"ab", "abc", -3, 0},
      {"a", "", 1, 0},       {"", "a", 1, -1},      {"", "a", 7, 0},
      {"\xE9", "e", 0, 1},   {"e", "\xE9", 0, -1},  {"x\x80", "x\x7F", 2, 1},  // bytes compared unsigned
      {"abx", "ab", 9, 0},   {"abx", "ac", 2, -1},  // a prefix mode never hides a real difference
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StrCompareEx(c.a, c.b, c.mode), c.result) << '"' << c.a << "\" \"" << c.b << "\" " << c.mode;
  }
}
