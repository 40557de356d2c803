// Tests of the process ids and of child programs.
#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Checks process ids against the system's own calls, then starts real programs through
// SpawnProcess and follows them with WaitProcess and StopProcess. A request carries the argument
// list, environment, files and folder; the id it yields is what the later calls take. The children
// are mostly small shell scripts, which report back through temporary files or their exit code.
TEST(ProcessTest, ThisProcessExistsAndAFinishedChildDoesNot) {
  EXPECT_EQ(brz::CurrentProcessId(), static_cast<int32_t>(getpid()));
  EXPECT_TRUE(brz::ProcessExists(brz::CurrentProcessId()));
  const pid_t child = fork();
  // _exit leaves without running the exit handlers and stdio flushing that the child inherited
  // from the test program.
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  int status = 0;
  // The child has to be collected first: until then a finished process stays as a zombie and its
  // id is still taken.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_FALSE(brz::ProcessExists(static_cast<int32_t>(child)));
  EXPECT_FALSE(brz::ProcessExists(0));
  EXPECT_FALSE(brz::ProcessExists(-1));
}

}  // namespace

namespace {

std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "/process_test_" + std::to_string(getpid()) + "_" + name;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SpawnProcessTest, RunsFromAnArgumentListWithFilesAndEnvironment) {
  const std::string input = TempPath("in");
  const std::string output = TempPath("out");
  // The unnamed stream closes at the end of this statement, so the text is in the file before the
  // child starts.
  std::ofstream(input) << "piped text";
  brz::SpawnRequest request;
  // A blank and a quote in one argument stay one argument: no shell reads it.
  request.argv = {"/bin/sh", "-c", "cat; printf ' %s|%s' \"$0\" \"$BRZ_SPAWN_TEST\"", "a b'c"};
  request.environment = {"BRZ_SPAWN_TEST=given"};
  request.input_file = input;
  request.output_file = output;
  request.working_folder = "/";
  std::string error;
  const int32_t pid = brz::SpawnProcess(request, &error);
  ASSERT_GT(pid, 0) << error;
  int32_t code = -1;
  ASSERT_TRUE(brz::WaitProcess(pid, 10000, &code));
  EXPECT_EQ(code, 0);
  // cat gives the input file; printf adds a blank, then $0, which is the argument after the
  // script, a bar and the variable.
  EXPECT_EQ(ReadAll(output), "piped text a b'c|given");
  std::remove(input.c_str());
  std::remove(output.c_str());
}

TEST(SpawnProcessTest, AMissingProgramIsAnErrorNotAChild) {
  brz::SpawnRequest request;
  request.argv = {"/no/such/program"};
  std::string error;
  EXPECT_EQ(brz::SpawnProcess(request, &error), -1);
  EXPECT_NE(error.find("/no/such/program"), std::string::npos) << error;
  request.argv.clear();
  EXPECT_EQ(brz::SpawnProcess(request, nullptr), -1);
}

TEST(SpawnProcessTest, WaitTimesOutAndStopEndsTheChild) {
  brz::SpawnRequest request;
  // The name has no slash, so the program must be found along PATH.
  request.argv = {"sleep", "30"};
  const int32_t pid = brz::SpawnProcess(request, nullptr);
  ASSERT_GT(pid, 0);
  EXPECT_FALSE(brz::WaitProcess(pid, 50, nullptr));
  EXPECT_TRUE(brz::ProcessExists(pid));
  EXPECT_TRUE(brz::StopProcess(pid, 2000));
  EXPECT_FALSE(brz::ProcessExists(pid));
  EXPECT_FALSE(brz::WaitProcess(pid, 0, nullptr));

  // A child that ignores SIGTERM is killed after the grace time.
  request.argv = {"/bin/sh", "-c", "trap '' TERM; while :; do :; done"};
  const int32_t stubborn = brz::SpawnProcess(request, nullptr);
  ASSERT_GT(stubborn, 0);
  brz::WaitProcess(stubborn, 100, nullptr);  // let the shell set its trap
  EXPECT_TRUE(brz::StopProcess(stubborn, 100));
  EXPECT_FALSE(brz::ProcessExists(stubborn));
}

TEST(SpawnProcessTest, StopEndsTheWholeGroupOfAGroupLeader) {
  const std::string pid_file = TempPath("grandchild");
  brz::SpawnRequest request;
  // The shell starts sleep in the background, writes its id to the file named by $0, and stays
  // alive in wait as the group's leader.
  request.argv = {"/bin/sh", "-c", "sleep 30 & echo $! > \"$0\"; wait", pid_file};
  request.own_process_group = true;
  const int32_t pid = brz::SpawnProcess(request, nullptr);
  ASSERT_GT(pid, 0);
  int32_t grandchild = 0;
  // The file may be absent or empty at first, which atoi turns into 0. WaitProcess serves as the
  // pause: 500 rounds of 10 ms, about 5 seconds at most.
  for (int i = 0; i < 500 && grandchild == 0; ++i) {
    brz::WaitProcess(pid, 10, nullptr);
    grandchild = std::atoi(ReadAll(pid_file).c_str());
  }
  ASSERT_GT(grandchild, 0);
  EXPECT_EQ(getpgid(grandchild), pid);
  EXPECT_TRUE(brz::StopProcess(pid, 2000));
  bool gone = false;
  // The grandchild is not this process's to collect, so its id may linger a little after the kill;
  // the loop allows about 2 seconds.
  for (int i = 0; i < 200 && !gone; ++i) {
    gone = !brz::ProcessExists(grandchild);
    if (!gone) usleep(10000);
  }
  EXPECT_TRUE(gone);
  std::remove(pid_file.c_str());
}

TEST(SpawnProcessTest, ExitCodesAndSignalsAreReported) {
  brz::SpawnRequest request;
  request.argv = {"/bin/sh", "-c", "exit 7"};
  int32_t code = 0;
  ASSERT_TRUE(brz::WaitProcess(brz::SpawnProcess(request, nullptr), 10000, &code));
  EXPECT_EQ(code, 7);
  request.argv = {"/bin/sh", "-c", "kill -KILL $$"};
  ASSERT_TRUE(brz::WaitProcess(brz::SpawnProcess(request, nullptr), 10000, &code));
  // Death by a signal is reported as 128 plus its number, as shells do: SIGKILL is 9, so 137.
  EXPECT_EQ(code, 128 + 9);
}

TEST(SpawnProcessTest, SuperUserMatchesTheEffectiveId) { EXPECT_EQ(brz::RunsAsSuperUser(), geteuid() == 0); }

}  // namespace
