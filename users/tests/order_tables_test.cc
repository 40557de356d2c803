// Tests of the sort of an order table's keys: the same order as the full sort for lists short and
// long, ranks narrow and wide, many equal ranks.
#include "users/order_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

TEST(SortRankKeysTest, GivesTheOrderOfTheFullSort) {
  const struct {
    size_t size;
    int bits;
    uint64_t ranks;  // ranks drawn below this
  } cases[] = {
      {0, 20, 1},       {1, 20, 1},          {100, 6, 40},         {4095, 20, 1000000},
      {4096, 6, 40},    {5000, 1, 2},        {20000, 20, 1000000}, {20000, 14, 10000},
      {30000, 31, uint64_t{1} << 31},        {30000, 32, uint64_t{1} << 32},   {30000, 20, 3},
  };
  std::mt19937_64 random(7);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " keys, " << c.bits << " bits");
    std::vector<uint64_t> keys;
    for (size_t i = 0; i < c.size; ++i) keys.push_back((random() % c.ranks) << 32 | i);
    std::vector<uint64_t> expected = keys;
    std::sort(expected.begin(), expected.end());
    SortRankKeys(&keys, c.bits);
    EXPECT_EQ(keys, expected);
  }
}

}  // namespace
