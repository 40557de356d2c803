// The bytes of two pages of the demonstration database, a company's profile and the result list of
// a search, against the pages kept beside this test (tools/tests/pages/): a change to how pages are
// written must leave every byte as it was. What differs from run to run is put in a fixed form
// first: the program folder, the session's secret, the names of the result list and of the
// request's work folder.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tools/tests/program_fixture.h"

namespace brz_test {
namespace {

class PageBytesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramOptions demo;
    demo.demo = true;
    ASSERT_TRUE(AssembleProgram(program_, demo));
  }

  // The last page of the requests (one a line), with what changes between runs fixed.
  std::string Page(const std::string& requests) {
    ProgramRun run = Drive(folder_.path(), {"--drive=fixed", "--cat", program_, "-"},
                           "usr_data=OPENDB(disk,e00000001)\n" + requests + "\n");
    EXPECT_EQ(run.code, 0) << run.err;
    std::string page = run.out;
    for (size_t at = page.find(program_); at != std::string::npos; at = page.find(program_, at)) {
      page.replace(at, program_.size(), "@PROGRAM@");
    }
    page = std::regex_replace(page, std::regex("[0-9a-f]{40,}@[0-9a-f]{8}\\$\\$"), "@SESSION@");
    page = std::regex_replace(page, std::regex("rq-[0-9]+-[0-9A-F]{8}"), "@REQUEST@");
    page = std::regex_replace(page, std::regex("(CHFL\\\\?\"? VALUE=\\\\?\")[0-9a-f]{8}"), "$1@LIST@");
    return page;
  }

  // Compares with the kept page; the page written is left in the test's folder when they differ.
  void ExpectKept(const std::string& page, const char* name) {
    const std::string kept = ReadFile(std::string(BRZ_SOURCE_ROOT) + "/tools/tests/pages/" + name);
    ASSERT_FALSE(kept.empty()) << name;
    if (page == kept) return;
    WriteFile(folder_ / name, page);
    size_t at = 0;
    while (at < page.size() && at < kept.size() && page[at] == kept[at]) ++at;
    ADD_FAILURE() << name << " differs from byte " << at << ": "
                  << page.substr(at >= 40 ? at - 40 : 0, 120) << "\nkept: " << kept.substr(at >= 40 ? at - 40 : 0, 120)
                  << "\nwritten: " << (folder_ / name);
  }

  TestFolder folder_{std::string("page_bytes_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()};
  std::string program_ = folder_ / "program";
};

TEST_F(PageBytesTest, ProfileAndSearchPagesKeepTheirBytes) {
  ExpectKept(Page("usr_data=VCo(DEMO,1,)"), "profile.htm");
  ExpectKept(Page("usr_data=ChangeDataLang&DataLanguage=en\nCMD=SEARCHNOW&SEARCHTYPE=co_Full&SearchText=and"),
             "search.htm");
}

}  // namespace
}  // namespace brz_test
