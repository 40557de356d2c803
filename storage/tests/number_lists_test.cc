// Tests of the "no value" comparisons and of the union, intersection and difference of value lists.
#include "storage/number_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "storage/ex_data_block.h"

namespace {

namespace stdfs = std::filesystem;
using Values = std::vector<uint32_t>;

TEST(DwCompareTest, NoValueIsBelowEveryOtherValue) {
  struct Case {
    uint32_t a, b;
    int more, lower, eq, compare;
  } cases[] = {
      {kNoValue, 0, 0, 1, 0, -1},
      {5, kNoValue, 1, 0, 0, 1},
      {kNoValue, kNoValue, 0, 0, 1, 0},
      {0, 0, 0, 0, 1, 0},
      {0xFFFFFFFE, 1, 1, 0, 0, 1},  // the rest compare as unsigned numbers
      {1, 0x80000000u, 0, 1, 0, -1},
  };
  // In each row exactly one of more, lower and eq is 1, so the two "or equal" answers are built by
  // OR. The row 0xFFFFFFFE against 1 would turn round under a signed comparison, where the first
  // number is -2.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
    EXPECT_EQ(dw_MORE(c.a, c.b), c.more);
    EXPECT_EQ(dw_LOWER(c.a, c.b), c.lower);
    EXPECT_EQ(dw_EQ(c.a, c.b), c.eq);
    EXPECT_EQ(dw_MOREEQ(c.a, c.b), c.more | c.eq);
    EXPECT_EQ(dw_LOWEREQ(c.a, c.b), c.lower | c.eq);
    EXPECT_EQ(CompareDWORD(c.a, c.b), c.compare);
  }
}

class NumberListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder bears the running test's name, so tests of this fixture do not share work files.
    // Whatever an earlier run left there is removed before the folder is made.
    folder_ = stdfs::path(::testing::TempDir()) /
              (std::string("number_lists_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    stdfs::remove_all(folder_);
    stdfs::create_directories(folder_);
  }
  void TearDown() override {
    // The blocks go first because their work files lie in the folder that is deleted next.
    for (auto& b : blocks_) b.reset();
    stdfs::remove_all(folder_);
  }

  // A writable list block with small pages (16 values a page), holding the values.
  ExDataBlock* List(const Values& values) {
    auto block = std::make_unique<ExDataBlock>();
    // The count of blocks made so far names the file (l0, l1, ...), so lists of one test never
    // share a work file.
    const std::string name = (folder_ / ("l" + std::to_string(blocks_.size()))).string();
    EXPECT_EQ(block->Create(nullptr, 64, kValueItemSize, name.c_str()), 1);
    for (uint32_t v : values) EXPECT_TRUE(AppendListValue(block.get(), v));
    // The vector owns the block. The returned pointer stays good while more lists are made, since
    // growth moves the unique_ptrs and not the blocks; it ends in TearDown.
    blocks_.push_back(std::move(block));
    return blocks_.back().get();
  }

  static Values Read(ExDataBlock* list) {
    Values out;
    // FixGetMaxUsedNum gives the last used index, not a count, so the loop includes it and an
    // empty list yields an empty vector.
    for (int32_t i = 0; i <= list->FixGetMaxUsedNum(); ++i) {
      uint32_t v = 0;
      EXPECT_TRUE(GetListValue(list, i, &v));
      out.push_back(v);
    }
    return out;
  }

  stdfs::path folder_;
  std::vector<std::unique_ptr<ExDataBlock>> blocks_;
};

TEST_F(NumberListsTest, SmallLists) {
  struct Case {
    Values a, b, add, limit, exclude;
  } cases[] = {
      {{1, 3}, {2, 3, 9}, {1, 2, 3, 9}, {3}, {1}},
      {{}, {4, 5}, {4, 5}, {}, {}},
      {{4, 5}, {}, {4, 5}, {}, {4, 5}},
      {{}, {}, {}, {}, {}},
      {{0, kNoValue}, {kNoValue}, {0, kNoValue}, {kNoValue}, {0}},  // kNoValue is the largest here
      {{7}, {1, 2, 3}, {1, 2, 3, 7}, {}, {7}},
  };
  for (const Case& c : cases) {
    ExDataBlock* a = List(c.a);
    ExDataBlock* b = List(c.b);
    ExDataBlock* result = List({99});  // a stale value must go
    // The three operations write to the same result in turn, so each must also clear what the one
    // before it left.
    EXPECT_EQ(dw_BOOL_Add(a, b, result), 1);
    EXPECT_EQ(Read(result), c.add);
    EXPECT_EQ(dw_BOOL_Limit(a, b, result), 1);
    EXPECT_EQ(Read(result), c.limit);
    EXPECT_EQ(dw_BOOL_Exclude(a, b, result), 1);
    EXPECT_EQ(Read(result), c.exclude);
  }
}

TEST_F(NumberListsTest, AgreeWithTheStandardSetAlgorithmsOnRandomLists) {
  // A fixed seed gives the same lists on every run, so a failing round can be repeated.
  std::mt19937 random(20240517);
  for (int round = 0; round < 12; ++round) {
    // Dense or sparse lists over several pages, sometimes touching the top of the range.
    const uint32_t span = round % 3 == 0 ? 200 : round % 3 == 1 ? 5000 : 0xFFFFFFFFu;
    auto make = [&](size_t n) {
      std::vector<uint32_t> v(n);
      // A remainder by 0xFFFFFFFF could never be 0xFFFFFFFF itself, so the full span takes the raw
      // random number.
      for (auto& x : v) x = span == 0xFFFFFFFFu ? static_cast<uint32_t>(random()) : random() % span;
      // Rounds 3, 7 and 11 add the largest value, which pairs it with each span once: 3 with 200,
      // 7 with 5000 and 11 with the full range.
      if (round % 4 == 3) v.push_back(0xFFFFFFFFu);
      // The standard set algorithms need sorted input, and removing repeats makes each list a true
      // set. With span 200 and up to 399 draws many values repeat, which gives the dense lists.
      std::sort(v.begin(), v.end());
      v.erase(std::unique(v.begin(), v.end()), v.end());
      return v;
    };
    // A length runs from 0 to 399, so a list may be empty or fill up to 25 pages of 16 values.
    const Values va = make(random() % 400);
    const Values vb = make(random() % 400);
    Values expect_union, expect_meet, expect_minus;
    std::set_union(va.begin(), va.end(), vb.begin(), vb.end(), std::back_inserter(expect_union));
    std::set_intersection(va.begin(), va.end(), vb.begin(), vb.end(), std::back_inserter(expect_meet));
    std::set_difference(va.begin(), va.end(), vb.begin(), vb.end(), std::back_inserter(expect_minus));

    ExDataBlock* a = List(va);
    ExDataBlock* b = List(vb);
    ExDataBlock* result = List({});
    SCOPED_TRACE(round);
    ASSERT_EQ(dw_BOOL_Add(a, b, result), 1);
    EXPECT_EQ(Read(result), expect_union);
    ASSERT_EQ(dw_BOOL_Limit(a, b, result), 1);
    EXPECT_EQ(Read(result), expect_meet);
    ASSERT_EQ(dw_BOOL_Exclude(a, b, result), 1);
    EXPECT_EQ(Read(result), expect_minus);
  }
}

// Failure is answered with 0 by all three operations, whether the result list cannot be emptied
// or, as shown for the union, an input holds items of another size.
TEST_F(NumberListsTest, AResultThatCannotBeResetIsAFailure) {
  ExDataBlock* a = List({1, 2});
  ExDataBlock* b = List({2});
  ExDataBlock unusable;  // no work file
  EXPECT_EQ(dw_BOOL_Add(a, b, &unusable), 0);
  EXPECT_EQ(dw_BOOL_Limit(a, b, &unusable), 0);
  EXPECT_EQ(dw_BOOL_Exclude(a, b, &unusable), 0);
  // A list of other items is not read as values.
  ExDataBlock* wide = List({});
  ASSERT_EQ(wide->Reset(8), 0);
  // One item is taken so that the list is not empty; an empty list is a valid input elsewhere in
  // these tests and could hide the refusal.
  ASSERT_NE(wide->FixGetMem(), nullptr);
  ExDataBlock* result = List({});
  EXPECT_EQ(dw_BOOL_Add(wide, b, result), 0);
}

}  // namespace
