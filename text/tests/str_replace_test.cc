// Tests of replacing in place.
#include "text/str_replace.h"

#include <gtest/gtest.h>

TEST(StrReplaceTest, ReplaceFirst) {
  char text[32] = "one two one";
  EXPECT_TRUE(StrReplaceFirst(text, "one", "1"));
  EXPECT_STREQ(text, "1 two one");
  EXPECT_TRUE(StrReplaceFirst(text, "two", "zwei"));
  EXPECT_STREQ(text, "1 zwei one");
  EXPECT_TRUE(StrReplaceFirst(text, " one", nullptr));
  EXPECT_STREQ(text, "1 zwei");
  EXPECT_FALSE(StrReplaceFirst(text, "three", "3"));
  EXPECT_FALSE(StrReplaceFirst(text, "", "3"));  // an empty text occurs nowhere
  EXPECT_STREQ(text, "1 zwei");
}

TEST(StrReplaceTest, ReplaceFirstBoundedRefuses) {
  char text[8] = "ab";
  EXPECT_TRUE(StrReplaceFirst(text, sizeof(text), "b", "bcdefg"));  // 7 characters: fits
  EXPECT_STREQ(text, "abcdefg");
  EXPECT_FALSE(StrReplaceFirst(text, sizeof(text), "g", "gh"));
  EXPECT_STREQ(text, "abcdefg");
}

TEST(StrReplaceTest, ReplaceAllGoesOnAfterReplacement) {
  char text[64] = "a-b-c";
  StrReplaceAll(text, "-", "--");  // the replacement holds the searched text: still ends
  EXPECT_STREQ(text, "a--b--c");
  StrReplaceAll(text, "--", "");
  EXPECT_STREQ(text, "abc");
  StrReplaceAll(text, "b", "b");
  EXPECT_STREQ(text, "abc");

  char words[64] = "Ltd. and Ltd. and Ltd.";
  StrReplaceAll(words, "Ltd.", "L");
  EXPECT_STREQ(words, "L and L and L");

  char small[8] = "x.x.x";
  EXPECT_FALSE(StrReplaceAll(small, 7, ".", ".."));  // the second would need 7 characters and the NUL
  EXPECT_STREQ(small, "x..x.x");
  EXPECT_TRUE(StrReplaceAll(small, sizeof(small), "..", ":"));
  EXPECT_STREQ(small, "x:x.x");
}
