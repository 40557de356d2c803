// The service harness of the tests that use real components (web server, mail server, printer
// server, X server, browser): a fresh folder of the test's own, a free loopback port, a program
// started from an argument list with its process id kept (leading a process group of its own, so
// that its workers go with it), a bounded wait until it answers, and a stop by that id. A service that does not start is a test failure with a message that says why
// (the command, its exit code and the end of its error output).
#ifndef BRZ_TOOLS_TESTS_SERVICE_HARNESS_H_
#define BRZ_TOOLS_TESTS_SERVICE_HARNESS_H_

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>

#include "platform/loopback_port.h"
#include "platform/process.h"

namespace brz_test {

namespace stdfs = std::filesystem;

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The command line of a request, for messages.
inline std::string CommandText(const brz::SpawnRequest& request) {
  std::string text;
  for (const std::string& a : request.argv) text += (text.empty() ? "" : " ") + a;
  return text;
}

// The last lines of a file, for messages.
inline std::string FileTail(const std::string& path, size_t bytes = 2000) {
  if (path.empty()) return "";
  const std::string text = ReadFile(path);
  return text.size() > bytes ? "..." + text.substr(text.size() - bytes) : text;
}

// A folder of one test: "<temp>/brz_<name>_<pid>", made empty. It is removed at the end when the
// test passed and kept (for a look at its logs) when it failed or BRZ_KEEP_TEST_FOLDERS is set.
class TestFolder {
 public:
  explicit TestFolder(const std::string& name)
      : path_((stdfs::path(::testing::TempDir()) / ("brz_" + name + "_" + std::to_string(brz::CurrentProcessId())))
                  .string()) {
    stdfs::remove_all(path_);
    stdfs::create_directories(path_);
  }
  ~TestFolder() {
    if (!::testing::Test::HasFailure() && std::getenv("BRZ_KEEP_TEST_FOLDERS") == nullptr) {
      std::error_code ignored;
      stdfs::remove_all(path_, ignored);
    }
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A free port on 127.0.0.1 (the test fails when there is none).
inline int32_t FreePort() {
  const int32_t port = brz::FreeLoopbackPort();
  EXPECT_GT(port, 0) << "no free loopback port";
  return port;
}

// Runs a program to its end, at most timeout_ms; a program that does not end in time is stopped.
inline ::testing::AssertionResult RunProgram(const brz::SpawnRequest& request, int32_t timeout_ms,
                                             int32_t* exit_code) {
  std::string error;
  const int32_t pid = brz::SpawnProcess(request, &error);
  if (pid < 1) return ::testing::AssertionFailure() << CommandText(request) << ": " << error;
  int32_t code = -1;
  if (!brz::WaitProcess(pid, timeout_ms, &code)) {
    brz::StopProcess(pid, 1000);
    return ::testing::AssertionFailure() << CommandText(request) << ": did not end within " << timeout_ms
                                         << " ms\n" << FileTail(request.error_file);
  }
  if (exit_code != nullptr) *exit_code = code;
  return ::testing::AssertionSuccess();
}

// One long-running program of a test.
class Service {
 public:
  explicit Service(std::string name) : name_(std::move(name)) {}
  ~Service() { Stop(); }
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // Starts the program and waits until ready() holds, at most timeout_ms. A program that cannot be
  // started, ends before it is ready or is not ready in time is stopped, and the result says why.
  ::testing::AssertionResult Start(brz::SpawnRequest request, const std::function<bool()>& ready,
                                   int32_t timeout_ms = 20000) {
    Stop();
    request.own_process_group = true;  // its workers stop with it
    std::string error;
    pid_ = brz::SpawnProcess(request, &error);
    if (pid_ < 1) {
      pid_ = -1;
      return ::testing::AssertionFailure() << name_ << " did not start: " << CommandText(request) << ": " << error;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      if (ready()) return ::testing::AssertionSuccess();
      int32_t code = -1;
      if (brz::WaitProcess(pid_, 0, &code)) {
        pid_ = -1;
        return ::testing::AssertionFailure() << name_ << " ended with code " << code << " before it answered: "
                                             << CommandText(request) << "\n" << FileTail(request.error_file);
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        Stop();
        return ::testing::AssertionFailure() << name_ << " did not answer within " << timeout_ms
                                             << " ms: " << CommandText(request) << "\n"
                                             << FileTail(request.error_file);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // Starts the program and waits until 127.0.0.1:port accepts connections.
  ::testing::AssertionResult StartOnPort(const brz::SpawnRequest& request, int32_t port,
                                         int32_t timeout_ms = 20000) {
    return Start(request, [port] { return brz::LoopbackPortAnswers(port); }, timeout_ms);
  }
  // Starts the program and waits until the file (a socket, a pid file) exists.
  ::testing::AssertionResult StartOnFile(const brz::SpawnRequest& request, const std::string& path,
                                         int32_t timeout_ms = 20000) {
    return Start(request, [path] { return stdfs::exists(path); }, timeout_ms);
  }

  // Stops the program by its process id (SIGTERM, then SIGKILL after grace_ms).
  void Stop(int32_t grace_ms = 5000) {
    if (pid_ > 0) brz::StopProcess(pid_, grace_ms);
    pid_ = -1;
  }
  int32_t pid() const { return pid_; }
  // True while the program runs (an ended one is reaped and forgotten).
  bool running() {
    if (pid_ > 0 && brz::WaitProcess(pid_, 0, nullptr)) pid_ = -1;
    return pid_ > 0;
  }

 private:
  std::string name_;
  int32_t pid_ = -1;
};

}  // namespace brz_test

#endif  // BRZ_TOOLS_TESTS_SERVICE_HARNESS_H_
