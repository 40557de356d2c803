// Tests of choosing a database name in a language with its fallbacks.
#include "text/database_info_name.h"

#include <gtest/gtest.h>

namespace {

TEST(DatabaseInfoNameTest, FallsBackToEnglishThenToAnyLanguage) {
  database_info_name names;
  char out[32];
  uint8_t language = 18;
  names.set_text(0, "Register", 2);
  // The language argument goes both ways: 18 is asked for, and 2 comes back because only English
  // has a text.
  EXPECT_TRUE(names.get_name(&language, out, sizeof out));
  EXPECT_STREQ(out, "Register");
  EXPECT_EQ(language, 2);

  names.set_text(0, "Registre", 12);
  // A null text takes the English name away, so 18 must fall through to language 12.
  names.set_text(0, nullptr, 2);
  language = 18;
  EXPECT_TRUE(names.get_name(&language, out, sizeof out));
  EXPECT_STREQ(out, "Registre");
  EXPECT_EQ(language, 12);

  language = 12;
  // Size 5 holds four letters and the terminating zero.
  EXPECT_TRUE(names.get_name(&language, out, 5));  // cut to the size
  EXPECT_STREQ(out, "Regi");
}

TEST(DatabaseInfoNameTest, WithoutTextsGivesTheCodeAndWithoutASlotFails) {
  database_info_name names;
  char out[32];
  uint8_t language = 18;
  EXPECT_TRUE(names.get_name(&language, out, sizeof out));
  EXPECT_STREQ(out, "en");
  EXPECT_EQ(language, 2);

  names.set_text(0, "Register", 2);
  // The English text does not stand in for a language without a slot: out gets a message and
  // language stays 3.
  language = 3;
  EXPECT_FALSE(names.get_name(&language, out, sizeof out));
  EXPECT_STREQ(out, "ar lng NOT found");
  EXPECT_EQ(language, 3);
}

}  // namespace
