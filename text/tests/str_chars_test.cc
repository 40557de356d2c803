// Tests of byte filling and character tests.
#include "text/str_chars.h"

#include <gtest/gtest.h>

TEST(StrCharsTest, MemFillTakesCountBeforeValue) {
  char bytes[6] = {'a', 'b', 'c', 'd', 'e', 0};
  EXPECT_EQ(MemFill(bytes, 3, 0x17A), bytes);  // only the low byte 0x7A ("z") is used
  EXPECT_STREQ(bytes, "zzzde");
  MemFill(bytes, 0, 'q');
  MemFill(bytes, -4, 'q');
  EXPECT_STREQ(bytes, "zzzde");
}

TEST(StrCharsTest, DigitsAndSets) {
  EXPECT_TRUE(ChrIsDigit('0'));
  EXPECT_TRUE(ChrIsDigit('9'));
  EXPECT_FALSE(ChrIsDigit('/'));
  EXPECT_FALSE(ChrIsDigit(':'));
  EXPECT_FALSE(ChrIsDigit('\xB2'));  // a superscript two in Windows code pages is no digit

  EXPECT_TRUE(ChrInSet(',', ";,."));
  EXPECT_TRUE(ChrInSet('\xE9', "a\xE9"));
  EXPECT_FALSE(ChrInSet('x', ";,."));
  EXPECT_FALSE(ChrInSet(0, ";,."));
  EXPECT_FALSE(ChrInSet('a', ""));
  EXPECT_FALSE(ChrInSet('a', nullptr));
}
