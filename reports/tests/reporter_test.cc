// The report runs and launchers: failures shown as failures, the copy to the destination, a
// missing printer, the launchers' commits, new layouts and the marked items.
#include "reports/reporter.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/file_system.h"
#include "reports/brz9_printer.h"
#include "reports/tests/report_test_support.h"

namespace report_test {
namespace {

// Runs exports, prints and launchers on a reporter holding three demo companies, with progress
// texts and dialogs replaced by recording fakes. SetUp opens the job's settings first, because the
// tests write their choices straight into them before a run reads them. A test then judges the
// outcome by the returned flag, the last progress text, the log, and the files left in the working
// and document folders. The last suite needs none of this and checks the marked-item list alone.
class ReporterTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    reporter_ = MakeReporter(demo_companies(3));
    reporter_->set_progress(&progress_);
    reporter_->set_dialog_runner(&dialogs_);
    job_ = std::make_unique<report_mission>(blocks_.get(), folder_.c_str());
    job_->open_settings();
  }
  // An empty list gives "", so a run that showed nothing fails the text check instead of calling
  // back() on an empty vector.
  std::string LastText() const { return progress_.texts.empty() ? "" : utf8(progress_.texts.back()); }
  bool Contains(const std::string& text, const std::string& part) const {
    return text.find(part) != std::string::npos;
  }

  std::unique_ptr<test_reporter> reporter_;
  std::unique_ptr<report_mission> job_;
  kept_progress progress_;
  scripted_dialogs dialogs_;
};

TEST_F(ReporterTest, ExportCopiesToTheDestinationBesideAndRenamed) {
  // The destination lies in the working folder itself, so the folder listing below also sees any
  // file made beside it.
  job_->settings().set_text("dst_file", Path("out.txt").c_str());
  // The two chosen fields are columns 0 and 3 of a company row, which is why the expected text
  // pairs companies[i][0] with companies[i][3].
  job_->settings().set_text("export_setup", print_export_settings("nm|pscod").c_str());
  ASSERT_TRUE(reporter_->run_export(nullptr, job_.get()));
  EXPECT_EQ(ReadFile("out.txt"), std::string(reporter_->companies[0][0] + "\t" +
                                             reporter_->companies[0][3] + "\r\n" +
                                             reporter_->companies[1][0] + "\t" +
                                             reporter_->companies[1][3] + "\r\n" +
                                             reporter_->companies[2][0] + "\t" +
                                             reporter_->companies[2][3] + "\r\n"));
  std::string text = LastText();
  EXPECT_TRUE(Contains(text, "Операция успешно завершена!")) << text;
  EXPECT_TRUE(Contains(text, "доступпен")) << text;
  EXPECT_TRUE(Contains(text, Path("out.txt"))) << text;
  EXPECT_EQ(reporter_->run_state(), kRunFinished);
  std::vector<brz::fs::FolderEntry> entries;
  brz::fs::ListFolder(folder_.c_str(), &entries);
  // The trailing dot matters: "out.txt." matches a leftover sibling such as out.txt.tmp but not
  // the finished out.txt.
  for (const auto& entry : entries) EXPECT_EQ(entry.name.find("out.txt."), std::string::npos) << entry.name;
}

TEST_F(ReporterTest, ExportFailuresAreShownAsFailures) {
  job_->settings().set_text("dst_file", "");
  EXPECT_FALSE(reporter_->run_export(nullptr, job_.get()));
  EXPECT_TRUE(Contains(LastText(), "Операция НЕ ЗАВЕРШЕНА!"));
  EXPECT_TRUE(Contains(LastText(), "не указан файл назначения")) << LastText();
  // Nothing creates the parent folders, so here a destination is named but the copy to it fails,
  // giving a different text from the empty name above.
  job_->settings().set_text("dst_file", Path("no/such/out.txt").c_str());
  EXPECT_FALSE(reporter_->run_export(nullptr, job_.get()));
  EXPECT_TRUE(Contains(LastText(), "копирование не выполнено")) << LastText();
  // The flag stays set to the end of the test, so the two print runs below fail on it as well,
  // first with the kind left unset and then for labels.
  reporter_->export_fails = true;
  EXPECT_FALSE(reporter_->run_export(nullptr, job_.get()));
  EXPECT_TRUE(Contains(LastText(), "процесс подготовки данных не доведен до конца!"));
  EXPECT_FALSE(reporter_->run_print(nullptr, job_.get()));
  job_->settings().set_long("what_print", kPrintLabels);
  EXPECT_FALSE(reporter_->run_print(nullptr, job_.get()));
  EXPECT_TRUE(Contains(LastText(), "процесс подготовки данных не доведен до конца!"));
}

TEST_F(ReporterTest, PrintFailuresAreShownAsFailures) {
  // 1004 is not accepted as a kind of print; the log must carry the rejected number as well as the
  // text shown to the user.
  job_->settings().set_long("what_print", 1004);
  EXPECT_FALSE(reporter_->run_print(nullptr, job_.get()));
  EXPECT_TRUE(Contains(LastText(), "не выбран вид печати")) << LastText();
  EXPECT_TRUE(Contains(Log(), "what_print=1004"));
  set_print_device_finder(no_printer_finder);
  // A new job is used because job_ still holds kind 1004, which would fail before a printer is
  // looked for. The temporary lives to the end of the full expression, so the raw pointer stays
  // valid during the run.
  EXPECT_FALSE(reporter_->run_print(nullptr, MakeJob(kPrintLabels).get()));
  EXPECT_TRUE(Contains(LastText(), "печать не выполнена!")) << LastText();
}

TEST_F(ReporterTest, TheClosingTextNamesTheDocumentFolder) {
  job_->settings().set_long("what_print", kPrintEnvelopes);
  ASSERT_TRUE(reporter_->run_print(nullptr, job_.get()));
  EXPECT_TRUE(Contains(LastText(), "операция успешно завершена!"));
  EXPECT_TRUE(Contains(LastText(), test_pdf_folder())) << LastText();
  // Each of the three companies gets an envelope document of its own.
  EXPECT_EQ(pdf_files(test_pdf_folder()).size(), 3u);
  EXPECT_TRUE(Contains(Log(), "CreateDC >>>"));
  EXPECT_TRUE(Contains(Log(), "<<< default_printer::page_Stop"));
}

TEST_F(ReporterTest, AnUnwritableFolderOrAFullDiskFailsAndLeavesNoHalfFile) {
  WriteFile("plain-file", "x");
  // The document folder now names an ordinary file, so no document can be created inside it.
  test_pdf_folder() = Path("plain-file");
  EXPECT_FALSE(reporter_->run_print(nullptr, MakeJob(kPrintLabels).get()));
  EXPECT_TRUE(Contains(LastText(), "печать не выполнена!")) << LastText();

  test_pdf_folder() = Path("pdf");
  // The disk is full when the first document's bytes reach it.
  static int document = -1;
  // The replacement calls below capture nothing, so the original calls and the watched descriptor
  // have to live in statics.
  static brz::fs::SysCalls real;
  // Statics outlive the test body, so a repeated run in the same process must start again from -1,
  // which no successful open returns.
  document = -1;
  brz::fs::SysCalls saved = brz::fs::Calls();
  real = saved;
  brz::fs::Calls().open = [](const char* path, int how) -> int {
    int fd = real.open(path, how);
    // Only documents are watched, recognised by their path, so settings, layouts and logs are
    // still written normally.
    if (std::string(path).find("PrintItem-") != std::string::npos) document = fd;
    return fd;
  };
  brz::fs::Calls().write = [](int fd, const void* data, size_t count) -> int64_t {
    // A write to the watched descriptor fails as on a full disk; the open itself succeeded, so a
    // file already exists that the run has to remove.
    if (fd == document) {
      errno = ENOSPC;
      return -1;
    }
    return real.write(fd, data, count);
  };
  job_->settings().set_long("what_print", kPrintLabels);
  // The result is kept and checked only after the real calls are back, so that a failed
  // expectation or a later test never works with the failing write.
  bool printed = reporter_->run_print(nullptr, job_.get());
  brz::fs::Calls() = saved;
  EXPECT_FALSE(printed);
  EXPECT_TRUE(Contains(LastText(), "печать не выполнена!")) << LastText();
  EXPECT_TRUE(pdf_files(test_pdf_folder()).empty());
}

TEST_F(ReporterTest, LaunchersCommitOnOkAndCancelLeavesTheSettingsAlone) {
  // An answer holds the dialog's result, an action run on the reporter while the dialog is open,
  // and the language and name for the report name dialog. Here the action changes a setting and
  // the dialog is then cancelled.
  dialogs_.answers["print_manage"] = {kDialogCancel, [](brz9_reporter_abs* r) {
                                        r->job()->settings().set_long("what_print", kPrintForms);
                                      }, {}};
  EXPECT_FALSE(reporter_->setup_print(nullptr, job_.get()));
  // Closing must not write the cancelled change either. The settings are opened again because the
  // next launcher works on them.
  job_->close();
  EXPECT_EQ(ReadFile("reporter.ini"), "");
  job_->open_settings();
  dialogs_.answers["labels"] = {kDialogOk, [](brz9_reporter_abs* r) {
                                  // The layout has to be selected before layout() is used, so that
                                  // the column count goes into default_ru.lbl.
                                  r->job()->select_layout("default_ru.lbl");
                                  r->job()->layout().set_text("labl_cols", "3");
                                  r->job()->settings().set_long("what_print", kPrintLabels);
                                }, {}};
  // The dlg_ launchers take no job argument, unlike setup_print, so the job is set beforehand.
  reporter_->set_job(job_.get());
  EXPECT_TRUE(reporter_->dlg_labels(nullptr));
  EXPECT_TRUE(Contains(ReadFile("default_ru.lbl"), "labl_cols=3\r\n"));
  EXPECT_TRUE(Contains(ReadFile("reporter.ini"), "what_print=1005\r\n"));
  // No answer is scripted for "form", so the launcher returns false, yet the dialog is still
  // listed as opened below.
  EXPECT_FALSE(reporter_->dlg_form(nullptr));
  EXPECT_EQ(dialogs_.opened, (std::vector<std::string>{"print_manage", "labels", "form"}));
}

TEST_F(ReporterTest, ANewEnglishEnvelopeTakesTheFirstFreeNumber) {
  // Numbers 0000 and 0001 are taken, so the new layout must become usr_0002_en.env.
  WriteFile("usr_0000_en.env", "[rpdata]\r\nbrz9_reporter=1\r\n");
  WriteFile("usr_0001_en.env", "[rpdata]\r\nbrz9_reporter=1\r\n");
  // Language 2 becomes lang=en in the new file and the "en" in its name.
  dialogs_.answers["report_name"] = {kDialogOk, nullptr, {2, "My envelope"}};
  reporter_->set_job(job_.get());
  ASSERT_TRUE(reporter_->new_envelope_layout(nullptr));
  std::string made = ReadFile("usr_0002_en.env");
  EXPECT_TRUE(Contains(made, "brz9_reporter=1\r\nlang=en\r\nreport_name=My envelope\r\n")) << made;
  // This key was not given by the dialog, so its presence shows that the envelope defaults were
  // written into the new layout.
  EXPECT_TRUE(Contains(made, "rcp_left=80.0\r\n"));
  // The new layout also becomes the selected envelope in the job's settings.
  EXPECT_EQ(job_->settings().get_string("envelop_file", 31, ""), "usr_0002_en.env");
  dialogs_.answers["report_name"].result = kDialogCancel;
  EXPECT_FALSE(reporter_->new_form_layout(nullptr));
}

TEST(MarkedItemsTest, NamesThatDoNotFitAreLeftOut) {
  std::string items;
  EXPECT_TRUE(add_marked_item(&items, "CoCHC1"));
  EXPECT_TRUE(add_marked_item(&items, "CoCHC2"));
  EXPECT_EQ(items, "CoCHC1;CoCHC2");
  // A refused name must leave the list as it was, without even a trailing separator. The 1100
  // characters are well past what fits; the exact limit is not checked here.
  EXPECT_FALSE(add_marked_item(&items, std::string(1100, 'x').c_str()));
  EXPECT_EQ(items, "CoCHC1;CoCHC2");
}

}  // namespace
}  // namespace report_test
