// The navigator toolbar: the arrows with and without scripts, markup and text runs, and the whole
// navigator of a result list and of the profile.
#include "pages/pgs_navigator.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/doc_list.h"
#include "lexicon/built_in_texts.h"
#include "model/simple_buf_out_stream.h"

namespace {

// Renders the document navigator into a string and looks for fragments of the expected HTML. A
// test fills a brz_navigator_info with range, counts and scripts, and Navigator hands it to
// write_document_navigator with a view and the one-document flag; the output runs through an
// adapter and a stream into the string. The last test drives a pgs_navigator directly instead:
// start, begin_text, the runs, then write_and_clear.
std::string Navigator(const brz_navigator_info& info, pgs_document_view view, bool one_document) {
  std::string html;
  simple_buf_OutStream sink(&html);
  Out_adapter out(&sink);
  write_document_navigator(nullptr, &out, nullptr, nullptr, 18, info, view, one_document);
  return html;
}

// Expected words pass through BuiltInTextDefault, so they are compared in the form it returns, not
// as raw UTF-8 literals.
std::string Cp(const char* utf8) { return BuiltInTextDefault(BuiltInText{"x", utf8}); }

TEST(PgsNavigatorTest, ArrowsAreLinksOnlyWithAScript) {
  brz_navigator_info info;
  // With just the two forward scripts set, one output holds both forms: first and previous as the
  // pictures ending in g, next and last under their plain names.
  info.next_script = "next()";
  info.last_script = "last()";
  const std::string html = Navigator(info, pgs_document_view::kProfile, true);
  EXPECT_NE(html.find("pic/nl_beging.png"), std::string::npos) << html;
  EXPECT_NE(html.find("pic/nl_prevg.png"), std::string::npos);
  EXPECT_NE(html.find("onClick=\"next()\""), std::string::npos);
  EXPECT_NE(html.find("pic/nl_next.png"), std::string::npos);
  EXPECT_NE(html.find("pic/nl_end.png"), std::string::npos);
  EXPECT_EQ(html.find("nl_beging.png\" onClick"), std::string::npos);
}

TEST(PgsNavigatorTest, TheProfileCountsCompanyNOfM) {
  brz_navigator_info info;
  info.above = true;
  // The profile takes its position from first_shown: 5 with a count of 17 reads as 5 of 17, and
  // last_shown is not needed.
  info.first_shown = 5;
  info.document_count = 17;
  std::string html = Navigator(info, pgs_document_view::kProfile, true);
  EXPECT_NE(html.find("&nbsp;&nbsp;&nbsp;" + Cp("компания") + "<SPAN class='tEx'> &nbsp;5&nbsp;</SPAN>" + Cp("из") +
                      "<SPAN class='tEx'>&nbsp;17&nbsp;</SPAN>"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("pix_blank.gif"), std::string::npos);
  EXPECT_EQ(html.find("GoToPg"), std::string::npos);
  // No list: "1 of 1".
  html = Navigator(brz_navigator_info(), pgs_document_view::kProfile, true);
  EXPECT_NE(html.find("&nbsp;1&nbsp;</SPAN>" + Cp("из") + "<SPAN class='tEx'>&nbsp;1&nbsp;"), std::string::npos);
}

TEST(PgsNavigatorTest, AResultListShowsItsRangeAndPages) {
  // The start of the range is shown at 999 and dropped at 1000. The first number decides: 999 to
  // 1000 keeps both ends although its last number is 1000, while 1000 to 1015 becomes ..1015.
  struct Case {
    int32_t first, last;
    const char* range;
  } cases[] = {{1, 16, "&nbsp;1..16&nbsp;"}, {999, 1000, "&nbsp;999..1000&nbsp;"}, {1000, 1015, "&nbsp;..1015&nbsp;"}};
  for (const Case& c : cases) {
    brz_navigator_info info;
    info.above = true;
    info.first_shown = c.first;
    info.last_shown = c.last;
    info.document_count = 2000;
    // Page 3 stays the same for all three ranges, so the value in the field comes from
    // current_page and is not worked out from first_shown.
    info.current_page = 3;
    info.page_count = 125;
    info.goto_script = "go()";
    info.goto_name = "GoToPg";
    const std::string html = Navigator(info, pgs_document_view::kResultList, false);
    EXPECT_NE(html.find("<SPAN class='tEx'>" + std::string(c.range) + "</SPAN>"), std::string::npos) << html;
    EXPECT_NE(html.find(Cp("комп.")), std::string::npos);
    EXPECT_NE(html.find("NAME=\"GoToPg\""), std::string::npos) << html;
    EXPECT_NE(html.find("VALUE=\"3\""), std::string::npos);
    EXPECT_NE(html.find("nl_goto.png"), std::string::npos);
    EXPECT_NE(html.find("&nbsp;125&nbsp;"), std::string::npos);
  }
  // Below the list: the page numbers, no field; one document a page hides the counts.
  brz_navigator_info below;
  below.current_page = 2;
  below.page_count = 4;
  std::string html = Navigator(below, pgs_document_view::kResultList, false);
  EXPECT_EQ(html.find("GoToPg"), std::string::npos);
  EXPECT_NE(html.find("&nbsp;2&nbsp;"), std::string::npos);
  html = Navigator(below, pgs_document_view::kResultList, true);
  EXPECT_EQ(html.find(Cp("комп.")), std::string::npos);
  EXPECT_EQ(html.find("tEx"), std::string::npos);
}

TEST(PgsNavigatorTest, TextRunsAreEscapedMarkupIsNot) {
  std::string html;
  simple_buf_OutStream sink(&html);
  Out_adapter out(&sink);
  pgs_navigator bar(nullptr, nullptr, "pgtbT", "pgs_Tbar");
  bar.start();
  ASSERT_TRUE(bar.begin_text());
  // A run is escaped and, given a null class, gets no span; markup goes out as it is, inside a
  // span of its class.
  bar.add_run(2, "<b>x</b>", nullptr);
  bar.add_markup("&nbsp;", "tEx");
  bar.write_and_clear(&out);
  EXPECT_NE(html.find("&lt;b&gt;x&lt;/b&gt;<SPAN class='tEx'>&nbsp;</SPAN>"), std::string::npos) << html;
  EXPECT_NE(html.find("CLASS=\"pgs_Tbar\""), std::string::npos);
  // Writing also empties the bar, so no row is left for a later write.
  EXPECT_EQ(bar.row_count(), 0);
}

}  // namespace
