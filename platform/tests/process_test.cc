// Tests of the process ids.
#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(ProcessTest, ThisProcessExistsAndAFinishedChildDoesNot) {
  EXPECT_EQ(brz::CurrentProcessId(), static_cast<int32_t>(getpid()));
  EXPECT_TRUE(brz::ProcessExists(brz::CurrentProcessId()));
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_FALSE(brz::ProcessExists(static_cast<int32_t>(child)));
  EXPECT_FALSE(brz::ProcessExists(0));
  EXPECT_FALSE(brz::ProcessExists(-1));
}

}  // namespace
