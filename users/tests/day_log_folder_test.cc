// Tests of the monthly report files of the day-log folder.
#include "users/day_log_folder.h"

#include <gtest/gtest.h>

#include "users/tests/fake_users_module.h"

namespace {

using users_test::FakeUsersModule;
using users_test::FixedClock;
using users_test::ReadFile;
using users_test::Sandbox;

TEST(DayLogFolderTest, ReportFileOfTheMonth) {
  Sandbox box;
  // The report file is chosen by date, so the clock is fixed before the folder object is made.
  FixedClock clock(2008, 1, 15, 10, 0, 0);
  FakeUsersModule module(box);
  day_log_folder folder(&module);
  FileHandle file = folder.open_report_file("err_", ".txt", false);
  ASSERT_NE(file, kNoFile);
  FileWrite(file, "one\r\n", 5);
  FileClose(file);
  // The year gives the folder, and the year and month go between the two name parts.
  EXPECT_EQ(std::string(folder.report_path()), module.day_log_ + "/day_log/reports/2008/err_2008-01.txt");
  file = folder.open_report_file("err_", ".txt", false);  // the existing file, to append to
  ASSERT_NE(file, kNoFile);
  // Opening does not promise a position at the end, so the caller moves there; writing at the
  // start would overwrite the first line.
  FileSeekEnd(file);
  FileWrite(file, "two\r\n", 5);
  FileClose(file);
  EXPECT_EQ(ReadFile(folder.report_path()), "one\r\ntwo\r\n");
  file = folder.open_report_file("err_", ".txt", true);  // a new empty file
  ASSERT_NE(file, kNoFile);
  FileClose(file);
  EXPECT_EQ(ReadFile(folder.report_path()), "");

  day_log_folder other(&module);
  other.date = BRZDate(static_cast<unsigned short>(31), static_cast<unsigned short>(12), 2007);
  // Takes over the other folder's date; a null pointer brings back the clock's day.
  folder.set_date(&other);
  EXPECT_EQ(folder.date.Year(), 2007);
  folder.set_date(nullptr);
  EXPECT_EQ(folder.date.Year(), 2008);
}

TEST(DayLogFolderTest, OffOrBadNamesGiveNoFile) {
  Sandbox box;
  FakeUsersModule module(box);
  day_log_folder folder(&module);
  // A path separator in either part of the name is refused, even where a new file is asked for.
  EXPECT_EQ(folder.open_report_file("../x", ".txt", true), kNoFile);
  EXPECT_EQ(folder.open_report_file("err_", "/y", true), kNoFile);
  // A # in front of the configured folder switches the log off, and so does an empty setting.
  module.day_log_ = "#" + module.day_log_;
  EXPECT_EQ(folder.open_report_file("err_", ".txt", true), kNoFile);
  module.day_log_.clear();
  EXPECT_EQ(folder.open_report_file("err_", ".txt", true), kNoFile);
  // The refused calls did not even create the folder.
  EXPECT_FALSE(std::filesystem::exists(box.path("day_log_root/day_log")));
  day_log_folder none(nullptr);
  EXPECT_EQ(none.open_report_file("err_", ".txt", true), kNoFile);
}

}  // namespace
