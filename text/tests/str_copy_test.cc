// Tests of bounded copying, joining, wrapping and quoting.
#include "text/str_copy.h"

#include <gtest/gtest.h>

#include <cstring>

#include "text/big_str.h"

TEST(StrCopyTest, CheckCopyCutsAndTerminates) {
  char out[8];
  std::memset(out, 'x', sizeof(out));
  EXPECT_EQ(StrCheckCopy(out, "abcdef", 4), 0);
  EXPECT_STREQ(out, "abc");
  EXPECT_EQ(out[4], 'x');  // nothing past the bound
  EXPECT_EQ(StrCheckCopy(out, "abcdef", 7), 1);
  EXPECT_STREQ(out, "abcdef");
  EXPECT_EQ(StrCheckCopy(out, "abcdefg", 7), 0);
  EXPECT_STREQ(out, "abcdef");
  EXPECT_EQ(StrCheckCopy(out, nullptr, 7), 1);
  EXPECT_STREQ(out, "");
  out[0] = 'q';
  EXPECT_EQ(StrCheckCopy(out, "a", 0), 0);  // no room even for the NUL: nothing written
  EXPECT_EQ(out[0], 'q');
  EXPECT_EQ(StrCheckCopy(out, "", 0), 1);
}

TEST(StrCopyTest, JoinStringsSkipsNullsAndBounds) {
  BigStr path(12);
  JoinStrings(path.chars, "/data", nullptr, "/a.db");
  EXPECT_STREQ(path.chars, "/data/a.db");
  EXPECT_TRUE(JoinStrings(path.chars, path.capacity(), "ab", "cd", "ef"));
  EXPECT_STREQ(path.chars, "abcdef");
  EXPECT_FALSE(JoinStrings(path.chars, path.capacity(), "/data", "/folder", "/a.db"));
  EXPECT_STREQ(path.chars, "/data/folde");  // 11 characters and the NUL
  EXPECT_TRUE(JoinStrings(path.chars, path.capacity(), nullptr, nullptr, nullptr));
  EXPECT_STREQ(path.chars, "");
}

TEST(StrCopyTest, WrapInPlaceOrRefuse) {
  char text[10] = "name";
  EXPECT_EQ(StrWrap(text, "\"", "\""), text);
  EXPECT_STREQ(text, "\"name\"");
  EXPECT_TRUE(StrWrap(text, sizeof(text), nullptr, "=1"));
  EXPECT_STREQ(text, "\"name\"=1");
  EXPECT_TRUE(StrWrap(text, sizeof(text), "(", nullptr));  // exactly fills the ten bytes
  EXPECT_STREQ(text, "(\"name\"=1");
  EXPECT_FALSE(StrWrap(text, sizeof(text), "<", ">"));
  EXPECT_STREQ(text, "(\"name\"=1");  // refused: unchanged
}

TEST(StrCopyTest, QuoteToHtmlReplacesQuotes) {
  char out[32];
  StrQuoteToHtml(out, "\"Brazen\"");
  EXPECT_STREQ(out, "&#34;Brazen&#34;");
  EXPECT_TRUE(StrQuoteToHtml(out, sizeof(out), "no quotes"));
  EXPECT_STREQ(out, "no quotes");
  // Cut before a reference that does not fit whole: never half of one.
  EXPECT_FALSE(StrQuoteToHtml(out, 9, "ab\"c\""));
  EXPECT_STREQ(out, "ab&#34;c");
  EXPECT_FALSE(StrQuoteToHtml(out, 7, "ab\"c"));
  EXPECT_STREQ(out, "ab");
}
