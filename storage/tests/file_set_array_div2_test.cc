// Tests of FileSet_array_div2: the binary searches, the walk over matching items and the sort
// through scratch sets (order, stability, log lines, scratch files removed).
#include "storage/file_set_array_div2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "storage/mapping_rule.h"
#include "storage/tests/file_set_test_support.h"

namespace {

using fileset_test::FileSetTest;
using fileset_test::KeyOf;
using fileset_test::SeqOf;
using fileset_test::TestSet;

// The reads of a set while counted: mappings made, and the largest read.
int g_mappings = 0;
int64_t g_largest_read = 0;
const void* CountedMap(int fd, int64_t size) {
  ++g_mappings;
  return brz::fs::RealCalls().map(fd, size);
}
int64_t CountedRead(int fd, void* buffer, size_t count) {
  g_largest_read = std::max<int64_t>(g_largest_read, static_cast<int64_t>(count));
  return brz::fs::RealCalls().read(fd, buffer, count);
}
int64_t CountedReadAt(int fd, void* buffer, size_t count, int64_t offset) {
  g_largest_read = std::max<int64_t>(g_largest_read, static_cast<int64_t>(count));
  return brz::fs::RealCalls().read_at(fd, buffer, count, offset);
}

class FileSetArrayDiv2Test : public FileSetTest {
 protected:
  // Makes set.dat holding the keys in order, 10 items of 100 bytes to a file, window `window`.
  void MakeSet(TestSet* set, const std::vector<uint32_t>& keys) {
    ASSERT_TRUE(set->fsa_Create(dir_.c_str(), "set", "dat"));
    for (size_t i = 0; i < keys.size(); ++i)
      ASSERT_EQ(set->fsa_Append(set->Item(keys[i], static_cast<uint32_t>(i)).data()),
                static_cast<int64_t>(i));
  }
  static std::vector<char> Key(uint32_t key) {
    std::vector<char> k(4);
    EncodeFixed32(k.data(), key);
    return k;
  }
};

TEST_F(FileSetArrayDiv2Test, FindFirstAndLastOfEqualRuns) {
  struct Case {
    std::vector<uint32_t> keys;
    uint32_t key;
    int64_t first;
    int64_t last;
  };
  const Case cases[] = {
      {{1, 2, 2, 2, 3}, 2, 1, 3}, {{1, 2, 2, 2, 3}, 1, 0, 0}, {{1, 2, 2, 2, 3}, 3, 4, 4},
      {{1, 2, 2, 2, 3}, 0, -1, -1}, {{1, 2, 2, 2, 3}, 4, -1, -1}, {{1, 3}, 2, -1, -1},
      {{5, 5}, 5, 0, 1},          {{5}, 5, 0, 0},             {{}, 5, -1, -1},
  };
  for (const Case& c : cases) {
    TestSet set(100, 1000);
    MakeSet(&set, c.keys);
    EXPECT_EQ(set.fsa_FindFirst(Key(c.key).data(), nullptr), c.first) << c.key;
    EXPECT_EQ(set.fsa_FindLast(Key(c.key).data(), nullptr), c.last) << c.key;
    set.fsa_CloseEx(1);
  }
  // Long equal runs across files and beyond the window.
  std::vector<uint32_t> keys(100, 7);
  for (int i = 0; i < 300; ++i) keys.push_back(8);
  for (int i = 0; i < 100; ++i) keys.push_back(9);
  for (int32_t window : {256, 3}) {
    TestSet set(8, 80, 128, window);
    MakeSet(&set, keys);
    EXPECT_EQ(set.fsa_FindFirst(Key(8).data(), nullptr), 100);
    EXPECT_EQ(set.fsa_FindLast(Key(8).data(), nullptr), 399);
    set.unique_ = true;
    const int64_t any = set.fsa_FindFirst(Key(8).data(), nullptr);
    EXPECT_GE(any, 100);
    EXPECT_LE(any, 399);
    set.fsa_CloseEx(1);
  }
}

// A comparison that answers outside -1, 0, 1 ends the search.
class OddAnswerSet : public TestSet {
 public:
  OddAnswerSet() : TestSet(100, 1000) {}
  int compare_key(const void*, const void*, void*) override { return 2; }
};

TEST_F(FileSetArrayDiv2Test, AnswerOutsideTheOrderGivesNone) {
  OddAnswerSet set;
  MakeSet(&set, {1, 2, 3});
  EXPECT_EQ(set.fsa_FindFirst(Key(2).data(), nullptr), -1);
  int64_t first = 0, last = 0;
  EXPECT_FALSE(set.fsa_FindRange(Key(2).data(), nullptr, &first, &last));
  EXPECT_EQ(first, -1);
  EXPECT_EQ(last, -1);
}

// Every search agrees with a plain scan of the keys: each key present or absent (the gaps, below
// the first, above the last), runs at both ends, runs shorter and longer than the window and
// across its edges and the files' edges, over a writable set and over the same set reopened
// read-shared (searched twice, in both orders): read whole when small, keeping its probes when
// large (the 300 KB layout).
TEST_F(FileSetArrayDiv2Test, SearchesAgreeWithAPlainScan) {
  std::mt19937 random(17);
  // Runs of 1 to 9 items, keys two apart.
  auto runs = [&random](size_t items) {
    std::vector<uint32_t> keys;
    for (uint32_t key = 2; keys.size() < items; key += 2) {
      const int run = 1 + static_cast<int>(random() % 9);
      for (int i = 0; i < run; ++i) keys.push_back(key);
    }
    return keys;
  };
  const std::vector<uint32_t> mixed = runs(400);
  const std::vector<uint32_t> large = runs(3000);
  std::vector<uint32_t> long_runs(5, 2);
  long_runs.insert(long_runs.end(), 300, 4);
  long_runs.insert(long_runs.end(), 7, 6);
  const std::vector<std::vector<uint32_t>> layouts = {
      {}, {5}, std::vector<uint32_t>(40, 7), {3, 5, 5, 7, 9}, mixed, long_runs, large,
  };
  for (const std::vector<uint32_t>& keys : layouts) {
    for (int32_t window : {256, 4, 1}) {
      SCOPED_TRACE(testing::Message() << keys.size() << " items, window " << window);
      TestSet set(100, keys.size() > 1000 ? 100000 : 1000, 128, window);
      MakeSet(&set, keys);
      std::vector<uint32_t> sought;
      for (uint32_t k = 0; k <= (keys.empty() ? 6 : keys.back() + 1); ++k) sought.push_back(k);
      // Written, read-shared through reads (keys up, then down), read-shared through mappings,
      // and in a process that reads without mappings: there nothing is mapped nor read whole,
      // and a probe reads its item alone.
      for (int pass = 0; pass < 5; ++pass) {
        if (pass == 1 || pass == 3 || pass == 4) {
          set.fsa_Close();
          set.mapped = pass >= 3;
          SetReadsWithoutMapping(pass == 4);
          if (pass == 4) {
            g_mappings = 0;
            g_largest_read = 0;
            brz::fs::Calls().map = CountedMap;
            brz::fs::Calls().read = CountedRead;
            brz::fs::Calls().read_at = CountedReadAt;
          }
          ASSERT_EQ(set.fsa_Open(dir_.c_str(), "set", "dat", kFileSetReadShared), 1);
        }
        if (pass == 2) std::reverse(sought.begin(), sought.end());
        SCOPED_TRACE(testing::Message() << "pass " << pass);
        for (uint32_t k : sought) {
          const auto begin = std::lower_bound(keys.begin(), keys.end(), k);
          const auto end = std::upper_bound(keys.begin(), keys.end(), k);
          const int64_t first = begin == end ? -1 : begin - keys.begin();
          const int64_t last = begin == end ? -1 : end - keys.begin() - 1;
          EXPECT_EQ(set.fsa_FindFirst(Key(k).data(), nullptr), first) << k;
          EXPECT_EQ(set.fsa_FindLast(Key(k).data(), nullptr), last) << k;
          int64_t range_first = 0, range_last = 0;
          EXPECT_EQ(set.fsa_FindRange(Key(k).data(), nullptr, &range_first, &range_last), first >= 0) << k;
          EXPECT_EQ(range_first, first) << k;
          EXPECT_EQ(range_last, last) << k;
          // With unique keys any match ends the first search; the range still ends at the last.
          set.unique_ = true;
          const int64_t any = set.fsa_FindFirst(Key(k).data(), nullptr);
          EXPECT_EQ(set.fsa_FindRange(Key(k).data(), nullptr, &range_first, &range_last), first >= 0) << k;
          set.unique_ = false;
          EXPECT_EQ(range_first, any) << k;
          EXPECT_EQ(range_last, last) << k;
          if (first >= 0) {
            EXPECT_GE(any, first) << k;
            EXPECT_LE(any, last) << k;
          }
        }
      }
      brz::fs::Calls() = brz::fs::RealCalls();
      SetReadsWithoutMapping(false);
      EXPECT_EQ(g_mappings, 0);
      EXPECT_LE(g_largest_read, 100);
      set.fsa_CloseEx(1);
    }
  }
}

TEST_F(FileSetArrayDiv2Test, ForEachWalksMatchingItemsOrAll) {
  TestSet set(100, 1000);
  MakeSet(&set, {1, 2, 2, 2, 3, 4});
  set.fsa_ForEach(nullptr, Key(2).data());
  EXPECT_EQ(set.visited, (std::vector<int64_t>{1, 2, 3}));
  set.visited.clear();
  set.stop_at = 2;
  set.fsa_ForEach(nullptr, Key(2).data());
  EXPECT_EQ(set.visited, (std::vector<int64_t>{1, 2}));
  set.visited.clear();
  set.fsa_ForEach(nullptr, Key(9).data());
  EXPECT_TRUE(set.visited.empty());
  set.stop_at = -1;
  set.fsa_ForEach(nullptr, nullptr);
  EXPECT_EQ(set.visited, (std::vector<int64_t>{0, 1, 2, 3, 4, 5}));
}

TEST_F(FileSetArrayDiv2Test, SortOfOneItemChangesNothing) {
  TestSet set(100, 1000);
  MakeSet(&set, {42});
  recorder_.lines.clear();
  ASSERT_TRUE(set.fsa_Sort(dir_.c_str()));
  EXPECT_EQ(recorder_.lines,
            (std::vector<std::string>{"[FileSet_array] >>> resort", "[FileSet_array] buf #1 is ready...",
                                      "[FileSet_array] buf #2 is ready...",
                                      "[FileSet_array] sort: step = 1, max = 1",
                                      "[FileSet_array] <<< resort"}));
  EXPECT_EQ(KeyOf(set.fsa_Get(0)), 42u);
  EXPECT_EQ(Entries(), std::vector<std::string>{"set.dat"});
}

TEST_F(FileSetArrayDiv2Test, SortLogsEachWidthUpToAPowerOfTwo) {
  struct Case {
    std::vector<uint32_t> keys;
    std::vector<int> steps;
  };
  const Case cases[] = {
      {{}, {1}}, {{2, 1}, {1, 2}}, {{4, 3, 2, 1}, {1, 2, 4}}, {{5, 4, 3, 2, 1}, {1, 2, 4, 8}},
  };
  for (const Case& c : cases) {
    TestSet set(100, 1000);
    MakeSet(&set, c.keys);
    recorder_.lines.clear();
    ASSERT_TRUE(set.fsa_Sort(dir_.c_str()));
    std::vector<std::string> expected = {"[FileSet_array] >>> resort",
                                         "[FileSet_array] buf #1 is ready...",
                                         "[FileSet_array] buf #2 is ready..."};
    for (int step : c.steps)
      expected.push_back("[FileSet_array] sort: step = " + std::to_string(step) +
                         ", max = " + std::to_string(c.keys.size()));
    expected.push_back("[FileSet_array] <<< resort");
    EXPECT_EQ(recorder_.lines, expected);
    for (int64_t i = 1; i <= set.fsa_LastIndex(); ++i)
      EXPECT_LE(KeyOf(set.fsa_Get(i - 1)), KeyOf(set.fsa_Get(i)));
    set.fsa_CloseEx(1);
  }
}

// 1000 items of 100 bytes over 100 files, with many equal keys: sorted, and equal keys keep
// the order they had.
TEST_F(FileSetArrayDiv2Test, SortIsStableAcrossFiles) {
  std::mt19937 random(7);
  std::vector<uint32_t> keys(1000);
  for (uint32_t& k : keys) k = random() % 50;
  TestSet set(100, 1000);
  MakeSet(&set, keys);
  ASSERT_TRUE(set.fsa_Sort(dir_.c_str()));
  EXPECT_EQ(Entries().size(), 100u);  // the set's own files only

  std::vector<std::pair<uint32_t, uint32_t>> expected;
  for (size_t i = 0; i < keys.size(); ++i) expected.emplace_back(keys[i], static_cast<uint32_t>(i));
  std::stable_sort(expected.begin(), expected.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  set.fsa_Close();
  ASSERT_EQ(set.fsa_Open(dir_.c_str(), "set", "dat", kFileSetReadShared), 1);
  ASSERT_EQ(set.fsa_LastIndex(), 999);
  for (int64_t i = 0; i < 1000; ++i) {
    const char* item = static_cast<const char*>(set.fsa_Scan(i, 1));
    ASSERT_EQ(KeyOf(item), expected[i].first) << i;
    ASSERT_EQ(SeqOf(item), expected[i].second) << i;
    EXPECT_EQ(std::string(item, 100), std::string(set.Item(expected[i].first, expected[i].second).data(), 100));
  }
}

TEST_F(FileSetArrayDiv2Test, SortFailsWithoutAScratchFolder) {
  TestSet set(100, 1000);
  MakeSet(&set, {3, 2, 1});
  EXPECT_FALSE(set.fsa_Sort(Path("missing").c_str()));
  EXPECT_EQ(KeyOf(set.fsa_Get(0)), 3u);
}

}  // namespace
