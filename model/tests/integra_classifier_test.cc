// Tests of the classifier items, the writer of "integra.bin", and the reader's searches and runs.
#include "model/integra_classifier.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/integra_writer.h"
#include "model/tests/products_test_support.h"
#include "storage/ex_db_set.h"

namespace {

using products_test::FileBytes;
using products_test::Le32;

// Builds an item for the tests; the path entries stay as a new item has them, and mark, parent and
// type have defaults so a test names only the fields it depends on.
integra_item Item(const char* code, char level, int32_t number, char mark = '0', int32_t parent = 0,
                  char type = 'a') {
  integra_item item;
  // The copy stops one byte short of the field, so the last byte stays as the new item had it, and
  // the terminator of a 15-character code depends on that byte being zero.
  std::strncpy(item.code, code, sizeof item.code - 1);
  item.level = level;
  item.number = number;
  item.mark = mark;
  item.parent_number = parent;
  item.type = type;
  return item;
}

// Takes the code out of an encoded record, so that searches returning raw bytes can be compared as
// text.
std::string Code(const char* record) { return integra_item::decode(record).code; }

TEST(IntegraItemTest, FortySevenLittleEndianBytes) {
  integra_item item = Item("1110001", '6', 0x01020304, '6', -2, 'x');
  // Two path entries are filled and two are left alone, to show that an unused entry is still
  // written, as level '0' with item -1.
  item.path[0] = {'5', 7};
  item.path[1] = {'3', 0x0A0B0C0D};
  char bytes[kIntegraItemSize];
  item.encode(bytes);
  // The size adds up as 16 code bytes, 1 level, 4 number, 1 mark, 4 parent and 1 type, which is
  // 27, plus four path entries of 5 bytes, which is 47. The explicit length 16 is needed because
  // the literal holds zero bytes and would otherwise end after "1110001".
  const std::string expected = std::string("1110001\0\0\0\0\0\0\0\0\0", 16) + "6" + Le32(0x01020304) + "6" +
                               Le32(-2) + "x" + "5" + Le32(7) + "3" + Le32(0x0A0B0C0D) + "0" + Le32(-1) +
                               "0" + Le32(-1);
  EXPECT_EQ(std::string(bytes, sizeof bytes), expected);
  const integra_item back = integra_item::decode(bytes);
  EXPECT_STREQ(back.code, "1110001");
  EXPECT_EQ(back.number, 0x01020304);
  EXPECT_EQ(back.parent_number, -2);
  EXPECT_EQ(back.path[1].item, 0x0A0B0C0D);
  // A code that fills its 16 bytes is read as 15 characters.
  std::memset(bytes, 'C', 16);
  // The 16th byte is given up for the terminator, so a record with no zero in its code field still
  // decodes to a valid C string.
  EXPECT_EQ(std::string(integra_item::decode(bytes).code), std::string(15, 'C'));
}

TEST(IntegraItemTest, SevenDigitCodeOfANumber) {
  char code[kIntegraCodeSize];
  // The code is the last seven decimal digits: 31110001 loses its leading 3 and gives "1110001",
  // while a short number such as 5 is filled with zeros on the left to "0000005".
  integra_code_of_number(31110001, code);
  EXPECT_STREQ(code, "1110001");
  integra_code_of_number(21100000, code);
  EXPECT_STREQ(code, "1100000");
  integra_code_of_number(5, code);
  EXPECT_STREQ(code, "0000005");
}

class IntegraClassifierTest : public products_test::FolderTest {
 protected:
  void Write(const std::vector<integra_item>& items) {
    std::string error;
    // A failed ASSERT leaves only this helper, so the calling test would still go on to its next
    // statement.
    ASSERT_TRUE(write_integra(dir_, items, &error)) << error;
  }
};

TEST_F(IntegraClassifierTest, ItemsAreSortedByCodeThenMarkThenParentNumber) {
  // The items go in unsorted. "A" comes before "A2", and the four "B" items are ordered by mark
  // '0', '5', '6'; the two with mark '6' are then split by parent number, -1 before 5. That gives
  // the numbers 5, 3, 6, 4, 2, 1.
  Write({Item("B", '8', 1, '6', 5), Item("B", '8', 2, '6', -1), Item("A2", '2', 3), Item("B", '8', 4, '5', 9),
         Item("A", '2', 5), Item("B", '8', 6, '0')});
  EXPECT_EQ(Names(), std::vector<std::string>({"integra.bin"}));
  EXPECT_EQ(FileBytes(Path("integra.bin")).size(), 6u * kIntegraItemSize);
  ExDBSet set(dir_.c_str());
  fsa_all_complex_ps classifier(&set);
  ASSERT_TRUE(classifier.open(dir_.c_str()));
  ASSERT_EQ(classifier.last_index(), 5);
  std::vector<int32_t> numbers;
  char record[kIntegraItemSize];
  // The last index is inclusive, so six items give indexes 0 to 5.
  for (int32_t n = 0; n <= classifier.last_index(); ++n) {
    ASSERT_TRUE(classifier.item_at(n, record));
    numbers.push_back(integra_item::decode(record).number);
  }
  EXPECT_EQ(numbers, std::vector<int32_t>({5, 3, 6, 4, 2, 1}));
  EXPECT_FALSE(classifier.item_at(6, record));

  // The start value is one that no search returns, so the checks below prove that find writes the
  // index itself, on a miss as well, where it becomes -1.
  int32_t index = -7;
  ASSERT_TRUE(classifier.find("B", &index, record));
  EXPECT_EQ(index, 2);  // the first of the code
  EXPECT_EQ(integra_item::decode(record).number, 6);
  EXPECT_FALSE(classifier.find("A1", &index, record));
  EXPECT_EQ(index, -1);
  // The record pointer may be null when only the index is wanted.
  EXPECT_FALSE(classifier.find("", &index, nullptr));
}

TEST_F(IntegraClassifierTest, OpenNeedsAFolderWithTheFile) {
  ExDBSet set(dir_.c_str());
  fsa_all_complex_ps classifier(&set);
  // The folder exists here but holds no "integra.bin" yet, so open fails just as it does for an
  // empty or a null folder name.
  EXPECT_FALSE(classifier.open(dir_.c_str()));
  EXPECT_FALSE(classifier.open(""));
  EXPECT_FALSE(classifier.open(nullptr));
  EXPECT_EQ(classifier.last_index(), -1);
  Write({});
  EXPECT_TRUE(classifier.open(dir_.c_str()));
  // An empty classifier opens successfully and still reports -1, the same value as an unopened
  // one; only the result of open tells them apart.
  EXPECT_EQ(classifier.last_index(), -1);
}

TEST_F(IntegraClassifierTest, RunOfOneCodeAndTypeKeepsTheFirst256) {
  std::vector<integra_item> items = {Item("A", '2', -1), Item("Z", '2', -2)};
  // The parent number follows i, so sorting keeps the creation order. "A" is at index 0, the type
  // r items at 1 to 300, the type q items at 301 to 305 and "Z" at 306.
  for (int32_t i = 0; i < 300; ++i) items.push_back(Item("M", '8', i, '6', i, 'r'));
  for (int32_t i = 0; i < 5; ++i) items.push_back(Item("M", '8', 1000 + i, '6', 1000 + i, 'q'));
  Write(items);
  ExDBSet set(dir_.c_str());
  fsa_all_complex_ps classifier(&set);
  ASSERT_TRUE(classifier.open(dir_.c_str()));
  int32_t first = -1;
  ASSERT_TRUE(classifier.find("M", &first, nullptr));
  ASSERT_EQ(first, 1);

  int32_t index = -1;
  char record[kIntegraItemSize];
  std::vector<int32_t> numbers;
  for (bool ok = classifier.first_of_code(first, 'r', &index, record); ok;
       ok = classifier.next_of_code(&index, record)) {
    EXPECT_EQ(Code(record), "M");
    // The number of a type r item equals its distance from the start of the run, so a skipped or
    // repeated item shows up at once.
    EXPECT_EQ(integra_item::decode(record).number, index - first);
    numbers.push_back(integra_item::decode(record).number);
  }
  // The run is cut at 256 items although 300 match, so the last number seen is 255; after that
  // next_of_code keeps failing and sets the index to -1.
  ASSERT_EQ(numbers.size(), 256u);
  EXPECT_EQ(numbers.back(), 255);
  EXPECT_FALSE(classifier.next_of_code(&index, record));
  EXPECT_EQ(index, -1);

  // From a start inside the run, of the other type.
  numbers.clear();
  // Index 300 is the last type r item. The search for type q begins there and still finds its
  // whole run, so the start need not be the first item of the code or have the wanted type.
  for (bool ok = classifier.first_of_code(first + 299, 'q', &index, nullptr); ok;
       ok = classifier.next_of_code(&index, nullptr))
    numbers.push_back(index);
  EXPECT_EQ(numbers, std::vector<int32_t>({301, 302, 303, 304, 305}));
  EXPECT_FALSE(classifier.first_of_code(0, 'r', &index, nullptr));    // "A" has no item of type r
  EXPECT_FALSE(classifier.first_of_code(9999, 'r', &index, nullptr));  // no such item

  // first_match collects every item of the code and type, beyond the run buffer.
  int32_t count = 0;
  // Unlike the run above, this walk has no limit of 256 and returns the 300 items in index order.
  for (bool ok = classifier.first_match("M", 'r', &index, record); ok;
       ok = classifier.next_match(&index, record)) {
    EXPECT_EQ(integra_item::decode(record).number, count);
    EXPECT_EQ(index, first + count);
    ++count;
  }
  EXPECT_EQ(count, 300);
  EXPECT_FALSE(classifier.first_match("N", 'r', &index, record));
  // After a first_match that found nothing, next_match has nothing to continue and fails too.
  EXPECT_FALSE(classifier.next_match(&index, record));
}

}  // namespace
