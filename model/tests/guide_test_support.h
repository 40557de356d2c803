// Shared pieces of the geography and maker's classification tests: a fresh folder per test (with
// the log inside it), quiet messages, UTF-8 texts turned into their code page, and file bytes.
#ifndef BRZ_MODEL_TESTS_GUIDE_TEST_SUPPORT_H_
#define BRZ_MODEL_TESTS_GUIDE_TEST_SUPPORT_H_

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sys_message.h"
#include "text/code_page_converter.h"
#include "text/log_file.h"

namespace guide_test {

// Keeps the stop messages; swallows progress lines.
class QuietMessages : public SysMessage {
 public:
  void StopMessage(WindowHandle, const char* text) override { stops.push_back(text); }
  void PROGRESS_BAR_ACTION(const char*) override {}
  void PROGRESS_BAR_PROCESS(const char*) override {}
  void PROGRESS_BAR_SET_pos(int) override {}
  std::vector<std::string> stops;
};

// The single-byte form of a UTF-8 text in a language's code page.
inline std::string cp(const std::string& utf8, uint8_t language) {
  static LangManager converter;
  std::string out(utf8.size() + 1, '\0');
  converter.from_utf8(out.data(), static_cast<int32_t>(out.size()), utf8.c_str(), language);
  out.resize(out.find('\0'));
  return out;
}

inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A test with a fresh folder (and the log file in it), removed afterwards.
class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    dir_ = ::testing::TempDir() + "brz_guides_" + std::to_string(getpid()) + "_" +
           std::to_string(counter++);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ + "/work");
    set_current_SysMessage(&quiet_);
    Brz_SetLogFile(Path("run.log").c_str());
    Brz_SetLogFileON(1);
  }
  void TearDown() override {
    Brz_SetLogFile(nullptr);
    set_current_SysMessage(nullptr);
    std::filesystem::remove_all(dir_);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string Work() const { return dir_ + "/work"; }
  std::string Log() const { return FileBytes(Path("run.log")); }

  std::string dir_;
  QuietMessages quiet_;
};

}  // namespace guide_test

#endif  // BRZ_MODEL_TESTS_GUIDE_TEST_SUPPORT_H_
