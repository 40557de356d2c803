// Tests of the process clock and its seams.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <ctime>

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
