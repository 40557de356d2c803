// The shared pieces of the reports tests.
#include "reports/tests/report_test_support.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "model/demo_sources.h"
#include "platform/process.h"
#include "reports/brz9rep_data_order.h"
#include "reports/recording_dc.h"
#include "reports/setup_defaults.h"
#include "text/code_page_converter.h"
#include "text/log_file.h"
#include "text/temp_files.h"

namespace report_test {

namespace {

// Made at first use and shared by cp1251 and utf8.
LangManager& converter() {
  static LangManager manager;
  return manager;
}

// The hexadecimal value of a name in a settings text.
std::string settings_value(const std::string& text, const std::string& name) {
  // Text such as "ef(4142)" gives "AB" for "ef": two hexadecimal digits for each byte, up to the
  // bracket. A name that is not there gives an empty string.
  size_t at = text.find(name + "(");
  if (at == std::string::npos) return "";
  at += name.size() + 1;
  std::string out;
  // Needs two characters ahead, so a single digit at the end of an unclosed value is left out.
  while (at + 1 < text.size() && text[at] != ')') {
    out += static_cast<char>(std::stoi(text.substr(at, 2), nullptr, 16));
    at += 2;
  }
  return out;
}

}  // namespace

std::string cp1251(const std::string& text) {
  // A Windows-1251 character takes one byte and at least one in UTF-8, so the length of the input
  // plus the closing null is enough.
  std::vector<char> out(text.size() + 1);
  converter().from_utf8(out.data(), static_cast<int32_t>(out.size()), text.c_str(), 18);
  return out.data();
}

std::string utf8(const std::string& text) {
  // A Windows-1251 character grows to three bytes at most, as "№" does.
  std::vector<char> out(text.size() * 3 + 1);
  converter().to_utf8(out.data(), static_cast<int32_t>(out.size()), text.c_str(), 18);
  return out.data();
}

// A missing variable or unreadable source marks the test as failed and returns an empty list;
// ASSERT cannot be used in a function that returns a value.
std::vector<company> demo_companies(size_t n) {
  std::vector<company> list;
  const char* root = std::getenv("BRZ_SOURCE_DIR");
  if (root == nullptr) {
    ADD_FAILURE() << "BRZ_SOURCE_DIR is not set";
    return list;
  }
  demo_sources sources;
  std::string error;
  if (!load_demo_sources(std::string(root) + "/demo", &sources, &error)) {
    ADD_FAILURE() << error;
    return list;
  }
  for (const demo_company_source& source : sources.companies) {
    if (list.size() == n) break;
    if (source.language != 18) continue;
    company c;
    // The number is the place in the finished list, not in the source: companies of other
    // languages are skipped before it is taken, so the names run 1, 2, 3 without gaps.
    c[0] = cp1251(source.name + " " + std::to_string(list.size() + 1));
    c[1] = cp1251(source.legal_form);
    c[3] = cp1251(source.postcode);
    c[5] = cp1251(source.postcode + ", " + source.town + ", " + source.street);
    c[9] = cp1251(source.chief);
    c[10] = cp1251("директор");
    c[12] = cp1251(source.phone);
    c[7] = cp1251(source.email);
    list.push_back(c);
  }
  EXPECT_EQ(list.size(), n) << "demo/ has too few Russian companies";
  return list;
}

// Valid after next_company has returned true, as at_ starts at the largest size_t and the first
// call wraps it to 0. A field the company lacks and a field with empty text give the same answer:
// false and "".
bool company_list_rows::field_text(int32_t field, std::string* out) {
  auto found = (*list_)[at_].find(field);
  *out = found != (*list_)[at_].end() ? found->second : "";
  return !out->empty();
}

test_reporter::test_reporter(ExDBSet* blocks, const std::string& folder, usr_TALK_access* talk)
    : brz9_reporter_abs(blocks, 18, talk, folder.c_str(), folder.c_str()) {}

// Returns the language it replaces, so that a caller can put it back.
uint8_t test_reporter::set_language(uint8_t language) {
  uint8_t previous = interface_language();
  set_interface_language(language);
  return previous;
}

// Restarts the walk that next_field continues; both share walk_, so a reporter has one walk at a
// time.
bool test_reporter::first_field(int32_t* field) {
  walk_ = 0;
  *field = 0;
  return true;
}

bool test_reporter::next_field(int32_t* field) {
  // At the last field walk_ stays where it is, so further calls keep returning false and leave the
  // caller's field alone.
  if (walk_ + 1 >= kFieldKeyCount) return false;
  *field = ++walk_;
  return true;
}

// The reverse of field_name; the -1 for an unknown key gives null when passed there.
int32_t test_reporter::field_by_name(const char* key) {
  for (int32_t i = 0; i < kFieldKeyCount; ++i) {
    if (std::string(key) == kFieldKeys[i]) return i;
  }
  return -1;
}

const char* test_reporter::field_name(int32_t field) {
  return field >= 0 && field < kFieldKeyCount ? kFieldKeys[field] : nullptr;
}

// Captions exist in Russian alone; for another language the output is not touched. They count from
// one: field 0 is "Поле 1".
bool test_reporter::field_caption(int32_t field, uint8_t* language, std::string* out) {
  if (*language != 18) return false;
  *out = cp1251("Поле " + std::to_string(field + 1));
  return true;
}

bool test_reporter::export_to_temp(const char* temp_folder, std::string* path,
                                   const char* export_settings, const char*) {
  // Leaves before a name is made, so path and last_export keep their earlier values.
  if (export_fails) return false;
  char name[kTmpNameSize];
  Brz_GetTmpFileName(name, temp_folder);
  *path = name;
  // Kept before writing, so a test can look for the file even when the write fails. The "ef" value
  // of the settings names the fields to write; the range settings are not used.
  last_export = *path;
  company_list_rows rows(&companies);
  return write_company_rows(&rows, company_row_fields(settings_value(export_settings, "ef")),
                            name);
}

// Sets the language to Russian whatever was asked, as the text is Russian.
void test_reporter::list_name(uint8_t* language, std::string* out) {
  *language = 18;
  *out = cp1251("текущий список");
}

// Notes each template, scripted or not, so a test can check which dialogs came up and in what
// order. A template without an answer counts as cancelled. The action stands for what the user
// does in the dialog, and so runs on the reporter before the result is returned.
int32_t scripted_dialogs::run(brz9_reporter_abs* reporter, const char* template_name, int32_t,
                              report_name_choice* name) {
  opened.push_back(template_name);
  auto found = answers.find(template_name);
  if (found == answers.end()) return kDialogCancel;
  if (found->second.action) found->second.action(reporter);
  if (name != nullptr) *name = found->second.name;
  return found->second.result;
}

std::string run_tool(const std::vector<std::string>& argv) {
  static std::atomic<int> counter{0};
  // The process number and the counter keep the output files of parallel test programs and
  // repeated calls apart.
  std::string out = "/tmp/brz-reports-tool-" + std::to_string(getpid()) + "-" +
                    std::to_string(counter++) + ".txt";
  brz::SpawnRequest request;
  request.argv = argv;
  request.output_file = out;
  std::string error;
  int32_t pid = brz::SpawnProcess(request, &error);
  EXPECT_GT(pid, 0) << argv[0] << ": " << error;
  // Stays -1 if the program does not start, so the check of the exit code fails then too.
  int32_t code = -1;
  if (pid > 0) {
    EXPECT_TRUE(brz::WaitProcess(pid, 60000, &code)) << argv[0] << " did not end";
  }
  EXPECT_EQ(code, 0) << argv[0] << " failed";
  std::ifstream in(out, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(out.c_str());
  return text;
}

// Reads the marks in the order of the output: each page mark opens a new list, and the words after
// it go into that list. A page without words thus keeps its place as an empty list.
std::vector<std::vector<pdf_word>> pdf_words(const std::string& path) {
  std::string html = run_tool({"pdftotext", "-bbox", path, "-"});
  std::vector<std::vector<pdf_word>> pages;
  std::regex token(
      R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  // The boxes come in points of 1/72 inch: 72 points become 25.4 mm.
  const double mm = 25.4 / 72;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), token); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    if (m.str(0) == "<page ") {
      pages.emplace_back();
      continue;
    }
    if (pages.empty()) pages.emplace_back();
    std::string text = m.str(5);
    // "&amp;" comes last: were it first, "&amp;lt;" would become "&lt;" and then "<", though the
    // page shows "&lt;".
    for (auto [from, to] : {std::pair<std::string, std::string>{"&lt;", "<"}, {"&gt;", ">"},
                            {"&quot;", "\""}, {"&amp;", "&"}}) {
      for (size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), to);
    }
    pages.back().push_back({text, std::stod(m.str(1)) * mm, std::stod(m.str(2)) * mm,
                            std::stod(m.str(3)) * mm, std::stod(m.str(4)) * mm});
  }
  return pages;
}

std::string pdf_fonts(const std::string& path) { return run_tool({"pdffonts", path}); }

std::vector<std::string> pdf_files(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code error;
  // With the error code a folder that does not exist gives an empty list instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".pdf") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A finder is a plain function and cannot carry the folder itself, so SetUp leaves it here and
// pdf_folder_finder reads it at each call.
std::string& test_pdf_folder() {
  static std::string folder;
  return folder;
}

bool recording_finder(print_device_info* out) {
  *out = print_device_info{print_device_kind::recording, "", 210.0f, 297.0f};
  return true;
}

bool no_printer_finder(print_device_info*) { return false; }

bool pdf_folder_finder(print_device_info* out) {
  *out = print_device_info{print_device_kind::pdf_folder, test_pdf_folder(), 210.0f, 297.0f};
  return true;
}

void ReportTest::SetUp() {
  static std::atomic<int> counter{0};
  // The process number and counter give each test its own folder; what an earlier process with the
  // same number left there is removed first.
  folder_ = "/tmp/brz-reports-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  std::filesystem::remove_all(folder_);
  std::filesystem::create_directories(folder_ + "/pdf");
  // The log lies inside the folder, so the folder has to exist by now.
  Brz_SetLogFile(Path("run.log").c_str());
  Brz_SetLogFileON(1);
  test_pdf_folder() = folder_ + "/pdf";
  set_print_device_finder(pdf_folder_finder);
  // The recording is shared by the whole process; pages of an earlier test would otherwise be
  // counted in this one.
  print_recording().clear();
  blocks_ = std::make_unique<ExDBSet>(folder_.c_str());
}

// Undoes the process-wide settings of SetUp, and lets go of the log before its folder is removed.
void ReportTest::TearDown() {
  set_print_device_finder(nullptr);
  Brz_SetLogFile(nullptr);
  std::filesystem::remove_all(folder_);
}

std::string ReportTest::Log() const { return ReadFile("run.log"); }

void ReportTest::WriteFile(const std::string& name, const std::string& bytes) const {
  std::ofstream out(Path(name), std::ios::binary);
  out << bytes;
}

// A missing file reads as an empty string, so a test that must tell the two apart has to check
// that the file exists.
std::string ReportTest::ReadFile(const std::string& name) const {
  std::ifstream in(Path(name), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The reporter keeps its own copy of the companies, but it uses blocks_ and must not outlive the
// fixture.
std::unique_ptr<test_reporter> ReportTest::MakeReporter(const std::vector<company>& companies) {
  auto reporter = std::make_unique<test_reporter>(blocks_.get(), folder_);
  reporter->companies = companies;
  EXPECT_TRUE(ensure_default_layouts(reporter.get()));
  return reporter;
}

// The settings are opened first, since the kind is written into them.
std::unique_ptr<report_mission> ReportTest::MakeJob(int32_t kind) {
  auto job = std::make_unique<report_mission>(blocks_.get(), folder_.c_str());
  job->open_settings();
  job->settings().set_long("what_print", kind);
  return job;
}

}  // namespace report_test

// fontconfig keeps its configuration and font patterns for the life of the process (Pango's
// default font map holds them); they are not leaks of the printing code.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
