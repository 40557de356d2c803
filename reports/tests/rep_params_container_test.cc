// The settings file with its working copy: values carried into the copy, commit of what was set
// (and nothing when nothing changed), cancel, numbers in the "C" form, and a save that fails or
// that a full disc refuses.
#include "reports/rep_params_container.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/write_failures.h"
#include "reports/tests/report_test_support.h"

namespace report_test {
namespace {

class ContainerTest : public ReportTest {
 protected:
  // The names in the test's folder but the log's and the block pool's working pages.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      const std::string name = entry.path().filename();
      if (name != "run.log" && name.rfind("bx", 0) != 0) names.insert(name);
    }
    return names;
  }
};

TEST_F(ContainerTest, OnlyValuesSetReachTheFileOnCommitNotDefaultsRead) {
  rep_params_container container(blocks_.get(), folder_.c_str());
  ASSERT_TRUE(container.open("reporter.ini"));
  char value[64];
  EXPECT_EQ(container.get_text("what_print", value, sizeof(value), "-1"), 2);
  EXPECT_STREQ(value, "-1");
  EXPECT_EQ(container.get_long("what_print", 7), -1);  // carried: the same value again
  container.set_float("labl_wdt", 12.0f);
  container.set_long("labl_cols", -3);
  EXPECT_TRUE(container.close(true));
  EXPECT_EQ(ReadFile("reporter.ini"), "[rpdata]\r\nlabl_wdt=12.00\r\nlabl_cols=-3\r\n\r\n");
  EXPECT_FALSE(brz::fs::ExistsExact(Path("TMP_reporter.ini").c_str()));
  ASSERT_TRUE(container.open("reporter.ini"));
  EXPECT_FLOAT_EQ(container.get_float("labl_wdt", 0), 12.0f);
  EXPECT_EQ(container.get_long("labl_cols", 0), -3);
  EXPECT_EQ(container.get_long("missing", 7), 7);
}

// A commit that has nothing new to write leaves the file as it stands (its comments and line
// ends too) and makes no file that was not there.
TEST_F(ContainerTest, ACommitWithNothingChangedWritesNoByte) {
  const std::string bytes = "; kept\n[rpdata]\nlabl_cols=2\nfont=\n";
  WriteFile("a.lbl", bytes);
  rep_params_container container(blocks_.get(), folder_.c_str());
  ASSERT_TRUE(container.open("a.lbl"));
  EXPECT_EQ(container.get_long("labl_cols", 5), 2);
  container.get_float("labl_wdt", 80);
  container.set_long("labl_cols", 2);
  container.set_text("font", "");
  EXPECT_TRUE(container.close(true));
  EXPECT_EQ(ReadFile("a.lbl"), bytes);
  ASSERT_TRUE(container.open("b.lbl"));
  container.get_string("font", 31, "Arial");
  EXPECT_TRUE(container.close(true));
  EXPECT_FALSE(brz::fs::ExistsExact(Path("b.lbl").c_str()));
}

TEST_F(ContainerTest, CloseWithoutCommitLeavesTheFileAsItWas) {
  WriteFile("a.lbl", "[rpdata]\r\nlabl_cols=2\r\n\r\n");
  rep_params_container container(blocks_.get(), folder_.c_str());
  ASSERT_TRUE(container.open("a.lbl"));
  EXPECT_EQ(container.get_long("labl_cols", 5), 2);
  container.set_text("labl_cols", "4");
  EXPECT_EQ(container.get_long("labl_cols", 5), 4);
  container.get_float("labl_wdt", 80);
  container.close(false);
  EXPECT_EQ(ReadFile("a.lbl"), "[rpdata]\r\nlabl_cols=2\r\n\r\n");
}

TEST_F(ContainerTest, NumbersAreReadAsDecimalsWhateverFollows) {
  double value = 0;
  EXPECT_TRUE(parse_number(" 20.0", &value));
  EXPECT_EQ(value, 20.0);
  EXPECT_TRUE(parse_number("12,50", &value));
  EXPECT_EQ(value, 12.0);
  EXPECT_FALSE(parse_number("abc", &value));
  EXPECT_EQ(format_float(12.345f), "12.35");
  EXPECT_EQ(format_float(-1.5f), "-1.50");
  EXPECT_EQ(format_long(-2147483647 - 1), "-2147483648");
}

// Under a locale whose decimal separator is ",", the files still hold and read "12.50".
TEST_F(ContainerTest, NumbersIgnoreTheProcessLocale) {
  brz::SpawnRequest request;
  request.argv = {"localedef", "-i", "de_DE", "-f", "UTF-8", Path("de_DE.UTF-8")};
  request.output_file = Path("localedef.out");
  request.error_file = Path("localedef.err");
  std::string error;
  int32_t pid = brz::SpawnProcess(request, &error);
  if (pid > 0) brz::WaitProcess(pid, 60000, nullptr);
  if (!std::filesystem::exists(Path("de_DE.UTF-8"))) {
    GTEST_SKIP() << "no German locale could be made with localedef: " << error;
  }
  setenv("LOCPATH", folder_.c_str(), 1);
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
  char printed[16];
  std::snprintf(printed, sizeof(printed), "%.2f", 12.5);
  rep_params_container container(blocks_.get(), folder_.c_str());
  ASSERT_TRUE(container.open("c.lbl"));
  container.set_float("labl_wdt", 12.5f);
  std::string written = container.get_string("labl_wdt", 31, "");
  float read = container.get_float("labl_wdt", 0);
  std::setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
  EXPECT_STREQ(printed, "12,50");
  EXPECT_EQ(written, "12.50");
  EXPECT_FLOAT_EQ(read, 12.5f);
}

int refuse_rename(const char*, const char*) { return -1; }

TEST_F(ContainerTest, AFailedSaveKeepsTheOldFileAndIsReported) {
  WriteFile("b.env", "[rpdata]\r\nlang=ru\r\n\r\n");
  rep_params_container container(blocks_.get(), folder_.c_str());
  ASSERT_TRUE(container.open("b.env"));
  container.set_text("lang", "en");
  brz::fs::SysCalls saved = brz::fs::Calls();
  brz::fs::Calls().rename = refuse_rename;
  bool committed = container.close(true);
  brz::fs::Calls() = saved;
  EXPECT_FALSE(committed);
  EXPECT_EQ(ReadFile("b.env"), "[rpdata]\r\nlang=ru\r\n\r\n");
  EXPECT_NE(Log().find("cannot save"), std::string::npos);
}

// A full disc takes none of the new file's bytes: the commit fails, the old settings stay as
// they were with no working file left beside them, and the refusal is noted for the page that
// answers the user.
TEST_F(ContainerTest, AFullDiscKeepsTheOldSettingsAndNotesTheRefusal) {
  const std::string old_bytes = "[rpdata]\r\nwhat_print=1005\r\n\r\n";
  WriteFile("reporter.ini", old_bytes);
  const std::set<std::string> before = Names();
  rep_params_container container(blocks_.get(), folder_.c_str());
  ASSERT_TRUE(container.open("reporter.ini"));
  container.set_long("what_print", 1006);
  container.set_text("dst_file", "/tmp/export.txt");
  brz::fs::TakeWriteFailure(nullptr);
  brz::fs::SysCalls saved = brz::fs::Calls();
  brz::fs::Calls().write = [](int, const void*, size_t) -> int64_t {
    errno = ENOSPC;
    return -1;
  };
  const bool committed = container.close(true);
  brz::fs::Calls() = saved;
  brz::fs::WriteFailure failure;
  ASSERT_TRUE(brz::fs::TakeWriteFailure(&failure));
  EXPECT_EQ(failure.refusal, brz::fs::WriteRefusal::kNoSpace);
  EXPECT_FALSE(committed);
  EXPECT_EQ(ReadFile("reporter.ini"), old_bytes);
  EXPECT_EQ(Names(), before);
}

}  // namespace
}  // namespace report_test
