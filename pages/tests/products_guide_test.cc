// The products guide's own logic: the code column, the path keys and their order (an inserted
// level for a cross reference without its product, never past six entries, the levels above the
// scheme's top left out) and the cross-reference filter.
#include "pages/products_guide.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/integra_classifier.h"
#include "storage/coding.h"

namespace {

TEST(ProductCodeColumnTest, CodesOfSevenDigitsAreGroupedAndOthersShownAsTheyStand) {
  struct Case {
    const char* code;
    char level;
    const char* expected;
  };
  const Case cases[] = {
      {"1200000", '5', "12<span class='GC'>.000.00</span>"},
      {"1234500", '6', "12.345<span class='GC'>.00</span>"},
      {"1234567", '6', "12.345.67"},
      {"1234567", '8', "&nbsp;"},
      {"T11000", '2', "T11000"},
      {"12", '3', "12"},
      {"<b>1</b>", '3', "&lt;b&gt;1&lt;/b&gt;"},
  };
  for (const Case& c : cases) {
    char out[128];
    product_code_column(c.code, c.level, out, sizeof out);
    EXPECT_STREQ(out, c.expected) << c.code;
  }
}

// A classifier record of a level with its ancestors (nearest first).
std::vector<char> Record(char level, const std::vector<std::pair<char, int32_t>>& ancestors) {
  std::vector<char> record(kIntegraItemSize, 0);
  record[kIntegraLevelOffset] = level;
  for (size_t i = 0; i < static_cast<size_t>(kIntegraPathEntries); ++i) {
    char* entry = record.data() + kIntegraPathOffset + kIntegraPathEntrySize * static_cast<int32_t>(i);
    entry[0] = i < ancestors.size() ? ancestors[i].first : '0';
    EncodeInt32(reinterpret_cast<uint8_t*>(entry + 1), i < ancestors.size() ? ancestors[i].second : 0);
  }
  return record;
}

class ProductsGuideTest : public ::testing::Test {
 protected:
  std::vector<uint8_t> Key(char top, const std::vector<char>& record, int32_t index, int32_t order) {
    std::vector<uint8_t> key(kProductKeySize, 0xEE);
    guide_.make_key(key.data(), top, record.data(), index, order);
    return key;
  }
  static std::string Digits(const std::vector<uint8_t>& key) {
    return std::string(reinterpret_cast<const char*>(key.data()) + kProductKeyDigitsAt, kProductPathEntries);
  }
  static int Order(const std::vector<uint8_t>& left, const std::vector<uint8_t>& right) {
    return htm_list_PRODUCT_item::compare_keys(left.data(), right.data());
  }

  products_guide guide_{nullptr, nullptr, nullptr, nullptr, nullptr};
};

TEST_F(ProductsGuideTest, PathKeysPutParentsFirstAndSiblingsByOrderThenIndex) {
  const auto group = Key('2', Record('5', {{'3', 7}, {'2', 1}}), 20, 2000000000);
  const auto first = Key('2', Record('6', {{'5', 20}, {'3', 7}, {'2', 1}}), 31, 2000000000);
  const auto second = Key('2', Record('6', {{'5', 20}, {'3', 7}, {'2', 1}}), 30, 2000000000);
  const auto relevant = Key('2', Record('6', {{'5', 20}, {'3', 7}, {'2', 1}}), 32, 100);
  EXPECT_EQ(Digits(group), "2350" + std::string(2, '0'));
  EXPECT_EQ(Digits(first), "23560" + std::string(1, '0'));
  EXPECT_EQ(DecodeInt32(first.data() + 1), 31);
  EXPECT_EQ(first[0], '6');
  EXPECT_EQ(Order(group, first), -1);
  EXPECT_EQ(Order(first, group), 1);
  EXPECT_EQ(Order(second, first), -1);
  EXPECT_EQ(Order(relevant, second), -1);
  EXPECT_EQ(Order(first, first), 0);
}

TEST_F(ProductsGuideTest, ACrossReferenceWithoutItsProductGetsAnInsertedLevelButNeverASeventhEntry) {
  // Under a group: the inserted '6' entry (order 0) puts it before the group's products.
  const auto product = Key('2', Record('6', {{'5', 20}, {'3', 7}, {'2', 1}}), 30, 2000000000);
  const auto lost = Key('2', Record('8', {{'5', 20}, {'3', 7}, {'2', 1}}), 90, 2000000000);
  EXPECT_EQ(Digits(lost), "235680");
  EXPECT_EQ(DecodeInt32(lost.data() + kProductKeyOrdersAt + 4 * 3), 0);
  EXPECT_EQ(DecodeInt32(lost.data() + kProductKeyIndexesAt + 4 * 3), -1);
  EXPECT_EQ(Order(lost, product), -1);
  // Four ancestors: no room for the inserted entry; the own entry and the terminator stay.
  const auto deep = Key('2', Record('8', {{'5', 20}, {'5', 19}, {'3', 7}, {'2', 1}}), 91, 2000000000);
  EXPECT_EQ(Digits(deep), "235580");
  // Under its product: nothing inserted.
  const auto found = Key('2', Record('8', {{'6', 30}, {'5', 20}, {'3', 7}, {'2', 1}}), 92, 2000000000);
  EXPECT_EQ(Digits(found), "235680");
  EXPECT_EQ(DecodeInt32(found.data() + kProductKeyIndexesAt + 4 * 3), 30);
  EXPECT_EQ(Order(product, found), -1);
}

TEST_F(ProductsGuideTest, LevelsAboveTheSchemesTopAreLeftOut) {
  // Scheme 'P' starts at '5': the themes above it are no part of the path.
  const auto product = Key('5', Record('6', {{'5', 20}, {'3', 7}, {'2', 1}}), 30, 2000000000);
  EXPECT_EQ(Digits(product), "560000");
  EXPECT_EQ(DecodeInt32(product.data() + kProductKeyIndexesAt), 20);
}

TEST_F(ProductsGuideTest, TheFilterKeepsOnlyTheFirstCrossReferenceOfARun) {
  const char levels[] = {'6', '8', '8', '8', '6', '8', '5', '8', '8'};
  for (bool filter : {true, false}) {
    guide_.begin_items(false, filter);
    std::string kept;
    for (char level : levels) {
      uint8_t record[kProductKeySize] = {};
      record[0] = static_cast<uint8_t>(level);
      kept += guide_.accept_record(record) ? level : '-';
    }
    EXPECT_EQ(kept, filter ? "68--6858-" : "688868588") << filter;
  }
}

}  // namespace
