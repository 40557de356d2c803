// Tests of the phrase normaliser.
#include "text/phrase_normalizer.h"

#include <gtest/gtest.h>

#include <string>

#include "text/lang_table.h"

TEST(PhraseNormalizerTest, Forms) {
  struct {
    const char* text;
    const char* normal;
  } cases[] = {
      {"  Acme \"Best\" Co", "acme best co"},
      {"O'Neil", "oneil"},
      {"Acme , Co", "acme,co"},  // both blanks give way to the comma
      {"Acme.-Co", "acme.co"},   // of two other separators the first stays
      {"a  b", "a b"},
      {"Acme ", "acme"},  // one trailing blank dropped
      {"a /\\ b", "a/b"},
  };
  ident_line_builder builder;
  for (const auto& c : cases) {
    EXPECT_TRUE(phrase_normalizer::normalize(&builder, kLangEnglish, c.text)) << c.text;
    EXPECT_STREQ(builder.chars, c.normal) << c.text;
    EXPECT_EQ(builder.language, kLangEnglish);
  }
}

TEST(PhraseNormalizerTest, EmptyResultsAndLimits) {
  ident_line_builder builder;
  EXPECT_FALSE(phrase_normalizer::normalize(&builder, kLangEnglish, "   "));
  EXPECT_FALSE(phrase_normalizer::normalize(&builder, kLangEnglish, "\"'"));
  EXPECT_FALSE(phrase_normalizer::normalize(&builder, kLangEnglish, nullptr));
  EXPECT_STREQ(builder.chars, "");
  const std::string longer(2000, 'a');
  EXPECT_TRUE(phrase_normalizer::normalize(&builder, kLangRussian, longer.c_str()));
  EXPECT_EQ(std::string(builder.chars), std::string(1023, 'a'));
  EXPECT_EQ(builder.language, kLangRussian);
  // Cyrillic capitals are lowered in Russian (Windows-1251 "ДОМ" -> "дом").
  EXPECT_TRUE(phrase_normalizer::normalize(&builder, kLangRussian, "\xC4\xCE\xCC"));
  EXPECT_STREQ(builder.chars, "\xE4\xEE\xEC");
}
