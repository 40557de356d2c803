// The products and geography guides through the CGI front in headless Chromium: a page of the
// test's own (served beside the program's scripts, so of the same origin) shows a guide in a frame
// and clicks the open icon of its first closed line, as a user does. The click posts OPNCLOS
// through the swap frame; its answer rewrites the guide's zone in place (the frame's document is
// not loaded again), the clicked line shows the close icon and its children stand right below it.
// A screenshot of each guide after the click is kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tests/cgi_session.h"

namespace brz_test {
namespace {

// The click: the lines of the zone before and after (each "node:icon", node from the line's check
// box or open icon, icon "o" closed, "c" open, "-" none), the clicked node, whether the frame kept
// its document, the swap frame's text and the script errors of the guide's frame.
constexpr char kClickPage[] = R"(<html><head><meta charset="utf-8"></head><body style="margin:0">
<iframe id="guide" src="@GUIDE@" style="width:1270px;height:1000px;border:0"></iframe>
<pre id="click"></pre>
<script>
var f = document.getElementById('guide');
function doc() { return f.contentWindow.document; }
function lines() {
  var out = [];
  var cells = doc().querySelectorAll('td.guide_td_CONTENT');
  for (var i = 0; i < cells.length; ++i) {
    var row = cells[i].parentNode;
    var box = row.querySelector('input[name^=BRZCHC]');
    var icon = row.querySelector('img[onclick*=OPNCLOS]');
    var node = box ? box.name.substr(6) : (icon ? /OPNCLOS(\d{8})/.exec(icon.getAttribute('onclick'))[1] : '?');
    var kind = !icon ? '-' : (icon.src.indexOf('lev_open.png') >= 0 ? 'o' : 'c');
    out.push(node + ':' + kind);
  }
  return out;
}
function report(before, node, kept) {
  var swap = doc().getElementById('dtexcX17');
  var swap_text = swap && swap.contentDocument && swap.contentDocument.body ? swap.contentDocument.body.innerText : '';
  document.getElementById('click').textContent = 'before=' + before.join(',') + '\nnode=' + node +
      '\nafter=' + lines().join(',') + '\nkept=' + kept + '\nerrors=' + f.contentWindow.brzErrors.join('|') +
      '\nswap=' + swap_text.replace(/\s+/g, ' ');
}
f.onload = function() {
  f.onload = null;
  var w = f.contentWindow;
  w.brzErrors = [];
  w.addEventListener('error', function(e) { w.brzErrors.push(String(e.message)); });
  w.brzSameDocument = true;
  var before = lines();
  var icons = doc().querySelectorAll('img[onclick*=OPNCLOS]');
  var icon = null;
  for (var i = 0; i < icons.length && !icon; ++i) if (icons[i].src.indexOf('lev_open.png') >= 0) icon = icons[i];
  if (!icon) { report(before, 'none', true); return; }
  var node = /OPNCLOS(\d{8})/.exec(icon.getAttribute('onclick'))[1];
  icon.click();
  var tries = 0;
  (function wait() {
    var now = lines();
    var opened = now.indexOf(node + ':c') >= 0;
    if (opened || ++tries > 150) {
      report(before, node, f.contentWindow.brzSameDocument === true);
    } else {
      setTimeout(wait, 100);
    }
  })();
};
</script></body></html>
)";

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) out.push_back(item);
  return out;
}

// The value of "name=" on a line of the click's report.
std::string Field(const std::string& report, const std::string& name) {
  std::smatch m;
  const std::regex line("(^|\n)" + name + "=([^\n]*)");
  return std::regex_search(report, m, line) ? m[2].str() : std::string("(missing)");
}

class GuideCgiTest : public CgiSessionTest {
 protected:
  void SetUp() override {
    StartServer(40);
    ASSERT_FALSE(IsPanelPage(OpenSession()));
  }

  // Loads the guide of the request in the click page, clicks its first closed line's open icon and
  // checks the zone after the answer; a screenshot of the page after the click into png.
  void ClickAndCheck(const std::string& request, const std::string& png) {
    std::string page = kClickPage;
    page.replace(page.find("@GUIDE@"), 7, Query(request));
    WriteFile(program_ + "/lib/guide_click.htm", page);
    const std::string dom = web_.DumpDom("/lib/guide_click.htm", 30000);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(dom, m, std::regex("<pre id=\"click\">([^<]*)</pre>"))) << dom;
    const std::string report = m[1].str();
    const std::vector<std::string> before = Split(Field(report, "before"));
    const std::vector<std::string> after = Split(Field(report, "after"));
    const std::string node = Field(report, "node");
    ASSERT_NE(node, "none") << "no closed line to open: " << report;
    // The zone was rewritten in place through the swap frame, with no script error.
    EXPECT_EQ(Field(report, "kept"), "true") << report;
    EXPECT_EQ(Field(report, "errors"), "") << report;
    EXPECT_EQ(Field(report, "swap").find("Target is null: sznBody"), std::string::npos) << report;
    // The clicked line now shows the close icon, its children (one at least) follow it, and the
    // lines before and after it are those of the page before, in their order.
    const auto clicked = std::find(before.begin(), before.end(), node + ":o");
    ASSERT_NE(clicked, before.end()) << report;
    const size_t at = static_cast<size_t>(clicked - before.begin());
    ASSERT_GT(after.size(), at) << report;
    EXPECT_EQ(after[at], node + ":c") << report;
    EXPECT_TRUE(std::equal(before.begin(), clicked, after.begin())) << report;
    size_t children = 0;
    while (at + 1 + children < after.size() &&
           std::find(before.begin(), before.end(), after[at + 1 + children]) == before.end()) {
      ++children;
    }
    EXPECT_GT(children, 0u) << report;
    const std::vector<std::string> rest(after.begin() + static_cast<std::ptrdiff_t>(at + 1 + children), after.end());
    const std::vector<std::string> expected_rest(
        before.begin() + static_cast<std::ptrdiff_t>(at + 1),
        before.begin() + static_cast<std::ptrdiff_t>(std::min(before.size(), at + 1 + rest.size())));
    EXPECT_EQ(rest, expected_rest) << report;
    // The frame's page was loaded once by a GET; the click was the one post after the opening.
    size_t gets = 0;
    size_t posts = 0;
    for (const std::string& line : Lines(web_.AccessLog())) {
      gets += Holds(line, "GET /Scripts/brz9.exe?SSr=") ? 1 : 0;
      posts += Holds(line, "POST /Scripts/brz9.exe") ? 1 : 0;
    }
    EXPECT_EQ(gets, 1u) << web_.AccessLog();
    EXPECT_EQ(posts, 2u) << web_.AccessLog();
    EXPECT_EQ(MissingProgramFiles(web_.AccessLog()), "");
    EXPECT_FALSE(EngineReported()) << web_.ErrorLog();

    ASSERT_TRUE(web_.Screenshot("/lib/guide_click.htm", png, 1280, 1024, 30000));
    EXPECT_EQ(ReadFile(png).compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
  }
};

TEST_F(GuideCgiTest, AClickOnAProductsOpenIconRewritesTheGuideZoneThroughTheSwapFrame) {
  ClickAndCheck("usr_data=sbox_to_PS", folder_ / "guide_products_click.png");
}

TEST_F(GuideCgiTest, AClickOnAGeographyOpenIconRewritesTheGuideZoneThroughTheSwapFrame) {
  ClickAndCheck("usr_data=INITIAL&ZONE=GEO", folder_ / "guide_geography_click.png");
}

}  // namespace
}  // namespace brz_test
