// Tests of the failed-search log: one line per search, its fields, and TAB, CR and LF in the name
// and the text kept inside their fields.
#include "users/failed_search_log.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "text/log_file.h"
#include "users/tests/fake_users_module.h"

namespace {

using users_test::FakeUsersModule;
using users_test::ReadFile;
using users_test::Sandbox;

// The reader of the log tells its fields apart by TAB and its entries by CR LF, so the second call
// puts these characters into both the name and the searched text.
TEST(FailedSearchLogTest, EachSearchAppendsOneLineWithItsFieldsKeptApart) {
  Sandbox box;
  FakeUsersModule module(box);
  ASSERT_TRUE(write_failed_search(&module, "alice", "<script>alert(1)</script>"));
  ASSERT_TRUE(write_failed_search(&module, "bob\tsmith", "red\tbrick\r\n[x]\rend\n"));
  uint16_t year = 0, month = 0;
  // The file is named by year and month, so the other parts of the date are not asked for. In
  // March 2024 the path ends in /2024/err_2024-03.txt.
  Brz_GetCurDateAndTime(&year, &month, nullptr, nullptr, nullptr, nullptr);
  char name[64];
  std::snprintf(name, sizeof name, "/day_log/reports/%.4d/err_%.4d-%.2d.txt", year, year, month);
  const std::string text = ReadFile(box.path("day_log_root") + name);
  const std::regex line(R"(\d{4}-\d\d-\d\d\t\[\d\d:\d\d:\d\d\]\t([^\t\r\n]*)\tru\t([^\t\r\n]*)\r\n)");
  std::smatch first;
  ASSERT_TRUE(std::regex_search(text, first, line)) << text;
  EXPECT_EQ(first.position(0), 0);
  EXPECT_EQ(first[1], "alice");
  EXPECT_EQ(first[2], "<script>alert(1)</script>");
  // Matching all of the remaining text, not just searching in it, proves that two calls made two
  // lines and nothing after them.
  const std::string rest = first.suffix();
  std::smatch second;
  ASSERT_TRUE(std::regex_match(rest, second, line)) << rest;
  EXPECT_EQ(second[1], "bob smith");
  // Each TAB, CR and LF becomes one space: CR LF gives two spaces, and the last LF leaves one at
  // the end.
  EXPECT_EQ(second[2], "red brick  [x] end ");
}

TEST(FailedSearchLogTest, NothingIsWrittenWhenTheDayLogIsOff) {
  Sandbox box;
  FakeUsersModule module(box);
  // The fake's day_log_folder still returns true for this text, since it is not empty; the refusal
  // has to come from the text itself.
  module.day_log_ = "#off";
  EXPECT_FALSE(write_failed_search(&module, "alice", "x"));
  EXPECT_TRUE(users_test::TreeOf(box.path("day_log_root")).empty());
}

}  // namespace
