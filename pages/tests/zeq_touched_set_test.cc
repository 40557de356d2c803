// Tests of zeq_touched_set: the walk meets the touched items as an ascending scan of the array
// would, also the items added while it runs; clearing goes item by item or whole by the count.
#include "pages/zeq_touched_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<int32_t> walk(const zeq_touched_set& set) {
  std::vector<int32_t> items;
  set.each([&](int32_t item) {
    items.push_back(item);
    return true;
  });
  return items;
}

TEST(ZeqTouchedSetTest, WalksTheTouchedItemsInAscendingOrderOnce) {
  zeq_touched_set set;
  set.reset(200);
  for (int32_t item : {130, 5, 63, 64, 0, 199, 5, 127, 63}) set.add(item);
  EXPECT_EQ(set.count(), 7u);
  EXPECT_EQ(walk(set), (std::vector<int32_t>{0, 5, 63, 64, 127, 130, 199}));
  EXPECT_TRUE(set.touched(127));
  EXPECT_FALSE(set.touched(128));
  EXPECT_FALSE(set.touched(-1));
  EXPECT_FALSE(set.touched(200));
  set.clear();
  EXPECT_EQ(set.count(), 0u);
  EXPECT_TRUE(walk(set).empty());
  set.add(199);
  EXPECT_EQ(walk(set), (std::vector<int32_t>{199}));
}

// An item added above the visited one is met later, in its word or a later one; one added below
// it is not (a scan has passed it). Stopping gives false.
TEST(ZeqTouchedSetTest, ItemsAddedDuringTheWalkAreMetAsAScanWouldMeetThem) {
  zeq_touched_set set;
  set.reset(300);
  set.add(10);
  set.add(70);
  std::vector<int32_t> met;
  EXPECT_TRUE(set.each([&](int32_t item) {
    met.push_back(item);
    if (item == 10) {
      set.add(3);    // below: not met
      set.add(11);   // the same word, above
      set.add(63);   // the last bit of the word
      set.add(250);  // a later word
    }
    if (item == 70) set.add(69);  // below, in the same word
    return true;
  }));
  EXPECT_EQ(met, (std::vector<int32_t>{10, 11, 63, 70, 250}));
  EXPECT_EQ(set.count(), 7u);
  met.clear();
  EXPECT_FALSE(set.each([&](int32_t item) {
    met.push_back(item);
    return item < 63;
  }));
  EXPECT_EQ(met, (std::vector<int32_t>{3, 10, 11, 63}));
}

TEST(ZeqTouchedSetTest, ClearsItemByItemOrWholeByTheShareTouched) {
  const size_t size = 800;
  zeq_touched_set set;
  set.reset(size);
  std::vector<uint8_t> marks(size, 0);
  int32_t whole = 0;
  auto clear = [&] {
    set.clear([&](int32_t item) { marks[static_cast<size_t>(item)] = 0; },
              [&] {
                ++whole;
                marks.assign(size, 0);
              });
  };
  // At the share, item by item.
  for (size_t item = 0; item < size / zeq_touched_set::kFillShare; ++item) {
    marks[item * 3] = 1;
    set.add(static_cast<int32_t>(item * 3));
  }
  clear();
  EXPECT_EQ(whole, 0);
  EXPECT_EQ(marks, std::vector<uint8_t>(size, 0));
  EXPECT_EQ(set.count(), 0u);
  // One past it, whole.
  for (size_t item = 0; item <= size / zeq_touched_set::kFillShare; ++item) {
    marks[item] = 1;
    set.add(static_cast<int32_t>(item));
  }
  clear();
  EXPECT_EQ(whole, 1);
  EXPECT_EQ(marks, std::vector<uint8_t>(size, 0));
  EXPECT_TRUE(walk(set).empty());
  // A size that is not a whole number of words, and the empty set.
  set.reset(65);
  set.add(64);
  EXPECT_EQ(walk(set), (std::vector<int32_t>{64}));
  set.reset(0);
  EXPECT_TRUE(walk(set).empty());
  EXPECT_FALSE(set.touched(0));
}

}  // namespace
