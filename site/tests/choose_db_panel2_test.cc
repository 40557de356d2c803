// The database panel in a browser: the panel of a database folder holding the demo edition twice
// loaded in headless Chromium, both entries collapsed, a click on the second shows its command part
// and hides the first's, no script error; a screenshot is kept beside the test's output. Also the
// panel's limit of 256 entries.
#include "site/choose_db_panel2.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/tests/chromium_runner.h"
#include "site/brz9_2007.h"
#include "site/brz9_2007_main.h"
#include "site/tests/program_fixture.h"

namespace site_test {
namespace {

using PanelTest = ProgramTest;

// The page made loadable from files: brz:// addresses become file addresses; a first script
// records script errors, a last one clicks the second entry (with click) and writes the displays
// of the entries into the element "probe".
std::string BrowserPage(std::string page, bool click) {
  const std::string own = "brz://brazenhall.invalid";
  for (size_t at = page.find(own); at != std::string::npos; at = page.find(own, at)) page.replace(at, own.size(), "file://");
  const std::string catcher =
      "<script>window.brzErrors=[];window.onerror=function(m){window.brzErrors.push(String(m));};</script>";
  const size_t head = page.find("<HEAD>");
  page.insert(head != std::string::npos ? head + 6 : 0, catcher);
  std::string probe = "<div id='probe'></div><script>";
  if (click) probe += "document.querySelector('#n_1 a').click();";
  probe +=
      "var d=function(i){return getComputedStyle(document.getElementById(i)).display;};"
      "document.getElementById('probe').textContent='n_0='+d('n_0')+';a_0='+d('a_0')+';n_1='+d('n_1')+';a_1='+"
      "d('a_1')+';errors='+window.brzErrors.length+';'+window.brzErrors.join('|');</script>";
  const size_t end = page.rfind("</BODY>");
  page.insert(end != std::string::npos ? end : page.size(), probe);
  return page;
}

// The text of the element "probe" in a dumped DOM.
std::string ProbeText(const std::string& dom) {
  const size_t at = dom.find("id=\"probe\">");
  if (at == std::string::npos) return "<no probe>";
  const size_t start = at + 11;
  return dom.substr(start, dom.find("</div>", start) - start);
}

TEST_F(PanelTest, AClickOnTheSecondEntryShowsItsCommandsInHeadlessChromium) {
  if (!has_templates_) GTEST_SKIP() << "no template set in pages/templates";
  MakeDemoDatabase();
  sfs::copy(program_ + "/db/e00000001", program_ + "/db/e00000002", sfs::copy_options::recursive);
  ASSERT_TRUE(Start()) << front_.reason();
  const std::string page = ReadFile(front_.answer("usr_data=MNG_OPEN"));
  ASSERT_NE(page.find("id=\"a_1\""), std::string::npos) << page;
  struct Case {
    bool click;
    const char* expected;
  } cases[] = {{false, "n_0=block;a_0=none;n_1=block;a_1=none;errors=0;"},
               {true, "n_0=block;a_0=none;n_1=none;a_1=block;errors=0;"}};
  for (const Case& test : cases) {
    const std::string file = root_ + (test.click ? "/clicked.htm" : "/panel.htm");
    WriteFile(file, BrowserPage(page, test.click));
    std::string message;
    ASSERT_TRUE(pages_test::RunChromiumIn({"--dump-dom", "file://" + file}, root_, &message))
        << "headless Chromium is needed (tools/install-deps): " << message;
    EXPECT_EQ(ProbeText(ReadFile(root_ + "/chrome.out")), test.expected);
    EXPECT_EQ(ReadFile(root_ + "/chrome.err").find("Uncaught"), std::string::npos) << ReadFile(root_ + "/chrome.err");
  }
  // The screenshot of the clicked panel stays beside the test's output.
  const std::string shot = (sfs::current_path() / "choose_db_panel2_clicked.png").string();
  std::string message;
  ASSERT_TRUE(pages_test::RunChromiumIn({"--window-size=1000,700", "--screenshot=" + shot, "file://" + root_ + "/clicked.htm"},
                                        root_, &message))
      << message;
  EXPECT_TRUE(sfs::exists(shot));
}

TEST_F(PanelTest, AtMost256EntriesAreListed) {
  MakeDemoDatabase();
  for (int i = 2; i <= 300; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "e%08d", i);
    WriteFile(program_ + "/db/" + name + "/co_reg.bin", "");
  }
  ASSERT_TRUE(Start()) << front_.reason();
  choose_db_panel2 panel(front_.application()->site_object(), false);
  panel.build_list();
  EXPECT_EQ(panel.last_index(), 255);
  EXPECT_STREQ(panel.entry(0)->folder, "e00000001");
  // The page grows with the entries, not with their square: no entry's script names the others.
  const std::string page = ReadFile(front_.answer("usr_data=MNG_OPEN"));
  ASSERT_NE(page.find("id=\"a_255\""), std::string::npos);
  size_t named = 0;
  for (size_t at = page.find("a_255"); at != std::string::npos; at = page.find("a_255", at + 1)) ++named;
  EXPECT_LE(named, 2u);
  EXPECT_LT(page.size(), 1000000u);
}

}  // namespace
}  // namespace site_test
