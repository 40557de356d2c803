// The default writers: the keys of each kind in their order, nothing overwritten, talk texts only
// in the layout's language, and the default form.
#include "reports/setup_defaults.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "reports/rep_params_container.h"
#include "reports/tests/report_test_support.h"

namespace report_test {
namespace {

// Checks the default layouts by building a reporter, which creates the missing files in the
// working folder, and then reading them back as raw bytes or through a parameter container. Raw
// bytes are used where key order and line ends count, the container where only values do. One test
// writes a partial layout beforehand to show that existing keys survive both the reporter's
// construction and a writer applied directly.
class DefaultsTest : public ReportTest {};

TEST_F(DefaultsTest, DefaultLayoutsOfEveryLanguageAreMade) {
  // Creating the reporter is what makes the files; no companies are needed for it.
  auto reporter = MakeReporter({});
  for (const char* name : {"default_ru.env", "default_ru.lbl", "default_ru.adr", "default_ru.frm",
                           "default_en.env", "default_en.lbl", "default_en.adr", "default_en.frm"}) {
    EXPECT_TRUE(brz::fs::ExistsExact(Path(name).c_str())) << name;
  }
  std::string labels = ReadFile("default_ru.lbl");
  // Position 0 pins the order of the first keys and that nothing precedes them, which a plain
  // search would not. The expected texts are converted because the file holds them in code page
  // 1251.
  EXPECT_EQ(labels.find("[rpdata]\r\nbrz9_reporter=1\r\nlang=ru\r\nreport_name=" +
                        cp1251("конверт") + "\r\non_rcpnt_hdr=1\r\nrcpnt_hdr=" + cp1251("кому") +
                        "\r\nrcpnt_hdr_sz=0\r\n"),
            0u)
      << labels;
  // Where a string holds several keys, they must follow each other directly in this order.
  for (const char* line : {"sndr_left=20.0\r\n", "labl_wdt=80.0\r\nlabl_hgt=30.0\r\nlabl_cols=2\r\n",
                           "labl_hor_mrgn=10.0\r\nlabl_vrt_mrgn=10.0\r\n", "common_text=\r\n"}) {
    EXPECT_NE(labels.find(line), std::string::npos) << line;
  }
  std::string sheet = ReadFile("default_ru.adr");
  EXPECT_NE(sheet.find("report_name=address\r\n"), std::string::npos);
  EXPECT_NE(sheet.find("sndr_left=80.0\r\nsndr_top=200.0\r\n"), std::string::npos);
  EXPECT_NE(sheet.find("rcp_top=220.0\r\n"), std::string::npos);
  // Without talk tables the Russian texts are not English ones: the English layout goes without.
  std::string english = ReadFile("default_en.env");
  EXPECT_NE(english.find("lang=en\r\n"), std::string::npos);
  // The leading newline ties the match to the start of a key. Without it, "on_rcpnt_hdr=1" would
  // also match, since it contains "rcpnt_hdr=".
  EXPECT_EQ(english.find("\nrcpnt_hdr="), std::string::npos);
  EXPECT_EQ(english.find("\nreport_name="), std::string::npos) << english;
}

TEST_F(DefaultsTest, AWriterAddsOnlyTheMissingKeys) {
  // Written before the reporter is made, so its start-up finds a layout that already has one key
  // of its own.
  WriteFile("default_ru.env", "[rpdata]\r\nbrz9_reporter=1\r\nrcp_left=33.5\r\n\r\n");
  auto reporter = MakeReporter({});
  rep_params_container container(blocks_.get(), folder_.c_str());
  ASSERT_TRUE(container.open("default_ru.env"));
  // The first check covers the reporter's own start-up; the same check after apply() covers the
  // writer called directly.
  EXPECT_EQ(container.get_string("rcp_left", 31, ""), "33.5");
  setup_defaults_envelop writer(reporter.get(), 18);
  writer.apply(&container);
  EXPECT_EQ(container.get_string("rcp_left", 31, ""), "33.5");
  EXPECT_EQ(container.get_string("rcp_top", 31, ""), "80.0");
  // The envelope writer has its own value for this key: 180.0 here against 80.0 in the label
  // layout above.
  EXPECT_EQ(container.get_string("labl_wdt", 31, ""), "180.0");
}

TEST_F(DefaultsTest, TheDefaultFormHasALineAFieldAndEndsWithAPageBreak) {
  auto reporter = MakeReporter({});
  rep_params_container form(blocks_.get(), folder_.c_str());
  ASSERT_TRUE(form.open("default_ru.frm"));
  // 35 field lines plus the closing page break make 36. Line keys count from 1 with four digits,
  // so the last field is ln_0035 and the break ln_0036.
  EXPECT_EQ(form.get_string("lines", 15, ""), "36");
  EXPECT_EQ(form.get_string("ln_0001", 511, ""), cp1251("TEXT[50,0,0,0,Поле 1:]=<nm>"));
  EXPECT_EQ(form.get_string("ln_0035", 511, ""), cp1251("TEXT[50,0,0,0,Поле 35:]=<unstr>"));
  EXPECT_EQ(form.get_string("ln_0036", 511, ""), "TEXT=%ENDPAGE%");
  EXPECT_EQ(form.get_string("report_name", 127, ""), cp1251("полные данныне"));
  EXPECT_EQ(form.get_string("font", 127, ""), "-11,0,0,0,400,0,0,0,204,3,2,1,34,Arial");
  rep_params_container english(blocks_.get(), folder_.c_str());
  ASSERT_TRUE(english.open("default_en.frm"));
  // The English form does not get the 35 field lines, but it does get a name, unlike the English
  // envelope above.
  EXPECT_EQ(english.get_string("lines", 15, ""), "1");
  EXPECT_EQ(english.get_string("report_name", 127, ""), "full company data");
}

}  // namespace
}  // namespace report_test
