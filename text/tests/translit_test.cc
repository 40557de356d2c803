// Tests of the Latin substitutes and of Transliterate with and without run markers.
#include "text/translit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(TranslitTest, LatinSubstitutesOfLetters) {
  const struct {
    int32_t c;
    uint8_t language;
    int32_t latin;
  } cases[] = {
      {0xE4, 15, 'a'},   // German ä
      {0xC4, 15, 'A'},   // Ä
      {0xDF, 15, 's'},   // ß
      {0xB9, 17, 'a'},   // Polish ą
      {0x7E, 19, 'c'},   // Serbian č sits at 7-bit 0x7E
      {0x7E, 2, 0x7E},   // elsewhere bytes below 128 stay
      {0xAB, 15, 0xAB},  // no letter: unchanged
      {0xE0, 3, 0xE0},   // no alphabet
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChrGetSubst(c.c, c.language), c.latin) << c.c << " in " << int(c.language);
  }
}

TEST(TranslitTest, LatinSubstitutesOfUtf16Units) {
  EXPECT_EQ(ChrGetSubstW('A'), 'A');
  EXPECT_EQ(ChrGetSubstW(0x00E4), 'a');  // ä, first found in German
  EXPECT_EQ(ChrGetSubstW(0x0491), 'g');  // Ukrainian ґ
  EXPECT_EQ(ChrGetSubstW(0x0105), 'a');  // Polish ą
  EXPECT_EQ(ChrGetSubstW(0x4E00), '?');  // in no alphabet
}

TEST(TranslitTest, SubstitutesTurnBackIntoLetters) {
  // Latvian ā has the substitute a; a itself is a letter of the alphabet and stays.
  EXPECT_EQ(ChrCheckGetNew('a', 40), 'a');
  EXPECT_EQ(ChrCheckGetNew(0xE2, 40), 0xE2);
  EXPECT_EQ(ChrCheckGetNew('1', 40), '1');
  // Russian letters all have the substitute A: a Latin A becomes а.
  EXPECT_EQ(ChrCheckGetNew('A', 18), 0xE0);
  EXPECT_EQ(ChrCheckGetNew('A', 3), 'A');
  char text[] = "A1\xE0";
  EXPECT_EQ(StrCheckGetNew(text, 18), 3);
  EXPECT_STREQ(text,
               "\xE0"
               "1\xE0");
}

std::string Latin(const std::string& text, uint8_t language, int32_t markers,
                  int32_t* result = nullptr) {
  std::vector<char> out(2 * text.size() + 1, 'Z');
  const int32_t r = Transliterate(out.data(), text.c_str(), language, markers);
  if (result != nullptr) *result = r;
  return std::string(out.data());
}

TEST(TranslitTest, TextsWithoutMarkers) {
  EXPECT_EQ(Latin("\xD9\xF3\xEA\xE8\xED \xDE\xF0\xE8\xE9", 18, 0), "Shukin Yury");
  EXPECT_EQ(Latin("\xC6\xE5\xED\xFF", 5, 0), "Zhenia");            // Bulgarian the same way
  EXPECT_EQ(Latin("M\xFC\xDF\x65 \xE4", 15, 0), "Muse a");         // Müße ä
  EXPECT_EQ(Latin("\xC6\xE5\xED\xFF", 3, 0), "\xC6\xE5\xED\xFF");  // no alphabet: unchanged
  EXPECT_EQ(Latin("", 18, 0), "");
}

TEST(TranslitTest, TextsWithMarkers) {
  int32_t result = 0;
  EXPECT_EQ(Latin("Gr\xFC\xDF <[ru]\xC6\xE5\xED\xFF> x<U+1169>y", 15, 1, &result),
            "Grus Zhenia xgy");  // U+0491 ґ
  EXPECT_EQ(result, 1);
  // A run in a language without an alphabet is kept as it is; an empty run gives nothing.
  EXPECT_EQ(Latin("a<[ar]\xC6>b<[ru]>c", 2, 1),
            "a\xC6"
            "bc");
  std::string many;
  for (int i = 0; i < 20; ++i) many += "a<[ru]\xE6>";
  std::string expected;
  for (int i = 0; i < 16; ++i) expected += "azh";
  EXPECT_EQ(Latin(many, 2, 1, &result), expected);
  EXPECT_EQ(result, 0);
}

TEST(TranslitTest, OutputIsBoundedByTheDestinationSize) {
  char out[8];
  std::memset(out, 'Z', sizeof out);
  EXPECT_EQ(Transliterate(out, 4, "\xD9\xF3\xEA\xE8\xED", 18, 0), 1);
  EXPECT_STREQ(out, "Shu");
  EXPECT_EQ(out[4], 'Z');
  std::memset(out, 'Z', sizeof out);
  Transliterate(out, 0, "abc", 18, 0);
  EXPECT_EQ(out[0], 'Z');
  // The longest output is kept to 63,999 bytes.
  const std::string long_text(40000, '\xE6');  // жжж...: two letters each
  std::vector<char> big(2 * long_text.size() + 1, 'Z');
  Transliterate(big.data(), static_cast<int32_t>(big.size()), long_text.c_str(), 18, 0);
  EXPECT_EQ(std::strlen(big.data()), static_cast<size_t>(kTranslitBufferSize - 1));
}

}  // namespace
