// Tests of the paged document lists: the window arithmetic, the request's page moves and marks, and
// the order in which a list page is written.
#include "engine/doc_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tests/site_fixtures.h"
#include "html/output_sream.h"

namespace {

using site_test::FakeList;
using site_test::SiteTest;
using Strings = std::vector<std::string>;

// The first three fields are the input and the rest is expected. first and last are indexes
// counted from 0, while first_shown, last_shown, pages and current count from 1. With no document
// the indexes are -1 and the counted values 0.
struct WindowCase {
  int32_t last_index;  // of the list
  int32_t size;        // documents a page
  int32_t page;        // asked
  int32_t page_out, first, last, count, first_shown, last_shown, pages, current;
};

TEST(DocumentWindowTest, TheWindowOfAPage) {
  const WindowCase cases[] = {
      {32, 16, 2, 2, 32, 32, 33, 33, 33, 3, 3},   // 33 documents: page 2 shows index 32 only
      {32, 16, 9, 2, 32, 32, 33, 33, 33, 3, 3},   // clamped to the last page
      {31, 16, 1, 1, 16, 31, 32, 17, 32, 2, 2},   // 32 documents: two pages, not three
      {31, 16, 2, 1, 16, 31, 32, 17, 32, 2, 2},
      {5, 16, -3, 0, 0, 5, 6, 1, 6, 1, 1},        // below 0
      {0, 16, 0, 0, 0, 0, 1, 1, 1, 1, 1},
      {4, 1, 3, 3, 3, 3, 5, 4, 4, 5, 4},          // one document a page
      {-1, 16, 4, 4, -1, -1, 0, 0, 0, 0, 0},      // no document: the page stays
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "L=" << c.last_index << " n=" << c.size << " p=" << c.page);
    brz_documents_list_base view;
    view.set_page_size(c.size);
    // set_window writes the clamped page back through the pointer, so a copy is passed and the
    // const case stays as it is.
    int32_t page = c.page;
    view.set_window(&page, c.last_index);
    EXPECT_EQ(page, c.page_out);
    EXPECT_EQ(view.first_index(), c.first);
    EXPECT_EQ(view.last_index(), c.last);
    EXPECT_EQ(view.document_count(), c.count);
    EXPECT_EQ(view.first_shown(), c.first_shown);
    EXPECT_EQ(view.last_shown(), c.last_shown);
    EXPECT_EQ(view.page_count(), c.pages);
    EXPECT_EQ(view.current_page(), c.current);
  }
  // No page size is set here, so the view's starting size applies. Last index 40 means 41
  // documents; at 16 a page these fill pages 0 to 2, which makes page 1 the one with moves both
  // ways.
  brz_documents_list_base view;
  int32_t page = 1;
  view.set_window(&page, 40);
  EXPECT_TRUE(view.has_first() && view.has_prev() && view.has_next() && view.has_last());
  page = 0;
  view.set_window(&page, 40);
  EXPECT_FALSE(view.has_first() || view.has_prev());
  page = 2;
  view.set_window(&page, 40);
  EXPECT_FALSE(view.has_next() || view.has_last());
  // The id is a fixed prefix and the index in eight decimal digits, padded with zeros; the
  // requests below use the same names.
  EXPECT_STREQ(view.checkbox_id(7), "CoCHC00000007");
}

class DocumentListTest : public SiteTest {
 protected:
  // Reads the request into a view of a list of `count` documents.
  void Read(FakeList* list, const std::string& request, bool one_document = false) {
    // The request has to be parsed before its fields are handed to the view. The view ends with
    // this method, so the tests look at what it left behind in site_ and in the list.
    site_->request(user_.get(), request.c_str());
    brz_documents_list_abs view(site_.get());
    view.set_source(list, user_->request_fields(), one_document);
    view.read_request();
  }
};

TEST_F(DocumentListTest, TheCommandMovesTheStoredPage) {
  struct Case {
    const char* request;
    int32_t count;
    // Both stored pages count from 0, but GoToPg counts from 1: GoToPg=2 stores page 1. A GoToPg
    // of 0, a missing one and one that is no number all lead to page 0.
    int32_t list_page, document_page;
    // True for the four step commands; GoToPg and a command that moves nothing leave it false.
    bool scroll;
  } cases[] = {
      {"usr_data=NextPg&CLPg0=2", 33, 2, 0, true},     // on the last page it stays
      {"usr_data=NextPg&CLPg0=0", 33, 1, 0, true},
      {"usr_data=PrevPg&CLPg0=0", 33, 0, 0, true},
      {"usr_data=FirstPg&CLPg0=2", 33, 0, 0, true},
      {"usr_data=LastPg&CLPg0=0", 33, 2, 0, true},
      {"usr_data=LastPg&CLPg0=0", 32, 1, 0, true},
      {"usr_data=GoToPg&GoToPg=2&CLPg0=0", 33, 1, 0, false},
      {"usr_data=GoToPg&GoToPg=0&CLPg0=2", 33, 0, 0, false},
      {"usr_data=GoToPg&CLPg0=2", 33, 0, 0, false},
      {"usr_data=GoToPg&GoToPg=x9&CLPg0=2", 33, 0, 0, false},
      {"usr_data=VCo&CLPg0=7", 33, 2, 0, false},         // no move, the page clamped
      {"usr_data=NextPg&CLPg0=3", 0, 3, 0, false},       // an empty list stores nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.request << " of " << c.count);
    // The record values do not matter here, just their number. 33 documents give pages 0 to 2 and
    // 32 give pages 0 and 1, so one document decides where LastPg ends.
    FakeList list(std::vector<int32_t>(static_cast<size_t>(c.count), 1));
    Read(&list, c.request);
    EXPECT_EQ(site_->list_page(), c.list_page);
    EXPECT_EQ(site_->document_page(), c.document_page);
    EXPECT_EQ(site_->scroll(), c.scroll);
  }
  // The one-document view keeps its page in CLPg1.
  FakeList list(std::vector<int32_t>(5, 1));
  // With one document a page, five documents have pages 0 to 4, so NextPg goes from 3 to 4.
  // CLPg0=9 comes through unclamped, because this view leaves the other list's page alone.
  Read(&list, "usr_data=NextPg&CLPg0=9&CLPg1=3", true);
  EXPECT_EQ(site_->document_page(), 4);
  EXPECT_EQ(site_->list_page(), 9);
}

TEST_F(DocumentListTest, AChangedListOrNoListStartsAtTheFirstPage) {
  // The second argument starts the list with all 40 documents marked. The request names no check
  // box, so reading the boxes of page 1 would clear 16 marks and leave 24.
  FakeList list(std::vector<int32_t>(40, 1), true);
  site_->request(user_.get(), "usr_data=NextPg&CLPg0=1");
  site_->set_list_changed(true);
  brz_documents_list_abs view(site_.get());
  view.set_source(&list, user_->request_fields(), false);
  view.read_request();
  // current_page counts from 1, so this is page 0 of the view. The stored page below is still the
  // request's CLPg0=1: NextPg has not moved it to 2, and it has not been reset either.
  EXPECT_EQ(view.current_page(), 1);
  EXPECT_EQ(site_->list_page(), 1);
  EXPECT_EQ(list.marked().size(), 40u);  // no mark taken from the request
  EXPECT_FALSE(site_->scroll());

  // This view never gets a source; read_request must cope with that and leave the window of an
  // empty list.
  brz_documents_list_abs empty(site_.get());
  empty.read_request();
  EXPECT_EQ(empty.first_index(), -1);
}

TEST_F(DocumentListTest, TheCheckBoxesOfTheShownPageSetTheMarksBeforeThePageMoves) {
  FakeList list(std::vector<int32_t>(40, 1), true);
  // Page 1 shows indexes 16 to 31. A browser sends no field for a cleared box, so a missing name
  // there removes the mark: 17 and 30 keep theirs and the other 14 lose it. Index 2 lies on page 0
  // and is not touched. If the page moved first, the marks of 32 to 39 would be cleared instead.
  Read(&list, "usr_data=NextPg&CLPg0=1&CoCHC00000017=on&CoCHC00000030=on&CoCHC00000002=on");
  std::vector<int32_t> expected;
  for (int32_t i = 0; i < 16; ++i) expected.push_back(i);
  expected.push_back(17);
  expected.push_back(30);
  for (int32_t i = 32; i < 40; ++i) expected.push_back(i);
  EXPECT_EQ(list.marked(), expected);
  EXPECT_EQ(site_->list_page(), 2);
}

// A view that records how a page is written.
class RecordingView : public brz_documents_list_abs {
 public:
  using brz_documents_list_abs::brz_documents_list_abs;
  // The overrides never touch the streams, which is why the tests can pass null for both. An empty
  // script leaves nothing between two bars, and that is how a move that is not offered shows in
  // the trace.
  void wr_navigator(HTML_Sream*, OutputSream*, const brz_navigator_info& info) override {
    trace.push_back(std::string(info.above ? "nav-above " : "nav-below ") + std::to_string(info.first_shown) +
                    "-" + std::to_string(info.last_shown) + "/" + std::to_string(info.document_count) +
                    " p" + info.page_text + "/" + std::to_string(info.page_count) + " [" +
                    info.first_script + "|" + info.prev_script + "|" + info.next_script + "|" +
                    info.last_script + "|" + info.goto_script + "|" + info.goto_name + "]");
  }
  void on_list_table(HTML_Sream*, OutputSream*) override { trace.push_back("table"); }
  void off_list_table(HTML_Sream*, OutputSream*) override { trace.push_back("/table"); }
  void on_list_column(HTML_Sream*, OutputSream*, int32_t column) override {
    trace.push_back("col" + std::to_string(column));
  }
  void off_list_column(HTML_Sream*, OutputSream*, int32_t column) override {
    trace.push_back("/col" + std::to_string(column));
  }
  void write_doc_sticker_ex(HTML_Sream*, OutputSream*, const void* record, int32_t index,
                            const char* checkbox, bool marked) override {
    std::string text = "doc" + std::to_string(index);
    // The cast relies on the records of FakeList being int32_t values. Without a list the record
    // is null and the number is left out.
    if (record != nullptr) text += "=" + std::to_string(*static_cast<const int32_t*>(record));
    if (checkbox != nullptr) text += std::string(" ") + checkbox;
    if (marked) text += " marked";
    trace.push_back(text);
  }
  Strings trace;
};

TEST_F(DocumentListTest, APageIsWrittenBetweenTwoNavigators) {
  FakeList list({10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29});
  list.set_mark(18, true);
  site_->request(user_.get(), "CLPg0=1");
  RecordingView view(site_.get());
  view.set_source(&list, user_->request_fields(), false);
  int32_t page = 1;
  // read_request is not called here, so the page is set by hand before writing.
  view.set_page(&page);
  view.write_list_page(nullptr, nullptr, 1, -1);
  // Page 1 of 20 documents holds indexes 16 to 19, shown as 17 to 20. It is the last page, so the
  // next and last scripts are empty.
  const std::string nav = "17-20/20 p2/2 [swap:FirstPg|swap:PrevPg|||swap:GoToPg|GoToPg]";
  EXPECT_EQ(view.trace, (Strings{"nav-above " + nav, "table", "doc16=26 CoCHC00000016",
                                 "doc17=27 CoCHC00000017", "doc18=28 CoCHC00000018 marked",
                                 "doc19=29 CoCHC00000019", "/table", "nav-below " + nav}));

  view.trace.clear();
  // The third argument is the number of columns. Documents are dealt out in turn, 16 and 18 to the
  // first column, 17 and 19 to the second. With one column, as above, no column step is called at
  // all.
  view.write_list_page(nullptr, nullptr, 2, -1);
  EXPECT_EQ(view.trace, (Strings{"nav-above " + nav, "table", "col1", "doc16=26 CoCHC00000016",
                                 "doc18=28 CoCHC00000018 marked", "/col1", "col2",
                                 "doc17=27 CoCHC00000017", "doc19=29 CoCHC00000019", "/col2", "/table",
                                 "nav-below " + nav}));
}

TEST_F(DocumentListTest, TheOneDocumentViewShowsTheCurrentItemWhenItLiesInTheList) {
  FakeList list({10, 11, 12, 13});
  for (const auto& [request, shown] : std::vector<std::pair<const char*, const char*>>{
           {"CITM=3", "doc3=13 CoCHC00000003"},
           {"CITM=9", "doc1=11 CoCHC00000001"},
           {"CITM=-1", "doc1=11 CoCHC00000001"}}) {
    SCOPED_TRACE(request);
    site_->request(user_.get(), request);
    RecordingView view(site_.get());
    view.set_source(&list, user_->request_fields(), true);
    // Page 1 alone would show document 1. A CITM within 0 to 3 takes its place, so CITM=3 shows
    // document 3, while 9 and -1 lie outside the list and the page decides.
    int32_t page = 1;
    view.set_page(&page);
    view.write_list_page(nullptr, nullptr, 1, -1);
    // The five entries are navigator, table start, document, table end and navigator, so the
    // document is at 2. ASSERT stops the pass before a shorter trace is indexed.
    ASSERT_EQ(view.trace.size(), 5u);
    EXPECT_EQ(view.trace[2], shown);
  }
}

TEST_F(DocumentListTest, WithoutAListTheGivenIndexAloneIsWritten) {
  RecordingView view(site_.get());
  // The fourth argument counts because no source was set. The document step then gets neither a
  // record nor a check box name, hence the bare "doc7".
  view.write_list_page(nullptr, nullptr, 1, 7);
  const std::string nav = "0-0/0 p0/0 [||||swap:GoToPg|GoToPg]";
  EXPECT_EQ(view.trace, (Strings{"nav-above " + nav, "table", "doc7", "/table", "nav-below " + nav}));
  view.trace.clear();
  // With -1 there is no document to write, but the table and both navigators still are.
  view.write_list_page(nullptr, nullptr, 1, -1);
  EXPECT_EQ(view.trace, (Strings{"nav-above " + nav, "table", "/table", "nav-below " + nav}));
}

// Collects what a view writes.
class TextSink : public OutputSream {
 public:
  void write(const char* text, int32_t /*deferred_id*/) override { text_ += text; }
  std::string text_;
};

TEST_F(DocumentListTest, TheBaseStepsWriteTheirMarkersAndTheCheckBoxIsFoundInAText) {
  FakeList list({10, 11});
  brz_documents_list_abs view(site_.get());
  view.set_source(&list, nullptr, false);
  int32_t page = 0;
  view.set_page(&page);
  TextSink sink;
  // The plain class is used here, so its own steps write to the sink. Two documents in one column
  // give the document marker twice and no column marker.
  view.write_list_page(nullptr, &sink, 1, -1);
  const std::string nav = "<br>brz_documents_list_abs::wr_navigator";
  const std::string doc = "<br>brz_documents_list_abs::write_doc_sticker";
  EXPECT_EQ(sink.text_, nav + "<br>brz_documents_list_abs::on_list_table" + doc + doc +
                            "<br>brz_documents_list_abs::off_list_table" + nav);
  TextSink other;
  view.wr_empty(nullptr, &other);
  view.write_doc_sticker(nullptr, &other);
  EXPECT_EQ(other.text_, "<h1>Empty</h1>" + doc);
  EXPECT_EQ(view.spare0(), -1);
  // The check box is looked up in the text passed in, not in the site's request; a null text
  // counts as not checked.
  EXPECT_TRUE(view.is_checked(17, "a=1&CoCHC00000017=on"));
  EXPECT_FALSE(view.is_checked(17, "CoCHC00000018=on"));
  EXPECT_FALSE(view.is_checked(17, nullptr));
}

}  // namespace
