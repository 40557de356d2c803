// Tests of the per-user trace: items in time order across day files, the cache file in the
// session folder and its rebuilding, a cache a full disc refuses, names that are no plain file
// names, the page rules, and day files that are damaged.
#include "users/brz9_user_trace.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/file_system.h"
#include "platform/write_failures.h"

#include "text/str_copy.h"
#include "users/lg2_index.h"
#include "users/lg2_process.h"
#include "users/tests/stat_fixture.h"

namespace {

using users_test::CompanyEvent;
using users_test::PageEvent;
using users_test::ReadFile;
using users_test::Sandbox;
using users_test::SearchEvent;
using users_test::StatDayLog;
using users_test::TreeOf;
using users_test::WriteFile;

// Gives each test its own log and an empty session folder, the place where a trace keeps its cache
// file. The tests record events, produce the yearly index and then open traces, which list the
// user's records of one month and read the records themselves from the day files.
class UserTraceTest : public ::testing::Test {
 protected:
  UserTraceTest() : log_(box_), session_(box_.path("session")) {
    std::filesystem::create_directories(session_);
  }

  Sandbox box_;
  StatDayLog log_;
  std::string session_;
  brz9_Events names_;
};

TEST_F(UserTraceTest, ItemsInTimeOrderAcrossDaysAndTheCache) {
  // Recorded out of time order on purpose. Bob's record and alice's of June must not appear in her
  // trace of May, which leaves three items.
  log_.Record(2007, 5, 20, 10, 0, "alice", {PageEvent("GEO")});
  log_.Record(2007, 5, 3, 12, 0, "alice", {PageEvent("LIST")});
  log_.Record(2007, 5, 3, 9, 0, "bob", {PageEvent("PS")});
  log_.Record(2007, 5, 3, 9, 30, "alice", {PageEvent("PS")});
  log_.Record(2007, 6, 1, 9, 30, "alice", {PageEvent("PS")});
  ASSERT_TRUE(log_.Produce(2007));

  // The cache is named after the user, the two-digit month and the year.
  const std::string cache = session_ + "/alice-05-2007.$$$";
  {
    // The block ends this trace before its cache file is read, and later overwritten, below.
    brz9_user_trace trace(&log_.module, &log_.pool, session_.c_str(), "alice", 2007, 5);
    EXPECT_EQ(trace.cache_path(), cache);
    ASSERT_EQ(trace.last_item(), 2);
    lg2_process reader(&names_);
    const int expected[][2] = {{3, 9}, {3, 12}, {20, 10}};
    char key[kLg2KeyNameSize] = {};
    const char* types[] = {"PS", "LIST", "GEO"};
    for (int i = 0; i < 3; ++i) {
      // The trace finds the item and fills the reader from the day file; the same reader serves
      // every item, so each load replaces the record before.
      ASSERT_TRUE(trace.load_record(&reader, i));
      EXPECT_EQ(reader.day(), expected[i][0]);
      EXPECT_EQ(reader.hour(), expected[i][1]);
      EXPECT_STREQ(reader.user(), "alice");
      EXPECT_STREQ(reader.first_pair(0, key), types[i]);
    }
    EXPECT_FALSE(trace.load_record(&reader, 3));
  }
  const std::string bytes = ReadFile(cache);
  // A header and one fixed-size item per record, with nothing after them. Cutting off 5 bytes
  // below therefore damages the last item.
  EXPECT_EQ(bytes.size(), static_cast<size_t>(kExDataBlockHeaderSize) + 3 * kTraceItemSize);

  // Kept for the session: a new index does not change it; a damaged cache is built again.
  log_.Record(2007, 5, 21, 8, 0, "alice", {PageEvent("PS")});
  ASSERT_TRUE(log_.Produce(2007));
  // Still three items: the cache from before is used, so the new record of 21 May is not seen.
  EXPECT_EQ(
      brz9_user_trace(&log_.module, &log_.pool, session_.c_str(), "alice", 2007, 5).last_item(), 2);
  for (const std::string& damaged :
       {bytes.substr(0, bytes.size() - 5), std::string(200, 'x'), std::string()}) {
    // A cache cut short, one filled with other bytes and an empty one are each rebuilt from the
    // index. The result is 3 and not 2 because the rebuilt cache takes in the record of 21 May.
    WriteFile(cache, damaged);
    EXPECT_EQ(
        brz9_user_trace(&log_.module, &log_.pool, session_.c_str(), "alice", 2007, 5).last_item(),
        3);
  }
  EXPECT_EQ(
      brz9_user_trace(&log_.module, &log_.pool, session_.c_str(), "nobody", 2007, 5).last_item(),
      -1);
  EXPECT_EQ(
      brz9_user_trace(&log_.module, &log_.pool, session_.c_str(), "alice", 2007, 7).last_item(),
      -1);
  // Neither the unknown user nor the month without records left a cache file behind.
  EXPECT_EQ(TreeOf(session_), (std::set<std::string>{"alice-05-2007.$$$"}));
}

// A cache the full disc refuses leaves nothing in the session folder and is noted for the page;
// with room again it is built.
TEST_F(UserTraceTest, ACacheTheDiscRefusesLeavesNoFileAndIsNoted) {
  log_.Record(2007, 5, 3, 9, 0, "alice", {PageEvent("PS")});
  ASSERT_TRUE(log_.Produce(2007));
  const auto before = TreeOf(session_);
  // Drops any failure noted earlier, so the one taken below can only come from this test.
  brz::fs::TakeWriteFailure(nullptr);
  const brz::fs::SysCalls saved = brz::fs::Calls();
  // Every write through the table now fails the way a full disc does, with -1 and ENOSPC.
  brz::fs::Calls().write = [](int, const void*, size_t) -> int64_t {
    errno = ENOSPC;
    return -1;
  };
  const int32_t may = brz9_user_trace(&log_.module, &log_.pool, session_.c_str(), "alice", 2007, 5).last_item();
  // Put back before the first check: a failing ASSERT leaves the test at once, and the failing
  // write would stay in place for the tests after it.
  brz::fs::Calls() = saved;
  brz::fs::WriteFailure failure;
  ASSERT_TRUE(brz::fs::TakeWriteFailure(&failure));
  EXPECT_EQ(failure.refusal, brz::fs::WriteRefusal::kNoSpace);
  EXPECT_EQ(may, -1);
  EXPECT_EQ(TreeOf(session_), before);
  // With writes working again the same request builds the trace, and 0 is the index of its single
  // item. The earlier failure is not remembered.
  EXPECT_EQ(brz9_user_trace(&log_.module, &log_.pool, session_.c_str(), "alice", 2007, 5).last_item(), 0);
}

TEST_F(UserTraceTest, NamesThatAreNoPlainFileNamesMakeNoFile) {
  log_.Record(2007, 5, 3, 9, 0, "alice", {PageEvent("PS")});
  ASSERT_TRUE(log_.Produce(2007));
  // The whole sandbox is compared, not just the session folder, since a name like ../../x would
  // put its file outside that folder.
  const auto before = TreeOf(box_.path());
  for (const char* name : {"../../x", "../alice", "a/b", ".hidden", "", "x\\y"}) {
    brz9_user_trace trace(&log_.module, &log_.pool, session_.c_str(), name, 2007, 5);
    EXPECT_EQ(trace.last_item(), -1) << name;
    EXPECT_STREQ(trace.cache_path(), "") << name;
  }
  for (int month : {0, 13, -1}) {
    EXPECT_EQ(brz9_user_trace(&log_.module, &log_.pool, session_.c_str(), "alice", 2007, month)
                  .last_item(),
              -1);
  }
  // Without a session folder there is no place for a cache, and the trace is empty.
  EXPECT_EQ(brz9_user_trace(&log_.module, &log_.pool, "", "alice", 2007, 5).last_item(), -1);
  EXPECT_EQ(TreeOf(box_.path()), before);
}

TEST_F(UserTraceTest, PagesEndAfterASearchAListOrACompanyEvent) {
  const std::vector<std::vector<users_test::StatEvent>> records = {
      {PageEvent("DIALOG"), SearchEvent("left out")},         // 0 left out, so it ends no page
      {PageEvent("LIST")},                                    // 1
      {SearchEvent("pipes")},                                 // 2 ends the first page
      {PageEvent("PROFILE")},                                 // 3 left out
      {PageEvent("PROFILE"), CompanyEvent(kEvVCo, "AB", 5)},  // 4 ends the second page
      {PageEvent("GEO")},                                     // 5
      {{kEvList, {{kLgKeyUlOp, "ADD"}}}},  // 6 ends the third page, the last record
  };
  for (size_t i = 0; i < records.size(); ++i) {
    // The minute is the record's number, so item i of the trace is records[i].
    log_.Record(2007, 5, 3, 9, static_cast<uint16_t>(i), "alice", records[i]);
  }
  ASSERT_TRUE(log_.Produce(2007));
  brz9_user_trace trace(&log_.module, &log_.pool, session_.c_str(), "alice", 2007, 5);
  ASSERT_EQ(trace.last_item(), 6);
  lg2_process reader(&names_);
  const bool skipped[] = {true, false, false, true, false, false, false};
  // Record 0 is both skipped and, taken alone, the end of a page because of its search. Code that
  // walks the records has to test record_skipped() first, or the first page would end at once.
  const bool ends[] = {true, false, true, false, true, false, true};
  for (int i = 0; i < 7; ++i) {
    ASSERT_TRUE(trace.load_record(&reader, i));
    EXPECT_EQ(brz9_user_trace::record_skipped(&reader), skipped[i]) << i;
    EXPECT_EQ(brz9_user_trace::record_ends_page(&reader), ends[i]) << i;
  }
  // From 0 the walk skips record 0, passes 1 and ends with the search in 2, so the next page
  // starts at 3. From 3 it skips 3 and ends with 4, giving 5. From 5 the page ends with 6, the
  // last record, and no page follows, which is -1, as for a start past the end.
  EXPECT_EQ(trace.next_page_start(&reader, 0), 3);
  EXPECT_EQ(trace.next_page_start(&reader, 3), 5);
  EXPECT_EQ(trace.next_page_start(&reader, 5), -1);
  EXPECT_EQ(trace.next_page_start(&reader, 100), -1);
}

TEST_F(UserTraceTest, DamagedDayFilesGiveNoRecord) {
  log_.Record(2007, 5, 3, 9, 0, "alice", {PageEvent("PS")});
  log_.Record(2007, 5, 4, 9, 0, "alice", {PageEvent("PS")});
  ASSERT_TRUE(log_.Produce(2007));
  const std::string day = log_.DayLogFile("2007-05-03/2007-05-03.lgx");
  const std::string good = ReadFile(day);
  lg2_process reader(&names_);
  for (const std::string& bytes :
       {good.substr(0, good.size() / 2), good.substr(0, 296), std::string(400, '\x7f')}) {
    // Only the day file of 3 May is damaged. The yearly index is untouched, so the trace still has
    // two items, and the damage shows only when the record is loaded.
    WriteFile(day, bytes);
    brz9_user_trace trace(&log_.module, &log_.pool, session_.c_str(), "alice", 2007, 5);
    ASSERT_EQ(trace.last_item(), 1);
    EXPECT_FALSE(trace.load_record(&reader, 0));
    // The failed load does not spoil the reader: the same one then reads the record of 4 May.
    EXPECT_TRUE(trace.load_record(&reader, 1));
    EXPECT_EQ(reader.day(), 4);
  }
  // A yearly record pointing past the records of its day file: the day file of one record back
  // under an index of two.
  log_.Record(2007, 5, 3, 9, 5, "alice", {PageEvent("PS")});
  ASSERT_TRUE(log_.Produce(2007));
  WriteFile(day, good);
  // The cache still lists the two items from before; without removing it the new index would not
  // be looked at.
  std::filesystem::remove(session_ + "/alice-05-2007.$$$");
  brz9_user_trace trace(&log_.module, &log_.pool, session_.c_str(), "alice", 2007, 5);
  ASSERT_EQ(trace.last_item(), 2);
  EXPECT_TRUE(trace.load_record(&reader, 0));
  // The index has two records for 3 May, but the restored day file holds only the one of 9:00, so
  // the item of 9:05 points past its end and is refused. The items on either side still load.
  EXPECT_FALSE(trace.load_record(&reader, 1));
  EXPECT_TRUE(trace.load_record(&reader, 2));
}

}  // namespace

namespace {

// A yearly index whose records of one user and month are out of time order: the trace is sorted.
TEST_F(UserTraceTest, AnIndexOutOfTimeOrderGivesASortedTrace) {
  const std::string folder = log_.module.day_log_ + "/day_log";
  std::filesystem::create_directories(folder);
  // Writes the yearly index directly, since this order has to be set by hand.
  lg2_index writer;
  ASSERT_TRUE(writer.fsa_Init() && writer.fsa_Create(folder.c_str(), "2007", "lgy"));
  for (int8_t day : {20, 3, 9}) {
    lg2_index_record record;
    record.kind = kLgyUser;
    StrCheckCopy(record.key, "alice", sizeof record.key);
    record.stamp = {2007, 5, day, 10, 0, 0};
    // The day doubles as the record number, so the order can be read back from the items. No day
    // files exist here, which is enough because the test calls item() and not load_record().
    record.day_record = day;
    char stored[kLgyRecordSize];
    lg2_encode_record(record, stored);
    ASSERT_GE(writer.fsa_Append(stored), 0);
  }
  // Flushed and closed before the trace opens the same index, so that all three records are in the
  // file.
  ASSERT_TRUE(writer.fsa_Flush());
  writer.fsa_Close();
  brz9_user_trace trace(&log_.module, &log_.pool, session_.c_str(), "alice", 2007, 5);
  ASSERT_EQ(trace.last_item(), 2);
  int32_t days[3] = {};
  for (int32_t i = 0; i <= 2; ++i) {
    brz9_trace_item item;
    ASSERT_TRUE(trace.item(i, &item));
    days[i] = item.day_record;
  }
  EXPECT_EQ(days[0], 3);
  EXPECT_EQ(days[1], 9);
  EXPECT_EQ(days[2], 20);
}

}  // namespace
