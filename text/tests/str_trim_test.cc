// Tests of cutting with dots, trimming and collapsing blanks.
#include "text/str_trim.h"

#include <gtest/gtest.h>

#include <string>

// Runs tables of texts through cutting, trimming and collapsing, comparing each result with the
// expected text. Cutting and trimming change the text in place, so each case is first copied from
// its literal into a std::string. Trimming takes only blanks off the ends and leaves tabs, while
// collapsing treats both alike.
TEST(StrTrimTest, CutWithDots) {
  struct Case {
    const char* text;
    // A cut result has at most limit - 1 characters: a limit of 10 leaves six letters and three
    // dots.
    int32_t limit;
    const char* result;
    uint8_t cut;
  } cases[] = {
      {"abcdefghijkl", 10, "abcdef...", 1},
      {"abcdefghij", 10, "abcdefghij", 0},  // exactly limit characters: unchanged
      {"abcdefghijk", 10, "abcdef...", 1},
      {"abcde", 4, "...", 1},
      {"abcde", 3, "ab", 1},                // no room for dots: cut without them
      {"abcde", 1, "", 1},
      {"abcde", 0, "", 1},
      {"", 0, "", 0},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    // Neither 0 nor 1, so a call that leaves the flag unwritten fails the comparison.
    uint8_t cut = 7;
    StrCutWithDots(text.data(), c.limit, &cut);
    EXPECT_STREQ(text.c_str(), c.result) << '"' << c.text << "\" " << c.limit;
    EXPECT_EQ(cut, c.cut) << '"' << c.text << "\" " << c.limit;
  }
  char text[] = "abcdefghijkl";
  // The flag is optional; the cut is the same without it.
  StrCutWithDots(text, 10, nullptr);
  EXPECT_STREQ(text, "abcdef...");
}

TEST(StrTrimTest, TrimBlanks) {
  struct Case {
    const char* text;
    const char* result;
  } cases[] = {
      {"  a b  ", "a b"}, {"a", "a"}, {"", ""}, {"    ", ""}, {"\ta\t", "\ta\t"}, {"  x", "x"}, {"x  ", "x"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    StrTrimBlanks(text.data());
    EXPECT_STREQ(text.c_str(), c.result) << '"' << c.text << '"';
  }
}

TEST(StrTrimTest, CollapseBlanks) {
  struct Case {
    const char* source;
    const char* result;
  } cases[] = {
      {"  a \t b  ", "a b"}, {"\t\tx", "x"}, {"", ""}, {" \t ", ""}, {"a  b\tc", "a b c"}, {"ab", "ab"},
  };
  for (const Case& c : cases) {
    char out[16];
    StrCollapseBlanks(out, c.source);
    EXPECT_STREQ(out, c.result) << '"' << c.source << '"';
    std::string in_place = c.source;
    // Source and destination are one buffer here, and the size includes the NUL.
    EXPECT_TRUE(StrCollapseBlanks(in_place.data(), in_place.size() + 1, in_place.c_str()));
    EXPECT_STREQ(in_place.c_str(), c.result) << '"' << c.source << '"';
  }
  char out[4];
  // The collapsed "ab cd" would need six bytes with its NUL.
  EXPECT_FALSE(StrCollapseBlanks(out, sizeof(out), "ab  cd"));
  EXPECT_STREQ(out, "ab");  // cut with no trailing blank
}
