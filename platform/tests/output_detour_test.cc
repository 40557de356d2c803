// Tests of the standard-output detour.
#include "platform/output_detour.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

namespace {

TEST(OutputDetourTest, CatchesStdioAndRawWritesUntilItEnds) {
  brz::OutputDetour detour;
  EXPECT_FALSE(detour.on());
  ASSERT_TRUE(detour.begin());
  EXPECT_TRUE(detour.on());
  EXPECT_FALSE(detour.begin());
  std::printf("\nError: %s", "stray");
  EXPECT_EQ(detour.take(), "\nError: stray");
  ASSERT_EQ(write(1, "raw", 3), 3);
  std::fputs(" and more", stdout);
  EXPECT_EQ(detour.end(), "raw and more");
  EXPECT_FALSE(detour.on());
  EXPECT_EQ(detour.end(), "");
  // Standard output is back: a second detour starts afresh.
  ASSERT_TRUE(detour.begin());
  EXPECT_EQ(detour.end(), "");
}

}  // namespace
