// The rubric block of the profile: a rubric without products, an open and a closed one with their
// commands, the 256 product lines a block holds, and a block without a head.
#include "pages/co_profile_rubric.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "pages/co_profile_site.h"
#include "pages/tests/scheme_fixtures.h"

namespace pages_test {
namespace {

// The profile's site over the scheme site of the tests; nothing else is asked by a rubric block.
class RubricSite : public co_profile_site_abs {
 public:
  // The scheme site is borrowed, not owned: it must outlive this object, which the fixture ensures
  // by holding it.
  explicit RubricSite(brz9j_scheme_site* site) : site_(site) {}
  brz9j_scheme_site* scheme_site() override { return site_; }
  zeq_database* database() override { return nullptr; }
  brz9_PE_db* paid_entries() override { return nullptr; }
  brz9_co_info_host* co_info_host() override { return nullptr; }
  int32_t current_geo() override { return -1; }
  // The numbers start at 1 and are counted anew for each RubricSite.
  int32_t next_form_element() override { return ++element_; }
  void set_current_company(const char*, int32_t, int32_t) override {}
  bool invitation() override { return false; }
  void set_invitation(bool) override {}
  int32_t today() override { return 20260101; }
  int32_t run_mode() override { return 6; }
  std::string picture_address(const std::string& picture) override { return picture; }
  // This answer does not decide what the tests see: the closed block below is written closed
  // although this returns true, because the state comes from the second argument of set_head.
  bool is_rubric_open(int32_t, brz9_co_info*, const char*) override { return true; }

 private:
  brz9j_scheme_site* site_;
  int32_t element_ = 0;
};

// A code longer than the field is cut and still ends with a null. A kind of 0 stands for a line
// without a kind letter.
co_product_line Line(const char* code, char level, char kind, bool exported, bool imported) {
  co_product_line line;
  std::snprintf(line.code, sizeof line.code, "%s", code);
  line.level = level;
  line.kind = kind;
  line.export_ = exported ? 1 : 0;
  line.import = imported ? 1 : 0;
  return line;
}

// Counts matches that do not overlap, as the search resumes behind each one: "aa" is found twice
// in "aaaa", not three times. The searched text must not be empty, or the position would never
// advance.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

class RubricTest : public SchemeTest {
 protected:
  // A fresh sink for each call keeps the output of an earlier write of the same block out of the
  // result.
  std::string Write(co_profile_rubric* block) {
    RecordingSink out;
    block->write(&out);
    return out.text();
  }
};

TEST_F(RubricTest, ARubricWithoutProductsIsGreyAndHasNoLink) {
  RubricSite site(scheme_site_.get());
  co_profile_rubric block(&site, nullptr, 7, nullptr);
  // Without a head the block writes nothing at all, not even an empty DIV.
  EXPECT_EQ(Write(&block), "");
  // The head is set as open, yet having no products outweighs that: the grey picture is used and
  // no link is written.
  block.set_head(Line("4411000", '5', 'T', false, true), true);
  const std::string html = Write(&block);
  EXPECT_EQ(html.find("<DIV ID=\"rb_4411000\"><TABLE CELLPADDING=\"0\" CELLSPACING=\"0\" BORDER=\"0\" CLASS=\"prf_rub_tbl\">"),
            0u)
      << html;
  EXPECT_NE(html.find("lev_open_p_gr.png"), std::string::npos);
  EXPECT_EQ(html.find("<A "), std::string::npos);
  // The three cells hold the kind letter, the export mark and the import mark, in this order. A
  // mark that is not set still gets its cell with a blank, which keeps the columns aligned: T,
  // false, true gives "T", blank, "I".
  EXPECT_NE(html.find("<TD CLASS=\"rub_td_Info\">T</TD><TD CLASS=\"rub_td_Info\">&nbsp;</TD>"
                      "<TD CLASS=\"rub_td_Info\">I</TD>"),
            std::string::npos);
}

TEST_F(RubricTest, OpenAndClosedBlocksPostTheirToggle) {
  RubricSite site(scheme_site_.get());
  co_profile_rubric block(&site, nullptr, 7, nullptr);
  block.set_head(Line("3345000", '5', 'P', true, false), true);
  ASSERT_TRUE(block.add_rubric(Line("3345100", '6', 0, false, false)));
  ASSERT_TRUE(block.add_rubric(Line("3345200", '6', 'S', true, true)));
  std::string html = Write(&block);
  // The command names the action a click will cause, so an open block carries CLOSE. Its arguments
  // are the DIV's ID, the 7 given to the constructor and the rubric code.
  EXPECT_NE(html.find("CLOSE_co_rub(rb_3345000,7,3345000)"), std::string::npos) << html;
  EXPECT_NE(html.find("brz|brz"), std::string::npos);
  EXPECT_NE(html.find("lev_close_p.png"), std::string::npos);
  EXPECT_EQ(Count(html, "rub_td_PName"), 2);
  EXPECT_NE(html.find("pix_blank.png"), std::string::npos);
  // Three blank cells in a row can only come from product 3345100, which has no kind and no marks;
  // the head and 3345200 both have a kind letter.
  EXPECT_NE(html.find("<TD CLASS=\"rub_td_Info\">&nbsp;</TD><TD CLASS=\"rub_td_Info\">&nbsp;</TD>"
                      "<TD CLASS=\"rub_td_Info\">&nbsp;</TD>"),
            std::string::npos);
  // Setting a head drops the products added before, so one is added again. Without it the block
  // would count as a rubric without products and have no link to test.
  block.set_head(Line("3345000", '5', 'P', true, false), false);
  ASSERT_TRUE(block.add_rubric(Line("3345100", '6', 0, false, false)));
  html = Write(&block);
  EXPECT_NE(html.find("OPEN_co_rub(rb_3345000,7,3345000)"), std::string::npos);
  EXPECT_NE(html.find("lev_open_p.png"), std::string::npos);
  // The product is held but not written while the block is closed; it only earns the block its
  // link.
  EXPECT_EQ(html.find("rub_td_PName"), std::string::npos);
}

TEST_F(RubricTest, ABlockHoldsAtMost256ProductLines) {
  RubricSite site(scheme_site_.get());
  co_profile_rubric block(&site, nullptr, 1, nullptr);
  block.set_head(Line("1111000", '5', 'P', false, false), true);
  // The same code is added each time, which shows that duplicates are accepted and take a place
  // each.
  for (int i = 0; i < co_profile_rubric::kMaxChildren; ++i) {
    ASSERT_TRUE(block.add_rubric(Line("1111001", '6', 'P', false, false)));
  }
  EXPECT_FALSE(block.add_rubric(Line("1111002", '6', 'P', false, false)));
  // last_child is an index, not a count: 255 for 256 lines, and -1 for an empty block.
  EXPECT_EQ(block.last_child(), 255);
  EXPECT_EQ(Count(Write(&block), "rub_td_PName"), 256);
  // A new head starts an empty block.
  block.set_head(Line("2222000", '5', 'P', false, false), true);
  EXPECT_EQ(block.last_child(), -1);
  EXPECT_TRUE(block.add_rubric(Line("2222001", '6', 'P', false, false)));
}

}  // namespace
}  // namespace pages_test
