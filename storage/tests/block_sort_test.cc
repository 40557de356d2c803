// Tests of the merge sort of fixed-item blocks (both comparator conventions, stability, progress
// lines, bounds) and of the item comparators.
#include "storage/block_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/sys_message.h"
#include "storage/coding.h"
#include "storage/date_coding.h"
#include "storage/ex_data_block.h"
#include "storage/ex_db_set.h"
#include "storage/date_coding.h"

namespace {

namespace stdfs = std::filesystem;

// Items of 8 bytes: a stored signed 32-bit key, then the item's original position.
constexpr int kItemSize = 8;

struct Lines {
  std::vector<std::string> texts;
};

// The context is the Lines object handed to the sort as its fifth argument; emplace_back copies
// the text, so a line outlives the sort's own buffer.
void Collect(const char* text, void* context) { static_cast<Lines*>(context)->texts.emplace_back(text); }

// Ascending with the first convention: 1 (right first) only when left is greater.
int16_t KeyGreater(const void* left, const void* right, void* context) {
  // Both -1 and 0 from SortCompareLong become 0, so on equal keys the left item goes first. That
  // choice keeps the merge stable.
  return SortCompareLong(left, right, context) == 1 ? 1 : 0;
}

// Ascending with the second convention: non-zero (left first) when left is not greater.
int16_t KeyNotGreater(const void* left, const void* right) { return SortCompareLong(left, right, nullptr) != 1; }

class BlockSortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The folder carries the test's name, so tests do not share block files, and what an earlier
    // run left there is removed before the blocks are created.
    root_ = stdfs::path(::testing::TempDir()) / (std::string("block_sort_") + info->name());
    stdfs::remove_all(root_);
    stdfs::create_directories(root_);
    // A small page, so that runs cross page boundaries.
    ASSERT_EQ(block_.Create(nullptr, 64, kItemSize, Path("block").c_str()), 1);
    ASSERT_EQ(scratch1_.Create(nullptr, 64, Path("s1").c_str()), 1);
    ASSERT_EQ(scratch2_.Create(nullptr, 64, Path("s2").c_str()), 1);
  }
  void TearDown() override {
    // The blocks are closed before the folder is removed, so no file in it is still open at that
    // point.
    block_.FreeAndCloseAll(1);
    scratch1_.FreeAndCloseAll(1);
    scratch2_.FreeAndCloseAll(1);
    stdfs::remove_all(root_);
  }

  std::string Path(const std::string& name) const { return (root_ / name).string(); }

  // Replaces the block's items with one per key, so a test can refill the block between sorts. A
  // failed ASSERT here only leaves Fill; the calling test goes on.
  void Fill(const std::vector<int32_t>& keys) {
    block_.Reset(kItemSize);
    for (size_t i = 0; i < keys.size(); ++i) {
      char* item = block_.FixGetMem();
      ASSERT_NE(item, nullptr);
      EncodeInt32(item, keys[i]);
      // The second field records the arrival order, which tells items with equal keys apart after
      // a sort.
      EncodeInt32(item + 4, static_cast<int32_t>(i));
    }
  }

  // (key, original position) of every item.
  std::vector<std::pair<int32_t, int32_t>> Items() {
    std::vector<std::pair<int32_t, int32_t>> items;
    // FixGetMaxUsedNum gives the last index, not a count, hence the <=. For an empty block it must
    // be below 0, so that the loop does not run.
    for (int32_t i = 0; i <= block_.FixGetMaxUsedNum(); ++i) {
      const char* item = block_.FixJumpTo(i);
      items.emplace_back(DecodeInt32(item), DecodeInt32(item + 4));
    }
    return items;
  }

  stdfs::path root_;
  ExDataBlock block_;
  ExDataBlock scratch1_;
  ExDataBlock scratch2_;
};

// Keys with many repeats, so that stability shows.
std::vector<int32_t> Keys(int n) {
  std::vector<int32_t> keys;
  // 7919 leaves 4 when divided by 5, so the keys run -2, 2, 1, 0, -1 and then repeat. From the
  // sixth item on there are equal keys, and negative ones are always present for n above 0.
  for (int i = 0; i < n; ++i) keys.push_back(((i * 7919) % 5) - 2);
  return keys;
}

// Gives the expected result independently of the block sort: only the key is compared, so equal
// keys stay in order of position.
std::vector<std::pair<int32_t, int32_t>> StableSorted(const std::vector<int32_t>& keys) {
  std::vector<std::pair<int32_t, int32_t>> items;
  for (size_t i = 0; i < keys.size(); ++i) items.emplace_back(keys[i], static_cast<int32_t>(i));
  std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return items;
}

// Builds the progress lines expected for n items: two opening lines, then one line for each
// doubled step.
std::vector<std::string> StepLines(int n) {
  std::vector<std::string> lines = {"resort on...", "Space located..."};
  long width = 1;
  for (;;) {
    // The line is added before the width is tested, so the first step larger than n is listed too.
    // For n = 5 the steps are 1, 2, 4, 8; for n = 4 they also end at 8, and for n = 0 only step 1
    // appears.
    lines.push_back("Sort: Step = " + std::to_string(width) + ", Max = " + std::to_string(n));
    if (width > n) break;
    width *= 2;
  }
  return lines;
}

TEST_F(BlockSortTest, SortsStablyWithEitherConvention) {
  // The sizes cover no item, a single item, exact powers of two and one item beyond a power of
  // two, where the last run is short.
  for (int n : {0, 1, 2, 4, 5, 8, 33}) {
    std::vector<int32_t> keys = Keys(n);
    Fill(keys);
    Lines lines;
    EXPECT_EQ(ExDataBlock_SortFixedEx(&block_, &scratch1_, &scratch2_, block_.FixGetMaxUsedNum(), &lines, KeyGreater,
                                      Collect, 0),
              n);
    EXPECT_EQ(Items(), StableSorted(keys)) << "n = " << n;
    EXPECT_EQ(lines.texts, StepLines(n)) << "n = " << n;

    // The first sort left the block in order, so it is filled again to give the second convention
    // unsorted input as well.
    Fill(keys);
    EXPECT_EQ(ExDataBlock_SortFixed(&block_, &scratch1_, &scratch2_, block_.FixGetMaxUsedNum(), nullptr,
                                    KeyNotGreater, 0),
              n);
    EXPECT_EQ(Items(), StableSorted(keys)) << "n = " << n;
  }
}

TEST_F(BlockSortTest, SortsOnlyUpToTheLastIndex) {
  Fill({5, 4, 3, 2, 1});
  // Last index 2 covers three items: 5, 4, 3 become 3, 4, 5, while 2 and 1 stay where they were.
  // The return value is the number of items sorted.
  EXPECT_EQ(ExDataBlock_SortFixedEx(&block_, &scratch1_, &scratch2_, 2, nullptr, SortCompareLong, nullptr, 0), 3);
  std::vector<std::pair<int32_t, int32_t>> expected = {{3, 2}, {4, 1}, {5, 0}, {2, 3}, {1, 4}};
  EXPECT_EQ(Items(), expected);

  // A last index beyond the items is taken as the last item; a negative one sorts nothing.
  EXPECT_EQ(ExDataBlock_SortFixedEx(&block_, &scratch1_, &scratch2_, 1000, nullptr, SortCompareLong, nullptr, 0), 5);
  expected = {{1, 4}, {2, 3}, {3, 2}, {4, 1}, {5, 0}};
  EXPECT_EQ(Items(), expected);
  EXPECT_EQ(ExDataBlock_SortFixedEx(&block_, &scratch1_, &scratch2_, -7, nullptr, SortCompareLong, nullptr, 0), 0);
}

TEST_F(BlockSortTest, AScratchBlockThatTakesNoItemsLeavesTheBlockAlone) {
  Fill({3, 1, 2});
  // Create is never called on this block, so it cannot take items. The sort must then return -1
  // with the items in their first order.
  ExDataBlock unusable;
  EXPECT_EQ(ExDataBlock_SortFixedEx(&block_, &unusable, &scratch2_, 2, nullptr, SortCompareLong, nullptr, 0), -1);
  std::vector<std::pair<int32_t, int32_t>> expected = {{3, 0}, {1, 1}, {2, 2}};
  EXPECT_EQ(Items(), expected);
}

class RecordingReceiver : public SysMessage {
 public:
  void ProgressMessage(WindowHandle window, const char* text) override {
    windows.push_back(window);
    texts.emplace_back(text);
  }
  std::vector<WindowHandle> windows;
  std::vector<std::string> texts;
};

TEST_F(BlockSortTest, ProgressGoesToTheWindowOrStandardOutput) {
  RecordingReceiver receiver;
  // The receiver is a local object, so the previous one is put back right after the sort, before
  // any check.
  SysMessage* previous = set_current_SysMessage(&receiver);
  // Only the address of this variable matters: it serves as a window handle that can be recognised
  // in the recorded calls.
  int window = 0;
  Fill({2, 1});
  ExDataBlock_SortFixed(&block_, &scratch1_, &scratch2_, 1, &window, KeyNotGreater, 0);
  set_current_SysMessage(previous);
  // With a window only the step lines arrive; the two opening lines are not sent to it. Two items
  // give steps 1, 2 and 4.
  std::vector<std::string> expected = {"Sort: Step = 1, Max = 2", "Sort: Step = 2, Max = 2",
                                       "Sort: Step = 4, Max = 2"};
  EXPECT_EQ(receiver.texts, expected);
  EXPECT_EQ(receiver.windows, std::vector<WindowHandle>(3, &window));

  Fill({2, 1});
  ::testing::internal::CaptureStdout();
  // Without a window or callback the last argument decides: 1 prints the progress, 0 prints
  // nothing, so the third call adds no text. Each line begins with a line break instead of ending
  // with one, and the two sort functions differ in the case of "Resort".
  ExDataBlock_SortFixed(&block_, &scratch1_, &scratch2_, 1, nullptr, KeyNotGreater, 1);
  ExDataBlock_SortFixedEx(&block_, &scratch1_, &scratch2_, 0, nullptr, SortCompareLong, nullptr, 1);
  ExDataBlock_SortFixedEx(&block_, &scratch1_, &scratch2_, 0, nullptr, SortCompareLong, nullptr, 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "\nResort on...\nSpace located...\nSort: Step = 1, Max = 2\nSort: Step = 2, Max = 2"
            "\nSort: Step = 4, Max = 2"
            "\nresort on...\nSpace located...\nSort: Step = 1, Max = 1\nSort: Step = 2, Max = 1");
}

TEST_F(BlockSortTest, SortsInAPoolAndGivesTheBlocksBack) {
  ExDBSet pool(root_.string().c_str());
  std::vector<int32_t> keys = Keys(20);
  Fill(keys);
  EXPECT_EQ(sort_block_in_set(&block_, &pool, nullptr, SortCompareLong, nullptr, 0), 20);
  EXPECT_EQ(Items(), StableSorted(keys));
  // The pool hands out 0, 1 and 2 again, which shows that the sort gave back the blocks it had
  // taken for scratch space.
  EXPECT_EQ(pool.OcupateBlock(), 0);
  EXPECT_EQ(pool.OcupateBlock(), 1);
  EXPECT_EQ(pool.OcupateBlock(), 2);

  // A set built without a folder cannot supply scratch blocks, so the sort reports -1.
  ExDBSet no_folder;
  EXPECT_EQ(sort_block_in_set(&block_, &no_folder, nullptr, SortCompareLong, nullptr, 0), -1);
}

TEST(SortCompare, ComparesItemBeginnings) {
  char a[4];
  char b[4];
  // A negative key against a positive one shows that the comparison is signed; read as unsigned,
  // -5 would be the larger.
  EncodeInt32(a, -5);
  EncodeInt32(b, 3);
  EXPECT_EQ(SortCompareLong(a, b, nullptr), -1);
  EXPECT_EQ(SortCompareLong(b, a, nullptr), 1);
  EXPECT_EQ(SortCompareLong(a, a, nullptr), 0);

  // The C locale fixes the collation to byte order, so the string results do not depend on the
  // locale in force. The setting holds for the whole process and is not put back here.
  setlocale(LC_COLLATE, "C");
  EXPECT_EQ(SortCompareStrings("apple", "banana", nullptr), -1);
  EXPECT_EQ(SortCompareStrings("banana", "apple", nullptr), 1);
  EXPECT_EQ(SortCompareStrings("same", "same", nullptr), 0);
  EXPECT_EQ(SortCompareStrings("ab", "abc", nullptr), -1);

  char early[kBrzDateTimeSize];
  char late[kBrzDateTimeSize];
  EncodeBrzDateTime(early, BrzDateTime{2008, 3, 15, 10, 20, 30});
  // The two times differ by one second only, so the comparison has to reach the last component to
  // tell them apart.
  EncodeBrzDateTime(late, BrzDateTime{2008, 3, 15, 10, 20, 31});
  EXPECT_EQ(SortCompareDateTime(late, early, nullptr), 1);
  EXPECT_EQ(SortCompareDateTime(early, late, nullptr), -1);
  EXPECT_EQ(SortCompareDateTime(early, early, nullptr), 0);
}

}  // namespace
