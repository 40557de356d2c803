// Shared pieces of the reports tests: a fresh folder per test (with the log inside it) whose
// printer is a PDF folder of its own, demonstration companies as print rows, a data source and
// reporter over them, scripted dialogs, a progress that keeps its texts, and the poppler tools
// (words with their boxes in millimetres, fonts, page counts).
#ifndef BRZ_REPORTS_TESTS_REPORT_TEST_SUPPORT_H_
#define BRZ_REPORTS_TESTS_REPORT_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "reports/company_rows.h"
#include "reports/report_mission.h"
#include "reports/reporter.h"
#include "storage/ex_db_set.h"

namespace report_test {

// UTF-8 to Windows-1251 and back.
std::string cp1251(const std::string& utf8);
std::string utf8(const std::string& cp1251_text);

// One company: field number -> Windows-1251 text.
using company = std::map<int32_t, std::string>;

// The first n Russian demonstration companies (demo/), each name followed by " <number>".
std::vector<company> demo_companies(size_t n);

class company_list_rows : public brz9_company_rows_abs {
 public:
  explicit company_list_rows(const std::vector<company>* list) : list_(list) {}
  bool next_company() override { return ++at_ < list_->size(); }
  bool field_text(int32_t field, std::string* out) override;

 private:
  const std::vector<company>* list_;
  size_t at_ = static_cast<size_t>(-1);
};

// The reporter of the tests: Russian captions "Поле N" of the 35 fields, languages "ru,en", the
// export of `companies` (or a failure when export_fails is set).
class test_reporter : public brz9_reporter_abs {
 public:
  // With the talk tables (null: every text its default).
  test_reporter(ExDBSet* blocks, const std::string& folder, usr_TALK_access* talk = nullptr);
  uint8_t set_language(uint8_t language) override;
  void get_languages(std::string* out) override { *out = "ru,en"; }
  bool first_field(int32_t* field) override;
  bool next_field(int32_t* field) override;
  int32_t field_by_name(const char* key) override;
  const char* field_name(int32_t field) override;
  bool field_caption(int32_t field, uint8_t* language, std::string* out) override;
  bool export_to_temp(const char* temp_folder, std::string* path, const char* export_settings,
                      const char* range_settings) override;
  bool has_list_name() override { return true; }
  void list_name(uint8_t* language, std::string* out) override;

  std::vector<company> companies;
  bool export_fails = false;
  std::string last_export;

 private:
  int32_t walk_ = -1;
};

// Dialogs that answer from a script: template -> (result, action on the reporter's job).
class scripted_dialogs : public report_dialog_runner {
 public:
  struct answer {
    int32_t result = kDialogOk;
    std::function<void(brz9_reporter_abs*)> action;
    report_name_choice name;
  };
  int32_t run(brz9_reporter_abs* reporter, const char* template_name, int32_t mode,
              report_name_choice* name) override;
  std::map<std::string, answer> answers;
  std::vector<std::string> opened;
};

class kept_progress : public report_progress_abs {
 public:
  void open(const char* title) override { titles.push_back(title); }
  void set_text(const std::string& text, uint8_t) override { texts.push_back(text); }
  void set_bar(int32_t) override {}
  void enable_ok(bool) override {}
  void wait() override { ++waits; }
  std::vector<std::string> titles;
  std::vector<std::string> texts;  // Windows-1251
  int32_t waits = 0;
};

// A word of pdftotext -bbox with its box in millimetres.
struct pdf_word {
  std::string text;  // UTF-8
  double x_min, y_min, x_max, y_max;
};

// Runs a program to its end; its standard output. Fails the test when it cannot be run.
std::string run_tool(const std::vector<std::string>& argv);
// The words of each page.
std::vector<std::vector<pdf_word>> pdf_words(const std::string& path);
// The output of pdffonts.
std::string pdf_fonts(const std::string& path);
// The PDF files of a folder, in name order.
std::vector<std::string> pdf_files(const std::string& folder);

// A fresh folder per test, its log inside, and a PDF folder "pdf" as the printer.
class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  std::string Log() const;
  // Writes a file as it stands.
  void WriteFile(const std::string& name, const std::string& bytes) const;
  std::string ReadFile(const std::string& name) const;
  // A reporter over `companies` with the default layouts of "ru" and "en" made.
  std::unique_ptr<test_reporter> MakeReporter(const std::vector<company>& companies);
  // A job on the test's folder with its settings open and "what_print" set to the kind.
  std::unique_ptr<report_mission> MakeJob(int32_t kind);

  std::string folder_;
  // Destroyed after the members of the tests, whose jobs and containers hold its blocks.
  std::unique_ptr<ExDBSet> blocks_;
};

// The PDF folder of the current test (the finder of the tests reads it).
std::string& test_pdf_folder();
// A finder for the recording device, one for "no printer", one for the test's PDF folder.
bool recording_finder(print_device_info* out);
bool no_printer_finder(print_device_info* out);
bool pdf_folder_finder(print_device_info* out);

}  // namespace report_test

#endif  // BRZ_REPORTS_TESTS_REPORT_TEST_SUPPORT_H_
