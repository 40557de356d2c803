// The searches through the CGI front behind nginx and fcgiwrap: the database a session opened is
// open on its next requests (each one a process of its own), and hostile search texts give valid
// UTF-8 pages with a result or a message, the text only escaped in the page and in the DOM
// headless Chromium builds of it, and the engine reports nothing to its error stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tools/tests/cgi_session.h"
#include "tools/tests/folder_size.h"

namespace brz_test {
namespace {

class SearchCgiTest : public CgiSessionTest {
 protected:
  void SetUp() override {
    StartServer(60);
    ASSERT_FALSE(IsPanelPage(OpenSession()));
  }
  static std::string SearchFields(const std::string& encoded_text) {
    return "CMD=SEARCHNOW&SEARCHTYPE=co_Full&SearchText=" + encoded_text;
  }
};

TEST_F(SearchCgiTest, TheSessionsDatabaseServesTheNextRequests) {
  EXPECT_FALSE(IsPanelPage(Post("usr_data=HOME")));
  // The postcode of the first source company.
  const std::string found = Post(SearchFields("511893"));
  EXPECT_TRUE(Holds(found, "найдено компаний")) << found;
  EXPECT_TRUE(PagePasses(folder_.path(), "found.htm", found));
  // A failed opening leaves the session without a database.
  EXPECT_TRUE(IsPanelPage(Post("usr_data=OPENDB(disk,nosuch)")));
  EXPECT_TRUE(IsPanelPage(Post(SearchFields("511893"))));
  EXPECT_FALSE(EngineReported()) << web_.ErrorLog();
}

// A process of a resumed session opens its database before it has chosen its patterns folder; the
// quick checks that passed go beside the program's templates all the same, for the next processes.
TEST_F(SearchCgiTest, TheChecksASearchOfAResumedSessionPassedAreKeptForTheNextProcesses) {
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  EXPECT_TRUE(Holds(Post(SearchFields("511893")), "найдено компаний"));
  std::string kept;
  for (const auto& entry : stdfs::directory_iterator(program_ + "/patrns")) {
    if (entry.path().filename().string().rfind("edition_checks_", 0) == 0) kept += ReadFile(entry.path().string());
  }
  for (const char* line : {"0 brz9.bin ", "\n1 map.bin ", "\n2 cnt[0].bin ", "\n6 kwd2.ln0 ", "\n6 kwd2.ln1 "}) {
    EXPECT_TRUE(Holds(kept, line)) << line << "\n" << kept;
  }
  EXPECT_TRUE(Holds(Post(SearchFields("511893")), "найдено компаний"));
  EXPECT_FALSE(EngineReported()) << web_.ErrorLog();
}

TEST_F(SearchCgiTest, AThousandSearchesOfOneSessionLeaveItsFoldersAsTenDo) {
  auto search = [this](int count) {
    for (int i = 0; i < count; ++i) EXPECT_TRUE(Holds(Post(SearchFields("511893")), "найдено компаний"));
    return std::make_pair(FolderSize(program_ + "/users"), FolderSize(program_ + "/day_temp"));
  };
  const auto [users_after_ten, sessions_after_ten] = search(10);
  const auto [users_after_thousand, sessions_after_thousand] = search(990);
  EXPECT_LE(users_after_thousand.files, users_after_ten.files);
  EXPECT_LE(users_after_thousand.bytes, users_after_ten.bytes);
  EXPECT_LE(sessions_after_thousand.files, sessions_after_ten.files);
  EXPECT_LE(sessions_after_thousand.bytes, sessions_after_ten.bytes + 4096);
  EXPECT_FALSE(EngineReported()) << web_.ErrorLog();
}

TEST_F(SearchCgiTest, HostileTextsGiveValidPagesAndComeBackOnlyEscaped) {
  const std::vector<hostile_text> cases = HostileSearchTexts();
  for (const hostile_text& c : cases) {
    const std::string page = Post(SearchFields(EncodeAll(c.text)));
    ASSERT_FALSE(page.empty()) << c.name;
    EXPECT_TRUE(IsUtf8(page)) << c.name;
    EXPECT_TRUE(Holds(page, "Поиск не производился") || Holds(page, "ничего не найдено") ||
                Holds(page, "найдено компаний"))
        << c.name << ": neither a result nor a message\n" << page.substr(0, 2000);
    if (!c.planted.empty()) {
      EXPECT_FALSE(Holds(page, c.planted)) << c.name;
    }
    EXPECT_TRUE(PagePasses(folder_.path(), "hostile_" + std::to_string(&c - cases.data()) + ".htm", page))
        << c.name;
  }
  // The typed text comes back in the SearchText input as typed, and a found one in SAVED_EXPR.
  const std::string typed = "\"><img src=x onerror=alert(1)>";
  EXPECT_TRUE(Holds(Post(SearchFields(EncodeAll(typed))), "value=\"" + AttributeEscaped(typed) + "\""));
  const std::string found = Post(SearchFields(EncodeAll("511893\"'\\")));
  EXPECT_TRUE(Holds(found, "name=\"SAVED_EXPR\" value=\"511893&#34;&#39;\\\"")) << found;

  // Headless Chromium loads the answers from the web server: the payload stays text.
  const std::string dom = web_.DumpDom(Query(SearchFields(EncodeAll(typed))));
  ASSERT_FALSE(dom.empty());
  EXPECT_FALSE(Holds(dom, "<img src=\"x\"")) << dom;
  EXPECT_TRUE(Holds(dom, "onerror=alert(1)&gt;\"") || Holds(dom, "onerror=alert(1)>\"")) << dom;
  const std::string script = web_.DumpDom(Query(SearchFields(EncodeAll("</script><script>alert(2)</script>"))));
  ASSERT_FALSE(script.empty());
  EXPECT_FALSE(Holds(script, "<script>alert(2)</script>")) << script;
  EXPECT_TRUE(Holds(script, "SearchText")) << "not the search page: " << script.substr(0, 2000);
  EXPECT_FALSE(EngineReported()) << web_.ErrorLog();
}

// A page of the test (served beside the program's scripts, so of the same origin): the home page
// in a frame; a search text typed into its box and Enter pressed there. The form the page submits
// goes into the frame "result" (the page's own script targets the top window), and the fields it
// posted and the answer's text are reported.
constexpr char kEnterPage[] = R"(<html><head><meta charset="utf-8"></head><body>
<iframe id="home" src="@HOME@" style="width:1200px;height:500px"></iframe>
<iframe name="result" id="result" style="width:1200px;height:500px"></iframe>
<pre id="report">waiting</pre>
<script>
var home = document.getElementById('home');
var result = document.getElementById('result');
var posted = 'none';
home.onload = function() {
  home.onload = null;
  var w = home.contentWindow, d = w.document;
  var submit = w.HTMLFormElement.prototype.submit;
  w.HTMLFormElement.prototype.submit = function() {
    var f = new w.FormData(this);
    posted = 'usr_data=' + f.get('usr_data') + ';SearchText=' + f.get('SearchText');
    this.target = 'result';
    submit.call(this);
  };
  result.onload = function() {
    document.getElementById('report').textContent = 'posted=' + posted + '\nanswer=' +
        result.contentDocument.body.innerText.replace(/\s+/g, ' ');
  };
  var box = d.getElementById('SearchText');
  box.focus();
  box.value = '511893';
  box.dispatchEvent(new w.KeyboardEvent('keydown', {key: 'a', keyCode: 65, bubbles: true, cancelable: true}));
  var before = posted;
  var enter = new w.KeyboardEvent('keydown', {key: 'Enter', code: 'Enter', keyCode: 13, which: 13, bubbles: true,
                                               cancelable: true});
  box.dispatchEvent(enter);
  if (before != 'none') document.getElementById('report').textContent = 'a letter submitted: ' + before;
};
</script></body></html>
)";

TEST_F(SearchCgiTest, EnterInTheSearchBoxSearchesAsTheButtonDoes) {
  std::string page = kEnterPage;
  page.replace(page.find("@HOME@"), 6, Query("usr_data=HOME"));
  WriteFile(program_ + "/lib/search_enter.htm", page);
  const std::string dom = web_.DumpDom("/lib/search_enter.htm", 30000);
  EXPECT_TRUE(Holds(dom, "posted=usr_data=SEARCHNOW;SearchText=511893")) << dom.substr(dom.rfind("<pre"));
  EXPECT_TRUE(Holds(dom, "найдено компаний")) << dom.substr(dom.rfind("<pre"));
  const std::string png = folder_ / "search_enter.png";
  ASSERT_TRUE(web_.Screenshot("/lib/search_enter.htm", png, 1280, 1100, 30000));
  EXPECT_EQ(ReadFile(png).compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
}

// A search text with markup that also finds companies: the result list's heading (its title, made
// from the text) shows the markup as text, through a GET link as through a post; Chromium builds no
// element of it, and the screenshot shows the text as typed.
TEST_F(SearchCgiTest, AFoundTextWithMarkupIsShownAsTextInTheResultsHeading) {
  const std::string text = "Краснопартизанская <img src=x onerror=alert(1)>";
  const std::string fields = "CMD=SEARCHNOW&SearchZone=co_Full&SearchText=" + EncodeAll(text);
  HttpAnswer answer = web_.Fetch(Query(fields));
  ASSERT_EQ(answer.status, 200);
  const std::string& page = answer.body;
  EXPECT_TRUE(Holds(page, "найдено компаний")) << page.substr(0, 2000);
  const std::string heading = page.substr(std::min(page.find("id=\"BdHead\""), page.size()), 200);
  EXPECT_FALSE(Holds(page, "<img src=x")) << heading;
  EXPECT_TRUE(Holds(page, "<span id=\"BdHead\" class=\"BdHead\">Результат поиска по: \"Краснопартизанская "
                          "&lt;img src=x onerror=alert(1)&gt;\"</span>"))
      << heading;
  EXPECT_TRUE(PagePasses(folder_.path(), "found_markup.htm", page));
  const std::string dom = web_.DumpDom(Query(fields), 2000);
  ASSERT_TRUE(Holds(dom, "BdHead")) << dom.substr(0, 2000);
  EXPECT_FALSE(Holds(dom, "<img src=\"x\""));
  EXPECT_TRUE(Holds(dom, "Краснопартизанская &lt;img src=x onerror=alert(1)&gt;"));
  const std::string png = folder_ / "search-markup-heading.png";
  ASSERT_TRUE(web_.Screenshot(Query(fields), png, 1200, 900, 2000));
  EXPECT_FALSE(EngineReported()) << web_.ErrorLog();
}

}  // namespace
}  // namespace brz_test
