// Tests of reading text day files back: record and event lines, user names with blanks, records
// cut short and lines that fit no form.
#include "users/lg2_text_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "users/lg2_stat_bin.h"
#include "users/tests/fake_users_module.h"

namespace {

using users_test::Sandbox;
using users_test::WriteFile;

// Writes every call as one line.
class Recorder : public lg2_stat_parse_abs {
 public:
  Recorder() : lg2_stat_parse_abs(nullptr) {}
  bool on_record_start(int16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute,
                       uint8_t second, const char* address, const char* user) override {
    // The numbers are printed without leading zeros, so 09:41:07 in the day file reads 9:41:7 in
    // the expected log.
    log += "ON " + std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day) +
           " " + std::to_string(hour) + ":" + std::to_string(minute) + ":" +
           std::to_string(second) + " [" + address + "] [" + user + "]\n";
    return true;
  }
  bool on_record_end() override {
    log += "OFF\n";
    return true;
  }
  bool spare2() override { return true; }
  bool on_event_start(const char* name) override {
    // No line end is added here; on_event_end adds it. An event whose end was not reported would
    // run into the next entry and show in the comparison.
    log += std::string("EV ") + name;
    return true;
  }
  bool on_event_value(const char* key, const char* value) override {
    log += std::string(" ") + key + "=" + value;
    return true;
  }
  bool on_event_end() override {
    log += "\n";
    return true;
  }
  bool spare6() override { return true; }
  std::string log;
};

TEST(DayTextParserTest, RecordsEventsAndDamagedLines) {
  // In the first record "junk" has no '=' and is dropped, while Cond=a^b=c is split at its first
  // '=' and keeps the rest as its value. The '^' is not turned back into ';'.
  const std::string text =
      " ev=Pg;type=LIST;\r\n"  // outside a record
      "$ON 2007-03-05[09:41:07] 127.0.0.1 ivan petrov\r\n"
      " ev=TblKWSearch;type=PS;Lang=ru;Cond=a^b=c;junk;\r\n"
      "garbage line\r\n"
      "$OFF [09:41:08]\r\n"
      "$ON 2007-03-05[09:42:00] ? __NoUser\r\n"
      " ev=Pg;type=GEO;\r\n"                // cut short: no $OFF
      "$ON 2007-13-05[09:42:00] ? bad\r\n"  // no such month
      " ev=Pg;type=LIST;\r\n"
      "$ON 2007-03-05[23:59:59] 10.0.0.1 \n"  // LF only, empty user
      "$OFF [00:00:01]";
  Recorder recorder;
  // The count takes in the record without $OFF but not the one with month 13. That refused $ON
  // line still ends the record before it, and the event under it is reported to nobody.
  EXPECT_EQ(lg2_parse_day_text(text.data(), text.size(), &recorder), 3);
  EXPECT_EQ(recorder.log,
            "ON 2007-3-5 9:41:7 [127.0.0.1] [ivan petrov]\n"
            "EV TblKWSearch type=PS Lang=ru Cond=a^b=c\n"
            "OFF\n"
            "ON 2007-3-5 9:42:0 [?] [__NoUser]\n"
            "EV Pg type=GEO\n"
            "OFF\n"
            "ON 2007-3-5 23:59:59 [10.0.0.1] []\n"
            "OFF\n");
}

TEST(DayTextParserTest, ReadsWholeFiles) {
  Sandbox box;
  std::string text;
  EXPECT_FALSE(lg2_read_day_file(box.path("missing.lg2").c_str(), &text));
  // A folder is refused just like a missing file.
  EXPECT_FALSE(lg2_read_day_file(box.path().c_str(), &text));
  // The size is large enough to show a reader that stops after a first small piece.
  const std::string bytes(200000, 'x');
  WriteFile(box.path("day.lg2"), bytes);
  ASSERT_TRUE(lg2_read_day_file(box.path("day.lg2").c_str(), &text));
  EXPECT_EQ(text, bytes);
}

}  // namespace
