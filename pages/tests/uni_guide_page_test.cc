// Guide page writing over the tests' tree: the page bar of a long list's first page for a Russian
// user, the hidden fields, the tree background and padding of a deep line, escaped row texts with
// their found words marked, highlighted linked rows, the layout with additional columns, and the
// page in headless Chromium.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "html/html_sream.h"
#include "lexicon/keyword_user.h"
#include "pages/tests/chromium_runner.h"
#include "pages/tests/guide_fixtures.h"

namespace pages_test {
namespace {

using site_test::Russian;

// Page returns the text in the encoding that Russian produces, while Utf8Page gives the same page
// for a browser. A guide keeps pointers to the tree and keywords it is given, so the tests declare
// those before the guide and they outlive it.
class GuidePageTest : public GuideTest {
 protected:
  // Builds the command's script through the same scheme site the page uses, then writes each
  // apostrophe as &#39;, the form it has inside an onClick attribute. A script compared without
  // this step would not be found in the page. The search resumes at the replaced position, which
  // ends because the replacement holds no apostrophe. The check is an EXPECT since gtest's ASSERT
  // macros cannot be used in a function that returns a value.
  std::string Script(const char* command, bool partial = true) {
    char script[kGuideScriptSize];
    EXPECT_TRUE(scheme_site_->command_script(script, sizeof script, command, partial, false));
    std::string text = script;
    for (size_t at = text.find('\''); at != std::string::npos; at = text.find('\'', at)) text.replace(at, 1, "&#39;");
    return text;
  }
  // The page written through a page stream with the module's converter (texts in UTF-8).
  std::string Utf8Page(TestGuide* guide) {
    HTML_Sream context(module_->text_converter(), "", "", "", nullptr);
    RecordingSink out;
    guide->write_page(&context, &out);
    return out.text();
  }
};

// With 120 items and 24 lines to a page, the first page has a live way forward but none back, so
// both states of the arrows show on one page.
TEST_F(GuidePageTest, TheFirstPageOfALongListShowsItsPositionsAndCarriesItsState) {
  TestTree tree;
  for (int i = 1; i <= 120; ++i) tree.add("Item " + std::to_string(i));
  auto guide = NewGuide(&tree);
  ASSERT_TRUE(guide->start());
  const std::string page = Page(guide.get());
  // The text item: "позиции", 1..24, "из", 120, in the cell of class pgs_TbarTxt.
  const std::string text = "<TD CLASS=\"pgs_TbarTxt\">" + Russian("позиции") + "&nbsp;<SPAN class='tEx'>1..24</SPAN>&nbsp;" +
                           Russian("из") + "&nbsp;<SPAN class='tEx'>120</SPAN>&nbsp;&nbsp;</TD>";
  EXPECT_NE(page.find(text), std::string::npos) << page.substr(0, 1500);
  // Grey first and previous pictures without a link; next posts IpLLNextPg through the swap frame.
  EXPECT_NE(page.find("<TD><IMG SRC=\"brz://local/pic/nl_beging.png\""), std::string::npos);
  EXPECT_NE(page.find("<TD><IMG SRC=\"brz://local/pic/nl_prevg.png\""), std::string::npos);
  // A live arrow uses nl_next.png where the grey one is nl_nextg.png, so the picture name and the
  // link are checked together.
  EXPECT_NE(page.find("<A HREF=\"#\" onClick=\"" + Script("IpLLNextPg") + "\"><IMG SRC=\"brz://local/pic/nl_next.png\""),
            std::string::npos);
  // The command's name may not occur at all, which also rules out a link around the grey picture
  // in the lower bar.
  EXPECT_EQ(page.find("IpLLFirstPg"), std::string::npos);
  // Bars above and below, the table between them, the hidden fields last.
  EXPECT_EQ(PageNodes(page).size(), 24u);
  // The fields are compared as one string, so their order counts too. The numbers are hexadecimal:
  // ITMOP 18 is the page's 24 lines. vsr_StrID is empty because no search text was handed over.
  char hidden[320];
  std::snprintf(hidden, sizeof hidden,
                "<INPUT TYPE=\"HIDDEN\" NAME=\"LSID\" VALUE=\"%x\"><INPUT TYPE=\"HIDDEN\" NAME=\"FITM\" VALUE=\"0\">"
                "<INPUT TYPE=\"HIDDEN\" NAME=\"ITMOP\" VALUE=\"18\"><INPUT TYPE=\"HIDDEN\" NAME=\"vsr_StrID\" VALUE=\"\">",
                guide->list_id());
  EXPECT_NE(page.find(hidden), std::string::npos) << page.substr(page.size() - 600);
  const std::string file = ReadFile(ListPath(guide->list_id()));
  // The label takes 18 characters and is filled with 14 zero bytes to a field of 32.
  EXPECT_EQ(file.substr(0, 32), std::string("IP Long list V 1.2") + std::string(14, '\0'));
  // The page's line count is stored at offset 45 as four bytes, lowest first: 18 hex is 24. The
  // explicit length 4 is needed because a plain C string would end at the first zero byte.
  EXPECT_EQ(file.substr(45, 4), std::string("\x18\0\0\0", 4));
}

// Five items fit on one page, so there is nowhere to go in either direction, yet the bar must stay
// because it also shows the positions.
TEST_F(GuidePageTest, AOnePageListKeepsItsBarWithFourGreyArrows) {
  TestTree tree;
  for (int i = 1; i <= 5; ++i) tree.add("Item " + std::to_string(i));
  auto guide = NewGuide(&tree);
  ASSERT_TRUE(guide->start());
  const std::string page = Page(guide.get());
  for (const char* grey : {"nl_beging.png", "nl_prevg.png", "nl_nextg.png", "nl_endg.png"}) {
    EXPECT_NE(page.find(std::string("<TD><IMG SRC=\"brz://local/pic/") + grey), std::string::npos) << grey;
  }
  // The searched text stops after the common start IpLL, so one check covers every page command
  // that begins this way, in both bars.
  EXPECT_EQ(page.find("onClick=\"{{;call_submit(&#39;frm_brz&#39;,&#39;brz&#39;,&#39;brz|brz&#39;,&#39;IpLL"),
            std::string::npos);
  EXPECT_NE(page.find("1..5</SPAN>"), std::string::npos);
}

// Line c lies two levels down and has c2, b2 and a2 still to come on its three levels. Its mask
// therefore has three bits set, which gives the picture name 111.
TEST_F(GuidePageTest, ADeepLineGetsItsTreeBackgroundAndIndent) {
  TestTree tree;
  const int32_t a = tree.add("a");
  const int32_t b = tree.add("b", a);
  const int32_t c = tree.add("c", b);
  const int32_t c2 = tree.add("c2", b);
  const int32_t b2 = tree.add("b2", a);
  const int32_t a2 = tree.add("a2");
  auto guide = NewGuide(&tree);
  ASSERT_TRUE(guide->build({a, b, c, c2, b2, a2}, 1));
  const std::string page = Page(guide.get());
  // The check box name carries the node number in eight digits; seven zeros are written here
  // because this small tree keeps c's number to one digit.
  const size_t row = page.find("NAME=\"BRZCHC0000000" + std::to_string(c) + "\"");
  ASSERT_NE(row, std::string::npos);
  // The check box stands inside the content cell, so searching backwards from it finds the cell
  // that belongs to this row and not that of another line.
  const size_t cell = page.rfind("<TD CLASS=\"guide_td_CONTENT\"", row);
  // The opening text of the cell up to and including the space after its class is 29 characters
  // long, so position 29 means that STYLE follows the class directly.
  EXPECT_EQ(page.substr(cell, row - cell).find("STYLE=\"background:url(brz://local/pic/111.png) repeat-y left;"
                                               "padding:0 0 4px 32px;\""),
            29u)
      << page.substr(cell, row - cell);
  // The last line (a2): no background, the last row's bottom padding.
  EXPECT_NE(page.find("<TD CLASS=\"guide_td_CONTENT\" STYLE=\"padding:0 0 16px 0;\">"), std::string::npos);
  // The mask is written in binary without leading zeros: 5 gives 101, and 0 gives an empty text,
  // so such a line has no picture. A full mask of 32 bits is cut to 24 digits.
  EXPECT_EQ(guide_lines_text(5), "101");
  EXPECT_EQ(guide_lines_text(0), "");
  EXPECT_EQ(guide_lines_text(0xFFFFFFFFu), std::string(24, '1'));
}

TEST_F(GuidePageTest, RowTextsAreEscapedWithTheirFoundWordsMarked) {
  // A tick above 2^31: eight hex digits in the names, a negative store id.
  const uint32_t high = 0x80000005u;
  SetFixedTickCount(&high);
  TestTree tree;
  const int32_t evil = tree.add("<img src=x onerror=alert(1)>");
  const int32_t plain = tree.add("Item amp");
  // This is the row expected in the HLIGHT span below; the other row keeps its kind.
  tree.nodes[static_cast<size_t>(plain)].kind = 2;
  KeyWord_user keywords(18, Session().c_str());
  auto guide = NewGuide(&tree);
  guide->keywords = &keywords;
  guide->linked = true;
  // The text must be handed over before the build, because the build writes the store that later
  // requests read. The number 18 is the one the keyword object was made with.
  guide->hand_over_search_text(18, "img");
  ASSERT_TRUE(guide->build({evil, plain}));
  const std::string page = Page(guide.get());
  // The page writes its own pictures as IMG in capitals, so a lower-case tag could come only from
  // the item's text.
  EXPECT_EQ(page.find("<img"), std::string::npos) << page;
  // The mark goes around the word alone, and the escaped brackets stay outside it. Marking and
  // escaping must not disturb each other, or the span's own tags would be escaped or the item's
  // tag would come alive.
  EXPECT_NE(page.find("&lt;<span class='FOUND_WRDS'>img</span> src=x onerror=alert(1)&gt;"), std::string::npos) << page;
  // A highlighted row with a link: the A holds the SPAN of class HLIGHT; "amp" is no found word.
  EXPECT_NE(page.find("<A HREF=\"#\" onClick=\"" + Script("VIEW_ITEM", false) + "\"><SPAN CLASS=\"HLIGHT\">Item amp</SPAN></A>"),
            std::string::npos)
      << page;
  // The store of the build carries the text; the page names it.
  EXPECT_NE(page.find("NAME=\"LSID\" VALUE=\"80000005\""), std::string::npos);
  // The same tick names both files: the list uses it as unsigned hexadecimal, 80000005, and the
  // store as signed decimal, -2147483648 + 5 = -2147483643.
  EXPECT_NE(page.find("NAME=\"vsr_StrID\" VALUE=\"-2147483643\""), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(Session() + "/80000005.L$$"));
  EXPECT_TRUE(std::filesystem::exists(Session() + "/vsr_-2147483643.$$$"));
  // A later request of the page finds the store through vsr_StrID and marks again.
  Request(*guide, "vsr_StrID=-2147483643&usr_data=IpLLFirstPg");
  auto next = NewGuide(&tree);
  next->keywords = &keywords;
  // This guide is never given the search text itself, so the mark in its page can come only from
  // the store named in the request.
  EXPECT_TRUE(next->process_request());
  EXPECT_NE(Page(next.get()).find("<span class='FOUND_WRDS'>img</span>"), std::string::npos);
  // Without the store nothing is marked.
  Request(*guide, "vsr_StrID=../1&usr_data=IpLLFirstPg");
  auto unmarked = NewGuide(&tree);
  unmarked->keywords = &keywords;
  // A vsr_StrID that is no number costs the page its marks but not the command: the request still
  // counts as a guide action.
  EXPECT_TRUE(unmarked->process_request());
  EXPECT_EQ(Page(unmarked.get()).find("FOUND_WRDS"), std::string::npos);
}

// A guide with two additional columns and a code column.
class ColumnsGuide : public TestGuide {
 public:
  using TestGuide::TestGuide;
  // The value is the index of the last additional column, not their number: 1 gives the two
  // columns Col0 and Col1.
  int32_t extra_columns() override { return 1; }
  bool show_code_column() override { return true; }
  void column_caption(int32_t column, uint8_t* language, char* text) override {
    *language = 2;
    std::snprintf(text, kGuideCaptionSize, "Col%d", static_cast<int>(column));
  }
  // The base class fills the line first, and its refusal is passed on before any column is
  // written.
  bool fill_content(list_item_content* content) override {
    if (!TestGuide::fill_content(content)) return false;
    // The angle brackets let the test see that code texts are escaped: node 0 must appear as
    // C&lt;0&gt;.
    std::snprintf(content->code, sizeof content->code, "C<%d>", static_cast<int>(content->line.node));
    // As with extra_columns, this is the last index used, so entries 0 and 1 are both filled.
    content->last_column = 1;
    std::snprintf(content->columns[0].text, kGuideColumnTextSize, "x%d", static_cast<int>(content->line.node));
    std::snprintf(content->columns[1].text, kGuideColumnTextSize, "y");
    return true;
  }
};

TEST_F(GuidePageTest, AdditionalColumnsPutTheBarsIntoTheGuideTable) {
  TestTree tree;
  for (int i = 1; i <= 3; ++i) tree.add("Item " + std::to_string(i));
  // The guide is made directly because the fixture's NewGuide returns a plain TestGuide.
  ColumnsGuide guide(module_.get(), user_.get(), scheme_site_.get(), &tree);
  guide.refused = 1;
  ASSERT_TRUE(guide.start());
  const std::string page = Page(&guide);
  // Position 0 means that nothing precedes the guide table: the upper bar is a table nested in its
  // first header cell, and the column captions follow in the same row.
  EXPECT_EQ(page.find("<TABLE CELLPADDING=\"0\" CELLSPACING=\"0\" BORDER=\"0\" CLASS=\"guide_table\">\r\n<TR><TD "
                      "CLASS=\"gdTdTbar\" COLSPAN=\"2\"><TABLE"),
            0u)
      << page.substr(0, 300);
  EXPECT_NE(page.find("</TABLE></TD><TD CLASS=\"gdTdTbar_ec\">Col0</TD><TD CLASS=\"gdTdTbar_ec\">Col1</TD></TR>"),
            std::string::npos);
  EXPECT_NE(page.find("<TD CLASS=\"guide_td_CODE\">C&lt;0&gt;</TD>"), std::string::npos);
  EXPECT_NE(page.find("<TD CLASS=\"gdAddCol\" STYLE=\"padding:0 3 4 3px;\">x0</TD>"), std::string::npos);
  // The refused line is left out; the bar still counts it.
  EXPECT_EQ(PageNodes(page), (std::vector<int32_t>{0, 2}));
  EXPECT_NE(page.find("1..3</SPAN>"), std::string::npos);
  // The last closing table tag is the one directly before the hidden fields, so no separate bar
  // table follows the guide table.
  EXPECT_EQ(page.rfind("</TABLE>"), page.find("</TABLE>\r\n<INPUT TYPE=\"HIDDEN\" NAME=\"LSID\""));
  // Page writes these words in the bytes Russian gives; after the converter the same words are
  // UTF-8, so the old bytes must be gone.
  EXPECT_EQ(Utf8Page(&guide).find(Russian("позиции")), std::string::npos);
}

TEST_F(GuidePageTest, AGuidePageShowsItsTreeInHeadlessChromium) {
  TestTree tree;
  const int32_t a = tree.add(Russian("Машиностроение"));
  const int32_t b = tree.add(Russian("Станки"), a);
  const int32_t c = tree.add("<img src=x onerror=alert(1)>", b);
  const int32_t c2 = tree.add(Russian("Прессы"), b);
  const int32_t b2 = tree.add(Russian("Насосы"), a);
  tree.add(Russian("Лес"), c2);
  for (int i = 1; i <= 40; ++i) tree.add(Russian("Раздел") + " " + std::to_string(i));
  KeyWord_user keywords(18, Session().c_str());
  auto guide = NewGuide(&tree);
  guide->keywords = &keywords;
  guide->hand_over_search_text(18, "img");
  std::vector<int32_t> lines = {a, b, c, c2, b2};
  // Counting starts at 6 to leave out node 5, the child of c2, which is in the tree but not in the
  // list. The list has 5 + 40 = 45 lines, more than a page of 24, so the next arrow is live for
  // the click below.
  for (size_t i = 6; i < tree.nodes.size(); ++i) lines.push_back(static_cast<int32_t>(i));
  ASSERT_TRUE(guide->build(lines, 1));
  Request(*guide, "");
  std::string page = Utf8Page(guide.get());
  // Every picture the page names is in the template set.
  std::set<std::string> pictures;
  const std::string root = "brz://local/pic/";
  for (size_t at = page.find(root); at != std::string::npos; at = page.find(root, at + 1)) {
    const size_t end = page.find_first_of(")\"", at);
    pictures.insert(page.substr(at + root.size(), end - at - root.size()));
  }
  EXPECT_GE(pictures.size(), 8u);
  for (const std::string& picture : pictures) EXPECT_TRUE(std::filesystem::exists(root_ + "/pic/" + picture)) << picture;
  // The browser has no handler for brz addresses, so they are pointed at the files on disk. This
  // comes after the names were collected, since the collecting loop looks for the original root.
  for (size_t at = page.find(root); at != std::string::npos; at = page.find(root, at)) {
    page.replace(at, root.size(), "file://" + root_ + "/pic/");
  }
  // The spacer cells name the blank picture from the site's root.
  const std::string blank = "SRC=\"/pic/";
  for (size_t at = page.find(blank); at != std::string::npos; at = page.find(blank, at)) {
    page.replace(at, blank.size(), "SRC=\"file://" + root_ + "/pic/");
  }
  // call_submit is replaced by a stub that records only its fourth argument, the command, so the
  // click posts nothing. The probe is filled in the load event, when the pictures have either
  // loaded or failed; a failed one has a natural width of 0.
  const std::string html =
      "<HTML><HEAD><META charset=\"utf-8\"><LINK REL=\"stylesheet\" HREF=\"file://" + TemplatesFolder() +
      "/lib/pgscem_r.css\"><script>window.brzErrors=[];window.brzCalls=[];"
      "window.onerror=function(m){window.brzErrors.push(String(m));};"
      "function call_submit(f,t,p,c){window.brzCalls.push(c);}</script></HEAD><BODY>"
      "<FORM ID=\"frm_brz\" NAME=\"frm_brz\">" + page + "</FORM><div id='probe'></div><script>"
      "window.addEventListener('load',function(){var imgs=document.images,broken=0;for(var i=0;i<imgs.length;i++){if(!imgs[i].complete||imgs[i].naturalWidth==0)broken++;}"
      "var next=document.querySelector('img[src$=\"nl_next.png\"]').parentNode;next.onclick();"
      "document.getElementById('probe').textContent='images='+imgs.length+';broken='+broken+';boxes='+"
      "document.querySelectorAll('input[type=checkbox]').length+';calls='+window.brzCalls.join('|')+';errors='+"
      "window.brzErrors.length+';'+window.brzErrors.join('|');});</script></BODY></HTML>";
  const std::string file = root_ + "/guide.htm";
  WriteFile(file, html);
  std::string message;
  ASSERT_TRUE(RunChromiumIn({"--dump-dom", "file://" + file}, root_, &message))
      << "headless Chromium is needed (tools/install-deps): " << message;
  const std::string dom = ReadFile(root_ + "/chrome.out");
  // The source writes the probe's id in single quotes, while the dumped document has double
  // quotes, so this finds the element itself. The 11 skipped below is the length of the searched
  // text.
  const size_t probe = dom.find("id=\"probe\">");
  ASSERT_NE(probe, std::string::npos) << dom.substr(0, 2000);
  const std::string result = dom.substr(probe + 11, dom.find("</div>", probe) - probe - 11);
  // The number of images is left open, but none may be broken, the page must have its 24 check
  // boxes, and the click must have sent exactly one command.
  EXPECT_NE(result.find(";broken=0;boxes=24;calls=IpLLNextPg;errors=0;"), std::string::npos) << result;
  // Had the item's text become an element, the dump would show its src attribute in quotes.
  EXPECT_EQ(dom.find("<img src=\"x\""), std::string::npos);
  EXPECT_EQ(ReadFile(root_ + "/chrome.err").find("Uncaught"), std::string::npos) << ReadFile(root_ + "/chrome.err");
  // The screenshot stays beside the test's output.
  const std::string shot = (std::filesystem::current_path() / "guide_page.png").string();
  ASSERT_TRUE(RunChromiumIn({"--window-size=700,900", "--screenshot=" + shot, "file://" + file}, root_, &message))
      << message;
  EXPECT_TRUE(std::filesystem::exists(shot));
}

}  // namespace
}  // namespace pages_test
