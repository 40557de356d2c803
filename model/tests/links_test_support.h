// Shared pieces of the link table, range guide and guide file tests: a fresh folder per test with
// progress lines swallowed, and reading and writing whole files.
#ifndef BRZ_MODEL_TESTS_LINKS_TEST_SUPPORT_H_
#define BRZ_MODEL_TESTS_LINKS_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/process.h"
#include "platform/sys_message.h"

namespace links_test {

// Gives a test a folder of its own and a message sink whose overrides do nothing, so code under
// test can report progress without output. SetUp names the folder after the process id and the
// test, clears leftovers and installs the sink; TearDown detaches the sink and deletes the folder.
// A derived fixture that overrides either one has to call it.
class QuietMessages : public SysMessage {
 public:
  void StopMessage(WindowHandle, const char*) override {}
  void PROGRESS_BAR_ACTION(const char*) override {}
  void PROGRESS_BAR_PROCESS(const char*) override {}
  void PROGRESS_BAR_SET_pos(int) override {}
};

class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string test = std::string(info->test_suite_name()) + "_" + info->name();
    // Parameterized tests carry '/' in their names, which would turn one folder name into nested
    // folders.
    std::replace(test.begin(), test.end(), '/', '_');
    dir_ = ::testing::TempDir() + "links_" + std::to_string(brz::CurrentProcessId()) + "_" + test;
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    set_current_SysMessage(&quiet_);
  }
  void TearDown() override {
    // The sink is a member of this fixture, so the global pointer must not outlive it.
    set_current_SysMessage(nullptr);
    std::filesystem::remove_all(dir_);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  std::string dir_;
  QuietMessages quiet_;
};

}  // namespace links_test

#endif  // BRZ_MODEL_TESTS_LINKS_TEST_SUPPORT_H_
