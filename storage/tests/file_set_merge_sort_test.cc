// Tests of the file set merge sort: every split between memory passes and scratch passes gives the
// stable order, a given compare function wins over the set's, and failures are results except an
// unreadable item, which ends the process.
#include "storage/file_set_merge_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "storage/file_set_array_div2.h"
#include "storage/tests/file_set_test_support.h"

namespace {

using fileset_test::FileSetTest;
using fileset_test::KeyOf;
using fileset_test::SeqOf;
using fileset_test::TestSet;

class FileSetMergeSortTest : public FileSetTest {
 protected:
  void TearDown() override {
    brz::fs::Calls() = brz::fs::RealCalls();
    FileSetTest::TearDown();
  }

  // Makes the set and two scratch sets; keys from the generator.
  void Make(TestSet* set, FileSet_array* s1, FileSet_array* s2, const std::vector<uint32_t>& keys) {
    ASSERT_TRUE(set->fsa_Create(dir_.c_str(), "set", "dat"));
    ASSERT_TRUE(s1->fsa_Create(dir_.c_str(), "s1", "$$$"));
    ASSERT_TRUE(s2->fsa_Create(dir_.c_str(), "s2", "$$$"));
    for (size_t i = 0; i < keys.size(); ++i)
      ASSERT_GE(set->fsa_Append(set->Item(keys[i], static_cast<uint32_t>(i)).data()), 0);
  }

  // Checks that the set holds the keys stably sorted (descending when asked).
  void ExpectStablySorted(TestSet* set, const std::vector<uint32_t>& keys, bool descending) {
    std::vector<std::pair<uint32_t, uint32_t>> expected;
    for (size_t i = 0; i < keys.size(); ++i) expected.emplace_back(keys[i], static_cast<uint32_t>(i));
    std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
      return descending ? a.first > b.first : a.first < b.first;
    });
    ASSERT_EQ(set->fsa_LastIndex() + 1, static_cast<int64_t>(keys.size()));
    std::vector<char> item(set->item_size());
    for (size_t i = 0; i < keys.size(); ++i) {
      ASSERT_TRUE(set->fsa_Read(static_cast<int64_t>(i), item.data()));
      ASSERT_EQ(KeyOf(item.data()), expected[i].first) << i;
      ASSERT_EQ(SeqOf(item.data()), expected[i].second) << i;
      ASSERT_EQ(item, set->Item(expected[i].first, expected[i].second)) << i;
    }
  }
};

int Descending(const void* left, const void* right, void*) {
  return KeyOf(left) < KeyOf(right) ? 1 : 0;
}

TEST_F(FileSetMergeSortTest, EverySplitOfMemoryAndScratchPassesIsStable) {
  std::mt19937 random(11);
  for (int n : {0, 1, 2, 5, 33, 120}) {
    std::vector<uint32_t> keys(n);
    for (uint32_t& k : keys) k = random() % 17;
    for (int64_t memory : {1, 2, 16, 1 << 20}) {
      for (int32_t size : {16, 100}) {
        SCOPED_TRACE("n " + std::to_string(n) + " memory " + std::to_string(memory) +
                     " size " + std::to_string(size));
        // 7 items to a file, a window of 5: runs and windows cross file boundaries.
        TestSet set(size, 7 * size, 128, 5);
        FileSet_array_clone s1(&set), s2(&set);
        Make(&set, &s1, &s2, keys);
        ASSERT_TRUE(FileSetMergeSort(&set, &s1, &s2, nullptr, nullptr, memory));
        ExpectStablySorted(&set, keys, false);
        // A given compare function decides instead of the set's.
        ASSERT_TRUE(FileSetMergeSort(&set, &s1, &s2, nullptr, Descending, memory));
        ExpectStablySorted(&set, keys, true);
        set.fsa_CloseEx(1);
        s1.fsa_CloseEx(1);
        s2.fsa_CloseEx(1);
      }
    }
  }
}

// Pieces of many thousand items are sorted in blocks that stay in the processor's cache before
// the wide merges: a block count whose narrow passes are odd (16-byte items) or even (100-byte),
// a last block cut short, pieces smaller than the set (scratch passes after them) and one piece.
TEST_F(FileSetMergeSortTest, LargePiecesSortedBlockByBlockStayStable) {
  std::mt19937 random(5);
  for (int32_t size : {16, 100}) {
    for (int n : {3 * 8192 + 77, 2 * 1024 + 1}) {
      std::vector<uint32_t> keys(n);
      for (uint32_t& k : keys) k = random() % 5000;
      for (int64_t memory : {int64_t{1} << 20, int64_t{4096}}) {
        SCOPED_TRACE("n " + std::to_string(n) + " memory " + std::to_string(memory) + " size " +
                     std::to_string(size));
        TestSet set(size);
        FileSet_array_clone s1(&set), s2(&set);
        Make(&set, &s1, &s2, keys);
        ASSERT_TRUE(FileSetMergeSort(&set, &s1, &s2, nullptr, nullptr, memory));
        ExpectStablySorted(&set, keys, false);
        set.fsa_CloseEx(1);
        s1.fsa_CloseEx(1);
        s2.fsa_CloseEx(1);
      }
    }
  }
}

TEST_F(FileSetMergeSortTest, DirtyWindowIsSortedToo) {
  TestSet set(16, 112, 128, 5);
  FileSet_array_clone s1(&set), s2(&set);
  Make(&set, &s1, &s2, {5, 4, 3, 2, 1});
  ASSERT_TRUE(set.fsa_Put(0, set.Item(0, 0).data(), 0));  // not yet written back
  ASSERT_TRUE(FileSetMergeSort(&set, &s1, &s2, nullptr, nullptr, 1));
  ExpectStablySorted(&set, {0, 4, 3, 2, 1}, false);
  EXPECT_EQ(KeyOf(set.fsa_Get(4)), 4u);  // the window shows the sorted set
}

TEST_F(FileSetMergeSortTest, ScratchSetThatCannotGrowIsAResult) {
  TestSet set(16, 112, 128, 5);
  TestSet small(16, 112, 2, 5);  // at most 14 items
  FileSet_array_clone s1(&set);
  std::vector<uint32_t> keys = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 9, 8, 7, 6, 5, 4};
  Make(&set, &s1, &small, keys);
  recorder_.lines.clear();
  EXPECT_FALSE(FileSetMergeSort(&set, &s1, &small, nullptr, nullptr, 4));
  EXPECT_EQ(recorder_.lines.back(), "[FileSet_array] sort stopped: scratch set #2 cannot be made");
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(KeyOf(set.fsa_Get(i)), keys[i]);
}

// Writes of single items (as resizing makes) pass, longer writes fail.
int64_t ShortWritesOnly(int fd, const void* buffer, size_t count) {
  return count > 16 ? -1 : brz::fs::RealCalls().write(fd, buffer, count);
}

TEST_F(FileSetMergeSortTest, ScratchWriteFailureLeavesTheSetWhole) {
  TestSet set(16, 112, 128, 5);
  FileSet_array_clone s1(&set), s2(&set);
  const std::vector<uint32_t> keys = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
  Make(&set, &s1, &s2, keys);
  recorder_.lines.clear();
  brz::fs::Calls().write = ShortWritesOnly;
  EXPECT_FALSE(FileSetMergeSort(&set, &s1, &s2, nullptr, nullptr, 4));
  brz::fs::Calls() = brz::fs::RealCalls();
  EXPECT_EQ(recorder_.lines.back(), "[FileSet_array] sort stopped: items cannot be written");
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(KeyOf(set.fsa_Get(i)), keys[i]);
}

int64_t FailingRead(int, void*, size_t) { return -1; }
int64_t FailingReadAt(int, void*, size_t, int64_t) { return -1; }

TEST_F(FileSetMergeSortTest, UnreadableItemEndsTheProcess) {
  auto sort_unreadable = [this]() {
    set_current_SysMessage(nullptr);  // lines to standard error
    TestSet set(16, 112, 128, 5);
    FileSet_array_clone s1(&set), s2(&set);
    Make(&set, &s1, &s2, {3, 2, 1});
    brz::fs::Calls().read = FailingRead;
    brz::fs::Calls().read_at = FailingReadAt;
    FileSetMergeSort(&set, &s1, &s2, nullptr, nullptr, 4);
  };
  EXPECT_EXIT(sort_unreadable(), ::testing::ExitedWithCode(255), "fatal: fsa_Jmp");
}

}  // namespace
