// The geography guide's line order: tree order with the places under a parent by sort value, and
// equal sort values decided by the node index (never two places that compare equal).
#include "pages/geography_guide.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "storage/coding.h"

namespace {

// The key of a place one level below a parent (-1: a top place).
std::vector<uint8_t> Key(int32_t node, char type, int32_t order, int32_t parent, int32_t parent_order) {
  std::vector<uint8_t> key(kGeoKeyBytes);
  EncodeInt32(key.data(), node);
  key[4] = static_cast<uint8_t>(type);
  EncodeInt32(key.data() + 5, order);
  EncodeInt32(key.data() + 9, parent);
  EncodeInt32(key.data() + 13, parent_order);
  return key;
}

int Order(const std::vector<uint8_t>& left, const std::vector<uint8_t>& right) {
  return htm_list_GEO_item::compare_keys(nullptr, left.data(), right.data());
}

TEST(GeographyGuideOrderTest, PlacesStandInTreeOrderAndEqualSortValuesNeverCompareEqual) {
  const auto austria = Key(1, '1', 5, -1, -1);
  const auto britain = Key(2, '1', 3, -1, -1);
  const auto vienna = Key(10, '2', 1, 1, 5);
  const auto london = Key(20, '2', 9, 2, 3);
  const auto kent = Key(21, '2', 9, 2, 3);
  struct Case {
    const std::vector<uint8_t>* left;
    const std::vector<uint8_t>* right;
    int expected;
  };
  const Case cases[] = {
      {&britain, &austria, -1},  // countries by sort value
      {&britain, &london, -1},   // a parent before its places
      {&london, &britain, 1},
      {&london, &vienna, -1},    // the country decides, whatever the regions' own values
      {&vienna, &london, 1},
      {&london, &kent, -1},      // equal sort values: the node index
      {&kent, &london, 1},
      {&kent, &kent, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Order(*c.left, *c.right), c.expected)
        << DecodeInt32(c.left->data()) << " against " << DecodeInt32(c.right->data());
  }
  // Two top places of equal sort value are both kept.
  EXPECT_EQ(Order(Key(3, '1', 7, -1, -1), Key(4, '1', 7, -1, -1)), -1);
}

}  // namespace
