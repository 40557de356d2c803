// Tests of upper and lower case through the alphabets, and of the lower-case letters of an
// alphabet.
#include "text/case_conversion.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct CharCase {
  int32_t c;
  uint8_t language;
  int32_t upper;
  int32_t lower;
};

TEST(CaseConversionTest, CharactersChangeCaseInTheirLanguage) {
  const CharCase cases[] = {
      {0xE0, 18, 0xC0, 0xE0},  // а
      {0xC0, 18, 0xC0, 0xE0},  // А
      {0xB8, 18, 0xA8, 0xB8},  // ё is no letter of the Russian alphabet but has its own rule
      {0xA8, 18, 0xA8, 0xB8},  // Ё
      {0xB8, 5, 0xB8, 0xB8},   // the ё rule is Russian only
      {'q', 3, 'Q', 'q'},      // ASCII in a language without an alphabet
      {'Q', 3, 'Q', 'q'},     {0xE0, 3, 0xE0, 0xE0},   // no alphabet: unchanged
      {'1', 18, '1', '1'},    {0xE9, 26, 0xC9, 0xE9},  // French é
      {0xDF, 15, 0xDF, 0xDF},                          // German ß is its own capital
      {0xB9, 17, 0xA5, 0xB9},                          // Polish ą
      {0x7E, 19, 0x7E, 0x7E},  // Serbian č at 7-bit 0x7E: below 128 only a-z change
      {-32, 18, 0xC0, 0xE0},   // a signed char 0xE0: its low byte counts
  };
  for (const CharCase& c : cases) {
    EXPECT_EQ(ChrToUpper(c.c, c.language), c.upper) << c.c << " in " << int(c.language);
    EXPECT_EQ(ChrToLower(c.c, c.language), c.lower) << c.c << " in " << int(c.language);
  }
}

TEST(CaseConversionTest, TextsChangeCaseInPlace) {
  char text[] = "\xEF\xF0\xE8\xE2\xE5\xF2 ab\xB8";  // привет abё
  EXPECT_EQ(StrToUpper(text, 18), 10);
  EXPECT_STREQ(text, "\xCF\xD0\xC8\xC2\xC5\xD2 AB\xA8");
  EXPECT_EQ(StrToLower(text, 18), 10);
  EXPECT_STREQ(text, "\xEF\xF0\xE8\xE2\xE5\xF2 ab\xB8");
  char empty[] = "";
  EXPECT_EQ(StrToUpper(empty, 18), 0);
  EXPECT_EQ(StrToUpper(nullptr, 18), 0);
}

TEST(CaseConversionTest, AlphabetInLowerCase) {
  char out[64];
  EXPECT_EQ(GetAlphabetLo(18, out, sizeof out), 32);
  EXPECT_EQ(std::strlen(out), 32u);
  EXPECT_EQ(static_cast<uint8_t>(out[0]), 0xE0);
  EXPECT_EQ(static_cast<uint8_t>(out[31]), 0xFF);
  EXPECT_EQ(GetAlphabetLo(2, out, sizeof out), 26);
  EXPECT_STREQ(out, "abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(GetAlphabetLo(3, out, sizeof out), 0);
  EXPECT_STREQ(out, "");
  // Cut to the buffer.
  char small[4] = {'Z', 'Z', 'Z', 'Z'};
  EXPECT_EQ(GetAlphabetLo(2, small, 3), 2);
  EXPECT_STREQ(small, "ab");
  EXPECT_EQ(small[3], 'Z');
}

}  // namespace
