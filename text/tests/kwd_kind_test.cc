// Tests of the keyword kind masks.
#include "text/kwd_kind.h"

#include <gtest/gtest.h>

#include <vector>

// The mask holds the bits still to be taken. From 5 (binary 101) the walk gives 1, then 4, then 0,
// which ends it.
TEST(KwdKindTest, WalksBitsInOrderSkippingThreeAndTwentyTwo) {
  uint32_t mask = 0;
  EXPECT_EQ(kwd_kind_first(&mask, 5), 1u);
  EXPECT_EQ(kwd_kind_next(&mask), 4u);
  EXPECT_EQ(kwd_kind_next(&mask), 0u);

  std::vector<uint32_t> taken;
  for (uint32_t v = kwd_kind_first(&mask, 0xFFFFFFFFu); v != 0; v = kwd_kind_next(&mask)) {
    taken.push_back(v);
  }
  // Bits 0 to 23 without 3 and 22 make 22 values, so index 3 already holds bit 4.
  ASSERT_EQ(taken.size(), 22u);
  EXPECT_EQ(taken[2], 1u << 2);
  EXPECT_EQ(taken[3], 1u << 4);
  EXPECT_EQ(taken.back(), 1u << 23);
  EXPECT_EQ(mask, (1u << 3) | (1u << 22) | 0xFF000000u);  // never taken
}

TEST(KwdKindTest, TakeClearsOnlyASetBit) {
  // 0x12 is bits 4 and 1; taking 0x10 leaves 0x02, and a second take finds nothing.
  uint32_t mask = 0x12;
  EXPECT_EQ(kwd_kind_take(&mask, 0x10), 0x10u);
  EXPECT_EQ(mask, 0x02u);
  EXPECT_EQ(kwd_kind_take(&mask, 0x10), 0u);
  EXPECT_EQ(kwd_kind_take(&mask, 0), 0u);
  EXPECT_EQ(mask, 0x02u);
}

TEST(KwdKindTest, SearchTypes) {
  struct {
    uint32_t value;
    int32_t type;
  } cases[] = {{1u << 0, 14}, {1u << 1, 15},  {1u << 2, 17}, {1u << 3, -1},
               {1u << 4, 18}, {1u << 20, 34}, {1u << 21, 4}, {1u << 22, -1},
               {1u << 23, 3}, {1u << 24, -1}, {0, -1},       {3, -1}};
  // A value that is not exactly one bit, such as 0 or 3, has no search type and gives -1.
  for (const auto& c : cases) EXPECT_EQ(kwd_kind_to_search_type(c.value), c.type) << c.value;
}
