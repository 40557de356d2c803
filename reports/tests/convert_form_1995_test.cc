// Old form files: reading with the name's language marker, a wrong type, writing back and the
// form lines as a text.
#include "reports/convert_form_1995.h"

#include <gtest/gtest.h>

#include "reports/rep_params_container.h"
#include "reports/tests/report_test_support.h"

namespace report_test {
namespace {

// The open container is the target of the converter: reading an old file fills its keys, and
// writing takes them from there. The tests look at the keys to see what was converted.
class ConvertFormTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    container_ = std::make_unique<rep_params_container>(blocks_.get(), folder_.c_str());
    ASSERT_TRUE(container_->open("f.frm"));
  }
  std::unique_ptr<rep_params_container> container_;
};

TEST_F(ConvertFormTest, ReadsTheOldFileAndTheLanguageMarkerOfTheName) {
  WriteFile("old._fm",
            "TYPE=BrzPrnForm\r\nNAME=Full data (English)\r\nFONT=-11,0,0,0,400\r\nXMARGIN=15\r\n"
            "TEXT[40,0,0,0,Name:]=<nm>\r\nno equals sign\r\nTEXT=%ENDPAGE%\r\n");
  convert_FORM_1995 converter(container_.get());
  EXPECT_TRUE(converter.read_old_file(Path("old._fm").c_str()));
  // The marker (English) is cut from the name and becomes the language en. The space before the
  // bracket stays, so the name ends with one.
  EXPECT_EQ(container_->get_string("report_name", 127, ""), "Full data ");
  EXPECT_EQ(container_->get_string("lang", 7, ""), "en");
  EXPECT_EQ(container_->get_string("font", 127, ""), "-11,0,0,0,400");
  EXPECT_EQ(container_->get_string("labl_hor_mrgn", 31, ""), "15");
  // The line without an equals sign is skipped. The two TEXT lines are kept whole, key included,
  // and numbered from ln_0001.
  EXPECT_EQ(container_->get_long("lines", 0), 2);
  EXPECT_EQ(container_->get_string("ln_0001", 511, ""), "TEXT[40,0,0,0,Name:]=<nm>");
  std::string lines;
  converter.lines_text(&lines);
  EXPECT_EQ(lines, "TEXT[40,0,0,0,Name:]=<nm>\r\nTEXT=%ENDPAGE%\r\n");
  EXPECT_FALSE(converter.read_old_file(Path("missing._fm").c_str()));
}

TEST_F(ConvertFormTest, AnotherTypeStopsTheReadingAndKeepsWhatWasRead) {
  // Lines are stored as they are read. TEXT=first is already in the container when the wrong type
  // ends the reading, and TEXT=second is not reached.
  WriteFile("bad._fm", "TEXT=first\r\nTYPE=Other\r\nTEXT=second\r\n");
  convert_FORM_1995 converter(container_.get());
  EXPECT_FALSE(converter.read_old_file(Path("bad._fm").c_str()));
  EXPECT_EQ(container_->get_long("lines", 0), 1);
  EXPECT_EQ(container_->get_string("ln_0001", 511, ""), "TEXT=first");
}

TEST_F(ConvertFormTest, WritesTheOldFormatAndImportsTexts) {
  convert_FORM_1995 converter(container_.get());
  // The empty line is not counted, and the last line is taken although no line break follows it.
  EXPECT_EQ(converter.import_text("TEXT=a\r\n\r\nTEXT=b"), 1);
  EXPECT_EQ(container_->get_long("lines", 0), 2);
  EXPECT_EQ(converter.write_old_file(Path("out._fm").c_str()), 1);
  // With nothing but imported lines in the form, the language is written as ru and the name as
  // name. The other header keys are still written, with empty values, ahead of the TEXT lines.
  EXPECT_EQ(ReadFile("out._fm"),
            "TYPE=BrzPrnForm\r\nFormLang=ru\r\nNAME=name\r\nFONT=\r\nHDRFONT=\r\nPAGEX=\r\n"
            "PAGEY=\r\nXMARGIN=\r\nYMARGIN=\r\nTXTHGT=\r\nTEXT=a\r\nTEXT=b\r\n");
  // The folder does not exist, so the file cannot be created and the answer is 0.
  EXPECT_EQ(converter.write_old_file(Path("no/such/folder._fm").c_str()), 0);
}

}  // namespace
}  // namespace report_test
