// Shared pieces of the company map, reference and container tests: a fresh folder per test with
// the log file inside it, reading files and log lines back, and a company record as text.
#ifndef BRZ_MODEL_TESTS_COMPANY_TEST_SUPPORT_H_
#define BRZ_MODEL_TESTS_COMPANY_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/demo_edition_builder.h"
#include "model/tests/atom_test_env.h"
#include "model/zeq_company.h"
#include "platform/process.h"
#include "platform/sys_message.h"
#include "text/log_file.h"

namespace company_test {

// Builds the demonstration edition a test suite shares into "<test temp folder><name>_<pid>", from
// the sources under BRZ_SOURCE_DIR and the rest of options: the folder, or "" with the error
// (nothing left behind).
inline std::string BuildSuiteDemo(const char* name, demo_edition_options options, demo_edition_summary* summary,
                                  std::string* error) {
  const char* root = std::getenv("BRZ_SOURCE_DIR");
  if (root == nullptr) {
    *error = "BRZ_SOURCE_DIR is not set";
    return "";
  }
  const std::string folder = ::testing::TempDir() + name + "_" + std::to_string(brz::CurrentProcessId());
  std::filesystem::remove_all(folder);
  options.sources = std::string(root) + "/demo";
  options.database = folder;
  if (build_demo_edition(options, summary, error)) return folder;
  std::filesystem::remove_all(folder);
  return "";
}

// Keeps the stop messages; swallows progress lines.
class QuietMessages : public SysMessage {
 public:
  void StopMessage(WindowHandle, const char* text) override { stops.push_back(text); }
  void PROGRESS_BAR_ACTION(const char*) override {}
  void PROGRESS_BAR_PROCESS(const char*) override {}
  void PROGRESS_BAR_SET_pos(int) override {}
  std::vector<std::string> stops;
};

// The whole file, empty when it cannot be read.
inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string test = std::string(info->test_suite_name()) + "_" + info->name();
    std::replace(test.begin(), test.end(), '/', '_');
    dir_ = ::testing::TempDir() + "companymap_" + std::to_string(brz::CurrentProcessId()) + "_" + test;
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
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
  static std::string Bytes(const std::string& path) { return FileBytes(path); }
  static void Write(const std::string& path, const std::string& bytes) { WriteFile(path, bytes); }
  // True when some line of the log ends with the text.
  bool Logged(const std::string& text) const {
    std::ifstream in(Path("run.log"), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0)
        return true;
    }
    return false;
  }

  // The lines of the log that hold the text.
  int LogCount(const std::string& text) const {
    std::ifstream in(Path("run.log"), std::ios::binary);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }

  std::string dir_;
  QuietMessages quiet_;
};

// The lines written to the log file while f runs, without their time stamps, one a line.
template <typename F>
std::string LogLinesWhile(const std::string& log, F f) {
  const std::string before = FileBytes(log);
  f();
  const std::string lines = FileBytes(log).substr(before.size());
  std::string out;
  size_t at = 0;
  while (at < lines.size()) {
    const size_t end = lines.find("\r\n", at);
    const std::string line = lines.substr(at, end == std::string::npos ? std::string::npos : end - at);
    const size_t dash = line.find(") - ");
    out += (dash == std::string::npos ? line : line.substr(dash + 4)) + "\n";
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return out;
}

// The company record as written back in the text form (every field in every language), and its
// sign.
inline std::string RecordText(zeq_company* record) {
  StringOut out;
  EXPECT_GE(record->write_record(&out, nullptr, true), 0);
  const _cmp_FullSign_stru& s = *record->Sign;
  return out.bytes + "|" + std::string(s.Country, sizeof s.Country) + std::string(s.SrcBase, sizeof s.SrcBase) +
         std::to_string(s.ID) + std::string(s.InitialBase, sizeof s.InitialBase) + std::to_string(s.InitialID);
}

}  // namespace company_test

#endif  // BRZ_MODEL_TESTS_COMPANY_TEST_SUPPORT_H_
