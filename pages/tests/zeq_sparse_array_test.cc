// Tests of zeq_sparse_array: unwritten items read zero, written ones keep their values over many
// runs and blocks, zero() clears them all, reset() starts again at a new size.
#include "pages/zeq_sparse_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

TEST(ZeqSparseArrayTest, HoldsWhatWasWrittenAndReadsZeroElsewhere) {
  using Array = zeq_sparse_array<uint32_t>;
  const size_t size = Array::kRunItems * Array::kBlockRuns * 3 + 5;  // runs over several blocks, a short last run
  Array array;
  array.reset(size);
  ASSERT_EQ(array.size(), size);
  std::vector<uint32_t> expected(size, 0);
  // Scattered items, each in a run of its own, and a dense stretch; the last item too.
  for (size_t i = 7; i < size; i += Array::kRunItems + 3) expected[i] = static_cast<uint32_t>(i) * 2 + 1;
  for (size_t i = 100; i < 300; ++i) expected[i] = 0xFFFFFFFFu - static_cast<uint32_t>(i);
  expected[size - 1] = 42;
  for (size_t i = 0; i < size; ++i) {
    if (expected[i] != 0) array[i] = expected[i];
  }
  array[3] |= 0;  // a run made by a write of zero reads zero
  for (size_t i = 0; i < size; ++i) ASSERT_EQ(std::as_const(array)[i], expected[i]) << i;
  for (size_t i = 0; i < size; ++i) ASSERT_EQ(array[i], expected[i]) << i;

  array.zero();
  for (size_t i = 0; i < size; ++i) ASSERT_EQ(std::as_const(array)[i], 0u) << i;
  array[size - 1] = 9;  // the runs serve again after zero()
  EXPECT_EQ(std::as_const(array)[size - 1], 9u);

  array.reset(10);
  EXPECT_EQ(array.size(), 10u);
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(std::as_const(array)[i], 0u) << i;
  array.reset(0);
  EXPECT_EQ(array.size(), 0u);
}

}  // namespace
