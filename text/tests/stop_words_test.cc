// Tests of the special-word list.
#include "text/stop_words.h"

#include <gtest/gtest.h>

#include <string>

#include "text/lang_table.h"

// Builds word lists from comma-separated texts and checks their last index and their lookup. The
// list lowers and sorts its own words, but a lookup is compared as given: "Co" from the text is
// found as "co" and not as "Co". A null or empty text leaves the last index at -1.
TEST(SpecialWordsTest, LoweredExactWords) {
  SPECYAL_words words(kLangEnglish, "Ltd,Co,inc");
  EXPECT_EQ(words.LastIndex(), 2);
  EXPECT_STREQ(static_cast<const char*>(words.GetItem(0)), "co");  // sorted
  for (const char* yes : {"co", "ltd", "inc"}) EXPECT_TRUE(words.is_special(yes)) << yes;
  for (const char* no : {"Co", "c", "cor", "", "llc"}) EXPECT_FALSE(words.is_special(no)) << no;
  EXPECT_FALSE(words.is_special(nullptr));
}

TEST(SpecialWordsTest, EmptyWordsAndNoText) {
  SPECYAL_words words(kLangEnglish, "a,,b");
  // The empty piece between the two commas counts as an entry too, so the last index is 2 and not
  // 1.
  EXPECT_EQ(words.LastIndex(), 2);
  EXPECT_TRUE(words.is_special("a"));
  EXPECT_TRUE(words.is_special("b"));
  SPECYAL_words none(kLangEnglish, nullptr);
  EXPECT_EQ(none.LastIndex(), -1);
  EXPECT_FALSE(none.is_special("a"));
}

TEST(SpecialWordsTest, AnEmptyTextHasNoWords) {
  // An empty special-word file of a dictionary folder gives an empty text.
  SPECYAL_words words(kLangRussian, "");
  EXPECT_EQ(words.LastIndex(), -1);
  EXPECT_FALSE(words.is_special(""));
  EXPECT_FALSE(words.is_special("a"));
}

TEST(SpecialWordsTest, AtMost128Words) {
  std::string text;
  for (int i = 0; i < 130; ++i)
    text += (i ? "," : "") + std::string("w") + std::to_string(1000 + i);
  SPECYAL_words words(kLangEnglish, text.c_str());
  // The text runs from w1000 to w1129; the 128 words kept are the first ones, ending with w1127.
  EXPECT_EQ(words.LastIndex(), SPECYAL_words::kMaxWords - 1);
  EXPECT_TRUE(words.is_special("w1127"));
  EXPECT_FALSE(words.is_special("w1128"));
}
