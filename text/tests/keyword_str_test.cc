// Tests of the phone-text, digit and range helpers.
#include "text/keyword_str.h"

#include <gtest/gtest.h>

#include <cstring>

// Digits, blanks and the signs + - ( ) . pass, so an empty or blank text counts as phone text;
// null does not.
TEST(KeywordStrTest, PhoneTexts) {
  for (const char* yes : {"", "+7 (495) 123-45-67", "123.45", "  "})
    EXPECT_TRUE(StrIsPhoneText(yes));
  for (const char* no : {"495 a", "12/3", "1,2"}) EXPECT_FALSE(StrIsPhoneText(no)) << no;
  EXPECT_FALSE(StrIsPhoneText(nullptr));
}

TEST(KeywordStrTest, DigitsOnlyIsBounded) {
  char out[5];
  EXPECT_TRUE(StrDigitsOnly(out, sizeof(out), "+7 (495)"));
  EXPECT_STREQ(out, "7495");
  // Five bytes hold four digits and the terminator: of the seven digits here 1234 stay, and the
  // cut still returns true.
  EXPECT_TRUE(StrDigitsOnly(out, sizeof(out), "123-45-67"));
  EXPECT_STREQ(out, "1234");
  EXPECT_FALSE(StrDigitsOnly(out, sizeof(out), "()-"));
  EXPECT_STREQ(out, "");
}

// Both positions are inclusive: 5 to 8 gives the four letters "Cola".
TEST(KeywordStrTest, CopyRange) {
  char out[8];
  std::memset(out, 0, sizeof(out));
  EXPECT_EQ(StrCopyRange(out, sizeof(out), "Coca-Cola bottlers", 5, 8), 4);
  EXPECT_STREQ(out, "Cola");
  EXPECT_EQ(StrCopyRange(out, sizeof(out), "abc", 1, 99), 2);  // end clipped to the text
  EXPECT_STREQ(out, "bc");
  EXPECT_EQ(StrCopyRange(out, sizeof(out), "Coca-Cola bottlers", 0, 17), 7);  // cut to the buffer
  EXPECT_STREQ(out, "Coca-Co");
  std::strcpy(out, "keep");
  // A negative start, or one at the end of the text, copies nothing and leaves the buffer
  // untouched.
  EXPECT_EQ(StrCopyRange(out, sizeof(out), "abc", -1, -1), 0);
  EXPECT_EQ(StrCopyRange(out, sizeof(out), "abc", 3, 5), 0);
  EXPECT_STREQ(out, "keep");
}
