// Tests of the word scanner: separators, markup, offsets, long words, Russian yo, base offsets.
#include "text/word_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/lang_table.h"

namespace {

// Collects the words a scanner finds, with the offsets of their first and last characters, and
// compares whole lists at once. Scan starts a text with first_word and calls next_word until it
// returns false; the scanner keeps the text, its place and the buffer capacity between these
// calls. Words come out lowered, while the offsets count bytes of the original text. One scanner
// can serve many texts, since the offsets start again at 0 for each and only base_offset adds up.
struct Word {
  std::string text;
  int32_t start;
  int32_t end;
  bool operator==(const Word&) const = default;
};

std::vector<Word> Scan(word_scanner& scanner, const char* text, uint8_t language = kLangEnglish,
                       int32_t capacity = 48) {
  std::vector<Word> words;
  std::vector<char> word(capacity);
  int32_t start = 0;
  int32_t end = 0;
  for (bool more = scanner.first_word(language, text, word.data(), capacity, &start, &end); more;
       more = scanner.next_word(word.data(), &start, &end)) {
    words.push_back({word.data(), start, end});
  }
  // The call that finds no more words sets both offsets to -1 instead of leaving those of the last
  // word.
  EXPECT_EQ(start, -1);
  EXPECT_EQ(end, -1);
  return words;
}

}  // namespace

TEST(WordScannerTest, SeparatorsAndWordCharacters) {
  word_scanner scanner;
  using W = std::vector<Word>;
  EXPECT_EQ(Scan(scanner, "Coca-Cola bottlers"), (W{{"coca-cola", 0, 8}, {"bottlers", 10, 17}}));
  EXPECT_EQ(Scan(scanner, "I.B.M."), (W{{"i", 0, 0}, {"b", 2, 2}, {"m", 4, 4}}));
  for (const char separator : std::string("\t\n\r !\"'()./:;<=>?@\\,")) {
    // A "<" opens markup rather than just dividing: in "x<y>" the y lies inside it and is lost, so
    // only x is expected.
    const std::string text = std::string("x") + separator + "y" + (separator == '<' ? ">" : "");
    const W words = separator == '<' ? W{{"x", 0, 0}} : W{{"x", 0, 0}, {"y", 2, 2}};
    EXPECT_EQ(Scan(scanner, text.c_str()), words) << int{separator};
  }
  for (const char inside : std::string("-#$%&*+[]_0")) {
    const std::string text = std::string("A") + inside + "B";
    EXPECT_EQ(Scan(scanner, text.c_str()), (W{{std::string("a") + inside + "b", 0, 2}})) << inside;
  }
  EXPECT_EQ(Scan(scanner, "co,ltd"), (W{{"co", 0, 1}, {"ltd", 3, 5}}));
  EXPECT_EQ(Scan(scanner, ""), W{});
  EXPECT_EQ(Scan(scanner, "  ...  "), W{});
}

TEST(WordScannerTest, MarkupIsSkipped) {
  word_scanner scanner;
  using W = std::vector<Word>;
  EXPECT_EQ(Scan(scanner, "a <b>bold</b> c"), (W{{"a", 0, 0}, {"bold", 5, 8}, {"c", 14, 14}}));
  EXPECT_EQ(Scan(scanner, "price < 100"), (W{{"price", 0, 4}}));  // a "<" hides the rest
  // The skip runs from "<" to ">" and takes the y of the tagged run with it; z is at offset 8.
  EXPECT_EQ(Scan(scanner, "x<[ru]y>z"), (W{{"x", 0, 0}, {"z", 8, 8}}));
}

TEST(WordScannerTest, LongWordsComeInPieces) {
  word_scanner scanner;
  using W = std::vector<Word>;
  // The capacity includes the NUL, so 4 gives pieces of three characters. The pieces follow each
  // other without a gap in their offsets.
  EXPECT_EQ(Scan(scanner, "abcdefg hi", kLangEnglish, 4),
            (W{{"abc", 0, 2}, {"def", 3, 5}, {"g", 6, 6}, {"hi", 8, 9}}));
  // There is room for the NUL alone, so no word is given at all.
  EXPECT_EQ(Scan(scanner, "abc", kLangEnglish, 1), W{});
}

TEST(WordScannerTest, RussianYoIsReadAsYe) {
  word_scanner scanner;
  const char text[] = "\xA8\xEB\xEA\xE0 \xB8\xE6";  // "Ёлка ёж" in Windows-1251
  using W = std::vector<Word>;
  // Each letter is one byte in this code page, so the offsets count letters as well.
  EXPECT_EQ(Scan(scanner, text, kLangRussian), (W{{"\xE5\xEB\xEA\xE0", 0, 3}, {"\xE5\xE6", 5, 6}}));
  EXPECT_STREQ(text, "\xA8\xEB\xEA\xE0 \xB8\xE6");  // the text is unchanged
}

TEST(WordScannerTest, PositionsCountEarlierTexts) {
  word_scanner scanner;
  char word[16];
  int32_t start = 0;
  int32_t end = 0;
  ASSERT_TRUE(scanner.first_word(kLangEnglish, "ab cd", word, sizeof(word), &start, &end));
  ASSERT_TRUE(scanner.next_word(word, &start, &end));
  // The start of "cd" in this text, with a base still at 0.
  EXPECT_EQ(scanner.last_word_position(), 3);
  EXPECT_FALSE(scanner.next_word(word, &start, &end));
  EXPECT_FALSE(scanner.next_word(word, &start, &end));  // the base grows only once
  // The base has grown by the five characters of "ab cd", once its end was reached.
  EXPECT_EQ(scanner.base_offset(), 5);
  ASSERT_TRUE(scanner.first_word(kLangEnglish, " ef", word, sizeof(word), &start, &end));
  EXPECT_EQ(start, 1);
  // The start within the text stays 1, while the position adds the base: 5 + 1 = 6.
  EXPECT_EQ(scanner.last_word_position(), 6);
}
