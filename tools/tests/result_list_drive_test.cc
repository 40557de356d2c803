// The result list end to end: the headless driver opens a demonstration database of 40 companies
// and asks for all companies; the page holds the first 16 cards in the list style, the navigator
// "1..16 из 40" with the first and previous arrows grey, and passes the page check (markup and
// every script).
#include <gtest/gtest.h>

#include <string>

#include "tools/tests/program_fixture.h"

namespace brz_test {
namespace {

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

class ResultListDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramOptions demo;
    demo.demo = true;
    demo.companies = 40;
    ASSERT_TRUE(AssembleProgram(program_, demo));
  }
  TestFolder folder_{std::string("lists_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()};
  std::string program_ = folder_ / "program";
};

TEST_F(ResultListDriveTest, AllCompaniesGiveTheFirstPageOfSixteenCards) {
  ProgramRun run = Drive(folder_.path(), {"--drive=fixed", "--cat", program_, "usr_data=OPENDB(disk,e00000001)",
                                          "usr_data=ALL_Cmp"});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::string& page = run.out;
  EXPECT_EQ(Count(page, "<DIV CLASS=\"def_Sticker\" ID=\"co_"), 16u) << page;
  EXPECT_EQ(Count(page, "TYPE=\"CHECKBOX\" NAME=\"CoCHC000000"), 16u);
  EXPECT_TRUE(Holds(page, "комп.<SPAN class='tEx'>&nbsp;1..16&nbsp;</SPAN>из<SPAN class='tEx'>&nbsp;40&nbsp;</SPAN>"))
      << page;
  EXPECT_EQ(Count(page, "nl_beging.png"), 2u);
  EXPECT_EQ(Count(page, "nl_prevg.png"), 2u);
  EXPECT_EQ(Count(page, "&#39;NextPg&#39;"), 2u);
  EXPECT_TRUE(Holds(page, "NAME=\"ZONE\" VALUE=\"LIST\""));
  EXPECT_TRUE(PagePasses(folder_.path(), "result_list.htm", page));
}

}  // namespace
}  // namespace brz_test
