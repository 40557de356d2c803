// Tests of the process clock and its seams.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <vector>

TEST(ClockTest, SystemTimeIsUtcNow) {
  time_t before = time(nullptr);
  SystemTime now{};
  GetSystemTime(&now);
  time_t after = time(nullptr);
  tm parts{};
  parts.tm_year = now.year - 1900;
  parts.tm_mon = now.month - 1;
  parts.tm_mday = now.day;
  parts.tm_hour = now.hour;
  parts.tm_min = now.minute;
  parts.tm_sec = now.second;
  time_t stamp = timegm(&parts);
  // time() reads the kernel's coarse clock, which may still show the second before the one the
  // precise clock has just begun.
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, after + 1);
  EXPECT_EQ(now.day_of_week, parts.tm_wday);  // timegm normalised the fields it was given
  EXPECT_LT(now.milliseconds, 1000);
}

// The date of a count of seconds is the one the C library gives for UTC: at the turns of days,
// months and years, around leap days (2000 is a leap year, 1900 and 2100 are not), before 1970
// and far after it, and at every day of a stretch of years.
TEST(ClockTest, SecondsBecomeTheDateTheLibraryGivesForUtc) {
  std::vector<int64_t> stamps = {0,          -1,          86399,       86400,       951782400,   951868799,
                                 951868800,  978307199,   1709164800,  1740787199,  4107542400,  4107628800,
                                 -2203891200, -2208988801, 253402300799, 1798243199, 1798243200, 2147483647};
  for (int64_t day = -800; day < 60000; day += 7) stamps.push_back(day * 86400 + (day % 86400 + 86400) % 86400);
  for (const int64_t stamp : stamps) {
    const time_t seconds = static_cast<time_t>(stamp);
    tm parts{};
    ASSERT_NE(gmtime_r(&seconds, &parts), nullptr) << stamp;
    SystemTime got{};
    SystemTimeOfSeconds(stamp, 123, &got);
    EXPECT_EQ(got.year, parts.tm_year + 1900) << stamp;
    EXPECT_EQ(got.month, parts.tm_mon + 1) << stamp;
    EXPECT_EQ(got.day, parts.tm_mday) << stamp;
    EXPECT_EQ(got.day_of_week, parts.tm_wday) << stamp;
    EXPECT_EQ(got.hour, parts.tm_hour) << stamp;
    EXPECT_EQ(got.minute, parts.tm_min) << stamp;
    EXPECT_EQ(got.second, parts.tm_sec) << stamp;
    EXPECT_EQ(got.milliseconds, 123) << stamp;
  }
}

TEST(ClockTest, TickCountDoesNotGoBack) {
  uint32_t first = GetTickCount();
  uint32_t second = GetTickCount();
  EXPECT_GE(static_cast<int32_t>(second - first), 0);  // wrap-aware: later or equal
}

TEST(ClockTest, FixedValuesReplaceTheClockUntilCleared) {
  SystemTime fixed{2001, 2, 6, 3, 4, 5, 6, 7};
  uint32_t ticks = 0xFFFFFFFFu;
  SetFixedSystemTime(&fixed);
  SetFixedTickCount(&ticks);
  fixed.year = 1999;  // the seam keeps its own copy
  SystemTime got{};
  GetSystemTime(&got);
  EXPECT_EQ(got.year, 2001);
  EXPECT_EQ(got.month, 2);
  EXPECT_EQ(got.day, 3);
  EXPECT_EQ(got.second, 6);
  EXPECT_EQ(GetTickCount(), 0xFFFFFFFFu);
  SetFixedSystemTime(nullptr);
  SetFixedTickCount(nullptr);
  GetSystemTime(&got);
  EXPECT_GE(got.year, 2024);
}
