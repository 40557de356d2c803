// The site's export on the demonstration edition: the whole current list in rows with the names
// line in the three text codes, the marked companies and a range cut to the list, the errors with
// their messages and the Internet limit, the page command EXPORTNOW with its result offered for
// saving, and a failed export that leaves an existing file whole.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/decod_input.h"
#include "engine/localiser.h"
#include "engine/win_service.h"
#include "reports/company_export.h"
#include "reports/export_captions.h"
#include "reports/export_list.h"
#include "site/headless_services.h"
#include "site/tests/report_fixture.h"
#include "text/code_pages.h"

namespace site_test {
namespace {

// The caption of a field by its number, taken from the exporter's own table of captions instead of
// being copied into the test. The call needs somewhere to put the language byte, and its value is
// dropped here.
std::string Caption(int32_t field) {
  uint8_t language = 0;
  return ExportFieldCaption(nullptr, field, &language);
}

// The export settings as the text that export_by_texts takes. The fields stand in column order
// with "|" between them; text_code is 1 for ANSI, 2 for Unicode and 3 for DOS in these tests. What
// is not set here keeps the default of zeq_export_setup.
std::string Settings(const char* fields, int32_t text_code, bool names) {
  zeq_export_setup setup;
  setup.layout_type = 1;
  setup.fields = fields;
  setup.text_code = text_code;
  setup.with_names = names ? 1 : 0;
  std::string text;
  setup.serialize(&text);
  return text;
}

// The range of companies as text. The positions count from zero and both ends belong to the range:
// 5 to 5 is one company, 1 to 1000 is a thousand. For the whole list and the marked companies the
// ends stay 0.
std::string Range(int32_t kind, int32_t from = 0, int32_t to = 0) {
  zeq_exp_setup_diapasone range;
  range.kind = kind;
  range.from = from;
  range.to = to;
  std::string text;
  range.serialize(&text);
  return text;
}

size_t Count(const std::string& text, char c) {
  size_t n = 0;
  for (char x : text) n += x == c ? 1 : 0;
  return n;
}

// The save dialog answers with a path of the test.
class chooser_service : public headless_win_service {
 public:
  using headless_win_service::headless_win_service;
  // Records the question, then hands over the prepared path. An empty answer plays the user's
  // cancel: the buffer gets an empty string and the result is false. A path longer than the buffer
  // would be cut without notice.
  bool choose_file(bool save, uint8_t, const char* title, char* buffer, size_t size, const char* filter) override {
    asked = std::string(save ? "save " : "open ") + title + " " + filter;
    std::snprintf(buffer, size, "%s", answer.c_str());
    return !answer.empty();
  }
  std::string answer;
  // Holds the last question only, as each call overwrites it: "save " or "open ", the title, a
  // space and the filter.
  std::string asked;
};

class ExportCommandsTest : public ReportSiteTest {};

TEST_F(ExportCommandsTest, TheWholeListInRowsWithTheNamesLineInEachTextCode) {
  if (!Open(40)) return;
  const std::string path = root_ + "/whole.txt";
  ASSERT_EQ(site()->export_by_texts(path.c_str(), Settings("nm|pscod|adr|phns", 1, true).c_str(),
                                    Range(zeq_exp_setup_diapasone::kWholeList).c_str()),
            1);
  const std::string ansi = ReadFile(path);
  const std::vector<std::string> lines = CrLfLines(ansi);
  // Forty companies and the names line.
  ASSERT_EQ(lines.size(), 41u);
  EXPECT_EQ(lines[0], Caption(0) + "\t" + Caption(3) + "\t" + Caption(4) + "\t" + Caption(12));
  // Pins one caption to its known text; the line above takes both its sides from the exporter's
  // captions and could not notice a wrong one.
  EXPECT_EQ(Caption(0), BuiltInTextDefault({"", "Название компании"}));
  for (size_t i = 1; i < lines.size(); ++i) {
    // Four fields need three tabs in each row, so an empty value must still keep its column.
    EXPECT_EQ(Count(lines[i], '\t'), 3u) << lines[i];
    EXPECT_FALSE(lines[i].substr(0, lines[i].find('\t')).empty()) << i;
  }
  EXPECT_EQ(Suspended().back(), BuiltInTextDefault(kExportDone));

  // Unicode: the byte-order mark and one code unit a byte; DOS: the OEM page of every byte.
  ASSERT_EQ(site()->export_by_texts(path.c_str(), Settings("nm|pscod|adr|phns", 2, true).c_str(),
                                    Range(zeq_exp_setup_diapasone::kWholeList).c_str()),
            1);
  const std::string unicode = ReadFile(path);
  // Two bytes of mark, then two for each ANSI byte: a text of 10 bytes gives a file of 22.
  ASSERT_EQ(unicode.size(), 2 + 2 * ansi.size());
  EXPECT_EQ(unicode.substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(unicode.substr(2, 4), std::string("\x1D\x04", 2) + std::string("\x30\x04", 2));  // "На"
  ASSERT_EQ(site()->export_by_texts(path.c_str(), Settings("nm|pscod|adr|phns", 3, true).c_str(),
                                    Range(zeq_exp_setup_diapasone::kWholeList).c_str()),
            1);
  std::string oem = ansi;
  // The conversion works in place, on a copy of the ANSI export.
  StrAnsiToOem(oem.data(), 18);
  EXPECT_EQ(ReadFile(path), oem);
}

TEST_F(ExportCommandsTest, MarkedCompaniesAndARangeCutToTheList) {
  if (!Open(40)) return;
  brz_list_abs* list = site()->open_saved_list(list_.c_str(), true);
  ASSERT_NE(list, nullptr);
  list->set_mark(2, true);
  list->set_mark(7, true);
  // The export gets no list pointer, so the marks can reach it only through the saved list, which
  // is closed first.
  site()->close_saved_list(list);
  const std::string path = root_ + "/part.txt";
  struct Case {
    std::string range;
    size_t rows;
  } cases[] = {
      {Range(zeq_exp_setup_diapasone::kMarked), 2},
      {Range(zeq_exp_setup_diapasone::kRange, 0, 9999), 40},
      {Range(zeq_exp_setup_diapasone::kRange, 5, 5), 1},
  };
  // All cases write to one path. The single row after the forty shows that an export replaces the
  // old file and does not add to it.
  for (const Case& c : cases) {
    ASSERT_EQ(site()->export_by_texts(path.c_str(), Settings("nm", 1, false).c_str(), c.range.c_str()), 1) << c.range;
    EXPECT_EQ(CrLfLines(ReadFile(path)).size(), c.rows) << c.range;
  }
}

TEST_F(ExportCommandsTest, FailuresQueueTheHeadlineAndTheReasonAndLeaveTheFileWhole) {
  if (!Open(12)) return;
  const std::string path = root_ + "/kept.txt";
  WriteFile(path, "old export");
  struct Case {
    const char* fields;
    std::string range;
    std::vector<const BuiltInText*> reasons;
  } cases[] = {
      {"zz|yy", Range(zeq_exp_setup_diapasone::kWholeList), {&kExportNoFields}},
      {"nm", Range(zeq_exp_setup_diapasone::kRange, 4, 2), {&kExportBadRange, &kExportNoList}},
      {"nm", Range(zeq_exp_setup_diapasone::kRange, -1, 2), {&kExportBadRange, &kExportNoList}},
  };
  for (const Case& c : cases) {
    // Each case compares the whole queue of errors, so messages of the case before must be gone.
    module()->clear_messages(false);
    EXPECT_EQ(site()->export_by_texts(path.c_str(), Settings(c.fields, 1, false).c_str(), c.range.c_str()), 0);
    std::vector<std::string> expected = {BuiltInTextDefault(kExportFailedHeadline)};
    // The list's own reason comes before the export's.
    for (const BuiltInText* reason : c.reasons) expected.push_back(BuiltInTextDefault(*reason));
    EXPECT_EQ(Errors(), expected) << c.fields << " " << c.range;
    EXPECT_EQ(ReadFile(path), "old export");
  }
  // No range kind: a suspended note, and no list.
  module()->clear_messages(false);
  EXPECT_EQ(site()->export_by_texts(path.c_str(), Settings("nm", 1, false).c_str(), "exp_diap(37)"), 0);
  EXPECT_EQ(Suspended(), std::vector<std::string>{BuiltInTextDefault(kExportNoRange)});
  // Another list name (CHFL) that names no list.
  site()->set_report_list("nosuchlist", "def");
  // This stands last because the changed list name would hold for any export after it.
  EXPECT_EQ(site()->export_by_texts(path.c_str(), Settings("nm", 1, false).c_str(),
                                    Range(zeq_exp_setup_diapasone::kWholeList).c_str()),
            0);
  EXPECT_EQ(ReadFile(path), "old export");
}

TEST_F(ExportCommandsTest, TheInternetModesTakeAThousandCompaniesAtATime) {
  if (!Open(1001)) return;
  const std::string path = root_ + "/limit.txt";
  module()->localiser()->set_run_mode(rtMode_INET_HDD_INSTALLED);
  module()->clear_messages(false);
  EXPECT_EQ(site()->export_by_texts(path.c_str(), Settings("nm", 1, false).c_str(),
                                    Range(zeq_exp_setup_diapasone::kWholeList).c_str()),
            0);
  EXPECT_EQ(Errors(), (std::vector<std::string>{BuiltInTextDefault(kExportFailedHeadline),
                                                BuiltInTextDefault(kExportLimit), BuiltInTextDefault(kExportNoList)}));
  // The limit counts the companies chosen, not the list: in the same mode positions 1 to 1000 of
  // the 1001 pass, while the whole list was refused.
  EXPECT_EQ(site()->export_by_texts(path.c_str(), Settings("nm", 1, false).c_str(),
                                    Range(zeq_exp_setup_diapasone::kRange, 1, 1000).c_str()),
            1);
  EXPECT_EQ(CrLfLines(ReadFile(path)).size(), 1000u);
  module()->localiser()->set_run_mode(rtMode_INET_PURE);
  // This mode refuses even a single company, and the installed mode below takes 1001.
  EXPECT_FALSE(site()->export_allowed(1));
  module()->localiser()->set_run_mode(rtMode_HDD_INSTALLED);
  EXPECT_TRUE(site()->export_allowed(1001));
}

TEST_F(ExportCommandsTest, TheFormCommandOffersTheFileForSavingAndShowsTheListAgain) {
  if (!Open(12)) return;
  chooser_service chooser(program_);
  win_service_abs* before = set_current_win_service(&chooser);
  chooser.answer = root_ + "/saved.txt";
  const std::string page =
      Answer("usr_data=EXPORTNOW&CHFL=" + list_ +
             "&expFields=nm%7Cpscod&exp_DlmTab=no&exp_DlmOther=%3B&expMaxSz=10&expCommas=on&expDp=exp_Diap"
             "&exp_Diap_from=2&exp_Diap_to=4");
  // The chooser lives on this test's stack, so the earlier service must be back before the test
  // ends. No ASSERT stands between the two calls, as it could return early and leave a dangling
  // pointer.
  set_current_win_service(before);
  EXPECT_EQ(chooser.asked, std::string("save ") + BuiltInTextDefault({"", "имя файла"}) + " *.txt|*.txt");
  const std::vector<std::string> rows = CrLfLines(ReadFile(chooser.answer));
  // Positions 2, 3 and 4 of the form's range.
  ASSERT_EQ(rows.size(), 3u);
  for (const std::string& row : rows) {
    // Two quoted values of at most 8 characters each, separated by ";".
    const size_t semicolon = row.find("\";\"");
    ASSERT_NE(semicolon, std::string::npos) << row;
    // The limit of 10 includes the quotes. With two full values the row has 21 characters and the
    // match is at 9: the first value takes 9 + 1 = 10, the second 21 - 9 - 2 = 10.
    EXPECT_LE(semicolon + 1, 10u) << row;
    EXPECT_LE(row.size() - semicolon - 2, 10u) << row;
  }
  EXPECT_NE(page.find("CHFL\" VALUE=\"" + list_ + "\""), std::string::npos);
  // The answer names the chosen path.
  EXPECT_NE(page.find(chooser.answer), std::string::npos) << page;
}

TEST_F(ExportCommandsTest, AFailedFormCommandShowsTheExportDialogWithItsMessages) {
  if (!Open(12)) return;
  const std::string page = Answer("usr_data=EXPORTNOW&CHFL=" + list_ + "&expFields=zz");
  // The export dialog again, with the headline and the reason for it.
  EXPECT_NE(page.find("Экспорт компаний"), std::string::npos);
  const size_t headline = page.find(kExportFailedHeadline.russian);
  ASSERT_NE(headline, std::string::npos) << page;
  // The search starts at the headline, so a reason standing only before it would fail.
  EXPECT_NE(page.find(kExportNoFields.russian, headline), std::string::npos) << page;
}

}  // namespace
}  // namespace site_test
