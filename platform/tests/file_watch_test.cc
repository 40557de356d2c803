// Tests of the file watch: each change that parts a file from its name is told, writing to the
// file is not, another process's change is told without a system call where the kernel polls the
// queue, and a process made by fork does not read its parent's watch.
#include "platform/file_watch.h"

#include <gtest/gtest.h>
#include <linux/io_uring.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace stdfs = std::filesystem;

class FileWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = stdfs::path(::testing::TempDir()) / ("brz_file_watch_" + std::to_string(getpid()));
    stdfs::remove_all(root_);
    stdfs::create_directories(root_ / "logs");
    std::ofstream(File()) << "first\n";
  }
  void TearDown() override { stdfs::remove_all(root_); }
  std::string File() const { return (root_ / "logs" / "run.log").string(); }

  stdfs::path root_;
};

// The read calls this process has made so far, as the kernel counts them.
long ReadCalls() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long value = -1;
  while (io >> key >> value)
    if (key == "syscr:") return value;
  return -1;
}

// True when this kernel lets a process set up a completion ring.
bool KernelHasRings() {
  io_uring_params params{};
  const long ring = syscall(__NR_io_uring_setup, 1, &params);
  if (ring < 0) return false;
  close(static_cast<int>(ring));
  return true;
}

TEST_F(FileWatchTest, EachChangeThatPartsTheFileFromItsNameIsTold) {
  const struct {
    const char* what;
    std::function<void(const stdfs::path&)> change;
  } cases[] = {
      {"renamed", [](const stdfs::path& r) { stdfs::rename(r / "logs/run.log", r / "logs/run.lo1"); }},
      {"deleted", [](const stdfs::path& r) { stdfs::remove(r / "logs/run.log"); }},
      {"replaced", [](const stdfs::path& r) {
         std::ofstream(r / "logs/other") << "x";
         stdfs::rename(r / "logs/other", r / "logs/run.log");
       }},
      {"folder renamed", [](const stdfs::path& r) { stdfs::rename(r / "logs", r / "logs2"); }},
  };
  for (const auto& c : cases) {
    SetUp();
    brz::fs::FileWatch watch;
    ASSERT_TRUE(watch.Watch(File().c_str())) << c.what;
    EXPECT_FALSE(watch.Changed()) << c.what;
    std::ofstream(File(), std::ios::app) << "more\n";
    EXPECT_FALSE(watch.Changed()) << c.what << ": a write is no change";
    c.change(root_);
    EXPECT_TRUE(watch.Changed()) << c.what;
    EXPECT_TRUE(watch.Changed()) << c.what << ": the answer stays";
    EXPECT_TRUE(watch.Watch(File().c_str()) == stdfs::exists(File())) << c.what;
  }
}

TEST_F(FileWatchTest, AChangeByAnotherProcessIsToldWithoutASystemCall) {
  if (!KernelHasRings()) GTEST_SKIP() << "this kernel refuses completion rings: asking reads the queue";
  ASSERT_GE(ReadCalls(), 0) << "/proc/self/io gives no read count";
  const struct {
    const char* what;
    bool change;
    std::function<void()> act;
  } cases[] = {
      {"written", false, [this] { std::ofstream(File(), std::ios::app) << "child\n"; }},
      {"renamed", true, [this] { stdfs::rename(File(), root_ / "logs/run.lo1"); }},
      {"deleted", true, [this] { stdfs::remove(File()); }},
  };
  for (const auto& c : cases) {
    SetUp();
    brz::fs::FileWatch watch;
    ASSERT_TRUE(watch.Watch(File().c_str())) << c.what;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      c.act();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const long first = ReadCalls();
    const long before = ReadCalls();
    const long overhead = before - first;  // the reads of one count
    bool changed = false;
    for (int i = 0; i < 1000; ++i) changed = watch.Changed();
    EXPECT_EQ(changed, c.change) << c.what;
    EXPECT_LE(ReadCalls() - before, overhead + 2) << c.what << ": 1000 questions read the queue";
  }
}

TEST_F(FileWatchTest, WithoutAWatchEveryAnswerIsChanged) {
  brz::fs::FileWatch watch;
  EXPECT_TRUE(watch.Changed());
  EXPECT_FALSE(watch.Watch((root_ / "missing.log").c_str()));
  EXPECT_TRUE(watch.Changed());
  ASSERT_TRUE(watch.Watch(File().c_str()));
  watch.Stop();
  EXPECT_TRUE(watch.Changed());
}

TEST_F(FileWatchTest, AForkedProcessDoesNotReadItsParentsWatch) {
  brz::fs::FileWatch watch;
  ASSERT_TRUE(watch.Watch(File().c_str()));
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) _exit(watch.Changed() ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The parent's watch still tells its own news.
  EXPECT_FALSE(watch.Changed());
  stdfs::remove(File());
  EXPECT_TRUE(watch.Changed());
}

}  // namespace
