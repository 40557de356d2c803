// Every set-up dialog through the reporter's launchers and the fake window: opened and answered
// with OK at once, or with Cancel, it leaves every file of the working folder byte for byte as it
// was, in a folder that printed and exported before and in a fresh one.
#include "reports/setup_dialog_runner.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "reports/brz9_printer.h"
#include "reports/setup_range_dialog.h"
#include "reports/tests/report_test_support.h"
#include "reports/tests/setup_test_window.h"

namespace report_test {
namespace {

// One way of opening a set-up dialog as the user does: the templates it may open (the first one,
// then the nested ones), the launch, and what the user does in the first one before answering.
struct opened_dialog {
  const char* name;
  std::vector<const char*> templates;
  std::function<void(brz9_reporter_abs*, report_mission*)> launch;
  std::function<void(fake_dialog_window&)> first = nullptr;
};

void with_layout(report_mission* job, const char* file) { job->select_layout(file); }

const std::vector<opened_dialog>& opened_dialogs() {
  static const std::vector<opened_dialog> dialogs = {
      {"PrintManage", {"print_manage", "proc_diapasone"},
       [](brz9_reporter_abs* r, report_mission* job) { r->setup_print(nullptr, job); }},
      // "настроить": the layout dialog of the kind shown (envelopes, or a fresh folder's form).
      {"PrintManageAndItsLayoutDialog", {"print_manage", "envelop", "form", "proc_diapasone"},
       [](brz9_reporter_abs* r, report_mission* job) { r->setup_print(nullptr, job); },
       [](fake_dialog_window& w) { w.click(1008); }},
      {"Envelope", {"envelop"},
       [](brz9_reporter_abs* r, report_mission* job) {
         with_layout(job, "default_ru.env");
         r->dlg_envelop(nullptr);
       }},
      {"Labels", {"labels"},
       [](brz9_reporter_abs* r, report_mission* job) {
         with_layout(job, "default_ru.lbl");
         r->dlg_labels(nullptr);
       }},
      {"AddressList", {"address"},
       [](brz9_reporter_abs* r, report_mission* job) {
         with_layout(job, "default_ru.adr");
         r->dlg_address(nullptr);
       }},
      {"Form", {"form"},
       [](brz9_reporter_abs* r, report_mission* job) {
         with_layout(job, "default_ru.frm");
         r->dlg_form(nullptr);
       }},
      {"RangeForPrint", {"proc_diapasone"},
       [](brz9_reporter_abs* r, report_mission*) { r->dlg_proc_diapasone(nullptr, kRangePrint); }},
      {"RangeForExport", {"proc_diapasone"},
       [](brz9_reporter_abs* r, report_mission*) { r->dlg_proc_diapasone(nullptr, kRangeExport); }},
      {"ReportName", {"report_name"},
       [](brz9_reporter_abs* r, report_mission*) {
         uint8_t language = 0;
         std::string name;
         r->dlg_report_name(nullptr, &language, &name);
       }},
      {"Export", {"export", "proc_diapasone"},
       [](brz9_reporter_abs* r, report_mission* job) { r->setup_export(nullptr, job); }},
  };
  return dialogs;
}

enum class folder_state { used, fresh };

struct untouched_case {
  const opened_dialog* dialog;
  folder_state folder;
  int32_t answer;  // kOkId or kCancelId
};

std::string case_name(const ::testing::TestParamInfo<untouched_case>& info) {
  return std::string(info.param.dialog->name) +
         (info.param.folder == folder_state::used ? "InAUsedFolder" : "InAFreshFolder") +
         (info.param.answer == kOkId ? "Ok" : "Cancel");
}

std::vector<untouched_case> untouched_cases() {
  std::vector<untouched_case> cases;
  for (const opened_dialog& dialog : opened_dialogs()) {
    for (folder_state folder : {folder_state::used, folder_state::fresh}) {
      for (int32_t answer : {kOkId, kCancelId}) cases.push_back({&dialog, folder, answer});
    }
  }
  return cases;
}

class UntouchedFilesTest : public DialogRunTest,
                           public ::testing::WithParamInterface<untouched_case> {
 protected:
  // The working folder of a user who chose envelopes, printed, and exported every field to a file
  // before: each choice made in the dialogs and committed by them.
  void UseTheFolder() {
    host_.add("print_manage", [](fake_dialog_window& w) {
      w.at(kPrintForms).checked = false;
      w.pick(kPrintEnvelopes);
      w.click(kOkId);
    });
    host_.add("proc_diapasone", [](fake_dialog_window& w) { w.click(kOkId); });
    ASSERT_TRUE(reporter_->setup_print(nullptr, job_.get()));
    scripted_file_chooser files;
    files.paths = {Path("export.txt")};
    host_.add("export", [](fake_dialog_window& w) {
      w.tab(1);
      w.click(kAllRightId);
      w.click(kOkId);
    });
    host_.add("proc_diapasone", [](fake_dialog_window& w) { w.click(kOkId); });
    ASSERT_TRUE(reporter_->setup_export(nullptr, job_.get()));
    reporter_->set_job(job_.get());
    job_->close();
    job_->open_settings();
    ASSERT_NE(ReadFile("reporter.ini").find("dst_file="), std::string::npos);
  }
};

TEST_P(UntouchedFilesTest, OpenedAndAnsweredAtOnceTheDialogChangesNoFile) {
  const untouched_case& c = GetParam();
  if (c.folder == folder_state::used) UseTheFolder();
  ASSERT_FALSE(HasFatalFailure());
  std::map<std::string, std::string> before = Files();
  size_t opened_before = host_.opened.size();
  message_box_catcher boxes;
  int32_t answer = c.answer;
  for (const char* name : c.dialog->templates) {
    std::function<void(fake_dialog_window&)> first =
        name == c.dialog->templates.front() ? c.dialog->first : nullptr;
    host_.add(name, [answer, first](fake_dialog_window& w) {
      if (first) first(w);
      w.click(answer);
    });
  }
  c.dialog->launch(reporter_.get(), job_.get());
  reporter_->set_job(job_.get());
  job_->close();
  std::map<std::string, std::string> after = Files();
  if (c.folder == folder_state::fresh && c.answer == kOkId) {
    // A first print stores the kind and range it was run with: the run reads them from the file.
    before.erase("reporter.ini");
    after.erase("reporter.ini");
  }
  for (const auto& [name, bytes] : before) {
    auto found = after.find(name);
    ASSERT_NE(found, after.end()) << name << " is gone";
    EXPECT_EQ(found->second, bytes) << name << " changed";
  }
  for (const auto& [name, bytes] : after) {
    EXPECT_TRUE(before.count(name) != 0) << name << " was made";
  }
  ASSERT_GT(host_.opened.size(), opened_before);
  EXPECT_EQ(host_.opened[opened_before], c.dialog->templates.front());
}

INSTANTIATE_TEST_SUITE_P(EverySetUpDialog, UntouchedFilesTest, ::testing::ValuesIn(untouched_cases()),
                         case_name);

}  // namespace
}  // namespace report_test
