// Tests of letting the standard output streams go: the reader of a process's pipes has their end
// while the process still runs.
#include "platform/output_end.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Everything the pipe gives until its end.
std::string ReadToEnd(int fd) {
  std::string text;
  char buffer[256];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
  return text;
}

// True when every writer has let the pipe go within `wait_ms` (its read gives the end).
bool Ended(int fd, int wait_ms) {
  pollfd look{fd, POLLIN, 0};
  if (poll(&look, 1, wait_ms) != 1 || (look.revents & POLLHUP) == 0) return false;
  char c;
  return read(fd, &c, 1) == 0;
}

TEST(OutputEndTest, TheReaderHasTheAnswersEndWhileTheProcessStillRuns) {
  for (const bool keep_errors : {false, true}) {
    int out[2], err[2], hold[2];
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(err), 0);
    ASSERT_EQ(pipe(hold), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      dup2(out[1], 1);
      dup2(err[1], 2);
      for (int fd : {out[0], out[1], err[0], err[1], hold[1]}) close(fd);
      std::fputs("the answer", stdout);  // held by stdio until the streams go
      const bool gone = brz::LetOutputStreamsGo(keep_errors);
      std::fputs(" and more", stdout);
      std::fflush(stdout);
      char c;
      // The process goes on until the test lets it end.
      const bool held = read(hold[0], &c, 1) == 0;
      _exit(gone && held ? 0 : 1);
    }
    close(out[1]);
    close(err[1]);
    close(hold[0]);
    EXPECT_EQ(ReadToEnd(out[0]), "the answer") << keep_errors;
    // The kept error stream stays open while the process waits; the other is let go meanwhile.
    EXPECT_EQ(Ended(err[0], keep_errors ? 0 : 10000), !keep_errors) << keep_errors;
    int status = -1;
    EXPECT_EQ(waitpid(child, &status, WNOHANG), 0) << "the process had ended already";
    close(hold[1]);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    if (keep_errors) {
      EXPECT_TRUE(Ended(err[0], 10000));
    }
    close(out[0]);
    close(err[0]);
  }
}

// With stdout on a pipe nobody reads yet, a page larger than the pipe's usual room goes in whole,
// without waiting; stdout on a file is left as it is.
TEST(OutputEndTest, ThePipeIsMadeToHoldTheWholeAnswer) {
  const int saved = dup(STDOUT_FILENO);
  ASSERT_GE(saved, 0);
  std::fflush(stdout);
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const size_t page = 300000;
  ASSERT_LT(fcntl(out[1], F_GETPIPE_SZ), static_cast<int>(page));
  dup2(out[1], STDOUT_FILENO);
  const bool held = brz::LetOutputPipeHold(page);
  fcntl(STDOUT_FILENO, F_SETFL, O_WRONLY | O_NONBLOCK);
  const std::string bytes(page, 'x');
  const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
  dup2(saved, STDOUT_FILENO);
  close(out[1]);
  EXPECT_TRUE(held);
  EXPECT_EQ(written, static_cast<ssize_t>(page));
  EXPECT_EQ(ReadToEnd(out[0]).size(), page);
  close(out[0]);

  const char* folder = std::getenv("TEST_TMPDIR");
  std::string name = std::string(folder != nullptr ? folder : "/tmp") + "/output_end_XXXXXX";
  const int file = mkstemp(name.data());
  ASSERT_GE(file, 0);
  dup2(file, STDOUT_FILENO);
  EXPECT_FALSE(brz::LetOutputPipeHold(page));
  dup2(saved, STDOUT_FILENO);
  close(file);
  unlink(name.c_str());
  close(saved);
}

}  // namespace
