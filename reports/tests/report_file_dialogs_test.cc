/*
 * Checks how a filter text is split into pairs, and what the open and save dialogs do with a
 * chooser's answer. Both dialogs pass a request to the one chooser set through
 * SetReportFileChooser and copy its path into the caller's buffer. A scripted chooser keeps the
 * last request and returns a prepared path, so both directions can be checked without a window.
 */
#include "reports/report_file_dialogs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An empty answer stands for a cancelled dialog.
class scripted_chooser : public report_file_chooser_abs {
 public:
  bool choose(const report_file_request& request, std::string* path) override {
    last = request;
    *path = answer;
    return !answer.empty();
  }
  report_file_request last;
  std::string answer;
};

TEST(ReportFileDialogsTest, FilterPairs) {
  auto one = ParseReportFileFilter("*.txt|*.txt");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].description, "*.txt");
  EXPECT_EQ(one[0].pattern, "*.txt");
  // The bars at the end close the text and add no third pair.
  auto two = ParseReportFileFilter("Layouts|*.lbl|All files|*||");
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[1].pattern, "*");
  EXPECT_TRUE(ParseReportFileFilter("").empty());
  EXPECT_TRUE(ParseReportFileFilter(nullptr).empty());
}

TEST(ReportFileDialogsTest, ChosenPathTitleAndRefusals) {
  char path[64] = "old";
  char title[kReportFileTitleSize] = "old";
  // No chooser has been set by this test yet: the dialog refuses and clears the old path.
  EXPECT_FALSE(ReportSaveFileDialog(nullptr, "*.txt|*.txt", "name", path, sizeof path, title));
  EXPECT_STREQ(path, "");

  scripted_chooser chooser;
  report_file_chooser_abs* before = SetReportFileChooser(&chooser);
  chooser.answer = "/home/u/exports/a_rather_long_file_name.txt";
  ASSERT_TRUE(ReportSaveFileDialog(nullptr, "*.txt|*.txt", "name", path, sizeof path, title));
  EXPECT_TRUE(chooser.last.save);
  EXPECT_EQ(chooser.last.title, "name");
  EXPECT_STREQ(path, "/home/u/exports/a_rather_long_file_name.txt");
  // The title is the file name without its folder, cut to 15 characters to fit its buffer.
  EXPECT_STREQ(title, "a_rather_long_f");

  ASSERT_TRUE(ReportOpenFileDialog(nullptr, "*.lbl|*.lbl", "open", path, sizeof path, nullptr, "/srv"));
  EXPECT_FALSE(chooser.last.save);
  EXPECT_EQ(chooser.last.initial_folder, "/srv");

  // These 101 characters do not fit the 64 bytes of path; the choice is refused and the path
  // cleared, not cut short.
  chooser.answer = "/" + std::string(100, 'x');
  EXPECT_FALSE(ReportOpenFileDialog(nullptr, "", "open", path, sizeof path, title, nullptr));
  EXPECT_STREQ(path, "");
  chooser.answer.clear();
  EXPECT_FALSE(ReportSaveFileDialog(nullptr, "", "save", path, sizeof path, title));
  SetReportFileChooser(before);
}

}  // namespace
