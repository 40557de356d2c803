// The super guide over the demonstration edition: the fresh view and its file, products and places
// chosen and dropped, a typed field value, checked positions carried through a merge, the user's
// stored lists, opening a group through the framework and the extended search's view of the items.
#include "pages/super_guide.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "html/html_sream.h"
#include "lexicon/built_in_texts.h"
#include "model/geo_guide.h"
#include "model/integra.h"
#include "pages/tests/chromium_runner.h"
#include "pages/tests/guide_fixtures.h"
#include "pages/tests/search_test_support.h"

namespace pages_test {
namespace {

// A super guide whose user has stored lists of the given titles.
class ListsGuide : public brz9_2007_super_guide {
 public:
  using brz9_2007_super_guide::brz9_2007_super_guide;
  // A test fills this before rebuild_default, which builds the group of lists. Left empty it
  // yields no entries, and the first test then expects no code that begins with j.
  std::vector<std::string> titles;

 protected:
  std::vector<stored_list_entry> stored_lists() override {
    std::vector<stored_list_entry> entries;
    // The index in titles becomes the number of the list, so three titles give the codes j.e]0,
    // j.e]1 and j.e]2 in the order they were set.
    for (size_t n = 0; n < titles.size(); ++n) entries.push_back({static_cast<int32_t>(n), 18, titles[n]});
    return entries;
  }
};

// Fixture that opens the demonstration edition for each test under the test's own root folder and
// lends it to the scheme site. The guides made by NewSuperGuide reach the database through that
// site, so the site's pointer has to be valid for as long as a guide is used.
class SuperGuideTest : public GuideTest {
 protected:
  // Requests the edition before the first test and ignores a failure. SetUp asks again with the
  // same 50 and reports the error there, where an assertion stops the test concerned.
  static void SetUpTestSuite() { search_test::DemoDatabase::get(50); }

  // The base goes first because root_ and scheme_site_ are used right after it. A failed assertion
  // here makes the framework skip the test body, so the tests themselves need no check that the
  // database is open.
  void SetUp() override {
    GuideTest::SetUp();
    const search_test::DemoDatabase& demo = search_test::DemoDatabase::get(50);
    ASSERT_FALSE(demo.database.empty()) << demo.error;
    database_ = std::make_unique<search_test::OpenDatabase>(demo.database, root_ + "/work");
    ASSERT_TRUE(database_->opened);
    // This is a plain pointer and database_ remains the owner, which is why TearDown clears it
    // before the owner goes.
    scheme_site_->database = database_->db.get();
  }
  // Takes things down in reverse: the site lets go of the pointer, then the database closes, then
  // the base cleans up. The framework runs this also after a failed assertion in SetUp, when
  // database_ may still be null, and reset accepts that.
  void TearDown() override {
    scheme_site_->database = nullptr;
    database_.reset();
    GuideTest::TearDown();
  }

  // Guides made in one test share the same module, user and site, so a second guide can continue
  // from what the first one stored for that user. The scheme site fills two of the constructor's
  // parameters.
  std::unique_ptr<ListsGuide> NewSuperGuide() {
    return std::make_unique<ListsGuide>(module_.get(), user_.get(), scheme_site_.get(), scheme_site_.get());
  }
  // Expects a guide that has been started or has processed a request. It writes without a page
  // context, whereas the browser test passes a real one.
  std::string Page(brz9_2007_super_guide* guide) {
    RecordingSink out;
    guide->write_page(nullptr, &out);
    return out.text();
  }
  // The codes of the guide's data in item order.
  static std::vector<std::string> Codes(brz9_2007_super_guide* guide) {
    // Items whose code cannot be read are left out, so a position in this vector is not an item
    // number. Tests that need the number look the code up with data()->find.
    std::vector<std::string> codes;
    int32_t item = -1;
    for (bool more = guide->data()->first(&item); more; more = guide->data()->next(&item)) {
      char code[kSgdCodeSize];
      if (guide->data()->item_code(item, code)) codes.push_back(code);
    }
    return codes;
  }
  // Counts by prefix, so a group's letter matches the group and whatever lies under it. With the
  // codes b, b.b]00000000 and c, the prefix "b" gives 2 and "b." gives 1. A count of 1 for a bare
  // letter therefore means that the group is empty.
  static int32_t Count(const std::vector<std::string>& codes, const std::string& prefix) {
    int32_t n = 0;
    for (const std::string& code : codes) n += code.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    return n;
  }
  // The check box tag of a node on the page ("" when it has none).
  static std::string CheckBox(const std::string& page, int32_t node) {
    char name[32];
    // The number is padded to eight digits and the closing quote belongs to the search text, so
    // node 12 is sought as BRZCHC00000012 and a longer number cannot match. The result runs from
    // this name to the end of the tag, so attributes written before the name are not seen.
    std::snprintf(name, sizeof name, "BRZCHC%.8d\"", static_cast<int>(node));
    const size_t at = page.find(name);
    if (at == std::string::npos) return "";
    return page.substr(at, page.find('>', at) - at);
  }
  static int32_t Occurrences(const std::string& page, const std::string& text) {
    int32_t n = 0;
    for (size_t at = page.find(text); at != std::string::npos; at = page.find(text, at + 1)) ++n;
    return n;
  }
  std::string ReadSession(const char* name) { return ReadFile(Session() + "/" + name); }
  // Two product items of the edition that have codes.
  std::vector<int32_t> TwoProducts() {
    // Returns item numbers, not codes. The list is shorter than two, or empty, when the database
    // gives no products or too few of them have a code.
    brz9_integrated_products* products = database_->db->get_products();
    std::vector<int32_t> found;
    int32_t item = -1;
    // A null products pointer makes the start value false, so the loop ends before next could be
    // called on it.
    for (bool more = products != nullptr && products->first(&item); more && found.size() < 2;
         more = products->next(&item)) {
      char code[64] = {};
      if (products->code(code, sizeof code, item) && code[0] != '\0') found.push_back(item);
    }
    return found;
  }

  // Owns the open database that scheme_site_->database points to.
  std::unique_ptr<search_test::OpenDatabase> database_;
};

TEST_F(SuperGuideTest, TheFreshViewShowsEveryGroupClosedAndItsFileHasTheHeader) {
  auto guide = NewSuperGuide();
  // The default guide is stored in the session folder by this call, so the file can be read and
  // the codes listed before start.
  ASSERT_TRUE(guide->rebuild_default());
  const std::string file = ReadSession(kSuperGuideFileName);
  // Stops the test on a short file, since substr throws when its start lies beyond the end of the
  // string.
  ASSERT_GT(file.size(), 613u);
  EXPECT_EQ(file.substr(0, 14), "Super guide...");
  // Read as a little-endian number these bytes are 0x265 = 613, the offset at which the next line
  // finds the text. The length 4 is given because the literal contains zero bytes and would
  // otherwise be cut at the first one.
  EXPECT_EQ(file.substr(545, 4), std::string("\x65\x02\x00\x00", 4));
  EXPECT_EQ(file.substr(613, 18), "guide_database_abs");

  const std::vector<std::string> codes = Codes(guide.get());
  for (const char* group : {"b", "c", "d"}) EXPECT_EQ(Count(codes, group), 1) << group;
  // No titles were set, so the group of the user's lists is missing altogether rather than present
  // and empty.
  EXPECT_EQ(Count(codes, "j"), 0);
  EXPECT_EQ(Count(codes, "e.d]"), 10);
  EXPECT_GE(Count(codes, "f.d]"), 1);
  EXPECT_GE(Count(codes, "g.d]"), 1);
  // Seven of the eight digits are given, so the last one may be anything. With the next line this
  // asks for one position that ends in a single digit and one that ends in 10.
  EXPECT_EQ(Count(codes, "h.d]0000000"), 1);  // 9
  EXPECT_EQ(Count(codes, "h.d]00000010"), 1);
  EXPECT_EQ(Count(codes, "i.d]000000"), 3);

  ASSERT_TRUE(guide->start());
  const std::string page = Page(guide.get());
  EXPECT_EQ(Occurrences(page, "BRZCHC"), 0) << "group rows have no check box";
  // One cell for each of the groups b to i, which makes 8. The picture counts below split the same
  // rows into 5 groups with something to open and 3 without, b, c and d.
  EXPECT_EQ(Occurrences(page, "SGuide_td_CONTENT"), 8);
  // The ranges and search types closed; products, places and fields have nothing yet.
  EXPECT_EQ(Occurrences(page, "lev_open.png"), 5);
  EXPECT_EQ(Occurrences(page, "lev_open_gr.png"), 3);
  EXPECT_EQ(page.find("lev_close.png"), std::string::npos);
  EXPECT_NE(page.find("CLASS=\"SGuide_table\""), std::string::npos);
  EXPECT_NE(page.find("SGd_add_PS"), std::string::npos);
  EXPECT_NE(page.find("SGd_add_Geo"), std::string::npos);
  EXPECT_NE(page.find("ID=\"zone_KWDS\""), std::string::npos);
  EXPECT_NE(page.find("<OPTION VALUE=\"d.d]00000014\" SELECTED>"), std::string::npos) << page;
  // The prefix stops before the last two digits and before SELECTED, so the preselected field of
  // the previous line is among the 19.
  EXPECT_EQ(Occurrences(page, "<OPTION VALUE=\"d.d]000000"), 19);
  EXPECT_NE(page.find("NAME=\"gdKWFld_text\""), std::string::npos);
  EXPECT_NE(page.find("SGd_add_KWd"), std::string::npos);
  // The commands bar below the table, no page bar for one page.
  EXPECT_NE(page.find("NAME=\"SGD_go\""), std::string::npos);
  EXPECT_GT(page.find("sguge_tbar"), page.find("</TABLE>"));
  EXPECT_NE(page.find("INITIAL"), std::string::npos);
  EXPECT_EQ(page.find("pgtbT"), std::string::npos);
  // Delete buttons belong to chosen items, and a fresh view has none.
  EXPECT_EQ(page.find("kill_gditm("), std::string::npos);
}

TEST_F(SuperGuideTest, TwoChosenProductsOpenTheirGroupAndGoWithTheirSubGroup) {
  auto guide = NewSuperGuide();
  ASSERT_TRUE(guide->rebuild_default());
  const std::vector<int32_t> products = TwoProducts();
  ASSERT_EQ(products.size(), 2u);
  // The order used wherever these tests edit a guide: load_and_merge takes up the stored guide
  // with the given checked ids, additions come next, save_default stores the result and start
  // prepares it for the page. Empty ids mean that nothing was checked.
  ASSERT_TRUE(guide->load_and_merge("", nullptr, nullptr));
  // The last argument is not the number of items: with 1 both elements of the array arrive in the
  // guide, as the count of 2 below shows.
  ASSERT_TRUE(guide->add_guide_items("prod", products.data(), 1));
  ASSERT_TRUE(guide->save_default());
  ASSERT_TRUE(guide->start());
  std::vector<std::string> codes = Codes(guide.get());
  // The dot at the end leaves out the sub-group itself, so this counts its two products alone.
  EXPECT_EQ(Count(codes, "b.b]00000000."), 2);
  const int32_t sub_group = guide->data()->find("b.b]00000000");
  ASSERT_GE(sub_group, 0);
  std::string page = Page(guide.get());
  EXPECT_NE(CheckBox(page, sub_group).find("CHECKED"), std::string::npos) << page;
  // Without a closing bracket the text matches the button of the sub-group and those of its two
  // products, 1 + 2 = 3.
  EXPECT_EQ(Occurrences(page, "kill_gditm(b.b]00000000"), 3);
  EXPECT_NE(page.find("<OPTION VALUE=\"A\" SELECTED>"), std::string::npos);
  brz9_integrated_products* classification = database_->db->get_products();
  for (int32_t product : products) {
    char name[512] = {};
    // Set anew for every product because the call receives its address and could change it.
    uint8_t language = 18;
    ASSERT_TRUE(classification->name(product, &language, name, sizeof name));
    EXPECT_NE(page.find(name), std::string::npos) << "product names replace their codes";
  }

  // Dropping the sub-group drops both products.
  const std::string ids = std::to_string(sub_group);
  // The sub-group is passed both as checked and as the code to drop, which is what a page with its
  // box ticked would send. Dropping has to win over the check.
  ASSERT_TRUE(guide->load_and_merge(ids.c_str(), nullptr, "b.b]00000000"));
  ASSERT_TRUE(guide->save_default());
  ASSERT_TRUE(guide->start());
  codes = Codes(guide.get());
  // Nothing is left below the group, but its own row stays, as the next line verifies.
  EXPECT_EQ(Count(codes, "b."), 0);
  EXPECT_EQ(Count(codes, "b"), 1);
  page = Page(guide.get());
  EXPECT_EQ(page.find("kill_gditm("), std::string::npos);
}

TEST_F(SuperGuideTest, ACheckedTurnoverRangeSurvivesAddingAProduct) {
  auto guide = NewSuperGuide();
  ASSERT_TRUE(guide->rebuild_default());
  std::string turnover;
  // Which turnover ranges exist depends on the edition, so the first one is picked at run time
  // instead of naming a fixed code.
  for (const std::string& code : Codes(guide.get())) {
    if (turnover.empty() && code.compare(0, 4, "g.d]") == 0) turnover = code;
  }
  ASSERT_FALSE(turnover.empty());
  const std::string ids = std::to_string(guide->data()->find(turnover.c_str()));
  ASSERT_TRUE(guide->load_and_merge(ids.c_str(), nullptr, nullptr));
  const std::vector<int32_t> products = TwoProducts();
  ASSERT_TRUE(guide->add_guide_items("prod", products.data(), 0));
  ASSERT_TRUE(guide->save_default());
  ASSERT_TRUE(guide->start());
  // The check is looked up by code, not by item number, because a product added to an earlier
  // group can shift the numbers of the items after it. The next lines ask find again for the same
  // reason.
  EXPECT_TRUE(guide->is_checked(turnover.c_str()));
  const std::string page = Page(guide.get());
  EXPECT_NE(CheckBox(page, guide->data()->find(turnover.c_str())).find("CHECKED"), std::string::npos) << page;
  // Its group is open to show it; the other groups of ranges stay closed.
  EXPECT_EQ(CheckBox(page, guide->data()->find("e.d]0")), "");
}

TEST_F(SuperGuideTest, AWordTypedForTheNameFieldShowsCheckedUnderItsField) {
  auto guide = NewSuperGuide();
  ASSERT_TRUE(guide->rebuild_default());
  ASSERT_TRUE(guide->load_and_merge("", nullptr, nullptr));
  // The markup in the first value lets the page be tested for escaping further down. Neither value
  // is checked explicitly, yet their field has to appear checked.
  ASSERT_TRUE(guide->add_user_value("d.d]00000014", 18, "<b>x</b>"));
  ASSERT_TRUE(guide->add_user_value("d.d]00000014", 18, "second"));
  // Forged positions and an empty text add nothing.
  for (const char* forged : {"z.z]1.2.3", "d.d]00000016", "d.d]0000014", "d.d]000000140", "h.d]00000009", "",
                             "d.d]00000014.00000001"}) {
    EXPECT_FALSE(guide->add_user_value(forged, 18, "word")) << forged;
  }
  EXPECT_FALSE(guide->add_user_value("d.d]00000014", 18, ""));
  ASSERT_TRUE(guide->save_default());
  ASSERT_TRUE(guide->start());
  const std::vector<std::string> codes = Codes(guide.get());
  EXPECT_EQ(Count(codes, "d."), 3) << "the field and its two words";
  // Two values of one tick get two suffixes (the tests' clock stands at 0x10000).
  EXPECT_EQ(Count(codes, "d.d]00000014.00010001"), 1);
  EXPECT_EQ(Count(codes, "d.d]00000014.00010002"), 1);
  const std::string page = Page(guide.get());
  EXPECT_NE(CheckBox(page, guide->data()->find("d.d]00000014")).find("CHECKED"), std::string::npos) << page;
  EXPECT_NE(page.find("Sgd_FldName"), std::string::npos);
  EXPECT_NE(page.find("&lt;b&gt;x&lt;/b&gt;"), std::string::npos);
  EXPECT_EQ(page.find("<b>x</b>"), std::string::npos);
  // One button for the field and one for each of its two words.
  EXPECT_EQ(Occurrences(page, "kill_gditm(d.d]00000014"), 3);
}

TEST_F(SuperGuideTest, SuffixesAreEightHexDigitsAboveTwoToThe31) {
  // The value is negative when taken as a signed 32-bit number. The expected suffix is 0xFFFFFFF0
  // + 1 = FFFFFFF1, so it has to be counted and printed as unsigned.
  uint32_t tick = 0xFFFFFFF0u;
  SetFixedTickCount(&tick);
  auto guide = NewSuperGuide();
  ASSERT_TRUE(guide->rebuild_default());
  ASSERT_TRUE(guide->load_and_merge("", nullptr, nullptr));
  ASSERT_TRUE(guide->add_user_value("d.d]00000017", 18, "word"));
  ASSERT_TRUE(guide->save_default());
  // The codes are read without start, since the data already holds the new value once it is saved.
  EXPECT_EQ(Count(Codes(guide.get()), "d.d]00000017.FFFFFFF1"), 1);
}

TEST_F(SuperGuideTest, CheckedIdsOutsideTheDataAreIgnored) {
  auto guide = NewSuperGuide();
  ASSERT_TRUE(guide->rebuild_default());
  // The ids are, in order, beyond the last item, not a number, negative, empty, and 2 to the power
  // 32, which cut to 32 bits would become 0 and check the first item. What remains is 1, the group
  // c.
  ASSERT_TRUE(guide->open_default("99999;abc;-1;;4294967296;1"));
  ASSERT_EQ(guide->checked_codes().size(), 1u);
  EXPECT_EQ(guide->checked_codes()[0], "c");
  // The ids given here replace the earlier check instead of adding to it, so with its single id
  // ignored the set ends up empty.
  ASSERT_TRUE(guide->load_and_merge("77777;", nullptr, nullptr));
  EXPECT_TRUE(guide->checked_codes().empty());
}

TEST_F(SuperGuideTest, TheUsersListsFormTheLastGroupInTheirOrderWithEscapedTitles) {
  auto guide = NewSuperGuide();
  // The titles have to be in place before rebuild_default, which reads the lists while it builds
  // the guide.
  guide->titles = {"first", "<b>x</b>", "third"};
  ASSERT_TRUE(guide->rebuild_default());
  const std::vector<std::string> codes = Codes(guide.get());
  // The group's own row and its three lists.
  EXPECT_EQ(Count(codes, "j"), 4);
  EXPECT_EQ(codes.back(), "j.e]2");
  // Numbering starts at 0, so this is the second title, the one with markup. Checking it opens its
  // group, and without that the title would not be on the page.
  const std::string ids = std::to_string(guide->data()->find("j.e]1"));
  ASSERT_TRUE(guide->open_default(ids.c_str()));
  ASSERT_TRUE(guide->start());
  const std::string page = Page(guide.get());
  EXPECT_NE(page.find("&lt;b&gt;x&lt;/b&gt;"), std::string::npos) << page;
  EXPECT_EQ(page.find("<b>x</b>"), std::string::npos);
}

TEST_F(SuperGuideTest, OpeningAGroupShowsItsPositionsInOrder) {
  auto guide = NewSuperGuide();
  ASSERT_TRUE(guide->rebuild_default());
  ASSERT_TRUE(guide->start());
  const int32_t employees = guide->data()->find("e");
  char field[32];
  // The field is named after the item number of the group in eight digits, the same padding as in
  // the check box names.
  std::snprintf(field, sizeof field, "OPNCLOS%.8d=1", static_cast<int>(employees));
  const long_list_header& shown = guide->header();
  // Builds the request a page would post: the id of the list and the range it showed, in
  // hexadecimal, then the opened group. The text is kept in a member, so the pointer handed to
  // set_request stays valid until the test ends.
  request_ = "LSID=" + Hex(guide->list_id()) + "&FITM=" + Hex(static_cast<uint32_t>(shown.first)) +
             "&ITMOP=" + Hex(static_cast<uint32_t>(shown.count)) + "&" + field;
  user_->set_request(request_.c_str());
  // A new object stands for the next request. It takes the stored guide through open_default
  // instead of rebuilding it, and process_request takes the place of start.
  auto again = NewSuperGuide();
  ASSERT_TRUE(again->open_default(""));
  ASSERT_TRUE(again->process_request());
  const std::string page = Page(again.get());
  std::vector<int32_t> boxes = PageNodes(page);
  // These are the ten positions of group e, the number the first test counts in its codes.
  ASSERT_EQ(boxes.size(), 10u) << page;
  // Children directly follow their parent in item order, so a group at item n has its positions at
  // n + 1 to n + 10.
  for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(boxes[i], employees + 1 + static_cast<int32_t>(i));
}

TEST_F(SuperGuideTest, TheExtendedSearchReadsCodesOfPositionsAndPlacesOfValues) {
  auto guide = NewSuperGuide();
  ASSERT_TRUE(guide->rebuild_default());
  brz9_geo* geo = database_->db->get_geo();
  ASSERT_NE(geo, nullptr);
  std::vector<int32_t> places;
  int32_t item = -1;
  for (bool more = geo->first(&item); more && places.size() < 2; more = geo->next(&item)) places.push_back(item);
  ASSERT_EQ(places.size(), 2u);
  ASSERT_TRUE(guide->load_and_merge("", nullptr, nullptr));
  ASSERT_TRUE(guide->add_guide_items("geo", places.data(), 1));
  // A kind other than the ones in use is refused, and the places added before it remain.
  EXPECT_FALSE(guide->add_guide_items("other", places.data(), 1));
  ASSERT_TRUE(guide->save_default());

  const int32_t sub_group = guide->data()->find("c.b]00000000");
  std::string text;
  uint8_t language = 0;
  // For a position of the guide the text is its own code. For a chosen place, in the loop below,
  // it is the code that the geography gives to that place.
  ASSERT_TRUE(guide->item_text(sub_group, &text, &language));
  EXPECT_EQ(text, "c.b]00000000");
  std::vector<std::string> children;
  int32_t child = -1;
  for (bool more = guide->first_child(sub_group, &child); more; more = guide->next_child(sub_group, &child)) {
    ASSERT_TRUE(guide->item_text(child, &text, &language));
    children.push_back(text);
  }
  std::vector<std::string> wanted;
  for (int32_t place : places) {
    char code[64] = {};
    ASSERT_TRUE(geo->code(code, sizeof code, place));
    wanted.push_back(code);
  }
  // Comparing whole vectors fixes the order as well as the number: the places come back in the
  // order in which they were added.
  EXPECT_EQ(children, wanted);
  // The group's children are its sub-group only; the next group follows.
  const int32_t group = guide->data()->find("c");
  ASSERT_TRUE(guide->first_child(group, &child));
  EXPECT_EQ(child, sub_group);
  // The places lie under the sub-group, so the walk over the group's children has to pass over
  // them rather than report them as further children.
  EXPECT_FALSE(guide->next_child(group, &child));
}

// The page as a browser shows it: every picture loads, the field-value box opens from its link,
// the delete buttons and the commands bar post their commands, no script error; the screenshot
// goes beside the test's output (and into SUPERGD_SHOT when that names a file).
TEST_F(SuperGuideTest, ThePageWorksInHeadlessChromium) {
  auto guide = NewSuperGuide();
  ASSERT_TRUE(guide->rebuild_default());
  std::string turnover;
  for (const std::string& code : Codes(guide.get())) {
    if (turnover.empty() && code.compare(0, 4, "g.d]") == 0) turnover = code;
  }
  const std::string ids = std::to_string(guide->data()->find(turnover.c_str()));
  ASSERT_TRUE(guide->load_and_merge(ids.c_str(), nullptr, nullptr));
  const std::vector<int32_t> products = TwoProducts();
  ASSERT_TRUE(guide->add_guide_items("prod", products.data(), 1));
  // Were this text written unescaped, the browser would create an image with the source x and run
  // its handler. The probe counts such images as planted.
  ASSERT_TRUE(guide->add_user_value("d.d]00000014", 18, "<img src=x onerror=alert(1)>"));
  ASSERT_TRUE(guide->save_default());
  ASSERT_TRUE(guide->start());
  HTML_Sream context(module_->text_converter(), "", "", "", nullptr);
  RecordingSink out;
  guide->write_page(&context, &out);
  std::string page = out.text();
  const std::string root = "brz://local/pic/";
  std::set<std::string> pictures;
  for (size_t at = page.find(root); at != std::string::npos; at = page.find(root, at + 1)) {
    // A name ends at a bracket or a quote, whichever comes first, because pictures are used both
    // in url(...) and in attributes.
    pictures.insert(page.substr(at + root.size(), page.find_first_of(")\"", at) - at - root.size()));
  }
  for (const std::string& picture : pictures) EXPECT_TRUE(std::filesystem::exists(root_ + "/pic/" + picture)) << picture;
  for (const std::string& from : {root, std::string("/pic/")}) {
    const std::string to = "file://" + root_ + "/pic/";
    for (size_t at = page.find("\"" + from); at != std::string::npos; at = page.find("\"" + from, at + to.size())) {
      page.replace(at + 1, from.size(), to);
    }
    for (size_t at = page.find("url(" + from); at != std::string::npos; at = page.find("url(" + from, at + to.size())) {
      page.replace(at + 4, from.size(), to);
    }
  }
  // The functions in the head replace the ones that would post the form and record the commands in
  // brzCalls. They stand before the page so that its handlers find them. The probe runs on the
  // load event, when the pictures have finished loading or failed, then clicks the links and
  // writes its findings into the probe element.
  const std::string html =
      "<HTML><HEAD><META charset=\"utf-8\"><LINK REL=\"stylesheet\" HREF=\"file://" + TemplatesFolder() +
      "/lib/pgscem_r.css\"><script>window.brzErrors=[];window.brzCalls=[];"
      "window.onerror=function(m){window.brzErrors.push(String(m));};"
      "function call_submit(f,t,p,c){window.brzCalls.push(c);}function call_swap(c){window.brzCalls.push(c);}"
      "</script></HEAD><BODY style='font-family:sans-serif;font-size:13px'><FORM ID=\"frm_brz\" NAME=\"frm_brz\">" +
      page + "</FORM><div id='probe'></div><script>"
      "window.addEventListener('load',function(){var imgs=document.images,broken=0;"
      "for(var i=0;i<imgs.length;i++){if(!imgs[i].complete||imgs[i].naturalWidth==0)broken++;}"
      "var box=document.getElementById('zone_KWDS');var before=getComputedStyle(box).display;"
      "var links=document.querySelectorAll('a.SGuide_choose');for(var i=0;i<links.length;i++){"
      "if(links[i].getAttribute('onclick').indexOf('zone_KWDS')>=0)links[i].onclick();}"
      "var kills=document.querySelectorAll('img.kill_gditm');kills[0].parentNode.onclick();"
      "document.getElementsByName('SGD_go')[0].onclick();"
      "document.getElementById('probe').textContent='images='+imgs.length+';broken='+broken+';box='+before+'>'+"
      "getComputedStyle(box).display+';kills='+kills.length+';calls='+window.brzCalls.join('|')+';planted='+"
      "document.querySelectorAll('img[src=x]').length+';errors='+window.brzErrors.length+';'+"
      "window.brzErrors.join('|');});</script></BODY></HTML>";
  const std::string file = root_ + "/super_guide.htm";
  WriteFile(file, html);
  std::string message;
  ASSERT_TRUE(RunChromiumIn({"--dump-dom", "file://" + file}, root_, &message))
      << "headless Chromium is needed (tools/install-deps): " << message;
  const std::string dom = ReadFile(root_ + "/chrome.out");
  // The source writes this id in single quotes, while the dumped document has double quotes, so
  // the search finds the element and not the script that mentions it.
  const size_t probe = dom.find("id=\"probe\">");
  ASSERT_NE(probe, std::string::npos) << dom.substr(0, 2000);
  const std::string result = dom.substr(probe, dom.find("</div>", probe) - probe);
  EXPECT_NE(result.find("broken=0;"), std::string::npos) << result;
  // The probe's > comes out as an entity in the dump. The box is hidden before the click on its
  // link and shown after it.
  EXPECT_NE(result.find("box=none&gt;block;"), std::string::npos) << result;
  // Three buttons for the product sub-group and its two products, and two for the field and its
  // one word.
  EXPECT_NE(result.find("kills=5;"), std::string::npos) << result;
  // The probe clicks the first button on the page, which belongs to the sub-group because group b
  // comes first.
  EXPECT_NE(result.find("kill_gditm(b.b]00000000)"), std::string::npos) << result;
  EXPECT_NE(result.find("SEARCH_SGD"), std::string::npos) << result;
  EXPECT_NE(result.find("planted=0;errors=0;"), std::string::npos) << result;
  const std::string shot = root_ + "/super_guide.png";
  ASSERT_TRUE(RunChromiumIn({"--window-size=760,900", "--screenshot=" + shot, "file://" + file}, root_, &message))
      << message;
  EXPECT_TRUE(std::filesystem::exists(shot));
  const char* keep = std::getenv("SUPERGD_SHOT");
  if (keep != nullptr && keep[0] != '\0') std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace pages_test
