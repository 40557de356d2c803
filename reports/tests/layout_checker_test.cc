// Bad layouts: each gives the clear error naming the file, the key and the value, and the run
// prints nothing.
#include "reports/layout_checker.h"

#include <gtest/gtest.h>

#include "reports/brz9_printer.h"
#include "reports/tests/report_test_support.h"

namespace report_test {
namespace {

// Each test damages a layout or points the job at a bad one, runs a print that has to fail, and
// looks for the file, key and value in the last progress text.
class LayoutCheckerTest : public ReportTest {
 protected:
  // Runs a print of the kind after `prepare`; gives the last progress text as UTF-8.
  std::string FailedRun(int32_t kind, const std::function<void(report_mission*)>& prepare) {
    auto reporter = MakeReporter(demo_companies(2));
    kept_progress progress;
    reporter->set_progress(&progress);
    std::unique_ptr<report_mission> job = MakeJob(kind);
    // The change is made after the job exists and before the run, so it may touch the layout files
    // as well as the settings of the job.
    prepare(job.get());
    EXPECT_FALSE(reporter->run_print(nullptr, job.get()));
    // No PDF at all may appear, not even a first page: the layout is refused before anything is
    // printed.
    EXPECT_TRUE(pdf_files(test_pdf_folder()).empty());
    EXPECT_EQ(progress.waits, 1);
    return progress.texts.empty() ? "" : utf8(progress.texts.back());
  }
  // Sets a key of a default layout file through its own container.
  void SetKey(const char* file, const char* key, const std::string& value) {
    // A container of its own, closed with saving, puts the key on disc, where the run will read
    // it.
    rep_params_container layout(blocks_.get(), folder_.c_str());
    ASSERT_TRUE(layout.open(file));
    layout.set_text(key, value.c_str());
    ASSERT_TRUE(layout.close(true));
  }
};

TEST_F(LayoutCheckerTest, BadKeysOfALabelSheetAreNamed) {
  struct {
    const char* key;
    // The values cover a text that is no number, numbers too small and too large, an exponent, a
    // fraction, a font with a broken field and a font of excessive height.
    const char* value;
  } cases[] = {{"labl_cols", "abc"},       {"labl_rows", "0"},  {"labl_cols", "100000"},
               {"labl_wdt", "1e9"},        {"labl_rows", "2.5"}, {"font", "-11,x,0,0,400"},
               {"font_hdr", "-900,0,0,0,700"}};
  for (const auto& c : cases) {
    std::string text = FailedRun(kPrintLabels,
                                 [&](report_mission*) { SetKey("default_ru.lbl", c.key, c.value); });
    EXPECT_NE(text.find("ошибка в файле макета"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("default_ru.lbl: ") + c.key + "=" + c.value), std::string::npos)
        << text;
    // Puts a usable value back, or the next case would fail on this key instead of its own. Keys
    // that start with f are the fonts; the others, all numbers, take 2.
    SetKey("default_ru.lbl", c.key, c.key[0] == 'f' ? kAbsentFont : "2");
  }
}

TEST_F(LayoutCheckerTest, AFormWithTooManyLinesIsRefused) {
  std::string text = FailedRun(kPrintForms, [&](report_mission* job) {
    // The count alone is raised and no such lines are added, so the number itself has to be
    // refused.
    SetKey("default_ru.frm", "lines", "99999999");
    job->settings().set_text("form_file", "default_ru.frm");
  });
  EXPECT_NE(text.find("default_ru.frm: lines=99999999"), std::string::npos) << text;
}

TEST_F(LayoutCheckerTest, ABinaryFileAndANameOutsideTheFolderAreRefused) {
  // The length is given because the bytes begin with a zero, where a plain C string would end.
  // Nine includes the closing zero of the literal.
  std::string binary("\x00\x01\xff\xfe[rp\x02", 9);
  // 37 is odd, so the 200 products give 200 different byte values, far from any readable text.
  for (int i = 0; i < 200; ++i) binary += static_cast<char>(i * 37);
  WriteFile(".lbl", binary);
  std::string text = FailedRun(kPrintEnvelopes, [&](report_mission* job) {
    job->settings().set_text("envelop_file", ".lbl");
  });
  EXPECT_NE(text.find(".lbl"), std::string::npos) << text;
  WriteFile("default_ru.lbl", binary);
  text = FailedRun(kPrintLabels, [&](report_mission*) {});
  EXPECT_NE(text.find("default_ru.lbl: brz9_reporter="), std::string::npos) << text;
  text = FailedRun(kPrintEnvelopes, [&](report_mission* job) {
    // The name leads out of the layout folder. It is refused under the name as given, and the log
    // keeps it too.
    job->settings().set_text("envelop_file", "../x");
  });
  EXPECT_NE(text.find("../x"), std::string::npos) << text;
  EXPECT_NE(Log().find("layout check: ../x"), std::string::npos);
}

// A layout file that does not exist is no error, unlike a damaged one: the run falls back on the
// absent values, and one company gives one PDF.
TEST_F(LayoutCheckerTest, AMissingLayoutPrintsWithTheAbsentValues) {
  auto reporter = MakeReporter(demo_companies(1));
  kept_progress progress;
  reporter->set_progress(&progress);
  std::unique_ptr<report_mission> job = MakeJob(kPrintEnvelopes);
  job->settings().set_text("envelop_file", "usr_0007_ru.env");
  EXPECT_TRUE(reporter->run_print(nullptr, job.get()));
  EXPECT_EQ(pdf_files(test_pdf_folder()).size(), 1u);
}

}  // namespace
}  // namespace report_test
