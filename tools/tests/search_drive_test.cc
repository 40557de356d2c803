// The searches through the headless driver on the demonstration database. Hostile texts: every
// answer is a valid UTF-8 page with a result or a message, the text comes back only escaped (in the
// page and in the DOM headless Chromium builds of it), and the search box's SearchText and
// SAVED_EXPR give back what was typed. The home page's search area: zones, countries, region
// script and links.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/tests/program_fixture.h"

namespace brz_test {
namespace {

// Every byte as %XX.
std::string Encode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : text) {
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const int more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (more < 0 || (more == 1 && c < 0xC2) || i + static_cast<size_t>(more) >= text.size() + (more == 0 ? 1 : 0)) {
      return false;
    }
    uint32_t code = more == 0 ? c : c & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 2) return false;
      code = (code << 6) | (next & 0x3F);
    }
    const bool overlong_or_surrogate = more == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF));
    if (overlong_or_surrogate || (more == 3 && (code < 0x10000 || code > 0x10FFFF))) return false;
    i += static_cast<size_t>(more) + 1;
  }
  return true;
}

std::string AttributeEscaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&#34;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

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
  struct Case {
    const char* name;
    std::string text;     // as typed
    std::string planted;  // what the page must never hold ("": nothing to look for)
  };
  const std::vector<Case> cases = {
      {"markup", "\"><img src=x onerror=alert(1)>", "<img src=x"},
      {"script end", "</script><script>alert(2)</script>", "<script>alert(2)"},
      {"quotes and backslashes", "a'b\"c\\d '); alert(3); ('", "'); alert(3)"},
      {"100 KB", std::string(100 * 1024, 'w'), std::string(300, 'w')},
      {"invalid UTF-8", "\xFF\xFE\xC0\xAF", "\xFF\xFE"},
      {"NUL", std::string("ab\0cd", 5), std::string("ab\0", 3)},
      {"CR LF", "x\r\ny", ""},
  };
  for (const Case& c : cases) {
    const std::string page = Search(Encode(c.text));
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
  const std::string markup = Search(Encode(typed));
  EXPECT_TRUE(Holds(markup, "value=\"" + AttributeEscaped(typed) + "\"")) << markup;

  const std::string dom = DumpDom(markup);
  ASSERT_FALSE(dom.empty());
  EXPECT_FALSE(Holds(dom, "<img src=\"x\"")) << dom;
  EXPECT_TRUE(Holds(dom, "onerror=alert(1)&gt;\"") || Holds(dom, "onerror=alert(1)>\"")) << dom;
  const std::string script = DumpDom(Search(Encode("</script><script>alert(2)</script>")));
  EXPECT_FALSE(Holds(script, "<script>alert(2)</script>")) << script;
}

TEST_F(SearchDriveTest, AFoundTextComesBackInSavedExprAsTyped) {
  // The postcode of the first source company with quotes and a backslash around it.
  const std::string typed = "511893\"'\\";
  const std::string page = Search(Encode(typed));
  ASSERT_TRUE(Holds(page, "найдено компаний")) << page;
  EXPECT_TRUE(Holds(page, "name=\"SAVED_EXPR\" value=\"511893&#34;&#39;\\\"")) << page.substr(page.find("SAVED_EXPR"), 200);
  EXPECT_TRUE(PagePasses(folder_.path(), "found.htm", page));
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
