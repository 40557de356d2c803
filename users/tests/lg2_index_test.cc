// Tests of the yearly event index: ranges of one kind, key and number by month and by day, and
// index files that are cut, unsorted or not an index at all.
#include "users/lg2_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "users/tests/stat_fixture.h"

namespace {

using users_test::CompanyEvent;
using users_test::ReadFile;
using users_test::Sandbox;
using users_test::StatDayLog;
using users_test::WriteFile;

// Logs four records of May and June 2007, has the producer build the year's index, and queries it
// through lg2_info. The index is a sorted run of fixed-size records, so all entries of one kind,
// key and number in a span of days lie side by side, and find_range answers with the first and
// last position. The tests check those positions, follow one back to its record, and repeat a
// query on damaged files.
class YearIndexTest : public ::testing::Test {
 protected:
  YearIndexTest() : log_(box_) {
    log_.Record(2007, 5, 3, 9, 0, "alice", {CompanyEvent(kEvCoInList, "AB", 5)});
    log_.Record(2007, 5, 3, 9, 5, "alice", {CompanyEvent(kEvVCo, "AB", 5)});
    log_.Record(2007, 5, 20, 11, 0, "bob",
                {CompanyEvent(kEvVCo, "AB", 5), CompanyEvent(kEvVCo, "AB", 6)});
    log_.Record(2007, 6, 1, 8, 0, "bob", {CompanyEvent(kEvVCo, "AB", 5)});
    EXPECT_TRUE(log_.Produce(2007));
  }

  // Turns the inclusive range into a count: positions 4 to 6 are 3 entries. If nothing is found,
  // first must still hold the -1 set here.
  int64_t Count(lg2_info* info, int32_t month_from, int32_t day_from, int32_t month_to,
                int32_t day_to, uint8_t kind, const char* key, int32_t number) {
    int64_t first = -1;
    int64_t last = -1;
    if (!info->find_range(&first, &last, month_from, day_from, month_to, day_to, kind, key,
                          number)) {
      EXPECT_EQ(first, -1);
      return 0;
    }
    return last - first + 1;
  }

  Sandbox box_;
  StatDayLog log_;
};

TEST_F(YearIndexTest, RangesCountOneCodeOfOneKey) {
  lg2_info info(&log_.module);
  ASSERT_TRUE(info.open_year(2007));
  struct Case {
    int32_t month_from, day_from, month_to, day_to;
    uint8_t kind;
    const char* key;
    int32_t number;
    int64_t count;
  } const cases[] = {
      {5, -1, 5, 255, kLgyCompany, "AB:5", kEvVCo, 2},
      {5, -1, 5, 255, kLgyCompany, "AB:5", kEvCoInList, 1},
      {6, -1, 6, 255, kLgyCompany, "AB:5", kEvVCo, 1},
      {5, -1, 6, 255, kLgyCompany, "AB:5", kEvVCo, 3},
      {5, 4, 5, 31, kLgyCompany, "AB:5", kEvVCo, 1},  // from the 4th: the record of the 20th
      {5, 21, 5, 31, kLgyCompany, "AB:5", kEvVCo, 0},
      {5, -1, 5, 255, kLgyCompany, "AB:6", kEvVCo, 1},
      {5, -1, 5, 255, kLgyCompany, "AB:7", kEvVCo, 0},
      {5, -1, 5, 255, kLgyUser, "alice", -1, 2},
      {5, -1, 6, 255, kLgyUser, "bob", -1, 2},
      {7, -1, 7, 255, kLgyUser, "bob", -1, 0},
  };
  // Days -1 to 255 take in whole months. AB:5 was viewed on 3 May, 20 May and 1 June, which gives
  // 2 for May, 1 for June and 3 for both. A user has one entry per record, not per event: bob's
  // two events of 20 May count once, and with June that makes 2.
  for (const Case& c : cases) {
    EXPECT_EQ(Count(&info, c.month_from, c.day_from, c.month_to, c.day_to, c.kind, c.key, c.number),
              c.count)
        << c.key << " " << c.number << " " << c.month_from << "/" << c.day_from;
  }
  int64_t first = -1;
  int64_t last = -1;
  ASSERT_TRUE(info.find_range(&first, &last, 5, -1, 5, 255, kLgyCompany, "AB:5", kEvVCo));
  lg2_index_record record;
  // Entries of one key and number are in order of time, so the last of May is bob's record of the
  // 20th.
  ASSERT_TRUE(info.read_record(last, &record));
  EXPECT_STREQ(record.user, "bob");
  EXPECT_EQ(record.stamp.day, 20);
  // Numbered within its day: bob's is the third record logged but the first of 20 May.
  EXPECT_EQ(record.day_record, 0);
  EXPECT_EQ(record.value, 0);  // the first event of its record
  EXPECT_FALSE(info.read_record(1000, &record));
  EXPECT_FALSE(info.open_year(2006));
  EXPECT_FALSE(info.open_year(10000));
}

TEST_F(YearIndexTest, DamagedIndexesFindNothingAndNeverReadOutside) {
  const std::string path = log_.DayLogFile("2007.lgy");
  const std::string good = ReadFile(path);
  // The file is nothing but whole records. The loop below depends on it: with a remainder, the
  // unsigned position would step past 0 and wrap round instead of ending.
  ASSERT_EQ(good.size() % kLgyRecordSize, 0u);
  std::string reversed;
  for (size_t at = good.size(); at > 0; at -= kLgyRecordSize)
    reversed += good.substr(at - kLgyRecordSize, kLgyRecordSize);
  const std::string damaged[] = {
      good.substr(0, good.size() / 2 + 7),  // cut inside a record
      std::string(1000, '\xff'),            // not an index
      reversed,                             // out of order
      std::string(),
  };
  for (const std::string& bytes : damaged) {
    WriteFile(path, bytes);
    lg2_info info(&log_.module);
    // Refusing a damaged index outright is as good as opening it and finding little.
    if (!info.open_year(2007)) continue;
    int64_t first = -1;
    int64_t last = -1;
    // A range found in damaged data may be the wrong one, but it has to be in order and its last
    // position readable.
    if (info.find_range(&first, &last, 5, -1, 5, 255, kLgyCompany, "AB:5", kEvVCo)) {
      EXPECT_LE(first, last);
      lg2_index_record record;
      EXPECT_TRUE(info.read_record(last, &record));
    }
    // No company ZZ:1 was logged, so this finds nothing whatever the damage.
    EXPECT_FALSE(info.find_range(&first, &last, 5, -1, 5, 255, kLgyCompany, "ZZ:1", kEvVCo));
  }
}

}  // namespace

// An index of many records (several windows of the search): every range found equals the count
// of a walk over all records, at the start, inside and at the end of the file.
TEST(YearIndexLargeTest, RangesOverManyWindowsMatchAWalkOverAllRecords) {
  Sandbox box;
  users_test::FakeUsersModule module(box);
  const std::string folder = module.day_log_ + "/day_log";
  std::filesystem::create_directories(folder);
  std::vector<lg2_index_record> records;
  for (int32_t company = 0; company < 40; ++company) {
    for (int32_t code : {kEvCoInList, kEvVCo}) {
      // Company c has (c * 7 + code) % 23 records a month in months 1 to 12 (some none).
      for (int32_t month = 1; month <= 12; ++month) {
        // The month is part of the sum, so sizes change from month to month. If company * 7 + code
        // leaves 20 on division by 23, months 1 to 4 get 21, 22, 0 and 1 records.
        for (int32_t n = 0; n < (company * 7 + code + month) % 23; ++n) {
          lg2_index_record record;
          record.kind = kLgyCompany;
          // Numbers from 100 to 139 all have three digits, so their order as text is also their
          // order as numbers.
          std::snprintf(record.key, sizeof record.key, "AB:%d", 100 + company);
          record.number = code;
          // At most 22 records fall in a month, so the days run from 1 to 22 and exist in February
          // too. The casts are needed because braces reject narrowing.
          record.stamp = {2007, static_cast<int8_t>(month), static_cast<int8_t>(1 + n % 28), 10, 0, 0};
          records.push_back(record);
        }
      }
    }
  }
  std::vector<std::string> stored;
  for (const lg2_index_record& record : records) {
    // The buffer gets its full size first, as the encoder writes straight into it.
    stored.emplace_back(kLgyRecordSize, '\0');
    lg2_encode_record(record, stored.back().data());
  }
  // The search relies on this order, and the writer appends records just as they come.
  std::sort(stored.begin(), stored.end(), [](const std::string& a, const std::string& b) {
    return lg2_compare_records(a.data(), b.data(), 0) < 0;
  });
  {
    // The writer has its own scope and is flushed and closed before lg2_info opens the same file.
    lg2_index writer;
    ASSERT_TRUE(writer.fsa_Init() && writer.fsa_Create(folder.c_str(), "2007", "lgy"));
    for (const std::string& item : stored) ASSERT_GE(writer.fsa_Append(item.data()), 0);
    ASSERT_TRUE(writer.fsa_Flush());
    writer.fsa_Close();
  }
  ASSERT_GT(stored.size(), 2000u);
  // The walk: first position and count of every key, code and month.
  std::map<std::tuple<std::string, int32_t, int32_t>, std::pair<int64_t, int64_t>> walk;
  for (size_t i = 0; i < stored.size(); ++i) {
    const lg2_index_record r = lg2_decode_record(stored[i].data());
    // try_emplace stores the position only when the group is new, so it stays that of the first
    // record while the count grows. Positions here match those in the file because both follow the
    // sorted order.
    auto [it, added] = walk.try_emplace({r.key, r.number, r.stamp.month}, static_cast<int64_t>(i), 0);
    ++it->second.second;
  }
  lg2_info info(&module);
  ASSERT_TRUE(info.open_year(2007));
  // Companies -1 and 40 give AB:99 and AB:140, which were never written. The same goes for the
  // code kEvAdvView below, so misses are tried beside hits.
  for (int32_t company = -1; company <= 40; ++company) {
    const std::string key = "AB:" + std::to_string(100 + company);
    for (int32_t code : {kEvCoInList, kEvVCo, kEvAdvView}) {
      for (int32_t month = 1; month <= 12; ++month) {
        const auto it = walk.find({key, code, month});
        const int64_t expected = it != walk.end() ? it->second.second : 0;
        const int64_t expected_first = it != walk.end() ? it->second.first : -1;
        int64_t first = -1;
        int64_t last = -1;
        const bool found = info.find_range(&first, &last, month, -1, month, 255, kLgyCompany, key.c_str(), code);
        // An empty group expects 0. With the count and the first position both equal, the last
        // position is right as well.
        EXPECT_EQ(found ? last - first + 1 : 0, expected) << key << " " << code << " " << month;
        if (found) {
          EXPECT_EQ(first, expected_first) << key << " " << code << " " << month;
        }
      }
    }
  }
}
