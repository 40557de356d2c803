/*
 * Checks how the list of companies to export is chosen, limited and walked. A numbered source
 * stands in for the real list: build takes the whole list, the marked entries or a range, applies
 * the limit of the run mode and gives the first company, and next gives the others until -1.
 * Refusals are told apart by the address of the caption in the message. Progress goes to a message
 * object that is current for the whole process, so each test that sets one takes it away again
 * before it ends.
 */
#include "reports/export_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/sys_message.h"

namespace {

// A list of companies 100, 101, ... with every third marked.
class numbered_list : public export_list_source_abs {
 public:
  explicit numbered_list(int32_t count) : count_(count) {}
  int32_t item_count() override { return count_; }
  int32_t company_at(int32_t position) override { return 100 + position; }
  bool marked_at(int32_t position) override { return position % 3 == 0; }

 private:
  int32_t count_;
};

// Keeps every percentage shown.
class recording_progress : public SysMessage {
 public:
  void PROGRESS_BAR_SET_pos(int percentage) override { shown.push_back(percentage); }
  std::vector<int> shown;
};

// Kind 1 is the whole list, 2 the marked entries and 3 the positions between from and to, which
// the other kinds leave at 0.
zeq_exp_setup_diapasone Range(int32_t kind, int32_t from = 0, int32_t to = 0) {
  zeq_exp_setup_diapasone range;
  range.kind = kind;
  range.from = from;
  range.to = to;
  return range;
}

TEST(ExportListTest, LimitsOfTheRunModes) {
  struct Case {
    int32_t mode;
    int64_t count;
    bool allowed;
    bool message;
  };
  // Modes 2 and 3 refuse 1001 companies with the limit caption, while 1000 still pass in mode 2.
  // Modes 1 and 4 refuse even a single company and give no caption, so a caller cannot count on a
  // text with each refusal.
  const Case cases[] = {{1, 1, false, false},   {2, 1000, true, false}, {2, 1001, false, true},
                        {3, 1001, false, true}, {5, 5000000, true, false}, {6, 1, true, false},
                        {4, 1, false, false}};
  for (const Case& c : cases) {
    export_list_message message;
    EXPECT_EQ(ExportAllowed(c.mode, c.count, &message), c.allowed) << c.mode << " " << c.count;
    EXPECT_EQ(message.text == &kExportLimit, c.message) << c.mode << " " << c.count;
  }
}

TEST(ExportListTest, WholeMarkedAndRanges) {
  recording_progress quiet;
  set_current_SysMessage(&quiet);
  numbered_list forty(40);
  export_list list;
  export_list_message message;
  EXPECT_EQ(list.build(&forty, Range(1), 6, &message), 100);
  EXPECT_EQ(list.count(), 40);
  EXPECT_EQ(list.build(&forty, Range(2), 6, &message), 100);
  // The first company came from build itself, so next goes on with the second marked one, at
  // position 3. Positions 0, 3 and so on to 39 make 14.
  EXPECT_EQ(list.next(), 103);
  EXPECT_EQ(list.count(), 14);
  // The end of the range is cut to the list before the limit is applied: 0 to 9999 becomes 40
  // companies, which mode 2 allows.
  EXPECT_EQ(list.build(&forty, Range(3, 0, 9999), 2, &message), 100);
  EXPECT_EQ(list.count(), 40);
  EXPECT_EQ(message.text, nullptr);

  EXPECT_EQ(list.build(&forty, Range(3, 5, 3), 6, &message), -1);
  EXPECT_EQ(message.text, &kExportBadRange);
  // A failed build leaves nothing to walk, not even the companies of the successful build before
  // it.
  EXPECT_EQ(list.next(), -1);
  // The message is emptied so that a caption from the step before cannot satisfy the next check.
  message = {};
  EXPECT_EQ(list.build(&forty, Range(7), 6, &message), -1);
  EXPECT_EQ(message.text, &kExportNoRange);
  EXPECT_FALSE(message.error);
  EXPECT_EQ(list.build(nullptr, Range(1), 6, &message), -1);

  numbered_list big(1001);
  message = {};
  EXPECT_EQ(list.build(&big, Range(1), 2, &message), -1);
  EXPECT_EQ(message.text, &kExportLimit);
  numbered_list thousand(1000);
  EXPECT_EQ(list.build(&thousand, Range(1), 2, &message), 100);
  numbered_list marked(3003);  // 1,001 marked
  message = {};
  EXPECT_EQ(list.build(&marked, Range(2), 3, &message), -1);
  EXPECT_EQ(message.text, &kExportLimit);
  set_current_SysMessage(nullptr);
}

TEST(ExportListTest, ProgressRisesToTheFullBar) {
  recording_progress progress;
  set_current_SysMessage(&progress);
  numbered_list list_of(250);
  export_list list;
  export_list_message message;
  int32_t taken = 0;
  for (int32_t n = list.build(&list_of, Range(1), 6, &message); n >= 0; n = list.next()) ++taken;
  // The object is taken away before the ASSERT below, which may leave the test early and would
  // leave a pointer to a dead local behind.
  set_current_SysMessage(nullptr);
  EXPECT_EQ(taken, 250);
  ASSERT_FALSE(progress.shown.empty());
  EXPECT_EQ(progress.shown.front(), 0);
  EXPECT_EQ(progress.shown.back(), 100);
  // 250 companies give at most 101 updates, 0 to 100: the bar moves when the percentage changes,
  // not with each company, so the values rise strictly.
  EXPECT_LE(progress.shown.size(), 101u);
  for (size_t i = 1; i < progress.shown.size(); ++i) EXPECT_LT(progress.shown[i - 1], progress.shown[i]);
}

}  // namespace
