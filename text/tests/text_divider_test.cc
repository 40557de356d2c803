// Tests of splitting texts into words.
#include "text/text_divider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Words(const TextDivider& divider) {
  std::vector<std::string> out;
  for (int32_t i = 0; i <= divider.last_word(); ++i) out.push_back(divider.word_table()[i]);
  EXPECT_EQ(divider.word_table()[divider.last_word() + 1], nullptr);
  return out;
}

using W = std::vector<std::string>;

}  // namespace

TEST(TextDividerTest, SplitsAndCollapses) {
  struct Case {
    const char* text;
    int language;
    const char* separators;
    int case_mode;
    int transliterate;
    W words;
  } cases[] = {
      {"  Hello,  World ", 2, nullptr, 1, 0, {"hello", "world"}},
      {"  Hello,  World ", 2, nullptr, 0, 0, {"Hello", "World"}},
      {"Mixed Case", 2, nullptr, 2, 0, {"MIXED", "CASE"}},
      {"a-b,c.d;e?f!g:h(i)j\"k\tl\rm\nn", 2, nullptr, 0, 0,
       {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n"}},
      {"a/b c-d", 2, "/", 0, 0, {"a", "b", "c-d"}},  // own separators; the blank always divides
      {"\xE0\xE1\xE2 \xC3\xC4\xC5", 18, nullptr, 2, 0, {"\xC0\xC1\xC2", "\xC3\xC4\xC5"}},  // абв ГДЕ raised
      {"\xC0\xC1\xC2", 18, nullptr, 1, 0, {"\xE0\xE1\xE2"}},
      // Runs of other languages are skipped and the parts join with nothing between them.
      {"foo<[ru]\xE0\xE1>baz", 2, nullptr, 0, 0, {"foobaz"}},
      {"foo <[ru]\xE0\xE1> baz", 2, nullptr, 0, 0, {"foo", "baz"}},
      {"x<U+1055>y", 2, nullptr, 0, 0, {"xy"}},
      {"foo<[ru]\xE0\xE1>baz", 2, nullptr, 0, 2, {"foobaz"}},
      // With transliterate 1 they are written in Latin letters.
      {"foo <[ru]\xC0\xEB\xE5\xEA\xF1\xE5\xE9>", 2, nullptr, 1, 1, {"foo", "alexey"}},  // Алексей
      // A run in the divider's own language is kept.
      {"<[ru]\xE0\xE1> x", 18, nullptr, 0, 0, {"\xE0\xE1", "x"}},
  };
  TextDivider divider(256);
  for (const Case& c : cases) {
    int32_t last = divider.ExDivText(c.text, static_cast<uint8_t>(c.language), c.separators, c.case_mode,
                                     c.transliterate);
    EXPECT_EQ(last, static_cast<int32_t>(c.words.size()) - 1) << c.text;
    EXPECT_EQ(Words(divider), c.words) << c.text;
    EXPECT_EQ(divider.divider_language(), c.language);
  }
}

TEST(TextDividerTest, NothingToSplit) {
  TextDivider divider(64);
  EXPECT_EQ(divider.ExDivText("one two", 2, nullptr, 0, 0), 1);
  for (const char* text : {"", "   ", ",.;-", "<[ru]\xE0>"}) {
    EXPECT_EQ(divider.ExDivText(text, 2, nullptr, 0, 0), -1) << text;
    EXPECT_EQ(divider.last_word(), -1);
    EXPECT_EQ(divider.word_table()[0], nullptr);
    EXPECT_STREQ(divider.divided_text(), "");
  }
  EXPECT_EQ(divider.ExDivText(nullptr, 2, nullptr, 0, 0), -1);
  TextDivider none(0);
  EXPECT_EQ(none.ExDivText("abc", 2, nullptr, 0, 0), -1);
}

TEST(TextDividerTest, ReuseClearsTheOldWords) {
  TextDivider divider(64);
  EXPECT_EQ(divider.ExDivText("alpha beta gamma", 2, nullptr, 0, 0), 2);
  EXPECT_EQ(divider.ExDivText("delta", 2, nullptr, 0, 0), 0);
  EXPECT_EQ(Words(divider), W{"delta"});
  EXPECT_EQ(divider.word_table()[2], nullptr);  // the old third word is gone
  divider.Clear();
  EXPECT_EQ(divider.last_word(), -1);
  EXPECT_STREQ(divider.divided_text(), "");
}

TEST(TextDividerTest, StaysInsideItsBlocks) {
  // The collapsed text is cut at size - 1 bytes.
  TextDivider small(8);
  EXPECT_EQ(small.ExDivText("abc defgh ijk", 2, nullptr, 0, 0), 1);
  EXPECT_EQ(Words(small), (W{"abc", "def"}));

  // At most 4,095 words are listed; the table keeps its closing null.
  std::string many;
  for (int i = 0; i < 5000; ++i) many += "w ";
  TextDivider big(20000);
  EXPECT_EQ(big.ExDivText(many.c_str(), 2, nullptr, 0, 0), TextDivider::kWordTableSize - 2);
  EXPECT_EQ(big.word_table()[TextDivider::kWordTableSize - 1], nullptr);
  EXPECT_STREQ(big.word_table()[TextDivider::kWordTableSize - 2], "w");
}
