// Tests of the day-log record writer.
#include "users/lg2_stat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <regex>

#include "platform/file_system.h"
#include "text/log_file.h"
#include "users/tests/fake_users_module.h"
#include "users/usr_http.h"

namespace {

using users_test::FixedClock;
using users_test::ReadFile;
using users_test::Sandbox;
using users_test::TreeOf;

// The record writer with its address question answered by the test: an address equal to `refused`
// is turned down and other addresses pass. The default "none" matches no address used here, so
// records are written until a test changes the field. The comparison needs a non-null address.
class Writer : public lg2_stat {
 public:
  bool accept_address(const char* address) override { return refused != address; }
  std::string refused = "none";
};

class DayLogTest : public ::testing::Test {
 protected:
  // The clock and the client address both go into the record's text, so they are pinned before a
  // record is opened. That lets the tests compare whole day files byte for byte.
  DayLogTest() : clock_(2007, 3, 5, 9, 41, 7) {
    setenv("REMOTE_ADDR", "127.0.0.1", 1);
    std::filesystem::create_directories(box_.path("log"));
  }
  // The environment belongs to the process and not to the fixture, so the address would otherwise
  // reach the tests that run later.
  ~DayLogTest() override { unsetenv("REMOTE_ADDR"); }
  std::string DayFile() { return box_.path("log/day_log/2007-03-05/2007-03-05.lg2"); }

  Sandbox box_;
  FixedClock clock_;
  brz9_Events events_;
};

TEST_F(DayLogTest, RecordOfAListPage) {
  Writer log;
  log.open_session_log("alice", &events_);
  log.put_event(kEvPg);
  log.put_value(kLgKeyType, "LIST");
  // A ';' ends a pair in the day file, so one inside a value would split it. The value a;b is
  // therefore expected back as a^b.
  log.put_value(kLgKeyZone, "a;b");
  log.end_event();
  // Moving the clock between opening and closing shows which time goes where: $ON carries 09:41:07
  // and $OFF carries 09:41:08.
  clock_.Set(2007, 3, 5, 9, 41, 8);
  log.close_session_log(box_.path("log").c_str());
  EXPECT_FALSE(log.record_open());
  EXPECT_EQ(ReadFile(DayFile()),
            "$ON 2007-03-05[09:41:07] 127.0.0.1 alice\r\n"
            " ev=Pg;type=LIST;_Zone=a^b;\r\n"
            "$OFF [09:41:08]\r\n");
}

TEST_F(DayLogTest, ValuesKeysAndEvents) {
  // Without the variable the record has "?" in place of the address, and the null user below
  // becomes __NoUser, so the $ON line keeps its number of fields.
  unsetenv("REMOTE_ADDR");
  Writer log;
  log.open_session_log(nullptr, &events_);
  log.put_value(kLgKeyType, "dropped: no event line");
  // Event 25 lies past the last known one, 18. The line is still written, under the placeholder
  // name, so its values are not lost.
  log.put_event(25);
  // The value tries to end the record and start another. CR and LF each become a blank, so "\r\n"
  // turns into two blanks and the $OFF and $ON inside stay part of one event line.
  log.put_value(kLgKeyReferrer, "http://x/?a=1\r\n$OFF [00:00:00]\r\n$ON forged");
  // Key 40 has no name in the table. The pair is kept with the text <null> as its key.
  log.put_value(40, "v");
  log.put_long(kLgKeyId, -17);
  // A writable array is changed in place: after the call the caller's own buffer holds x^y, so the
  // original text must not be needed afterwards.
  char text[] = "x;y";
  log.put_value(kLgKeyCond, text);
  EXPECT_STREQ(text, "x^y");
  log.put_event(kEvNewSession);  // ends the open line
  log.put_value(kLgKeyName, static_cast<const char*>(nullptr));
  log.close_session_log(box_.path("log").c_str());
  std::string day = ReadFile(DayFile());
  EXPECT_EQ(day,
            "$ON 2007-03-05[09:41:07] ? __NoUser\r\n"
            " ev=ev_UNKNOWN!!!;referrer=http://x/?a=1  $OFF [00:00:00]  $ON forged;<null>=v;"
            "id=-17;Cond=x^y;\r\n"
            " ev=NewSession;name=<null>;\r\n"
            "$OFF [09:41:07]\r\n");
}

TEST_F(DayLogTest, RequestWithoutEventsHasTwoLinesAndRecordsAppend) {
  Writer log;
  log.open_session_log("a", &events_);
  log.close_session_log(box_.path("log").c_str());
  clock_.Set(2007, 3, 5, 23, 59, 59);
  log.open_session_log("b", &events_);
  // The event is left open on purpose; closing the record has to end its line before it adds $OFF.
  log.put_event(kEvPg);
  clock_.Set(2007, 3, 6, 0, 0, 2);  // ends after midnight: the file of its start date
  log.close_session_log(box_.path("log").c_str());
  EXPECT_EQ(ReadFile(DayFile()),
            "$ON 2007-03-05[09:41:07] 127.0.0.1 a\r\n$OFF [09:41:07]\r\n"
            "$ON 2007-03-05[23:59:59] 127.0.0.1 b\r\n ev=Pg;\r\n$OFF [00:00:02]\r\n");
  // $OFF holds a time without a date, here 00:00:02 after a start at 23:59:59. The date comes from
  // $ON, and the later day gets no folder of its own.
  EXPECT_FALSE(std::filesystem::exists(box_.path("log/day_log/2007-03-06")));
}

// The day's folders are made again for a record after another process removed them.
TEST_F(DayLogTest, FoldersRemovedBetweenRecordsAreMadeAgain) {
  // One writer serves both passes, so a folder it made earlier cannot be taken for granted. The
  // passes remove first the day's folder and then the day_log folder above it.
  Writer log;
  for (const char* removed : {"log/day_log/2007-03-05", "log/day_log"}) {
    log.open_session_log("a", &events_);
    log.close_session_log(box_.path("log").c_str());
    ASSERT_TRUE(std::filesystem::exists(DayFile()));
    std::filesystem::remove_all(box_.path(removed));
    log.open_session_log("b", &events_);
    log.close_session_log(box_.path("log").c_str());
    // The records written before the removal went with the folder, so the new file holds the
    // record of "b" alone.
    EXPECT_EQ(ReadFile(DayFile()), "$ON 2007-03-05[09:41:07] 127.0.0.1 b\r\n$OFF [09:41:07]\r\n") << removed;
  }
}

TEST_F(DayLogTest, OffRootRefusedAddressAndNoEventsSourceWriteNothing) {
  Writer log;
  for (const char* root : {"", "#off"}) {
    log.open_session_log("a", &events_);
    log.put_event(kEvPg);
    log.close_session_log(root);
    // The record ends in memory even when its root switches the log off, so the same writer can
    // open the next one.
    EXPECT_FALSE(log.record_open());
  }
  log.refused = "127.0.0.1";
  log.open_session_log("a", &events_);
  log.close_session_log(box_.path("log").c_str());
  // One look at the tree covers the switched-off roots and the refused address: there is just the
  // folder the fixture made, without even an empty day_log.
  EXPECT_EQ(TreeOf(box_.path()), std::set<std::string>{"log/"});
  log.refused = "none";
  // Without a source of event names put_event opens no line, and calling it again changes nothing.
  // The record still gets its $ON and $OFF lines.
  log.open_session_log("a", nullptr);
  log.put_event(kEvPg);
  EXPECT_FALSE(log.event_open());
  log.put_event(kEvPg);
  log.close_session_log(box_.path("log").c_str());
  EXPECT_EQ(ReadFile(DayFile()), "$ON 2007-03-05[09:41:07] 127.0.0.1 a\r\n$OFF [09:41:07]\r\n");
}

TEST_F(DayLogTest, LongRecordIsCut) {
  Writer log;
  log.open_session_log("a", &events_);
  log.put_event(kEvPg);
  std::string big(20000, 'x');
  log.put_value(kLgKeyCond, big.c_str());
  // The limit counts the characters before the terminating zero. It is already reached before the
  // record is closed, and closing must not make the text longer, so the file has the same size.
  EXPECT_EQ(std::strlen(log.record_text()), static_cast<size_t>(lg2_stat::kMaxChars));
  log.close_session_log(box_.path("log").c_str());
  EXPECT_EQ(ReadFile(DayFile()).size(), static_cast<size_t>(lg2_stat::kMaxChars));
}

TEST_F(DayLogTest, ExcludedAddressSettingOfTheUser) {
  users_test::FakeUsersModule module(box_);
  // Here the address question is answered by the user class from its module's setting. The
  // fixture's address is the excluded one, so the record leaves no day_log folder behind.
  module.settings[kDayLogExcludedAddressKey] = "127.0.0.1";
  Prim_User user(&module);
  EXPECT_FALSE(user.accept_address("127.0.0.1"));
  EXPECT_TRUE(user.accept_address("10.0.0.1"));
  user.open_session_log("a", &events_);
  user.close_session_log(box_.path("log").c_str());
  EXPECT_FALSE(std::filesystem::exists(box_.path("log/day_log")));
}

// The day file's lock through the platform table: a lock that another writer holds longer than
// any retry loop would wait is waited for, and a record that cannot be written at all goes whole
// to the log file.
TEST_F(DayLogTest, AppendWaitsForTheLockAndLogsARecordItCannotWrite) {
  namespace fs = brz::fs;
  // The replacement calls below capture nothing, so they share their state through these statics.
  // `day_file` is the descriptor of the open day file, or -1.
  static int waited = 0;
  static bool wait_fails = false;
  static int day_file = -1;
  const fs::SysCalls saved = fs::Calls();
  fs::Calls().open = [](const char* path, int how) {
    const int fd = fs::RealCalls().open(path, how);
    const std::string name = path;
    if (name.size() > 4 && name.substr(name.size() - 4) == ".lg2") day_file = fd;
    return fd;
  };
  // Descriptor numbers are used again after a close. Without this reset a later file with the same
  // number would be taken for the day file and have its locks refused.
  fs::Calls().close = [](int fd) {
    if (fd == day_file) day_file = -1;
    return fs::RealCalls().close(fd);
  };
  fs::Calls().lock = [](int fd, int how) {
    // Other files, such as the run log, get their real locks, so just the day file looks busy.
    if (fd != day_file) return fs::RealCalls().lock(fd, how);
    if (how == fs::kLockShared || how == fs::kLockExclusive) return -1;  // always held by another
    if (how == fs::kLockSharedWait || how == fs::kLockExclusiveWait) {
      ++waited;
      if (wait_fails) return -1;
    }
    return fs::RealCalls().lock(fd, how);
  };
  Brz_SetLogFile(box_.path("run.log").c_str());
  Brz_SetLogFileON(1);
  Writer log;
  log.open_session_log("a", &events_);
  log.close_session_log(box_.path("log").c_str());
  // The attempts that do not wait fail each time here, so the record can get in only through the
  // waiting lock, which was asked for once.
  EXPECT_EQ(waited, 1);
  EXPECT_EQ(ReadFile(DayFile()), "$ON 2007-03-05[09:41:07] 127.0.0.1 a\r\n$OFF [09:41:07]\r\n");
  // From here the waiting lock fails too. The day file must keep its first record unchanged and
  // the second must turn up in the run log.
  wait_fails = true;
  log.open_session_log("b", &events_);
  log.put_event(kEvPg);
  log.close_session_log(box_.path("log").c_str());
  // The platform's table is put back before the checks, so the reads below and the tests after
  // this one use the real calls.
  fs::Calls() = saved;
  Brz_SetLogFile(nullptr);
  EXPECT_EQ(ReadFile(DayFile()), "$ON 2007-03-05[09:41:07] 127.0.0.1 a\r\n$OFF [09:41:07]\r\n");
  const std::string logged = ReadFile(box_.path("run.log"));
  // The record stays on one line of the log, its line ends escaped.
  const std::string record = "$ON 2007-03-05[09:41:07] 127.0.0.1 b\\x0d\\x0a ev=Pg;\\x0d\\x0a$OFF [09:41:07]";
  EXPECT_NE(logged.find(record), std::string::npos) << logged;
}

TEST(Lg2EventsTest, Tables) {
  brz9_Events events;
  EXPECT_EQ(events.last_event(), 18);
  EXPECT_STREQ(events.event_name(4), "TblKWSearch");
  EXPECT_STREQ(events.event_name(18), "HTM_SWAP");
  // Unknown codes are reported in three ways: an event name falls back to a placeholder text, a
  // key name to null and a key code to -1.
  EXPECT_STREQ(events.event_name(-1), "ev_UNKNOWN!!!");
  EXPECT_STREQ(lg2_key_name(9), "_Zone");
  EXPECT_EQ(lg2_key_name(20), nullptr);
  EXPECT_EQ(lg2_key_code("referrer"), 19);
  EXPECT_EQ(lg2_key_code("nope"), -1);
}

}  // namespace
