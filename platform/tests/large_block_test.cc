// Tests of the large blocks: zero bytes, every byte usable, moves that hand the block on.
#include "platform/large_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace {

TEST(LargeBlockTest, BlocksOfEverySizeAreZeroAndWholeUsable) {
  // Below a large page, exactly one, one byte past it, and several with a part of one.
  for (const size_t size : {size_t{1}, size_t{4096}, size_t{2} << 20, (size_t{2} << 20) + 1, size_t{5} << 20 | 123}) {
    brz::LargeBlock block;
    ASSERT_TRUE(block.Allocate(size)) << size;
    ASSERT_NE(block.data(), nullptr);
    EXPECT_EQ(block.size(), size);
    size_t nonzero = 0;
    for (size_t n = 0; n < size; n += 4093) nonzero += block.data()[n] != 0;
    nonzero += block.data()[size - 1] != 0;
    EXPECT_EQ(nonzero, 0u) << size;
    std::memset(block.data(), 0xA5, size);  // the last byte as well as the first
    EXPECT_EQ(block.data()[size - 1], 0xA5);
  }
}

TEST(LargeBlockTest, AllocateAgainReleaseAndMoveHandTheBlockOn) {
  brz::LargeBlock block;
  EXPECT_TRUE(block.Allocate(0));
  EXPECT_EQ(block.data(), nullptr);
  ASSERT_TRUE(block.Allocate(100));
  block.data()[99] = 7;
  ASSERT_TRUE(block.Allocate(3 << 20));  // the old block goes, the new one is zero
  EXPECT_EQ(block.data()[99], 0);
  block.data()[99] = 9;

  brz::LargeBlock moved = std::move(block);
  EXPECT_EQ(block.data(), nullptr);
  EXPECT_EQ(block.size(), 0u);
  ASSERT_NE(moved.data(), nullptr);
  EXPECT_EQ(moved.data()[99], 9);
  EXPECT_EQ(moved.size(), size_t{3} << 20);

  brz::LargeBlock other;
  ASSERT_TRUE(other.Allocate(10));
  other = std::move(moved);
  EXPECT_EQ(other.data()[99], 9);
  EXPECT_EQ(moved.data(), nullptr);
  other.Release();
  EXPECT_EQ(other.data(), nullptr);
  EXPECT_EQ(other.size(), 0u);
  other.Release();  // nothing held: nothing happens
}

}  // namespace
