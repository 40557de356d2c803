// Tests of the result list page: the table and column tags of each list style, the wrapping DIV
// with the company's element id, the two-column order, a style from outside written escaped, and
// the navigator of an empty list. No database is open, so each company's card stays empty.
#include "pages/documents_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/tests/scheme_fixtures.h"
#include "storage/coding.h"

namespace pages_test {
namespace {

// The search resumes one character after each hit, so overlapping occurrences are counted
// separately: "aa" is found twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A list of company numbers, none marked.
class NumberList : public brz_list_abs {
 public:
  // Each number becomes a four-byte record through EncodeFixed32, so order_item can hand out a raw
  // pointer to stored bytes.
  explicit NumberList(std::vector<int32_t> numbers) {
    for (int32_t n : numbers) {
      char record[4];
      EncodeFixed32(record, static_cast<uint32_t>(n));
      // The length is given explicitly because an encoded number such as 10 contains zero bytes,
      // at which a plain C string would end.
      records_.emplace_back(record, 4);
    }
  }
  // This is the index of the last record, not the number of records: two companies give 1 and an
  // empty list gives -1. The bound check in order_item relies on that.
  int32_t order_count() override { return static_cast<int32_t>(records_.size()) - 1; }
  const void* order_item(int32_t index, bool* mark) override {
    if (mark != nullptr) *mark = false;
    // The upper bound is inclusive because order_count is the last index. With an empty list even
    // index 0 fails, as 0 <= -1 is false, and null is returned. The pointer aims into records_,
    // which nothing changes after construction, so it holds as long as the list does.
    return index >= 0 && index <= order_count() ? records_[static_cast<size_t>(index)].data() : nullptr;
  }
  void set_mark(int32_t, bool) override {}
  int32_t next_marked(int32_t) override { return -1; }
  bool add_item(const void*) override { return false; }
  void sort_items() override {}
  void merge_lists(brz_list_abs*, brz_list_abs*, int32_t) override {}
  const char* list_name(uint8_t* language) const override {
    *language = 2;
    return "UNNAMED";
  }
  const char* list_note(uint8_t*) const override { return nullptr; }
  bool add_title(uint8_t, const char*) override { return false; }
  bool add_note(uint8_t, const char*) override { return false; }

 private:
  std::vector<std::string> records_;
};

class ListSite : public documents_list_site_abs {
 public:
  // The scheme site is borrowed, not owned, so it must outlive this object; the tests pass the
  // fixture's.
  explicit ListSite(brz9j_scheme_site* site) : site_(site) {}
  brz9j_scheme_site* scheme_site() override { return site_; }
  brz9_co_info_host* co_info_host() override { return nullptr; }
  brz9_PE_db* paid_entries() override { return nullptr; }
  text_checker* get_text_checker() override { return nullptr; }
  bool found_over_all_data() override { return false; }
  // The picture name comes back with no folder or host put in front of it.
  std::string picture_address(const std::string& picture) override { return picture; }
  void debug_message(const char*) override {}
  void set_form_element_number(int32_t) override {}

 private:
  brz9j_scheme_site* site_;
};

class DocumentsListTest : public SchemeTest {
 protected:
  // The list and the site are declared before the page that gets pointers to them, so they are
  // destroyed after it. The text is returned by value, since the sink ends with this function.
  std::string Page(const std::vector<int32_t>& numbers, const char* style) {
    NumberList list(numbers);
    ListSite site(scheme_site_.get());
    brz9_2007_documents_list page(&site, &list, true, style);
    int32_t number = 0;
    page.set_page(&number);
    RecordingSink out;
    page.write_page(nullptr, &out);
    return out.text();
  }
  // The page between the two navigators.
  static std::string Body(const std::string& page) {
    // The first closing tag ends the upper navigator. In the table styles the list's own closing
    // tag comes later and so stays inside the body.
    const size_t first = page.find("</TABLE>");
    const size_t last = page.rfind("<TABLE CELLPADDING=\"0\" CELLSPACING=\"0\" BORDER=\"0\" CLASS=\"pgs_Tbar\"");
    // The order check also keeps the unsigned subtraction below from wrapping round. The marker
    // text matches no expected body, so a page without its navigators fails with a readable
    // message.
    if (first == std::string::npos || last == std::string::npos || last < first) return "<no navigators>";
    // The 8 is the length of the closing table tag, which is skipped at the front and therefore
    // also taken off the length.
    return page.substr(first + 8, last - first - 8);
  }
};

TEST_F(DocumentsListTest, EachStyleWritesItsTableAndColumnTagsAroundTheCompanies) {
  const std::string sticker_div = "<DIV CLASS=\"def_Sticker\" ID=\"co_0000000A\"></DIV>";
  const struct {
    const char* style;
    std::string body;
  } kCases[] = {
      {"def_Sticker", sticker_div + "<DIV CLASS=\"def_Sticker\" ID=\"co_000000FF\"></DIV>"},
      {"tbl1",
       "<TABLE CELLPADDING=\"0\" CELLSPACING=\"0\" BORDER=\"0\" CLASS=\"tbl_tbl1\"><TBODY CLASS=\"tbl1\" "
       "ID=\"co_0000000A\"></TBODY><TBODY CLASS=\"tbl1\" ID=\"co_000000FF\"></TBODY></TABLE>"},
      {"2col",
       "<TABLE CELLPADDING=\"0\" CELLSPACING=\"0\" BORDER=\"1\" CLASS=\"tbl_2Col\"><TR><TD CLASS=\"td_2col\">"
       "<DIV CLASS=\"2col\" ID=\"co_0000000A\">sticker 2 column</DIV></TD><TD CLASS=\"td_2col\">"
       "<DIV CLASS=\"2col\" ID=\"co_000000FF\">sticker 2 column</DIV></TD></TR></TABLE>"},
      // A style that is none of the three: the DIV alone, its class escaped.
      {"x\"><script>",
       "<DIV CLASS=\"x&#34;&gt;&lt;script&gt;\" ID=\"co_0000000A\"></DIV><DIV CLASS=\"x&#34;&gt;&lt;script&gt;\" "
       "ID=\"co_000000FF\"></DIV>"},
  };
  // Numbers 10 and 255 become co_0000000A and co_000000FF, which shows both the hex digits and the
  // zero padding. The style is printed on failure to tell which case broke.
  for (const auto& c : kCases) EXPECT_EQ(Body(Page({10, 255}, c.style)), c.body) << c.style;
}

TEST_F(DocumentsListTest, TwoColumnsHoldTheOddAndTheEvenPlaces) {
  const std::string body = Body(Page({10, 11, 12, 13, 14}, "2col"));
  std::vector<std::string> ids;
  for (size_t at = body.find("ID=\"co_"); at != std::string::npos; at = body.find("ID=\"co_", at + 1)) {
    // Four characters skip the attribute name, equals sign and opening quote; eleven cover "co_"
    // and the eight digits.
    ids.push_back(body.substr(at + 4, 11));
  }
  // The ids are in page order, column by column: places 1, 3 and 5 (10, 12, 14) come first, then
  // places 2 and 4 (11, 13).
  EXPECT_EQ(ids, (std::vector<std::string>{"co_0000000A", "co_0000000C", "co_0000000E", "co_0000000B",
                                           "co_0000000D"}));
  const size_t column_break = body.find("</TD><TD CLASS=\"td_2col\">");
  // A missing break would be npos, the largest size_t. It would pass this check but fail the next
  // one, so the pair also proves that the break exists.
  EXPECT_GT(column_break, body.find("co_0000000E"));
  EXPECT_LT(column_break, body.find("co_0000000B"));
}

TEST_F(DocumentsListTest, AnEmptyListShowsGreyArrowsAndNothingBetweenTheTags) {
  const std::string page = Page({}, "tbl1");
  EXPECT_NE(page.find("<TABLE CELLPADDING=\"0\" CELLSPACING=\"0\" BORDER=\"0\" CLASS=\"tbl_tbl1\"></TABLE>"),
            std::string::npos);
  for (const char* grey : {"nl_beging.png", "nl_prevg.png", "nl_nextg.png", "nl_endg.png"}) {
    // Two of each, because the navigator is written both above and below the list.
    EXPECT_EQ(Count(page, grey), 2u) << grey;
  }
  EXPECT_NE(page.find("&nbsp;0..0&nbsp;"), std::string::npos);
  for (const char* command : {"FirstPg", "PrevPg", "NextPg", "LastPg"}) {
    EXPECT_EQ(page.find(command), std::string::npos) << command;
  }
}

TEST_F(DocumentsListTest, TheElementIdIsTheCompanyNumberInEightHexDigits) {
  NumberList list({});
  ListSite site(scheme_site_.get());
  brz9_2007_documents_list page(&site, &list, false, "def_Sticker");
  RecordingSink out;
  // Called directly, without set_page or write_page. The id must come from 255, not from the 3 or
  // the digits in the name beside it, and the style passed here must replace the "def_Sticker"
  // given to the constructor.
  page.write_document(nullptr, &out, 255, 3, "CoCHC00000003", false, true, "tbl1", true);
  EXPECT_STREQ(page.element_id(), "co_000000FF");
  EXPECT_STREQ(page.style(), "tbl1");
  // A table row's wrapper is a row group, which a table may hold.
  EXPECT_EQ(out.text(), "<TBODY CLASS=\"tbl1\" ID=\"co_000000FF\"></TBODY>");
  EXPECT_EQ(page.page_size(), 1);
  EXPECT_TRUE(page.one_document());
}

}  // namespace
}  // namespace pages_test
