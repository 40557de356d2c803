// The searches through the headless driver on the demonstration database. Hostile texts: every
// answer is a valid UTF-8 page with a result or a message, the text comes back only escaped (in the
// page and in the DOM headless Chromium builds of it), and the search box's SearchText and
// SAVED_EXPR give back what was typed. The home page's search area: zones, countries, region
// script and links.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/tests/folder_size.h"
#include "tools/tests/page_text.h"
#include "tools/tests/program_fixture.h"

namespace brz_test {
namespace {

class SearchDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramOptions options;
    options.demo = true;
    options.companies = 60;
    ASSERT_TRUE(AssembleProgram(program_, options));
  }

  // The page of a search of the text (already encoded) over all data, after opening the edition.
  std::string Search(const std::string& encoded_text) {
    // Through standard input: a 100 KB text does not fit one argument.
    ProgramRun run = Drive(folder_.path(), {"--drive=fixed", "--cat", program_, "-"},
                           "usr_data=OPENDB(disk,e00000001)\nCMD=SEARCHNOW&SEARCHTYPE=co_Full&SearchText=" +
                               encoded_text + "\n");
    EXPECT_EQ(run.code, 0) << run.err;
    return run.out;
  }

  // The DOM headless Chromium builds of a page file.
  std::string DumpDom(const std::string& page) {
    const std::string stem = folder_ / ("dom" + std::to_string(++dumps_));
    WriteFile(stem + ".htm", page);
    brz::SpawnRequest chromium;
    chromium.argv = {"chromium", "--headless", "--no-sandbox", "--disable-gpu", "--user-data-dir=" + stem + ".profile",
                     "--dump-dom", "file://" + stem + ".htm"};
    chromium.environment = {"HOME=" + folder_.path()};
    chromium.output_file = stem + ".out";
    chromium.error_file = stem + ".err";
    int32_t code = -1;
    EXPECT_TRUE(RunProgram(chromium, 120000, &code));
    EXPECT_EQ(code, 0) << FileTail(chromium.error_file);
    return ReadFile(chromium.output_file);
  }

  TestFolder folder_{std::string("search_drive_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()};
  std::string program_ = folder_ / "program";
  int dumps_ = 0;
};

TEST_F(SearchDriveTest, HostileTextsGiveValidPagesAndComeBackOnlyEscaped) {
  const std::vector<hostile_text> cases = HostileSearchTexts();
  for (const hostile_text& c : cases) {
    const std::string page = Search(EncodeAll(c.text));
    ASSERT_FALSE(page.empty()) << c.name;
    EXPECT_TRUE(IsUtf8(page)) << c.name;
    EXPECT_TRUE(Holds(page, "Поиск не производился") || Holds(page, "ничего не найдено") ||
                Holds(page, "найдено компаний"))
        << c.name << ": neither a result nor a message";
    if (!c.planted.empty()) {
      EXPECT_FALSE(Holds(page, c.planted)) << c.name;
    }
    EXPECT_TRUE(PagePasses(folder_.path(), std::string("hostile_") + std::to_string(&c - cases.data()) + ".htm", page))
        << c.name;
  }
  // The typed text comes back in the SearchText input as typed.
  const std::string typed = "\"><img src=x onerror=alert(1)>";
  const std::string markup = Search(EncodeAll(typed));
  EXPECT_TRUE(Holds(markup, "value=\"" + AttributeEscaped(typed) + "\"")) << markup;

  const std::string dom = DumpDom(markup);
  ASSERT_FALSE(dom.empty());
  EXPECT_FALSE(Holds(dom, "<img src=\"x\"")) << dom;
  EXPECT_TRUE(Holds(dom, "onerror=alert(1)&gt;\"") || Holds(dom, "onerror=alert(1)>\"")) << dom;
  const std::string script = DumpDom(Search(EncodeAll("</script><script>alert(2)</script>")));
  EXPECT_FALSE(Holds(script, "<script>alert(2)</script>")) << script;
}

TEST_F(SearchDriveTest, AFoundTextComesBackInSavedExprAsTyped) {
  // The postcode of the first source company with quotes and a backslash around it.
  const std::string typed = "511893\"'\\";
  const std::string page = Search(EncodeAll(typed));
  ASSERT_TRUE(Holds(page, "найдено компаний")) << page;
  EXPECT_TRUE(Holds(page, "name=\"SAVED_EXPR\" value=\"511893&#34;&#39;\\\"")) << page.substr(page.find("SAVED_EXPR"), 200);
  EXPECT_TRUE(PagePasses(folder_.path(), "found.htm", page));
}

TEST_F(SearchDriveTest, AThousandSearchesLeaveTheUsersAndSessionFoldersAsTenDo) {
  // One session of the local user per run: the files it leaves after 10 searches and after 1,000.
  auto searches = [this](int count) {
    std::string input = "usr_data=OPENDB(disk,e00000001)\n";
    for (int i = 0; i < count; ++i) input += "CMD=SEARCHNOW&SEARCHTYPE=co_Full&SearchText=511893\n";
    ProgramRun run = Drive(folder_.path(), {"--drive=fixed", program_, "-"}, input);
    EXPECT_EQ(run.code, 0) << run.err;
    return std::make_pair(FolderSize(program_ + "/users"), FolderSize(program_ + "/day_temp"));
  };
  searches(10);  // the first run makes the user's files
  const auto [users_after_ten, sessions_after_ten] = searches(10);
  const auto [users_after_thousand, sessions_after_thousand] = searches(1000);
  EXPECT_LE(users_after_thousand.files, users_after_ten.files);
  EXPECT_LE(users_after_thousand.bytes, users_after_ten.bytes);
  EXPECT_LE(sessions_after_thousand.files, sessions_after_ten.files);
  EXPECT_LE(sessions_after_thousand.bytes, sessions_after_ten.bytes + 4096);
}

TEST_F(SearchDriveTest, TheHomePageOffersTheSearchZonesCountriesAndLinks) {
  ProgramRun run = Drive(folder_.path(), {"--drive=fixed", "--cat", program_, "usr_data=OPENDB(disk,e00000001)"});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::string& page = run.out;
  // The zones in their order: all data, a separator, the name, the products and geography guides,
  // a separator, the other fields.
  std::vector<size_t> at;
  for (const char* value : {"'co_Full' SELECTED", "'--'", "'CompName'", "'PS'", "'GEO'", "'TradeNames'",
                            "'NatOfBusDescr'", "'Phone'", "'WWW'"}) {
    at.push_back(page.find(std::string("<option value=") + value));
    EXPECT_NE(at.back(), std::string::npos) << value;
  }
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << page;
  EXPECT_FALSE(Holds(page, "value='Partners'"));
  // The countries of the demo edition with "все страны", and the region script.
  EXPECT_TRUE(Holds(page, "<option value='--'>все страны</option>")) << page;
  EXPECT_TRUE(Holds(page, "<option value='RU'")) << page;
  EXPECT_TRUE(Holds(page, "function fill_regions_list() {"));
  EXPECT_TRUE(Holds(page, "new Option('все регионы', country);"));
  EXPECT_TRUE(Holds(page, "if (country == 'RU') {"));
  EXPECT_TRUE(Holds(page, "onChange=\"fill_regions_list()\"") || Holds(page, "onchange=\"fill_regions_list()\""));
  // A place name with an apostrophe stays inside its script string.
  EXPECT_FALSE(Holds(page, "Option('Tol'yatti'"));
  // The links to all companies and to the extended search; no saved list, no link to the lists.
  EXPECT_TRUE(Holds(page, "&#39;ALL_COMPANIES&#39;")) << page;
  EXPECT_TRUE(Holds(page, "&#39;GO_COMLEX_SEARCH&#39;"));
  EXPECT_FALSE(Holds(page, "&#39;ULIST&#39;"));
  EXPECT_TRUE(Holds(page, "&#39;SEARCHNOW&#39;"));
  EXPECT_TRUE(PagePasses(folder_.path(), "home.htm", page));
}

}  // namespace
}  // namespace brz_test
