// The result list through the CGI front in headless Chromium: a page of the test's own (served
// beside the program's scripts, so of the same origin) shows the list of all companies in a frame
// and pages it as a user does, through the partial channel: a check mark on the fourth company,
// NextPg, LastPg and GoToPg 1; each answer rewrites the body zone, and the mark is back on the
// first page. A screenshot of the second page is kept.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tools/tests/cgi_session.h"

namespace brz_test {
namespace {

// The walk: each step waits until the body zone's navigator shows another range, then notes it
// (" marked" when the fourth company's box is there and checked). "#shot" stops after NextPg.
constexpr char kWalkPage[] = R"(<html><head><meta charset="utf-8"></head><body style="margin:0">
<iframe id="list" src="@LIST@" style="width:1270px;height:1000px;border:0"></iframe>
<pre id="walk"></pre>
<script>
var f = document.getElementById('list');
var walk = [];
var stop_at = location.hash == '#shot' ? 1 : 99;
function doc() { return f.contentWindow.document; }
function range() {
  var body = doc().getElementById('sznBody');
  var m = body ? /(\d+)\.\.(\d+)/.exec(body.innerText) : null;
  return m ? m[1] + '..' + m[2] : '-';
}
function field(name) { var e = doc().getElementsByName(name); return e.length ? e[0] : null; }
function submit(command) { f.contentWindow.call_submit('frm_brz', 'brz', 'brz|brz', command); }
function note() { var box = field('CoCHC00000003'); walk.push(range() + (box && box.checked ? ' marked' : '')); }
var steps = [
  function() { field('CoCHC00000003').checked = true; submit('NextPg'); },
  function() { submit('LastPg'); },
  function() { field('GoToPg').value = '1'; submit('GoToPg'); }
];
function next(i) {
  if (i >= steps.length || i >= stop_at) { document.getElementById('walk').textContent = walk.join(';'); return; }
  var before = range();
  steps[i]();
  var tries = 0;
  (function wait() {
    if (range() != before || ++tries > 100) { note(); next(i + 1); } else { setTimeout(wait, 100); }
  })();
}
f.onload = function() { f.onload = null; note(); next(0); };
</script></body></html>
)";

class ResultListCgiTest : public CgiSessionTest {
 protected:
  void SetUp() override {
    StartServer(40);
    ASSERT_FALSE(IsPanelPage(OpenSession()));
    std::string page = kWalkPage;
    page.replace(page.find("@LIST@"), 6, Query("usr_data=ALL_Cmp"));
    WriteFile(program_ + "/lib/list_walk.htm", page);
  }
};

TEST_F(ResultListCgiTest, PagingThroughThePartialChannelRewritesTheBodyZoneAndKeepsTheMarks) {
  const std::string dom = web_.DumpDom("/lib/list_walk.htm", 30000);
  std::smatch walk;
  ASSERT_TRUE(std::regex_search(dom, walk, std::regex("<pre id=\"walk\">([^<]*)</pre>"))) << dom;
  EXPECT_EQ(walk[1].str(), "1..16;17..32;33..40;1..16 marked") << dom;
  // The frame's page was loaded once; the three page answers were posted (the opening was the
  // first post).
  size_t gets = 0;
  size_t posts = 0;
  for (const std::string& line : Lines(web_.AccessLog())) {
    gets += Holds(line, "GET /Scripts/brz9.exe?SSr=") ? 1 : 0;
    posts += Holds(line, "POST /Scripts/brz9.exe") ? 1 : 0;
  }
  EXPECT_EQ(gets, 1u) << web_.AccessLog();
  EXPECT_EQ(posts, 4u) << web_.AccessLog();
  // Every picture, style sheet and script of the program the pages named was there.
  EXPECT_EQ(MissingProgramFiles(web_.AccessLog()), "");
  EXPECT_FALSE(EngineReported()) << web_.ErrorLog();

  const std::string png = folder_ / "list_paging.png";
  ASSERT_TRUE(web_.Screenshot("/lib/list_walk.htm#shot", png, 1280, 1024, 30000));
  EXPECT_EQ(ReadFile(png).compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
}

}  // namespace
}  // namespace brz_test
