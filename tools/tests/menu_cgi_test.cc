// The menus of the pages through the CGI front: run mode 1 shows the site menu of the program's
// patterns folder and run mode 2 (a session started from the guide portal) none; in headless
// Chromium a guest's home page has the user box open with its login inputs, the site menu's box
// without the current page collapsed, and a click on its header opens it. A screenshot is kept.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tools/tests/cgi_session.h"

namespace brz_test {
namespace {

// A row and a box title of the project's zeq_site.mnu.
constexpr char kSiteMenuRow[] = "Как пользоваться";

// The home page in a frame: the state of the user box and of the box "Справочник" (a site menu box
// that does not hold the current page), then a click on that box's header.
constexpr char kMenuPage[] = R"(<html><head><meta charset="utf-8"></head><body style="margin:0">
<iframe id="home" src="@HOME@" style="width:1270px;height:1000px;border:0"></iframe>
<pre id="menus"></pre>
<script>
var f = document.getElementById('home');
f.onload = function() {
  var d = f.contentWindow.document;
  var boxes = {};
  var heads = d.getElementsByClassName('mnupp_hdr_h');
  for (var i = 0; i < heads.length; ++i) boxes[heads[i].textContent.trim()] = heads[i].id.replace(/_h$/, '');
  function open(id) { return d.getElementById(id + '_b').style.display != 'none'; }
  var notes = [];
  var user = boxes['пользователь'];
  var body = user ? d.getElementById(user + '_b') : null;
  notes.push('user ' + (user && open(user) ? 'open' : 'closed'));
  if (body) {
    notes.push(body.querySelector('input[name=UName]') ? 'UName' : 'no UName');
    notes.push(body.querySelector('input[name=PWord][type=PASSWORD],input[name=PWord][type=password]') ? 'PWord' : 'no PWord');
    notes.push(body.querySelector('input[type=button]') ? 'button' : 'no button');
    notes.push(body.textContent.indexOf('первая регистрация') >= 0 ? 'first registration' : 'no first registration');
  }
  var guide = boxes['Справочник'];
  notes.push('guide ' + (guide && open(guide) ? 'open' : 'closed'));
  if (guide) d.getElementById(guide + '_h').getElementsByTagName('a')[0].click();
  notes.push('guide ' + (guide && open(guide) ? 'open' : 'closed'));
  document.getElementById('menus').textContent = notes.join(';');
};
</script></body></html>
)";

class MenuCgiTest : public CgiSessionTest {
 protected:
  void SetUp() override { StartServer(12); }
};

TEST_F(MenuCgiTest, RunModeOneShowsTheSiteMenuAndRunModeTwoNone) {
  const std::string server = OpenSession();
  ASSERT_FALSE(IsPanelPage(server)) << server;
  EXPECT_TRUE(Holds(server, kSiteMenuRow)) << server;
  EXPECT_TRUE(Holds(server, "run time mode: http://")) << "not run mode 1";

  const std::string portal = OpenSession("XFrom=dravent_guide");
  ASSERT_FALSE(IsPanelPage(portal)) << portal;
  EXPECT_TRUE(Holds(portal, "run time mode: Online (")) << "not run mode 2";
  EXPECT_FALSE(Holds(portal, kSiteMenuRow));
  EXPECT_TRUE(Holds(portal, "UName")) << "the program's own menus are still there";
  EXPECT_TRUE(PagePasses(folder_.path(), "portal.htm", portal));
  EXPECT_FALSE(EngineReported()) << web_.ErrorLog();
}

TEST_F(MenuCgiTest, AGuestsHomePageInChromiumHasTheLoginOpenAndTheSiteBoxesToOpen) {
  ASSERT_FALSE(IsPanelPage(OpenSession()));
  std::string page = kMenuPage;
  page.replace(page.find("@HOME@"), 6, Query("usr_data=HOME"));
  WriteFile(program_ + "/lib/menu_walk.htm", page);
  const std::string dom = web_.DumpDom("/lib/menu_walk.htm", 20000);
  std::smatch menus;
  ASSERT_TRUE(std::regex_search(dom, menus, std::regex("<pre id=\"menus\">([^<]*)</pre>"))) << dom;
  EXPECT_EQ(menus[1].str(), "user open;UName;PWord;button;first registration;guide closed;guide open") << dom;

  const std::string png = folder_ / "home_menus.png";
  ASSERT_TRUE(web_.Screenshot(Query("usr_data=HOME"), png));
  EXPECT_EQ(ReadFile(png).compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
  EXPECT_EQ(MissingProgramFiles(web_.AccessLog()), "");
}

}  // namespace
}  // namespace brz_test
