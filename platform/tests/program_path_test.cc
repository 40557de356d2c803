// Tests of the program path.
#include "platform/program_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

// Asks for the path of the running test program and checks the length, the text, and what a buffer
// without enough room gets.
TEST(ProgramPathTest, NamesThisTestProgram) {
  char path[4096];
  size_t length = GetProgramPath(path, sizeof(path));
  ASSERT_GT(length, 0u);
  EXPECT_EQ(length, strlen(path));
  EXPECT_EQ(path[0], '/');
  std::string name(path);
  EXPECT_EQ(name.substr(name.rfind('/') + 1), "brz_platform_tests");
  struct stat info{};
  EXPECT_EQ(stat(path, &info), 0);
}

TEST(ProgramPathTest, TooSmallBufferGivesNothing) {
  char path[4096];
  size_t length = GetProgramPath(path, sizeof(path));
  ASSERT_GT(length, 0u);
  char small[8] = "xxxxxxx";
  // Never more than the path's own length, so even a path shorter than 8 characters leaves no room
  // for the NUL.
  size_t size = length < sizeof(small) ? length : sizeof(small);
  EXPECT_EQ(GetProgramPath(small, size), 0u);
  EXPECT_STREQ(small, "");
  char exact[4096];
  EXPECT_EQ(GetProgramPath(exact, length + 1), length);  // room for the NUL is enough
  EXPECT_STREQ(exact, path);
  EXPECT_EQ(GetProgramPath(nullptr, 10), 0u);
}
