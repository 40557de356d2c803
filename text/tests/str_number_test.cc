// Tests of the decimal number conversions.
#include "text/str_number.h"

#include <gtest/gtest.h>

#include <cstring>

// Checks reading decimal text into 32-bit integers and writing unsigned 64-bit numbers into
// buffers of the caller. Reading skips leading white space, takes one sign, stops at the first
// other character and clamps at the int32 limits; null reads as 0.
TEST(StrNumberTest, TextToLongReadsLikeAtol) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"42", 42},          {"  \t-17abc", -17}, {"+8", 8},
      {"", 0},             {"abc", 0},          {"- 5", 0},
      {"0012", 12},        {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN},
      {"2147483648", INT32_MAX}, {"-99999999999999999999", INT32_MIN}, {"\n\r\v\f7", 7},
  };
  for (const Case& c : cases) EXPECT_EQ(text_to_long(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(text_to_long(nullptr), 0);
}

TEST(StrNumberTest, UInt64ToStrWritesDecimal) {
  char out[kUInt64TextSize];
  EXPECT_STREQ(UInt64ToStr(out, 0), "0");
  // This value needs 41 bits, so a conversion that narrowed it to 32 would fail here.
  EXPECT_STREQ(UInt64ToStr(out, 1ull << 40), "1099511627776");
  EXPECT_STREQ(UInt64ToStr(out, 100), "100");
  EXPECT_STREQ(UInt64ToStr(out, UINT64_MAX), "18446744073709551615");
}

TEST(StrNumberTest, UInt64ToStrBoundedRefusesWhatDoesNotFit) {
  char out[8];
  std::memset(out, 'x', sizeof(out));
  EXPECT_STREQ(UInt64ToStr(out, 4, 123), "123");
  EXPECT_STREQ(UInt64ToStr(out, 4, 1234), "");  // never a cut number
  // The '2' is left from "123" above.
  EXPECT_EQ(out[1], '2');                        // and nothing written past the NUL
}
