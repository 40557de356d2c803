// Tests of the talk table reader: the id order, lookups with the English fallback and the error text,
// missing and unsound tables (logged once), and tables replaced while open.
#include "lexicon/talk3.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lexicon/tests/talk_fixture.h"

namespace {

using talk_test::TalkFolderTest;

// Checks the id order, then looks up texts through talk3, which falls back to English, and through
// talk3_one_lang, which reads a single table. Most tests write sources, import them into tables
// and then construct a reader, since a reader may keep the table it opened. The language argument
// goes both ways: the caller sets the wanted number, and the lookup overwrites it with the one it
// ended on. Number 2 is English and 18 is Russian.
TEST(TalkIdCompareTest, SignedBytesAndShorterFirst) {
  struct Case {
    const char* a;
    const char* b;
    int16_t order;
  };
  // Bytes compare as signed values: "\x80" is -128 and sorts before "A" (65), while "\xFF" is -1
  // and sorts after "\x80". The underscore (95) lies between upper and lower case, so "AB" < "A_B"
  // < "Ab".
  const Case cases[] = {
      {"AB", "A_B", -1},      {"Ab", "A_B", 1},   {"A_B", "A_B", 0}, {"ab", "AB", 1},
      {"A", "AB", -1},        {"AB", "A", 1},     {"", "", 0},       {"\x80", "A", -1},
      {"A\xC0", "A", 1},      {"A", "A\xC0", -1},  // a prefix sorts first even before a high byte
      {"\xFF", "\x80", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(TalkIdCompare(c.a, c.b), c.order) << c.a << " / " << c.b;
}

class Talk3Test : public TalkFolderTest {};

TEST_F(Talk3Test, FallsBackToEnglishThenToTheErrorText) {
  Source("en", "T_BOTH [en] both en\r\nT_EN [en] only en\r\nT_EMPTY [en] filled en\r\n");
  Source("ru", "T_BOTH [ru] both ru\r\nT_EMPTY [ru]\r\n");
  ASSERT_EQ(Import({2, 18}), 1);
  talk3 tables(Talk().c_str(), "mod");
  char buffer[64];

  uint8_t language = 18;
  EXPECT_EQ(tables.get_text_plain("T_BOTH", &language, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "both ru");
  EXPECT_EQ(language, 18);

  // Set again before each lookup, because a fallback leaves 2 in the variable and the next call
  // would then skip Russian.
  language = 18;
  EXPECT_EQ(tables.get_text_plain("T_EN", &language, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "only en");
  EXPECT_EQ(language, 2);

  language = 18;  // an empty text counts as missing
  EXPECT_EQ(tables.get_text_plain("T_EMPTY", &language, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "filled en");
  EXPECT_EQ(language, 2);

  language = 18;
  // With the id in neither table the result is 0, but the buffer is still filled and the language
  // ends as 2, the last one tried.
  EXPECT_EQ(tables.get_text_plain("T_NONE", &language, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "Tlk.err. T_NONE");
  EXPECT_EQ(language, 2);

  language = 18;  // cut to the capacity
  EXPECT_EQ(tables.get_text_plain("T_NONE", &language, buffer, 8), 0);
  EXPECT_STREQ(buffer, "Tlk.err");
  language = 18;
  // The capacity counts the closing zero, so 5 bytes hold "both". A cut text still counts as
  // found.
  EXPECT_EQ(tables.get_text_plain("T_BOTH", &language, buffer, 5), 1);
  EXPECT_STREQ(buffer, "both");
}

TEST_F(Talk3Test, FindTextGivesTheStoredTextOrTheErrorText) {
  Source("en", "T_EN [en] only en\r\n");
  ASSERT_EQ(Import({2, 18}), 1);
  talk3 tables(Talk().c_str(), "mod");
  uint8_t language = 18;
  uint8_t missing = 0;
  EXPECT_STREQ(tables.find_text_plain("T_EN", &language, &missing), "only en");
  EXPECT_EQ(language, 2);
  EXPECT_EQ(missing, 0);

  language = 18;
  const char* text = tables.find_text_plain("T_NONE", &language, &missing);
  // The caller gets the address of the object's own error_text, not a separate copy.
  EXPECT_EQ(text, tables.error_text);
  EXPECT_STREQ(text, "Tlk.err. T_NONE");
  EXPECT_EQ(missing, 1);
  EXPECT_EQ(language, 2);

  const std::string long_id(200, 'X');  // never found, error text cut to 127 characters
  language = 2;
  // The prefix "Tlk.err. " takes 9 characters, leaving 118 of the 200 X's. The last argument may
  // be null when the caller doesn't need the missing flag.
  EXPECT_EQ(std::string(tables.find_text_plain(long_id.c_str(), &language, nullptr)),
            ("Tlk.err. " + long_id).substr(0, 127));
}

TEST_F(Talk3Test, WithoutTablesEveryLookupMissesAndEachLanguageIsLoggedOnce) {
  talk3 tables(Talk().c_str(), "mod");
  char buffer[32];
  // Each round misses in Russian and then in English, six misses in all, but only the first miss
  // per language may be logged.
  for (int i = 0; i < 3; ++i) {
    uint8_t language = 18;
    EXPECT_EQ(tables.get_text_plain("T_A", &language, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "Tlk.err. T_A");
  }
  // LogLines matches line ends, so the reason and the path are counted as separate lines: two
  // reasons, and one path for each language.
  EXPECT_EQ(LogLines("can't open"), 2);
  EXPECT_EQ(LogLines("/talk/mod_ru.tlk"), 1);
  EXPECT_EQ(LogLines("/talk/mod_en.tlk"), 1);
}

TEST_F(Talk3Test, FindsEveryIdInSignedOrder) {
  // The ids are deliberately out of order, since the import has to sort them. The escape in
  // "\xC0X" ends before X, which is not a hex digit; a letter such as A there would become part of
  // the escape.
  Source("en", "Ab [en] 1\r\nA_B [en] 2\r\nAB [en] 3\r\n\xC0X [en] 4\r\nA [en] 5\r\nab [en] 6\r\n");
  ASSERT_EQ(Import({2}), 1);
  talk3_one_lang table(Talk().c_str(), "mod", 2);
  std::vector<std::string> order;
  const char* id = nullptr;
  const char* text = nullptr;
  uint8_t flag = 0;
  for (bool more = table.first_item(&id, &text, &flag); more; more = table.next_item(&id, &text, &flag)) {
    order.push_back(id);
  }
  // "\xC0" is -64 as a signed byte, so that id comes first.
  EXPECT_EQ(order, (std::vector<std::string>{"\xC0X", "A", "AB", "A_B", "Ab", "ab"}));
  const char* expected[][2] = {{"Ab", "1"}, {"A_B", "2"}, {"AB", "3"}, {"\xC0X", "4"}, {"A", "5"}, {"ab", "6"}};
  for (const auto& entry : expected) EXPECT_STREQ(table.text_of(entry[0]), entry[1]) << entry[0];
  // "a" is a prefix of "ab" but not an id itself, so a partial match must not be returned.
  EXPECT_EQ(table.text_of("a"), nullptr);
  char buffer[4];
  EXPECT_TRUE(table.copy_text("A", nullptr, 0));
  // "AC" would sort between "AB" and "A_B", so the search has to fail between two existing ids.
  EXPECT_FALSE(table.copy_text("AC", nullptr, 0));
  EXPECT_TRUE(table.copy_text("AB", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "3");
}

TEST_F(Talk3Test, TablesOfSeveralPagesAreSearchedAndWalked) {
  // 1,500 ids take two index pages and the texts several string pages.
  std::string source;
  // Adding 10,000 gives every id five digits, so byte order equals number order. The source counts
  // down, which is the worst order for a table sorted upwards.
  for (int n = 1499; n >= 0; --n) source += "T_" + std::to_string(10000 + n) + " [en] text " + std::to_string(n) + "\r\n";
  Source("en", source);
  ASSERT_EQ(Import({2}), 1);
  talk3_one_lang table(Talk().c_str(), "mod", 2);
  // This is the last zero-based index, not the number of entries.
  EXPECT_EQ(table.LastIndex(), 1499);
  for (int n = 0; n < 1500; n += 7) {
    const std::string id = "T_" + std::to_string(10000 + n);
    ASSERT_STREQ(table.text_of(id.c_str()), ("text " + std::to_string(n)).c_str()) << id;
  }
  int walked = 0;
  const char* id = nullptr;
  const char* text = nullptr;
  uint8_t flag = 0;
  for (bool more = table.first_item(&id, &text, &flag); more; more = table.next_item(&id, &text, &flag)) {
    // ASSERT stops at the first wrong entry, where EXPECT could report up to 1,500.
    ASSERT_EQ(std::string(id), "T_" + std::to_string(10000 + walked));
    ASSERT_EQ(std::string(text), "text " + std::to_string(walked));
    ++walked;
  }
  EXPECT_EQ(walked, 1500);
}

TEST_F(Talk3Test, UnsoundTableBehavesAsMissing) {
  Source("en", "T_A [en] English\r\n");
  Source("ru", "T_A [ru] Russian\r\n");
  ASSERT_EQ(Import({2, 18}), 1);
  const std::string good = Read(Path("talk/mod_ru.tlk"));
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string far_index = good;
  // Bytes 33 to 36 hold the offset of the index block, low byte first; this value is
  // 1,073,741,824, far past the end of the file. The explicit length 4 is needed because the
  // literal contains zero bytes.
  far_index.replace(33, 4, std::string("\x00\x00\x00\x40", 4));
  std::string far_strings = good;
  // Bytes 37 to 40 hold the offset of the string block; these bytes read as -16.
  far_strings.replace(37, 4, std::string("\xF0\xFF\xFF\xFF", 4));
  std::string no_label = good;
  // The header is 105 bytes long, so this changes the first character of the index block's label.
  no_label[105] = 'x';
  const Case cases[] = {
      {"index offset outside", far_index},   {"string offset negative", far_strings},
      {"index label broken", no_label},      {"cut inside the strings", good.substr(0, good.size() - 20)},
      {"header only", good.substr(0, 105)},  {"shorter than a header", good.substr(0, 50)},
  };
  for (const Case& c : cases) {
    Write(Path("talk/mod_ru.tlk"), c.bytes);
    // Each case needs a new object, constructed after the bytes are written, so that the altered
    // table is the one opened.
    talk3 tables(Talk().c_str(), "mod");
    char buffer[32];
    uint8_t language = 18;
    EXPECT_EQ(tables.get_text_plain("T_A", &language, buffer, sizeof buffer), 1) << c.what;
    EXPECT_STREQ(buffer, "English") << c.what;
    EXPECT_EQ(language, 2) << c.what;
  }
  // Six cases with one object each give one line per case. The English table is sound and answers
  // every lookup.
  EXPECT_EQ(LogLines("/talk/mod_ru.tlk"), 6);
}

TEST_F(Talk3Test, ReplacedTableIsSeenByLaterObjectsOnly) {
  Source("en", "T_A [en] a\r\n");
  ASSERT_EQ(Import({2}), 1);
  talk3 before(Talk().c_str(), "mod");
  uint8_t language = 2;
  // This lookup must come before the second import, so that the object already has the first table
  // open.
  ASSERT_STREQ(before.find_text_plain("T_A", &language, nullptr), "a");
  Source("en", "T_B [en] b\r\n");
  ASSERT_EQ(Import({2}), 1);

  language = 2;
  EXPECT_STREQ(before.find_text_plain("T_B", &language, nullptr), "Tlk.err. T_B");
  talk3 after(Talk().c_str(), "mod");
  language = 2;
  EXPECT_STREQ(after.find_text_plain("T_B", &language, nullptr), "b");
  language = 2;
  // T_A is absent from the second source but survives, because an import merges into the existing
  // table.
  EXPECT_STREQ(after.find_text_plain("T_A", &language, nullptr), "a");
}

}  // namespace
