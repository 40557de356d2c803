// Tests of the built-in texts: their Windows-1251 bytes and their lookup after the talk tables.
#include "lexicon/built_in_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "lexicon/talk3.h"
#include "lexicon/tests/talk_fixture.h"

namespace {

using talk_test::TalkFolderTest;

// Checks that a built-in Russian text is turned into Windows-1251 bytes and that a lookup asks the
// talk tables before it falls back to that text. Of the three constants, one gets an English entry
// in the tables, one has none, and one holds a sign the fit check refuses.
constexpr BuiltInText kSearchCancelled{"search_canc", "Поиск не производился"};
constexpr BuiltInText kYo{"t_yo", "Ёлка ёж, OK!"};
constexpr BuiltInText kNumberSign{"t_no", "№ 5"};

TEST(BuiltInTextsTest, DefaultsBecomeWindows1251Bytes) {
  EXPECT_STREQ(BuiltInTextDefault(kSearchCancelled),
               "\xCF\xEE\xE8\xF1\xEA \xED\xE5 \xEF\xF0\xEE\xE8\xE7\xE2\xEE\xE4\xE8\xEB\xF1\xFF");
  EXPECT_STREQ(BuiltInTextDefault(kYo), "\xA8\xEB\xEA\xE0 \xB8\xE6, OK!");
  // Compares the two pointers, not the characters, so a second conversion into new memory would
  // fail here.
  EXPECT_EQ(BuiltInTextDefault(kYo), BuiltInTextDefault(kYo));  // converted once
  EXPECT_TRUE(BuiltInTextFits(kSearchCancelled));
  EXPECT_TRUE(BuiltInTextFits(kYo));
  EXPECT_FALSE(BuiltInTextFits(kNumberSign));
}

class BuiltInTextsLookUpTest : public TalkFolderTest {};

TEST_F(BuiltInTextsLookUpTest, TablesFirstThenTheRussianDefault) {
  Source("en", "search_canc [en] No search was made\r\n");
  ASSERT_EQ(Import({2, 18}), 1);
  talk3 tables(Talk().c_str(), "mod");
  char buffer[64];

  uint8_t language = 18;
  EXPECT_EQ(LookUpBuiltInText(&tables, kSearchCancelled, &language, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "No search was made");
  EXPECT_EQ(language, 2);

  language = 2;
  EXPECT_EQ(LookUpBuiltInText(&tables, kYo, &language, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, BuiltInTextDefault(kYo));
  EXPECT_EQ(language, 18);

  language = 2;
  // Three bytes leave room for two characters and the NUL, and a Windows-1251 letter is one byte,
  // so exactly the first two letters remain.
  EXPECT_EQ(LookUpBuiltInText(nullptr, kYo, &language, buffer, 3), 0);
  EXPECT_EQ(std::string(buffer), std::string(BuiltInTextDefault(kYo)).substr(0, 2));
}

}  // namespace
