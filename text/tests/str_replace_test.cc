// Tests of replacing in place.
#include "text/str_replace.h"

#include <gtest/gtest.h>

#include <string>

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

  char blanks[64] = "a      b  c";
  StrReplaceAll(blanks, "  ", " ");  // a shorter replacement searches again across the text it made
  EXPECT_STREQ(blanks, "a b c");
  char nested[64] = "((x))";
  StrReplaceAll(nested, "()", "");
  EXPECT_STREQ(nested, "((x))");
  char pairs[64] = "(()())";
  StrReplaceAll(pairs, "()", "");
  EXPECT_STREQ(pairs, "");
  char brackets[64] = "(a) (b)";
  StrReplaceAll(brackets, "(", "/");
  StrReplaceAll(brackets, ")", "/");
  EXPECT_STREQ(brackets, "/a/ /b/");
  char grows[64] = "xaa";
  StrReplaceAll(grows, "a", "aa");
  EXPECT_STREQ(grows, "xaaaa");

  char words[64] = "Ltd. and Ltd. and Ltd.";
  StrReplaceAll(words, "Ltd.", "L");
  EXPECT_STREQ(words, "L and L and L");

  char small[8] = "x.x.x";
  EXPECT_FALSE(StrReplaceAll(small, 7, ".", ".."));  // the second would need 7 characters and the NUL
  EXPECT_STREQ(small, "x..x.x");
  EXPECT_TRUE(StrReplaceAll(small, sizeof(small), "..", ":"));
  EXPECT_STREQ(small, "x:x.x");
}

// With a replacement shorter than the search, the result is that of StrReplaceFirst repeated until it finds
// nothing; checked on every text of up to eight letters "a" and "b".
TEST(StrReplaceTest, ShorterReplacementMatchesRepeatedReplaceFirst) {
  const char* const rules[][2] = {{"ab", ""}, {"ab", "b"}, {"aa", "a"}, {"aab", "ba"}, {"bab", "a"}};
  for (int length = 0; length <= 8; ++length) {
    for (int bits = 0; bits < (1 << length); ++bits) {
      std::string text;
      for (int i = 0; i < length; ++i) text += (bits >> i) & 1 ? 'b' : 'a';
      for (const auto& rule : rules) {
        char expected[16];
        char actual[16];
        text.copy(expected, text.size());
        expected[text.size()] = 0;
        text.copy(actual, text.size());
        actual[text.size()] = 0;
        while (StrReplaceFirst(expected, rule[0], rule[1])) {
        }
        StrReplaceAll(actual, rule[0], rule[1]);
        EXPECT_STREQ(actual, expected) << text << " " << rule[0] << " -> " << rule[1];
      }
    }
  }
}
