// Tests of the menu boxes: headers, rows, limits, and the header scripts run in node against a
// stub document.
#include "html/menu_box.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

#include "html/page_scripts.h"
#include "html/tests/page_fakes.h"
#include "html/tests/test_sinks.h"

namespace {

std::string written(brz9_menu_box* box) {
  RecordingSink sink;
  box->write(&sink);
  return sink.text();
}

// The box of the tests: a title, a collapsed image, a link row with a suffix and a text row with
// an image and the suffix flag.
void fill(brz9_menu_box* box) {
  // The name given here becomes the prefix of the element ids box_v, box_h and box_b. The call
  // comes first because it also drops earlier rows.
  box->reset("box");
  // Only the first image is given, and the expected page shows it in both headers: without a
  // second image the open header uses the same one.
  box->set_header(0, "Menu", "/pic/c.gif", nullptr);
  box->add_item(0, "Home", "/h", "go()", nullptr, 3, true, "cnt", "c1");
  // Without an address the row becomes plain text instead of a link. Its suffix is not written
  // even though the flag is set, so x and y appear nowhere in kRows.
  box->add_item(0, "Info", nullptr, nullptr, "/pic/i.gif", 1, true, "x", "y");
}

// Builds the expected markup of one header. The script stands inside a double-quoted onClick
// attribute, so it must be passed with its apostrophes already written as &#39;.
std::string header(const char* css_class, const char* id, const char* display,
                   const std::string& script, const char* image, const char* title) {
  return std::string("<DIV CLASS=\"") + css_class + "\" ID=\"" + id + "\" STYLE=\"display:" +
         display + "\"><A HREF=\"#\" onClick=\"" + script + "\"><IMG SRC=\"" + image +
         "\" VSPACE=\"0\" HSPACE=\"0\" ALT=\"\">" + title + "</A></DIV>";
}

// The click script of the open header: it shows the collapsed header and hides the open one and
// the body. Returning false keeps the browser from following the # link.
const char kCollapse[] =
    "{onElb(&#39;box_h&#39;);offEl(&#39;box_v&#39;);offEl(&#39;box_b&#39;);return false;}";
const char kOpen[] =
    "{offEl(&#39;box_h&#39;);onElb(&#39;box_v&#39;);onElb(&#39;box_b&#39;);return false;}";
const char kRows[] =
    "<DIV CLASS=\"mnupp_row\"><DIV CLASS=\"mnupp_row_anch_hi\"><A HREF=\"/h\" onClick=\"go()\">Home"
    "</A><div style='display:inline' class='cnt' id='c1'></div></DIV></DIV>"
    "<DIV CLASS=\"mnupp_row\"><DIV CLASS=\"mnupp_row_img\"><IMG SRC=\"/pic/i.gif\" BORDER=\"0\" "
    "VSPACE=\"0\" HSPACE=\"0\"></DIV><DIV CLASS=\"mnupp_row_atxt\">Info</DIV></DIV>";

TEST(MenuBoxTest, CollapsedAndOpenBoxes) {
  // Both headers and all rows are written in either state, and only the display values differ,
  // because the click scripts switch elements that are already on the page.
  for (bool collapsed : {true, false}) {
    SCOPED_TRACE(collapsed ? "collapsed" : "open");
    brz9_menu_box box(nullptr);
    fill(&box);
    box.set_collapsed(collapsed);
    const char* shown_if_collapsed = collapsed ? "block" : "none";
    const char* shown_if_open = collapsed ? "none" : "block";
    EXPECT_EQ(written(&box),
              "<DIV CLASS=\"mnupp\">" +
                  header("mnupp_hdr_v", "box_v", shown_if_open, kCollapse, "/pic/c.gif", "Menu") +
                  header("mnupp_hdr_h", "box_h", shown_if_collapsed, kOpen, "/pic/c.gif", "Menu") +
                  "<DIV CLASS=\"mnupp_body\" ID=\"box_b\" STYLE=\"display:" + shown_if_open +
                  "\">" + kRows + "</DIV></DIV>");
  }
}

TEST(MenuBoxTest, HeaderImagesInputAndButtonRows) {
  brz9_menu_box box(nullptr);
  box.reset("m");
  // With two images the first belongs to the collapsed header and the second to the open one. The
  // title is text, so its markup characters must come out as entities.
  box.set_header(0, "<T&>", "/c.gif", "/o.gif");
  // The leading true makes this a PASSWORD input.
  box.add_input_row(true, 0, "Password", "pw", "pwid");
  box.add_button_row("ok", 0, "OK", "send()");
  // The 9 gives the plain class mnupp_row_anch, where the 3 of the Home row gives
  // mnupp_row_anch_hi. With a null script the onClick attribute is left out altogether.
  box.add_item(0, "Plain", "/p", nullptr, nullptr, 9, false, nullptr, nullptr);
  const std::string page = written(&box);
  // Nothing set the collapsed state, and the _v header is shown: a box is open by default.
  EXPECT_NE(page.find("ID=\"m_v\" STYLE=\"display:block\"><A HREF=\"#\" onClick=\"{onElb(&#39;m_h"),
            std::string::npos);
  EXPECT_NE(page.find("<IMG SRC=\"/o.gif\" VSPACE=\"0\" HSPACE=\"0\" ALT=\"\">&lt;T&amp;&gt;</A>"),
            std::string::npos);
  EXPECT_NE(page.find("<IMG SRC=\"/c.gif\" VSPACE=\"0\" HSPACE=\"0\" ALT=\"\">&lt;T&amp;&gt;</A>"),
            std::string::npos);
  // One unbroken text covers the three rows and the closing tags, so it also checks the row order
  // and that nothing stands between them.
  EXPECT_NE(page.find("<DIV CLASS=\"mnupp_row\"><DIV CLASS=\"mnupp_row_hdr\">Password</DIV>"
                      "<DIV CLASS=\"mnupp_row_inp\"><INPUT NAME=\"pw\" TYPE=\"PASSWORD\" ID=\"pwid\" "
                      "SIZE=\"10\"></DIV></DIV>"
                      "<DIV CLASS=\"mnupp_row\"><DIV CLASS=\"mnupp_row_btn\"><INPUT NAME=\"ok\" "
                      "TYPE=\"button\" VALUE=\"OK\" onClick=\"send()\"></DIV></DIV>"
                      "<DIV CLASS=\"mnupp_row\"><DIV CLASS=\"mnupp_row_anch\"><A HREF=\"/p\">Plain"
                      "</A></DIV></DIV></DIV></DIV>"),
            std::string::npos);
  // A row is named after the box and its index from zero, so the last of three rows is m2.
  EXPECT_STREQ(box.current_row()->name(), "m2");
  EXPECT_EQ(box.row_count(), 3);

  // Reusing the box must leave nothing of the old one: rows, title and images are gone, and the
  // ids take the new prefix. An empty header keeps its link but has no IMG tag.
  box.reset("n");
  EXPECT_EQ(box.row_count(), 0);
  EXPECT_EQ(written(&box),
            "<DIV CLASS=\"mnupp\"><DIV CLASS=\"mnupp_hdr_v\" ID=\"n_v\" STYLE=\"display:block\">"
            "<A HREF=\"#\" onClick=\"{onElb(&#39;n_h&#39;);offEl(&#39;n_v&#39;);offEl(&#39;n_b&#39;);"
            "return false;}\"></A></DIV><DIV CLASS=\"mnupp_hdr_h\" ID=\"n_h\" "
            "STYLE=\"display:none\"><A HREF=\"#\" onClick=\"{offEl(&#39;n_h&#39;);onElb(&#39;n_v&#39;);"
            "onElb(&#39;n_b&#39;);return false;}\"></A></DIV><DIV CLASS=\"mnupp_body\" ID=\"n_b\" "
            "STYLE=\"display:block\"></DIV></DIV>");
}

TEST(MenuBoxTest, BoxRefusesRowsPastItsLimit) {
  brz9_menu_box box(nullptr);
  box.reset("b");
  for (int i = 0; i < kMenuBoxRowMax; ++i) {
    ASSERT_TRUE(box.add_item(0, "r", nullptr, nullptr, nullptr, 1, false, nullptr, nullptr));
  }
  EXPECT_FALSE(box.add_item(0, "r", nullptr, nullptr, nullptr, 1, false, nullptr, nullptr));
  // The limit counts rows of all kinds together, so a button row is refused as well.
  EXPECT_FALSE(box.add_button_row("x", 0, "x", nullptr));
  EXPECT_EQ(box.row_count(), kMenuBoxRowMax);
  // Refused rows do not move the current row. It is still the last accepted one, and index 255
  // means that 256 rows fit.
  EXPECT_STREQ(box.current_row()->name(), "b255");
}

// The attribute value as the browser reads it.
std::string decoded(std::string text) {
  // The ampersand comes last. If it were decoded first, &amp;lt; would turn into &lt; and then
  // into a bracket, which is one decoding too many.
  const std::pair<const char*, const char*> entities[] = {
      {"&#39;", "'"}, {"&#34;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
  for (const auto& [entity, plain] : entities) {
    for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at)) {
      text.replace(at, std::strlen(entity), plain);
      // The search goes on behind the inserted character. Otherwise &amp;amp; would become &amp;
      // and be found again at the same place.
      at += std::strlen(plain);
    }
  }
  return text;
}

TEST(MenuBoxTest, HeaderScriptsSwapHeadersAndBodyInNode) {
  if (!page_fakes::node_available()) GTEST_SKIP() << "node is not installed";
  page_fakes::TempFolder folder;
  brz9_menu_box box(nullptr);
  fill(&box);
  box.set_collapsed(true);
  const std::string page = written(&box);

  RecordingSink helpers;
  brz_page_info_abs page_part;
  // The box's click scripts call onElb and offEl, so the page's real helper functions are put into
  // the script and tested together with the markup.
  page_part.write_element_helpers(&helpers);

  std::string script = "var els = {};\n";
  std::string clicks;
  for (const char* suffix : {"_v", "_h", "_b"}) {
    // The starting display value is read from the written page, so the stub elements begin in the
    // state that the markup really gives them.
    const std::regex element(std::string("ID=\"box") + suffix + "\" STYLE=\"display:([a-z]+)\"");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(page, found, element)) << suffix;
    script += std::string("els['box") + suffix + "'] = {style: {display: '" + found[1].str() + "'}};\n";
    const std::regex click(std::string("ID=\"box") + suffix +
                           "\" STYLE=\"[^\"]*\"><A HREF=\"#\" onClick=\"([^\"]*)\"");
    // The body element is not followed by a link, so it matches no click pattern and gets no
    // function. Only click_v and click_h are made.
    if (std::regex_search(page, found, click)) {
      // The decoded script has its own braces and can therefore serve directly as a function body.
      clicks += std::string("function click") + suffix + "() " + decoded(found[1].str()) + "\n";
    }
  }
  script += "var document = {getElementById: function (id) { return els[id] || null; }};\n";
  script += helpers.text();
  script += clicks;
  script +=
      "function show() { console.log(['box_v', 'box_h', 'box_b'].map(function (id) {"
      " return els[id].style.display; }).join(' ')); }\n"
      "show(); click_h(); show(); click_v(); show();\n";
  std::string printed;
  ASSERT_EQ(page_fakes::run_node(folder, "menu_box", script, false, &printed), 0) << printed;
  // Each line lists open header, collapsed header and body. The box starts collapsed, click_h
  // opens it, and click_v brings back the first state.
  EXPECT_EQ(printed,
            "none block none\n"
            "block none block\n"
            "none block none\n");
}

}  // namespace
