// Tests of ExDataBlock_array_div2: sorting and clearing duplicates on save, searches from both
// ends of equal runs, joining and releasing.
#include "storage/ex_data_block_array_div2.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/sys_message.h"
#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "storage/ex_db_set.h"
#include "storage/file_functions.h"

namespace {

// Records of `size` bytes: i32 key, i32 tag, zero padding. A joined table is searched with a
// bare i32 key.
class KeyTable : public ExDataBlock_array_div2 {
 public:
  // The flags are handed out unchanged by the overrides below, so each test picks its own mix of
  // sorting, clearing and search. The default size of 8 is exactly a key and a tag.
  KeyTable(bool sort, bool unique, bool unique_keys = false, uint32_t size = 8)
      : sort_(sort), unique_(unique), unique_keys_(unique_keys), size_(size) {}
  uint32_t item_size() override { return size_; }
  bool unique_keys() override { return unique_keys_; }
  bool sort_on_save() override { return sort_; }
  bool unique_on_save() override { return unique_; }
  // Only the keys are compared, so records with different tags count as equal; the tag then shows
  // which of them survived or came first.
  int compare_items(const void* record, const void* other, int32_t extra) override {
    extras.push_back(extra);
    return Order(DecodeInt32(record), DecodeInt32(other));
  }
  int compare_key(const void* record, const void* key, int32_t extra) override {
    // Counted apart from compare_items, so that a test can tell which of the two comparisons a
    // search used.
    ++key_compares;
    extras.push_back(extra);
    return Order(DecodeInt32(record), DecodeInt32(key));
  }

  int32_t Add(int32_t key, int32_t tag) {
    // The record must have room for key and tag, at least 8 bytes; whatever lies behind them stays
    // zero.
    std::vector<char> record(size_, 0);
    EncodeInt32(record.data(), key);
    EncodeInt32(record.data() + 4, tag);
    return append(record.data());
  }
  // (key, tag) of every record.
  std::vector<std::pair<int32_t, int32_t>> Records() {
    std::vector<std::pair<int32_t, int32_t>> out;
    // LastIndex is an index and not a count, so the loop includes it; an empty or closed table
    // answers -1 and gives no records.
    for (int32_t i = 0; i <= LastIndex(); ++i) {
      const char* r = static_cast<const char*>(item(i));
      out.emplace_back(DecodeInt32(r), DecodeInt32(r + 4));
    }
    return out;
  }

  std::vector<int32_t> extras;
  int key_compares = 0;

 private:
  // Comparing instead of subtracting keeps the sign right for distant keys, where a difference
  // could overflow.
  static int Order(int32_t a, int32_t b) { return a < b ? -1 : a > b ? 1 : 0; }
  bool sort_;
  bool unique_;
  bool unique_keys_;
  uint32_t size_;
};

class RecordingReceiver : public SysMessage {
 public:
  void StopMessage(WindowHandle, const char* text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

class ArrayDiv2Test : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "array_div2_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // Installed before the pool and the file are made, so their messages would be recorded too.
    previous_ = set_current_SysMessage(&receiver_);
    pool_ = std::make_unique<ExDBSet>(dir_.c_str());
    file_ = FileCreate((dir_ + "/tables.bin").c_str());
    ASSERT_NE(file_, kNoFile);
  }
  void TearDown() override {
    // The file is closed and the pool destroyed before their directory is removed.
    FileClose(file_);
    pool_.reset();
    set_current_SysMessage(previous_);
    std::filesystem::remove_all(dir_);
  }

  // Builds a table in a lent block from the keys (tag = position of appending) and saves it.
  int32_t Save(KeyTable* table, const std::vector<int32_t>& keys) {
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns one.
    EXPECT_TRUE(table->attach_temp(pool_.get()));
    for (size_t i = 0; i < keys.size(); ++i) table->Add(keys[i], static_cast<int32_t>(i));
    // The answer is the offset in file_ that join_in_file needs. Several tables can be saved one
    // after the other into the same file.
    return table->save(file_);
  }

  std::string dir_;
  RecordingReceiver receiver_;
  SysMessage* previous_ = nullptr;
  std::unique_ptr<ExDBSet> pool_;
  FileHandle file_ = kNoFile;
};

// Sorting {3, 1, 3, 2} keeps the 3 appended at position 0 before the one from position 2, and
// clearing then drops the later one. Without sorting only neighbours are compared, so {1, 1, 2, 1,
// 1} keeps the 1 from position 0 and the one from position 3.
TEST_F(ArrayDiv2Test, SaveSortsStablyAndKeepsTheFirstOfEqualRecords) {
  using Records = std::vector<std::pair<int32_t, int32_t>>;
  struct Case {
    bool sort;
    bool unique;
    std::vector<int32_t> keys;
    Records saved;  // (key, position of appending)
  };
  const Case cases[] = {
      {true, true, {3, 1, 3, 2}, {{1, 1}, {2, 3}, {3, 0}}},
      {true, false, {3, 1, 3, 2}, {{1, 1}, {2, 3}, {3, 0}, {3, 2}}},
      {false, true, {1, 1, 2, 1, 1}, {{1, 0}, {2, 2}, {1, 3}}},
      {false, false, {3, 1, 3, 2}, {{3, 0}, {1, 1}, {3, 2}, {2, 3}}},
      {true, true, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "sort " << c.sort << " unique " << c.unique);
    KeyTable built(c.sort, c.unique);
    const int32_t offset = Save(&built, c.keys);
    ASSERT_GE(offset, 0);
    // Saving also closes the table: its block is gone and it reads as empty, which is why a second
    // object joins the saved data.
    EXPECT_EQ(built.block(), nullptr);
    EXPECT_EQ(built.block_index(), -1);
    EXPECT_EQ(built.LastIndex(), -1);
    // The comparisons made while saving get -1 as their extra value, unlike searches, which pass
    // on the caller's.
    for (int32_t extra : built.extras) EXPECT_EQ(extra, -1);

    KeyTable joined(c.sort, c.unique);
    ASSERT_TRUE(joined.join_in_file(file_, offset));
    EXPECT_EQ(joined.Records(), c.saved);
  }
}

TEST_F(ArrayDiv2Test, EqualRangeFindsBothEndsOfARun) {
  KeyTable built(true, false);
  const int32_t offset = Save(&built, {7, 5, 0, 5, 2, 1, 5, 3});  // sorted: 0 1 2 3 5 5 5 7
  KeyTable table(true, false);
  ASSERT_TRUE(table.join_in_file(file_, offset));
  struct Case {
    int32_t key;
    bool present;
    int32_t first;
    int32_t last;
  };
  // The absent keys cover a gap inside the table (4), a key below the first record (-1) and one
  // above the last (8).
  const Case cases[] = {{5, true, 4, 6}, {0, true, 0, 0}, {7, true, 7, 7}, {3, true, 3, 3},
                        {4, false, -1, -1}, {-1, false, -1, -1}, {8, false, -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    char key[4];
    EncodeInt32(key, c.key);
    // The start value 99 can be no valid answer here, so the -1 expected for absent keys must have
    // been written by the call.
    int32_t first = 99;
    int32_t last = 99;
    EXPECT_EQ(table.equal_range(key, &first, &last, 77), c.present);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
  }
  EXPECT_GT(table.key_compares, 0);
  for (int32_t extra : table.extras) EXPECT_EQ(extra, 77);
}

TEST_F(ArrayDiv2Test, EqualRunsAcrossPagesAndAtBothEnds) {
  // 10000 records of 8 bytes fill three 32768-byte pages; key k sits at 3k..3k+2.
  std::vector<int32_t> keys;
  // The keys are appended in ascending order already, so the table can be searched although
  // sorting is off.
  for (int32_t i = 0; i < 10000; ++i) keys.push_back(i / 3);
  KeyTable built(false, false);
  const int32_t offset = Save(&built, keys);
  KeyTable table(false, false);
  ASSERT_TRUE(table.join_in_file(file_, offset));
  // A page takes 4096 records. Key 1365 sits at 4095 to 4097 and key 2730 at 8190 to 8192, so both
  // runs cross a page boundary; 1364 and 1366 lie just beside the first one.
  for (int32_t k : {0, 1364, 1365, 1366, 2730, 3333}) {
    SCOPED_TRACE(k);
    char key[4];
    EncodeInt32(key, k);
    int32_t first = -1;
    int32_t last = -1;
    ASSERT_TRUE(table.equal_range(key, &first, &last, 0));
    EXPECT_EQ(first, 3 * k);
    // The last key, 3333, has a single record at 9999, so its run is cut off by the end of the
    // table.
    EXPECT_EQ(last, std::min(3 * k + 2, 9999));
  }

  KeyTable all_equal(false, false);
  const int32_t run = Save(&all_equal, {5, 5, 5});
  // The object that was saved is used again: after the save it is closed and can be joined to its
  // own data.
  ASSERT_TRUE(all_equal.join_in_file(file_, run));
  char five[4];
  EncodeInt32(five, 5);
  int32_t first = -1;
  int32_t last = -1;
  EXPECT_TRUE(all_equal.equal_range(five, &first, &last, 0));
  EXPECT_EQ(first, 0);
  // The run fills the whole table, so both searches must stop at the table's ends without meeting
  // another key.
  EXPECT_EQ(last, 2);
}

TEST_F(ArrayDiv2Test, FindItemGivesTheLowestOrAnyEqualRecord) {
  KeyTable built(true, false);
  const int32_t offset = Save(&built, {1, 2, 3, 4, 5, 5, 5, 9});
  char five[4];
  EncodeInt32(five, 5);
  char six[4];
  EncodeInt32(six, 6);

  // With unique_keys false the search must go on to the start of the run, index 4 here, even if it
  // hits another 5 first.
  KeyTable lowest(true, false, /*unique_keys=*/false);
  ASSERT_TRUE(lowest.join_in_file(file_, offset));
  int32_t index = -2;
  const char* record = static_cast<const char*>(lowest.find_item(five, &index, 0));
  EXPECT_EQ(index, 4);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(DecodeInt32(record + 4), 4);  // the first 5 appended
  EXPECT_EQ(lowest.find_item(six, &index, 0), nullptr);
  EXPECT_EQ(index, -1);

  // When keys are declared unique, the search may stop at the first hit, so any index from 4 to 6
  // is correct for this run.
  KeyTable any(true, false, /*unique_keys=*/true);
  ASSERT_TRUE(any.join_in_file(file_, offset));
  ASSERT_NE(any.find_item(five, &index, 0), nullptr);
  EXPECT_GE(index, 4);
  EXPECT_LE(index, 6);
}

TEST_F(ArrayDiv2Test, ATableBeingBuiltIsSearchedWithWholeRecords) {
  KeyTable table(true, true);
  ASSERT_TRUE(table.attach_temp(pool_.get()));
  EXPECT_GE(table.block_index(), 0);
  // Sorting waits for the save, so the records have to be appended in key order for a search
  // before it.
  for (int32_t key : {10, 20, 30}) table.Add(key, key + 1);
  char record[8] = {};
  EncodeInt32(record, 20);
  int32_t index = -1;
  const char* found = static_cast<const char*>(table.find_item(record, &index, 3));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(DecodeInt32(found + 4), 21);
  // Until it is joined, the table compares through compare_items, so the key must be a whole
  // record; its tag may stay zero as only the keys are compared.
  EXPECT_EQ(table.key_compares, 0);
  EXPECT_EQ(table.extras.back(), 3);
}

TEST_F(ArrayDiv2Test, AFailedJoinLeavesTheTableClosed) {
  ASSERT_EQ(FileWrite(file_, "not a saved block at all, only some text to read", 49), 49);
  KeyTable other_size(false, false, false, 12);
  const int32_t offset = Save(&other_size, {1, 2});
  ASSERT_GT(offset, 0);

  KeyTable table(false, false);
  char key[4];
  EncodeInt32(key, 1);
  // Offsets 0 and 10 point into plain text and fail on the label. The third is a properly saved
  // block, but its records have 12 bytes where this table expects 8, so it is refused without a
  // message.
  for (int32_t at : {0, 10, offset}) {
    SCOPED_TRACE(at);
    EXPECT_FALSE(table.join_in_file(file_, at));
    EXPECT_EQ(table.block(), nullptr);
    EXPECT_EQ(table.LastIndex(), -1);
    // Set to 0, a valid index, so that the -1 below proves the failed search wrote its answer.
    int32_t index = 0;
    EXPECT_EQ(table.find_item(key, &index, 0), nullptr);
    EXPECT_EQ(index, -1);
    int32_t first = 0;
    int32_t last = 0;
    EXPECT_FALSE(table.equal_range(key, &first, &last, 0));
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);
  }
  EXPECT_EQ(receiver_.texts.size(), 2u);  // the block's label message for the two bad offsets
  EXPECT_EQ(table.save(file_), -1);       // a closed table has nothing to save
}

TEST_F(ArrayDiv2Test, ReleaseGivesTheLentBlockBack) {
  int index = -1;
  {
    KeyTable table(false, false);
    ASSERT_TRUE(table.attach_temp(pool_.get()));
    // Remembered to recognise the block later: getting the same index again means that the former
    // borrower really returned it.
    index = table.block_index();
    table.Add(1, 1);
  }  // the destructor gives the block back
  KeyTable again(false, false);
  ASSERT_TRUE(again.attach_temp(pool_.get()));
  EXPECT_EQ(again.block_index(), index);
  EXPECT_EQ(again.LastIndex(), -1);  // emptied for the new borrower
  again.release();
  EXPECT_EQ(again.block_index(), -1);
  // After release there is no block to append to, and the call answers -1 instead of borrowing a
  // new one.
  EXPECT_EQ(again.append("12345678"), -1);

  // Records larger than a lent page are refused and the block goes back at once.
  KeyTable huge(false, false, false, ExDBSet::kPageSize + 1);
  EXPECT_FALSE(huge.attach_temp(pool_.get()));
  EXPECT_EQ(huge.block_index(), -1);
  KeyTable next(false, false);
  ASSERT_TRUE(next.attach_temp(pool_.get()));
  // Had the refused table kept its block, this one would have been lent another index.
  EXPECT_EQ(next.block_index(), index);
}

}  // namespace
