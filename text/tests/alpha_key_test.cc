// Tests of the alphabetic sort keys of characters and texts.
#include "text/alpha_key.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(AlphaKeyTest, CharacterKeysFollowTheAlphabet) {
  const struct {
    int32_t c;
    uint8_t language;
    int32_t key;
  } cases[] = {
      {0xE0, 18, 128}, {0xC0, 18, 128},  // а А: the first letter, both cases
      {0xFF, 18, 159},                   // я: the 32nd letter
      {'a', 2, 128},   {'Z', 2, 153},    // English letters are an alphabet too
      {'a', 18, 'A'},                    // a Latin letter in Russian: upper case as English
      {'z', 3, 'Z'},                     // no alphabet
      {' ', 18, ' '},  {'\n', 18, '\n'},
      {'1', 18, '1'},  {0xDF, 15, 128 + 26},  // German ß, letter 26
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChrGetABCKey(c.c, c.language), c.key) << c.c << " in " << int(c.language);
  }
}

// The key of a text as ChrGetABCKey gives it character by character.
std::string KeyOf(const char* text, uint8_t language) {
  std::string key;
  for (const char* p = text; *p != '\0'; ++p)
    key.push_back(static_cast<char>(ChrGetABCKey(*p, language)));
  return key;
}

TEST(AlphaKeyTest, TextKeysCollapseBlanksAndSeparators) {
  const struct {
    const char* text;
    const char* separators;
    const char* substitutions;
    const char* key_of;  // the text whose character keys the key holds
  } cases[] = {
      {"  Hello,  World ", nullptr, nullptr, "Hello World"},
      {"(a-b)/c", nullptr, nullptr, "a b c"},
      {"ab  ", nullptr, nullptr, "ab "},  // only the very last blank is left out
      {"axb", "x", nullptr, "a b"},
      {"a.b", "x", nullptr, "a.b"},
      {"ab", nullptr, "abbc", "cc"},  // each pair works on what the pairs before it left
      {"", nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    char out[64];
    std::memset(out, 'Z', sizeof out);
    EXPECT_EQ(BuildAlpaKey(out, sizeof out, c.text, 2, c.separators, c.substitutions, 0), 0);
    EXPECT_EQ(std::string(out), KeyOf(c.key_of, 2)) << c.text;
    for (size_t i = std::strlen(out); i < sizeof out; ++i) ASSERT_EQ(out[i], '\0') << c.text;
  }
  char small[8];
  std::memset(small, 'Z', sizeof small);
  BuildAlpaKey(small, 4, "abcdef", 2, nullptr, nullptr, 0);
  EXPECT_EQ(std::string(small), KeyOf("abc", 2));
  EXPECT_EQ(small[4], 'Z');
}

TEST(AlphaKeyTest, NumberKeysSortByValue) {
  char out[64];
  EXPECT_NE(BuildAlpaKey(out, sizeof out, "12 Main", 2, nullptr, nullptr, 1), 0);
  EXPECT_EQ(std::string(out), "0012" + KeyOf(" Main", 2));
  EXPECT_NE(BuildAlpaKey(out, sizeof out, "9999x", 2, nullptr, nullptr, 1), 0);
  EXPECT_EQ(std::string(out), "9999" + KeyOf("x", 2));
  EXPECT_NE(BuildAlpaKey(out, sizeof out, "12345 x", 2, nullptr, nullptr, 1), 0);
  EXPECT_EQ(std::string(out), "12345" + KeyOf(" x", 2));
  EXPECT_EQ(BuildAlpaKey(out, sizeof out, "Main 12", 2, nullptr, nullptr, 1), 0);
  // Padding never writes past size - 1 characters.
  const std::string text = "1 " + std::string(61, 'a');
  EXPECT_NE(BuildAlpaKey(out, sizeof out, text.c_str(), 2, nullptr, nullptr, 1), 0);
  EXPECT_EQ(std::strlen(out), 63u);
  EXPECT_EQ(std::string(out, 5), "0001 ");
}

}  // namespace
