// The zones of a partial answer through the CGI front in headless Chromium: a page of the test's
// own (of the same origin as the program's scripts) shows a guide in a frame and clicks the open
// icon of its first closed line. The click's answer is loaded into the swap frame, whose script
// puts every zone it carries into the element of the zone's id: the page has an element for each,
// so the swap frame reports no missing target.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tools/tests/cgi_session.h"

namespace brz_test {
namespace {

// Clicks the first closed open icon of the guide in the frame and, once the swap frame has loaded
// the answer, reports the swap frame's text, the ids its script looks up that the page lacks, and
// the script errors of the guide's frame.
constexpr char kSwapPage[] = R"(<html><head><meta charset="utf-8"></head><body>
<iframe id="guide" src="@GUIDE@" style="width:1200px;height:900px;border:0"></iframe>
<pre id="swap"></pre>
<script>
var f = document.getElementById('guide');
function report(text) { document.getElementById('swap').textContent = text; }
f.onload = function() {
  f.onload = null;
  var w = f.contentWindow;
  var doc = w.document;
  var errors = [];
  w.addEventListener('error', function(e) { errors.push(String(e.message)); });
  var icon = null;
  var icons = doc.querySelectorAll('img[onclick*=OPNCLOS]');
  for (var i = 0; i < icons.length && !icon; ++i) if (icons[i].src.indexOf('lev_open.png') >= 0) icon = icons[i];
  var swap = doc.getElementById('dtexcX17');
  if (!icon || !swap) { report('clicked=no'); return; }
  swap.addEventListener('load', function() {
    var answer = swap.contentDocument;
    var ids = [];
    var re = /getElementById\('([^']*)'\)/g;
    var scripts = answer.querySelectorAll('script');
    for (var s = 0; s < scripts.length; ++s) {
      var m;
      while ((m = re.exec(scripts[s].text)) !== null) ids.push(m[1]);
    }
    var missing = ids.filter(function(id) { return doc.getElementById(id) === null; });
    report('clicked=yes\nzones=' + ids.join(',') + '\nmissing=' + missing.join(',') + '\nerrors=' + errors.join('|') +
           '\nswap=' + (answer.body ? answer.body.innerText : '').replace(/\s+/g, ' '));
  });
  icon.click();
};
</script></body></html>
)";

// The value of "name=" on a line of the report.
std::string Field(const std::string& report, const std::string& name) {
  std::smatch m;
  const std::regex line("(^|\n)" + name + "=([^\n]*)");
  return std::regex_search(report, m, line) ? m[2].str() : std::string("(missing)");
}

class SwapZonesCgiTest : public CgiSessionTest {};

TEST_F(SwapZonesCgiTest, EveryZoneOfAPartialAnswerFindsItsElement) {
  StartServer(12);
  ASSERT_FALSE(IsPanelPage(OpenSession()));
  for (const char* guide : {"usr_data=sbox_to_PS", "usr_data=INITIAL&ZONE=GEO"}) {
    std::string page = kSwapPage;
    page.replace(page.find("@GUIDE@"), 7, Query(guide));
    WriteFile(program_ + "/lib/swap_zones.htm", page);
    const std::string dom = web_.DumpDom("/lib/swap_zones.htm", 30000);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(dom, m, std::regex("<pre id=\"swap\">([^<]*)</pre>"))) << guide << "\n" << dom;
    const std::string report = m[1].str();
    ASSERT_EQ(Field(report, "clicked"), "yes") << guide << ": no closed line to open\n" << report;
    EXPECT_NE(Field(report, "zones").find("sznBody"), std::string::npos) << guide << "\n" << report;
    EXPECT_EQ(Field(report, "missing"), "") << guide << "\n" << report;
    EXPECT_EQ(Field(report, "swap").find("Target is null"), std::string::npos) << guide << "\n" << report;
    EXPECT_EQ(Field(report, "errors"), "") << guide << "\n" << report;
  }
  EXPECT_FALSE(EngineReported()) << web_.ErrorLog();
}

}  // namespace
}  // namespace brz_test
