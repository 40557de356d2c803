// Tests of the binary searches of BrzDiv2.
#include "text/brz_div2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A table of integers that records the probes and the visited items.
class IntTable : public BrzDiv2 {
 public:
  explicit IntTable(std::vector<int> items) : items_(std::move(items)) {}

  int32_t LastIndex() override { return static_cast<int32_t>(items_.size()) - 1; }
  // Checks the index here, so that a search stepping outside the table fails the test, even on an
  // empty table.
  void* GetItem(int32_t index) override {
    EXPECT_GE(index, 0);
    EXPECT_LT(index, static_cast<int32_t>(items_.size()));
    return &items_[index];
  }
  // Counts each probe and checks that it lies within the range still being searched, then leaves
  // fetching the item to the base class.
  void* GetSearchItem(int32_t index, int32_t low, int32_t high) override {
    EXPECT_LE(low, index);
    EXPECT_LE(index, high);
    ++probes;
    return BrzDiv2::GetSearchItem(index, low, high);
  }
  int16_t Compare(const void* item, const void* key) override {
    // 2 is none of the answers -1, 0 and 1 that a comparison may give.
    if (bogus_compare) return 2;
    const int a = *static_cast<const int*>(item);
    const int b = *static_cast<const int*>(key);
    return a < b ? -1 : (a > b ? 1 : 0);
  }
  int32_t OnEqualItem(void* item) override {
    // The index is the distance from the start of items_, which holds because GetItem hands out
    // pointers into that vector and nothing resizes it after construction.
    visited.push_back(static_cast<int32_t>(static_cast<int*>(item) - items_.data()));
    // Nonzero asks for the next equal item and 0 ends the scan: with stop_after 2 the first visit
    // answers 1 and the second 0.
    return static_cast<int32_t>(visited.size()) < stop_after ? 1 : 0;
  }

  int probes = 0;
  bool bogus_compare = false;
  int stop_after = 1 << 30;
  std::vector<int32_t> visited;

 private:
  std::vector<int> items_;
};

// A table that keeps the default OnEqualItem, which stops after the first item.
class DefaultScanTable : public IntTable {
 public:
  using IntTable::IntTable;
  // Records the visit through IntTable but returns the answer of the base class, so the default
  // stopping rule is what gets tested.
  int32_t OnEqualItem(void* item) override {
    IntTable::OnEqualItem(item);
    return BrzDiv2::OnEqualItem(item);
  }
};

}  // namespace

TEST(BrzDiv2Test, DuplicateKeys) {
  IntTable table({1, 2, 2, 2, 3});
  const int key = 2;
  // A second argument of 0 asks for the lowest equal item, while 1 accepts whichever equal item a
  // probe hits first.
  EXPECT_EQ(table.Find(&key, 0), 1);
  EXPECT_EQ(table.Find(&key, 1), 2);  // the first probe, mid = 4 / 2
  EXPECT_EQ(table.FindLast(&key), 3);
  table.ForEachEqual(&key);
  EXPECT_EQ(table.visited, (std::vector<int32_t>{1, 2, 3}));

  table.visited.clear();
  table.stop_after = 2;
  table.ForEachEqual(&key);
  EXPECT_EQ(table.visited, (std::vector<int32_t>{1, 2}));

  DefaultScanTable once({1, 2, 2, 2, 3});
  once.ForEachEqual(&key);
  EXPECT_EQ(once.visited, (std::vector<int32_t>{1}));
}

TEST(BrzDiv2Test, SmallTables) {
  const int key = 5;
  IntTable empty({});
  EXPECT_EQ(empty.Find(&key, 0), -1);
  EXPECT_EQ(empty.Find(&key, 1), -1);
  EXPECT_EQ(empty.FindLast(&key), -1);
  empty.ForEachEqual(&key);
  EXPECT_TRUE(empty.visited.empty());
  // LastIndex is -1 here, so each search must end before its first probe.
  EXPECT_EQ(empty.probes, 0);

  IntTable single({5});
  EXPECT_EQ(single.Find(&key, 0), 0);
  EXPECT_EQ(single.FindLast(&key), 0);

  IntTable pair({5, 5});
  EXPECT_EQ(pair.Find(&key, 0), 0);
  EXPECT_EQ(pair.FindLast(&key), 1);
}

// Every sorted table of up to seven items over the values 1..3, against every key 0..4.
TEST(BrzDiv2Test, AgreesWithLinearScanOnAllSmallTables) {
  for (int length = 0; length <= 7; ++length) {
    // A counter in base 3 with its lowest digit first: for length 2 the tables run 1 1, 2 1, 3 1,
    // 1 2 and so on, and the unsorted ones are skipped.
    std::vector<int> digits(length, 0);
    for (;;) {
      std::vector<int> items(length);
      for (int i = 0; i < length; ++i) items[i] = digits[i] + 1;
      if (std::is_sorted(items.begin(), items.end())) {
        // Keys 0 and 4 lie below and above all the values, so misses at both ends are covered.
        for (int key = 0; key <= 4; ++key) {
          const auto first = std::lower_bound(items.begin(), items.end(), key);
          const auto end = std::upper_bound(items.begin(), items.end(), key);
          const int32_t lowest = first == end ? -1 : static_cast<int32_t>(first - items.begin());
          const int32_t highest = first == end ? -1 : static_cast<int32_t>(end - items.begin()) - 1;
          std::vector<int32_t> equal;
          for (int32_t i = lowest; i != -1 && i <= highest; ++i) equal.push_back(i);

          IntTable table(items);
          EXPECT_EQ(table.Find(&key, 0), lowest) << length << " " << key;
          EXPECT_EQ(table.FindLast(&key), highest) << length << " " << key;
          const int32_t any = table.Find(&key, 1);
          if (lowest == -1) {
            EXPECT_EQ(any, -1);
          } else {
            // Which of the equal items comes back depends on the probes, so any index in the equal
            // run is accepted.
            EXPECT_TRUE(any >= lowest && any <= highest) << any;
          }
          table.ForEachEqual(&key);
          EXPECT_EQ(table.visited, equal) << length << " " << key;
        }
      }
      int i = 0;
      while (i < length && ++digits[i] == 3) digits[i++] = 0;
      // A carry past the last digit means that all tables of this length are done; length 0 gets
      // here after its single empty table.
      if (i == length) break;
    }
  }
}

TEST(BrzDiv2Test, AnswerOutsideRangeIsNotFound) {
  IntTable table({1, 2, 3});
  // Every comparison now gives the invalid answer, so even key 2, which is in the table, must be
  // reported as not found.
  table.bogus_compare = true;
  const int key = 2;
  EXPECT_EQ(table.Find(&key, 0), -1);
  EXPECT_EQ(table.Find(&key, 1), -1);
  EXPECT_EQ(table.FindLast(&key), -1);
  table.ForEachEqual(&key);
  EXPECT_TRUE(table.visited.empty());
}

TEST(BrzDiv2Test, ProbesStayLogarithmic) {
  const int key = 7;
  // In the first table every item equals the key, in the second every item is smaller, which
  // drives the search to the upper end.
  for (const std::vector<int>& items : {std::vector<int>(1000, 7), std::vector<int>(1000, 3)}) {
    IntTable table(items);
    table.Find(&key, 0);
    // Halving 1000 items takes at most 10 probes, as 2 to the power 10 is 1024, so this bound
    // leaves one to spare and the next one two.
    EXPECT_LE(table.probes, 11);
    // Reset, so that the second bound counts the probes of FindLast alone.
    table.probes = 0;
    table.FindLast(&key);
    EXPECT_LE(table.probes, 12);
  }
}
