// Kill tests of the day log's recording: a record appended to the day file killed at every write
// point, or failing there with a full disc or an I/O error, leaves the records before it whole, and
// the record the next request appends afterwards is read whole too.
#include "users/lg2_stat.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/tests/crash_points.h"
#include "users/lg2_events.h"
#include "users/lg2_stat_bin.h"
#include "users/lg2_text_parser.h"
#include "users/tests/fake_users_module.h"

namespace {

using users_test::FakeUsersModule;
using users_test::FixedClock;
using users_test::ReadFile;
using users_test::Sandbox;
using users_test::WriteFile;

class Writer : public lg2_stat {
 public:
  bool accept_address(const char*) override { return true; }
};

// Each record as "<user>:<events>;<value of the last pair>".
class Records : public lg2_stat_parse_abs {
 public:
  Records() : lg2_stat_parse_abs(nullptr) {}
  bool on_record_start(int16_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, const char*, const char* user) override {
    records.push_back(std::string(user) + ":");
    events = 0;
    return true;
  }
  bool on_record_end() override { return true; }
  bool spare2() override { return true; }
  bool on_event_start(const char*) override {
    ++events;
    return true;
  }
  bool on_event_value(const char*, const char* value) override {
    if (!records.empty()) records.back() = records.back().substr(0, records.back().find(':') + 1) + std::to_string(events) + ";" + value;
    return true;
  }
  bool on_event_end() override { return true; }
  bool spare6() override { return true; }
  std::vector<std::string> records;
  int events = 0;
};

class DayLogKillTest : public ::testing::Test {
 protected:
  DayLogKillTest() : module_(box_), clock_(2024, 3, 5, 10, 20, 30) {
    Record("first", "a");
    Record("second", "b");
    old_ = ReadFile(Path());
  }
  std::string Path() const { return module_.day_log_ + "/day_log/2024-03-05/2024-03-05.lg2"; }
  // A record of the user with two events, the second's value `value`.
  bool Record(const char* user, const std::string& value) {
    Writer writer;
    writer.open_session_log(user, &names_);
    writer.put_event(kEvPg);
    writer.put_value(kLgKeyType, "LIST");
    writer.end_event();
    writer.put_event(kEvVCo);
    writer.put_value(kLgKeySrcBase, value.c_str());
    writer.end_event();
    writer.close_session_log(module_.day_log_.c_str());
    return true;
  }
  std::vector<std::string> Parsed() {
    const std::string text = ReadFile(Path());
    Records records;
    lg2_parse_day_text(text.data(), text.size(), &records);
    return records.records;
  }

  Sandbox box_;
  FakeUsersModule module_;
  FixedClock clock_;
  brz9_Events names_;
  std::string old_;
};

TEST_F(DayLogKillTest, AKilledOrFailedRecordLosesNoOtherRecord) {
  const std::string killed(3000, 'k');
  // After the run, the next request records; the records before and after must be whole.
  auto whole = [&](int64_t n) {
    Record("next", "z");
    const std::vector<std::string> records = Parsed();
    EXPECT_GE(records.size(), 3u) << "point " << n;
    if (records.size() < 3) return false;
    EXPECT_EQ(records.front(), "first:2;a") << "point " << n;
    EXPECT_EQ(records[1], "second:2;b") << "point " << n;
    EXPECT_EQ(records.back(), "next:2;z") << "point " << n;
    EXPECT_LE(records.size(), 4u) << "point " << n;
    return !::testing::Test::HasFailure();
  };
  auto prepare = [&] { WriteFile(Path(), old_); };
  auto record = [&] { return Record("killed", killed); };
  const int64_t points = crash_points::ForEachCrashPoint(prepare, record, whole);
  EXPECT_GT(points, 0);
  for (int error : {ENOSPC, EIO}) {
    for (int64_t n = 0; n < points; ++n) {
      prepare();
      const crash_points::FailRun run = crash_points::FailingAtPoint(n, error, record);
      EXPECT_TRUE(run.reached) << n;
      EXPECT_TRUE(whole(n)) << "error " << error;
      // A record that could not be written is not in the day file in part.
      const std::vector<std::string> records = Parsed();
      EXPECT_EQ(records.size(), 3u) << "point " << n << " error " << error;
    }
  }
}

// A write to a file may stop between two of its pages when its process is killed: whatever start
// of its record it left, the next record takes it back and the day file holds whole records only.
TEST_F(DayLogKillTest, TheStartOfARecordAKilledWriterLeftIsTakenBackByTheNext) {
  Record("killed", std::string(300, 'k'));
  const std::string killed = ReadFile(Path()).substr(old_.size());
  ASSERT_FALSE(killed.empty());
  const std::string whole_after = old_ + [&] {
    WriteFile(Path(), "");
    Record("next", "z");
    return ReadFile(Path());
  }();
  for (size_t cut = 1; cut < killed.size(); ++cut) {
    WriteFile(Path(), old_ + killed.substr(0, cut));
    Record("next", "z");
    ASSERT_EQ(ReadFile(Path()), whole_after) << "cut after " << cut << " bytes";
  }
  // A day file that is only the start of a record loses it too.
  WriteFile(Path(), killed.substr(0, killed.size() / 2));
  Record("next", "z");
  EXPECT_EQ(ReadFile(Path()), whole_after.substr(old_.size()));
}

// A tail that is no record's start keeps its bytes: its line is ended, and the next record is read.
TEST_F(DayLogKillTest, ATailThatIsNoRecordIsKeptAndTheNextRecordIsRead) {
  for (const std::string tail : {"no record", "no record\r\n", " ev=Pg;type=LIST;"}) {
    WriteFile(Path(), old_ + tail);
    Record("next", "z");
    const std::string text = ReadFile(Path());
    EXPECT_EQ(text.substr(0, old_.size() + tail.size()), old_ + tail);
    EXPECT_EQ(Parsed(), (std::vector<std::string>{"first:2;a", "second:2;b", "next:2;z"})) << tail;
  }
}

}  // namespace
