// The work toolbar: nothing without a database, the items of an option set, the PDS selection
// taking only one of its own values from the request.
#include "site/work_toll_bar.h"

#include <gtest/gtest.h>

#include <string>

#include "html/output_sream.h"
#include "site/brz9_2007.h"
#include "site/brz9_2007_main.h"
#include "site/tests/program_fixture.h"

namespace site_test {
namespace {

// Runs the toolbar against a started program and checks the HTML it writes. Toolbar makes a new
// work_toll_bar for each call and collects its output in a StringSink, which ignores the length
// argument and so relies on NUL-terminated text. The steps depend on their order: the bar must be
// empty before the OPENDB request, and the later checks need the database which that request
// opens.
class StringSink : public OutputSream {
 public:
  void write(const char* text, int32_t) override { text_ += text != nullptr ? text : ""; }
  std::string text_;
};

using ToolbarTest = ProgramTest;

std::string Toolbar(brz9_2007* site, int32_t options) {
  StringSink out;
  work_toll_bar(site, options).write(&out);
  return out.text_;
}

TEST_F(ToolbarTest, TheItemsOfTheOptionsWhileADatabaseIsOpen) {
  MakeDemoDatabase();
  ASSERT_TRUE(Start()) << front_.reason();
  brz9_2007* site = front_.application()->site_object();
  // An empty string here means that not even the surrounding DIV is written.
  EXPECT_EQ(Toolbar(site, work_toll_bar::kProductsTop), "");
  front_.answer("usr_data=OPENDB(disk,e00000001)");
  ASSERT_TRUE(site->is_db_open());
  // 98 is 2 + 32 + 64: INITIAL, CHOOSE and the PDS selection, without ALL_Cmp (4) and ULIST (8).
  const std::string top = Toolbar(site, work_toll_bar::kProductsTop);
  EXPECT_EQ(top.rfind("<div id=\"wrkTollBar\"><span id=\"wtb0\">", 0), 0u) << top;
  for (const char* text : {"&#39;INITIAL&#39;", "исходный вид", "&#39;CHOOSE&#39;", "выбрать помеченные",
                           "<option value=\"A\" selected>ВСЕ = производство [P] + торговля [D] + сервис [S]"}) {
    EXPECT_NE(top.find(text), std::string::npos) << text;
  }
  EXPECT_NE(top.find("исходный вид</a>&nbsp;&middot;&nbsp;<a"), std::string::npos) << top;
  EXPECT_NE(top.find("выбрать помеченные</a> <select"), std::string::npos) << top;
  EXPECT_EQ(top.find("ALL_Cmp"), std::string::npos);
  EXPECT_EQ(top.find("ULIST"), std::string::npos);
  const std::string guide = Toolbar(site, work_toll_bar::kAllCompanies | work_toll_bar::kUserLists);
  EXPECT_NE(guide.find("все компании"), std::string::npos);
  EXPECT_EQ(guide.find("ULIST"), std::string::npos) << "no saved list";
  EXPECT_EQ(guide.find("<select"), std::string::npos);
  struct Case {
    const char* field;
    const char* selected;
  } cases[] = {{"S", "<option value=\"S\" selected>"}, {"%22%3E%3Cx", "<option value=\"A\" selected>"}};
  // The second value, once decoded, matches none of the four options, so A stays selected and no
  // part of the value may show up as markup.
  for (const Case& test : cases) {
    front_.answer(std::string("usr_data=MNG_OPEN&PDS=") + test.field);
    const std::string bar = Toolbar(site, work_toll_bar::kActivity);
    EXPECT_NE(bar.find(test.selected), std::string::npos) << test.field << bar;
    EXPECT_EQ(bar.find("<x"), std::string::npos);
  }
}

}  // namespace
}  // namespace site_test
