// Tests of the keyword-style text divider and its holder.
#include "lexicon/text_checker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lexicon/keyword_user.h"
#include "text/lang_table.h"
#include "lexicon/tests/keyword_fixture.h"

namespace {

using TextCheckerTest = KeywordFixture;

// Runs TextDivider_Ex2 and text_checker against a keyword user made for the fixture's directory.
// The tests pass a text through divide, which sends the user's words to the divider, and then read
// them back with this helper, whose loop includes last_word() because that is an index, not a
// count. State that outlives one call, such as the user's hyphen joining and the holder's divider,
// is tested by repeated calls on the same object.
std::vector<std::string> Words(const TextDivider_Ex2& divider) {
  std::vector<std::string> words;
  for (int32_t i = 0; i <= divider.last_word(); ++i) words.push_back(divider.word_at(i));
  return words;
}

using Strings = std::vector<std::string>;

}  // namespace

// "is" and "at" fall below the minimum length of 3, "A.B.C." joins into "abc", and "ltd", listed
// in the file written first, does not appear. Four words remain, so divide gives the last index,
// 3.
TEST_F(TextCheckerTest, DividesWithMinimumLengthThree) {
  WriteFile("cwrds_en.bin", "ltd");
  KeyWord_user user(kLangEnglish, dir_.c_str());
  TextDivider_Ex2 divider(256);
  EXPECT_EQ(divider.divide(0, "The <b>quick</b> fox is at A.B.C. Ltd", &user), 3);
  EXPECT_EQ(Words(divider), (Strings{"the", "quick", "fox", "abc"}));
  EXPECT_EQ(user.receiver(), nullptr);  // restored afterwards
  EXPECT_EQ(user.last_entry(), -1);     // the words went to the divider, not to entries
  // A second divide starts from an empty table, so an empty text leaves none of the earlier words
  // behind.
  EXPECT_EQ(divider.divide(0, "", &user), -1);
  EXPECT_EQ(divider.word_at(0), nullptr);
}

// Joining is state of the user, not of the divider: the same text gives three words or two
// depending on what build_keywords last processed, so the order of these calls matters.
TEST_F(TextCheckerTest, HyphenJoiningStopsAfterAPhrase) {
  KeyWord_user user(kLangEnglish, dir_.c_str());
  TextDivider_Ex2 divider(256);
  divider.divide(0, "Coca-Cola", &user);
  EXPECT_EQ(Words(divider), (Strings{"coca", "cola", "cocacola"}));
  ASSERT_TRUE(user.build_keywords("123-45-67"));  // a phone text leaves joining on
  divider.divide(0, "Coca-Cola", &user);
  EXPECT_EQ(Words(divider), (Strings{"coca", "cola", "cocacola"}));
  ASSERT_TRUE(user.build_keywords("acme"));
  divider.divide(0, "Coca-Cola", &user);
  EXPECT_EQ(Words(divider), (Strings{"coca", "cola"}));
}

TEST_F(TextCheckerTest, StaysWithinItsBufferAndTable) {
  KeyWord_user user(kLangEnglish, dir_.c_str());
  TextDivider_Ex2 small(10);
  EXPECT_EQ(small.divide(0, "alpha beta gamma", &user), 0);  // "beta" would need bytes 6..10
  EXPECT_EQ(Words(small), Strings{"alpha"});
  TextDivider_Ex2 none(0);
  EXPECT_EQ(none.divide(0, "alpha", &user), -1);

  // 5000 words of 4 bytes with their NUL need 20000 bytes, well under 32768, so it is the table
  // limit that stops the words. 4095 are kept, the last at index 4094.
  std::string many;
  for (int i = 0; i < 5000; ++i) many += "abc ";
  TextDivider_Ex2 big(32768);
  EXPECT_EQ(big.divide(0, many.c_str(), &user), TextDivider_Ex2::kWordTableSize - 2);
  EXPECT_STREQ(big.word_at(TextDivider_Ex2::kWordTableSize - 2), "abc");
}

TEST(TextCheckerHolderTest, MakesItsDividerOnFirstUse) {
  text_checker checker;
  EXPECT_EQ(checker.divider(), nullptr);
  TextDivider_Ex2* divider = checker.divider(32768);
  ASSERT_NE(divider, nullptr);
  // The size counts on the first call alone; asking for 16 later gives back the same divider.
  EXPECT_EQ(checker.divider(16), divider);
}

TEST_F(TextCheckerTest, MatchAllWordsNeedsEveryKeywordAsAWordStart) {
  KeyWord_user user(kLangEnglish, dir_.c_str());
  text_checker checker;
  // Without keywords the answer is false, not a match that holds because there is nothing to look
  // for.
  EXPECT_FALSE(checker.match_all_words(kLangEnglish, "pipes of steel", 0, &user));  // no keywords
  ASSERT_TRUE(user.build_keywords("steel pipe"));
  // With a single keyword kept, "steel sheet" could match and the second case would prove nothing.
  ASSERT_GE(user.last_entry(), 1);
  struct Case {
    uint8_t language;
    const char* text;
    // "pipe" is found as the start of "pipes", and word order plays no part. The Russian case
    // fails on the language alone, with a text that matches in English.
    bool expected;
  } cases[] = {{kLangEnglish, "pipes of steel", true},
               {kLangEnglish, "steel sheet", false},
               {kLangEnglish, "", false},
               {kLangRussian, "pipes of steel", false}};
  for (const Case& test : cases) {
    EXPECT_EQ(checker.match_all_words(test.language, test.text, 0, &user), test.expected) << test.text;
  }
}
