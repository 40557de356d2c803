// Tests of the size-class guides: the employee classes, currency tables read from a file, the
// currency selection, class names with and without a selection, and money texts.
#include "model/range_guides.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/currency_table_writer.h"
#include "model/tests/links_test_support.h"
#include "storage/coding.h"

namespace {

using CurrencyGuideTest = links_test::FolderTest;

TEST(EmployeeGuideTest, ListsTheClassesWithTheirTexts) {
  // Indexed by item number, so the order must match the guide: item 0 is the unknown class and
  // item 9 the open-ended one.
  const char* texts[] = {"?",         "1 - 10",      "11 - 20",      "21 - 50",     "51 - 100",
                         "101 - 250", "251 - 500",   "501 - 1'000",  "1'001 - 5'000", "5'001 ..."};
  brz9_empl guide(nullptr, nullptr);
  std::vector<int32_t> items;
  int32_t item = -1;
  for (bool ok = guide.first(&item); ok; ok = guide.next(&item)) items.push_back(item);
  ASSERT_EQ(items, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  for (int32_t value : items) {
    char text[64];
    // The language is both input and output. It asks for 2 and comes back as 18, so it has to be
    // set again before the next call.
    uint8_t language = 2;
    ASSERT_TRUE(guide.name(value, &language, text, sizeof text));
    EXPECT_STREQ(text, texts[value]);
    EXPECT_EQ(language, 18);
    language = 2;
    ASSERT_TRUE(guide.first_name(value, &language, text, sizeof text));
    EXPECT_STREQ(text, texts[value]);
    // An employee class has a single name, so the walk over names ends after the first.
    EXPECT_FALSE(guide.next_name(&language, text, sizeof text));
  }
  // This buffer has 8 bytes, but the cut below passes a size of 5: four characters of "1'001 -
  // 5'000" and the terminator.
  char text[8];
  uint8_t language = 2;
  EXPECT_FALSE(guide.name(10, &language, text, sizeof text));
  // A short buffer cuts the text.
  ASSERT_TRUE(guide.name(8, &language, text, 5));
  EXPECT_STREQ(text, "1'00");

  // The guide is flat. Asking for the children of -1 gives the same ten items as the plain walk,
  // while a real item has neither children nor parent, and a failed parent call still writes -1.
  std::vector<int32_t> children;
  for (bool ok = guide.first_child(&item, -1); ok; ok = guide.next_child(&item)) children.push_back(item);
  EXPECT_EQ(children, items);
  EXPECT_FALSE(guide.first_child(&item, 3));
  int32_t parent = 5;
  EXPECT_FALSE(guide.parent(&parent, 3));
  EXPECT_EQ(parent, -1);
  EXPECT_FALSE(guide.is_within(3, -1));
  // Codes here are bare numbers. "D3" does not fail but gives 0, the unknown class, and only null
  // gives -1.
  EXPECT_EQ(guide.find("3"), 3);
  EXPECT_EQ(guide.find("D3"), 0);
  EXPECT_EQ(guide.find(nullptr), -1);
  ASSERT_TRUE(guide.code(text, sizeof text, 7));
  EXPECT_STREQ(text, "7");
  EXPECT_TRUE(guide.open());
  EXPECT_TRUE(guide.is_ready());
}

TEST(EmployeeGuideTest, TablesAnswerOnlyForTheEmployeeTable) {
  const BRZGlobalTables& tables = BRZGlobalTables::get();
  // The count is 9, the index of the last class, although the guide lists ten items including the
  // unknown one.
  EXPECT_EQ(tables.count(2), 9);
  EXPECT_EQ(tables.value(2, 4), 4);
  char text[32];
  ASSERT_TRUE(tables.range_text(2, 9, text, sizeof text));
  EXPECT_STREQ(text, "5'001 ...");
  for (int32_t table : {0, 1, 3}) {
    EXPECT_EQ(tables.count(table), -1);
    EXPECT_EQ(tables.value(table, 0), -1);
    EXPECT_FALSE(tables.range_text(table, 1, text, sizeof text));
  }
  EXPECT_EQ(tables.value(2, 10), -1);
  EXPECT_EQ(tables.value(2, -1), -1);
}

TEST(MoneyTextTest, DigitsGroupedAndTheCurrencyByLetter) {
  // The letter picks the currency and the side its sign stands on: '1' puts "$" in front, while
  // '2' to '5' put their text behind. Language 18 switches '2', '3' and '4' to Cyrillic. Digits
  // are grouped by three from the right, up to the largest 64-bit amount.
  const struct {
    char letter;
    uint8_t language;
    uint64_t amount;
    const char* text;
    int answer;
  } cases[] = {
      {'1', 2, 1234567, "$ 1'234'567", 1},
      {'3', 2, 1234567, "1'234'567 Rub.", 1},
      {'3', 18, 1000, "1'000 \xD0\xF3\xE1.", 1},
      {'2', 2, 999, "999 Eur.", 1},
      {'2', 18, 0, "0 \xC5\xE2\xF0.", 1},
      {'4', 2, 12345, "12'345 Bel.Rub.", 1},
      {'4', 18, 12345, "12'345 \xC1\xE5\xEB.\xD0\xF3\xE1.", 1},
      {'5', 18, 18446744073709551615ull, "18'446'744'073'709'551'615 Mld.Ley", 1},
      {'6', 2, 5, "", 0},
      {0, 2, 5, "", 0},
  };
  for (const auto& c : cases) {
    // The "x" shows that an unknown letter empties the output as well as answering 0.
    char out[64] = "x";
    EXPECT_EQ(money_text(out, sizeof out, c.language, c.letter, c.amount), c.answer) << c.letter;
    EXPECT_STREQ(out, c.text);
  }
}

// Builds five adjoining classes that cover all amounts from zero up. With a scale of 100 they are
// 0-100, 101-200, 201-300, 301-400 and 401 to INT64_MAX.
currency_range_record Currency(const char* country, char format, int64_t scale) {
  currency_range_record r;
  r.country[0] = country[0];
  r.country[1] = country[1];
  r.format = format;
  for (int k = 0; k < 5; ++k) {
    // Later classes start one above the previous upper bound; the first starts at 0 so that a zero
    // amount has a class.
    r.bounds[k][0] = k == 0 ? 0 : k * scale + 1;
    r.bounds[k][1] = k == 4 ? INT64_MAX : (k + 1) * scale;
  }
  return r;
}

class CurrencyTableFile : public CurrencyGuideTest {
 protected:
  // Writes 1,035 header bytes and the table after them; gives the table's position.
  int32_t WriteTable(const std::vector<currency_range_record>& records, int32_t last_index = -2) {
    std::string table;
    EXPECT_TRUE(encode_currency_table(records, &table));
    // The default of -2 keeps the index the encoder wrote. Any other value, even a negative one
    // such as -50, overwrites it.
    if (last_index != -2) EncodeInt32(&table[kCurrencyLastIndexOffset], last_index);
    Write(Path("brz9.bin"), std::string(1035, '\0') + table);
    return 1035;
  }
  bool Load(curency_diapasones* guide, int32_t position) {
    FileHandle file = FileOpenExisting(Path("brz9.bin").c_str(), 1, 1);
    bool ok = guide->load(file, position);
    // Names are asked for after the file is closed, so the guide has to hold the loaded table
    // itself.
    FileClose(file);
    return ok;
  }
  static std::string Name(curency_diapasones* guide, int32_t item, uint8_t language = 2) {
    char text[512];
    EXPECT_TRUE(guide->name(item, &language, text, sizeof text));
    // The language comes back as 18 even when the text was made for language 2, as with "Rub."
    // below.
    EXPECT_EQ(language, 18);
    return text;
  }
};

TEST_F(CurrencyTableFile, ClassNamesOfTheSelectedCurrencyOrOfAll) {
  const int32_t at = WriteTable({Currency("RB", '4', 100), Currency("RU", '3', 1000000),
                                 Currency("US", '1', 50000)});
  brz9_cptl guide(nullptr, nullptr);
  EXPECT_STREQ(guide.guide_name(), "cptl");
  ASSERT_TRUE(Load(&guide, at));
  EXPECT_EQ(guide.last_currency(), 2);

  EXPECT_EQ(Name(&guide, 0), "?");
  // With no currency selected, the name lists the class in each record's currency, in table order.
  // Item k uses bounds[k - 1], so item 2 shows the upper bounds 2 * 100, 2 * 1000000 and 2 *
  // 50000.
  EXPECT_EQ(Name(&guide, 2),
            "B<li><i>200 Bel.Rub. ...</i><li><i>2'000'000 Rub. ...</i><li><i>$ 100'000 ...</i>");
  char text[16];
  uint8_t language = 2;
  EXPECT_FALSE(guide.name(6, &language, text, sizeof text));

  guide.update("RU");
  EXPECT_EQ(guide.selected(), 1);
  EXPECT_EQ(Name(&guide, 1), "A 1'000'000 Rub. ...");
  EXPECT_EQ(Name(&guide, 4, 18), "D 4'000'000 \xD0\xF3\xE1. ...");
  EXPECT_EQ(Name(&guide, 5), "E 4'000'001 Rub. ...");  // the first bound of the last class

  // Two letters decide the match, so "RUS" finds "RU", while a single "R" finds nothing. A miss
  // drops the selection to -1 instead of keeping the earlier one, which the misses placed after
  // hits bring out.
  const struct {
    const char* country;
    int32_t selected;
  } updates[] = {{"R", -1}, {"RUS", 1}, {"US", 2}, {"DE", -1}, {"", -1}, {nullptr, -1}, {"RB", 0}};
  for (const auto& u : updates) {
    guide.update(u.country);
    EXPECT_EQ(guide.selected(), u.selected) << (u.country == nullptr ? "null" : u.country);
  }

  std::vector<int32_t> items;
  int32_t item = -1;
  for (bool ok = guide.first_child(&item, -1); ok; ok = guide.next_child(&item)) items.push_back(item);
  EXPECT_EQ(items, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_FALSE(guide.first_child(&item, 2));
  // Unlike the employee guide, the code needs its "D" prefix, and a bare number is not found. The
  // prefix is the same for each class here, unlike the letters A to E in the names.
  EXPECT_EQ(guide.find("D3"), 3);
  EXPECT_EQ(guide.find("3"), -1);
  EXPECT_EQ(guide.find(nullptr), -1);
  ASSERT_TRUE(guide.code(text, sizeof text, 4));
  EXPECT_STREQ(text, "D4");
  int32_t parent = 0;
  EXPECT_FALSE(guide.parent(&parent, 1));
  EXPECT_EQ(parent, -1);
  EXPECT_EQ(guide.on(), nullptr);
}

TEST_F(CurrencyTableFile, TablesThatDoNotLoad) {
  brz9_turn guide(nullptr, nullptr);
  EXPECT_STREQ(guide.guide_name(), "turn");
  // A wrong label, a position beyond the file or a table cut short.
  WriteTable({Currency("RU", '3', 10)});
  std::string bytes = Bytes(Path("brz9.bin"));
  // Changes one byte inside the label at the start of the table.
  bytes[1035 + 5] = 'X';
  Write(Path("brz9.bin"), bytes);
  EXPECT_FALSE(Load(&guide, 1035));
  // Writes an intact table again, so that the next two loads fail because of the position alone.
  WriteTable({Currency("RU", '3', 10)});
  EXPECT_FALSE(Load(&guide, 1036));
  EXPECT_FALSE(Load(&guide, -1));
  // Keeps 100 bytes of the table: the label is whole, but the records are not.
  Write(Path("brz9.bin"), Bytes(Path("brz9.bin")).substr(0, 1035 + 100));
  EXPECT_FALSE(Load(&guide, 1035));
  EXPECT_FALSE(guide.load(kNoFile, 0));
  // Without a table every class name is its letter alone.
  EXPECT_EQ(Name(&guide, 3), "C");

  // A last index beyond the 128 records is cut to them; a negative one means none.
  ASSERT_TRUE(Load(&guide, WriteTable({Currency("RU", '3', 10)}, 1000)));
  EXPECT_EQ(guide.last_currency(), 127);
  // A new load replaces the result of the one before: the last index goes from 127 to -1, and
  // names fall back to the bare letter.
  ASSERT_TRUE(Load(&guide, WriteTable({Currency("RU", '3', 10)}, -50)));
  EXPECT_EQ(guide.last_currency(), -1);
  EXPECT_EQ(Name(&guide, 1), "A");
}

TEST(CurrencyTableWriterTest, LayoutAndClassOfAnAmount) {
  currency_range_record ru = Currency("RU", '3', 1000);
  std::string table;
  ASSERT_TRUE(encode_currency_table({ru}, &table));
  ASSERT_EQ(table.size(), static_cast<size_t>(kCurrencyTableSize));
  // The 21 bytes are the 20 characters of the label line and its terminating zero.
  EXPECT_EQ(table.substr(0, 21), std::string("currency dps. 2006\r\n", 21));
  EXPECT_EQ(table.substr(32, 5), std::string("RU\0\0" "3", 5));
  // Records start at byte 32 and their bounds 5 bytes further on. Each class takes two 8-byte
  // bounds, so 16 more bytes lead to the lower bound of the second class, 1 * 1000 + 1.
  EXPECT_EQ(DecodeInt64(&table[32 + 5 + 16]), 1001);
  EXPECT_EQ(DecodeInt32(&table[33952]), 0);
  // The table holds 128 records; one more is refused and the output is emptied, not left with the
  // earlier table.
  EXPECT_FALSE(encode_currency_table(std::vector<currency_range_record>(129, ru), &table));
  EXPECT_TRUE(table.empty());

  // Both bounds belong to their class: 1000 is still in class 1 and 1001 opens class 2. A negative
  // amount falls in none and gives 0, the unknown class.
  const struct {
    int64_t amount;
    int32_t cls;
  } cases[] = {{-1, 0}, {0, 1}, {1000, 1}, {1001, 2}, {4000, 4}, {4001, 5}, {INT64_MAX, 5}};
  for (const auto& c : cases) EXPECT_EQ(currency_class_of(ru, c.amount), c.cls) << c.amount;
}

}  // namespace
