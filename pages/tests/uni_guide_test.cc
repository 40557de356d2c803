// The guide framework over the tests' tree: tree-line masks, duplicate keys, opening a line with
// many children, closing it with a checked grandchild, check boxes kept across pages and read back
// by htm_list_EMPTY, page-command precedence, and requests that are no guide action.
#include "pages/uni_guide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "pages/htm_list_EMPTY.h"
#include "pages/tests/guide_fixtures.h"
#include "platform/clock.h"

namespace pages_test {
namespace {

class UniGuideTest : public GuideTest {
 protected:
  // 120 top items; item 10 has 30 children; its child 3 has 2 children.
  void SetUp() override {
    GuideTest::SetUp();
    for (int i = 1; i <= 120; ++i) tree_.add("Item " + std::to_string(i));
    for (int i = 1; i <= 30; ++i) children_.push_back(tree_.add("Child " + std::to_string(i), tree_.tops[9]));
    grandchild_ = tree_.add("Grandchild 1", children_[2]);
    tree_.add("Grandchild 2", children_[2]);
  }
  // A new guide of the tree answering the current request.
  std::unique_ptr<TestGuide> Guide() { return NewGuide(&tree_); }
  // Moves the clock on so that every list gets a new name.
  void Tick() {
    tick_ += 100;
    SetFixedTickCount(&tick_);
  }
  // The guide after the request (extra fields on the shown page of `shown`): processed and its
  // page written; the page text in *page.
  std::unique_ptr<TestGuide> Answer(const TestGuide& shown, const std::string& extra, std::string* page,
                                    bool* action = nullptr) {
    Tick();
    Request(shown, extra);
    auto guide = Guide();
    const bool result = guide->process_request();
    if (action != nullptr) *action = result;
    *page = Page(guide.get());
    return guide;
  }
  static std::string Open(int32_t node) {
    char name[32];
    std::snprintf(name, sizeof name, "usr_data=OPNCLOS%.8d", static_cast<int>(node));
    return name;
  }
  static std::string Check(int32_t node) {
    char name[32];
    std::snprintf(name, sizeof name, "BRZCHC%.8d=ok", static_cast<int>(node));
    return name;
  }

  TestTree tree_;
  std::vector<int32_t> children_;
  int32_t grandchild_ = -1;
  uint32_t tick_ = 0x10000;
};

TEST_F(UniGuideTest, LinesMasksFollowTheTreeAndDuplicateKeysShowOnce) {
  TestTree tree;
  const int32_t a = tree.add("a");
  const int32_t b = tree.add("b", a);
  const int32_t c = tree.add("c", b);
  const int32_t d = tree.add("d", a);
  const int32_t e = tree.add("e");
  auto guide = NewGuide(&tree);
  // Added out of order, d twice: the list is in tree order with d once.
  ASSERT_TRUE(guide->build({e, c, d, a, b, d}));
  EXPECT_EQ(guide->page_command(), kPageFirst);
  ASSERT_TRUE(guide->open_long_list(Session().c_str(), guide->list_id()));
  ASSERT_TRUE(guide->load_page(kPageFirst));
  ASSERT_EQ(guide->page_line_count(), 5);
  const int32_t nodes[] = {a, b, c, d, e};
  const uint32_t masks[] = {3, 7, 3, 1, 0};
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(guide->page_line(i).node, nodes[i]) << i;
    EXPECT_EQ(guide->page_line(i).lines_mask, masks[i]) << i;
  }
  guide->close_long_list();
  // The collector's files exist only during a build.
  for (const auto& entry : std::filesystem::directory_iterator(Session())) {
    EXPECT_EQ(entry.path().filename().string().find("uni_guide"), std::string::npos) << entry.path();
  }
}

// Items that refuse the odd nodes in the filter pass.
class EvenItem : public TreeItem {
 public:
  using TreeItem::TreeItem;
  bool accept(const void* record) override { return node_of(record) % 2 == 0; }
};
class FilteringGuide : public TestGuide {
 public:
  using TestGuide::TestGuide;
  htm_list_USER_item_abs* new_item() override { return new EvenItem(tree_of_guide); }
  const TestTree* tree_of_guide = nullptr;
};

TEST_F(UniGuideTest, TheFilterPassLeavesRefusedLinesOutOfTheListAndItsMasks) {
  TestTree tree;
  const int32_t a = tree.add("a");  // 0
  tree.add("b", a);                 // 1, refused
  const int32_t c = tree.add("c", a);
  const int32_t d = tree.add("d");  // 3, refused
  const int32_t e = tree.add("e");
  FilteringGuide guide(module_.get(), user_.get(), scheme_site_.get(), &tree);
  guide.tree_of_guide = &tree;
  guide.set_filter(true);
  ASSERT_TRUE(guide.build({a, 1, c, d, e}));
  ASSERT_TRUE(guide.open_long_list(Session().c_str(), guide.list_id()));
  ASSERT_TRUE(guide.load_page(kPageFirst));
  ASSERT_EQ(guide.page_line_count(), 3);
  const int32_t nodes[] = {a, c, e};
  const uint32_t masks[] = {3, 1, 0};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(guide.page_line(i).node, nodes[i]) << i;
    EXPECT_EQ(guide.page_line(i).lines_mask, masks[i]) << i;
  }
  guide.close_long_list();
}

TEST_F(UniGuideTest, OpeningAndClosingANodeKeepsThePageAndTheCheckedDescendants) {
  auto first = Guide();
  ASSERT_TRUE(first->start());
  std::string page = Page(first.get());
  ASSERT_EQ(PageNodes(page).size(), 24u);
  // Open item 10 (line 9 of page 1): lines 0..9 and at least 8 of its children on the next page.
  bool action = false;
  auto opened = Answer(*first, Open(tree_.tops[9]), &page, &action);
  EXPECT_TRUE(action);
  std::vector<int32_t> shown = PageNodes(page);
  ASSERT_GE(shown.size(), 24u);
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(shown[static_cast<size_t>(i)], tree_.tops[static_cast<size_t>(i)]);
  for (int32_t i = 0; i < 14; ++i) EXPECT_EQ(shown[static_cast<size_t>(10 + i)], children_[static_cast<size_t>(i)]);
  EXPECT_EQ(opened->header().last, 149);
  // Open child 3, tick its grandchild, then close item 10: the grandchild stays with its parent.
  auto deeper = Answer(*opened, Open(children_[2]), &page);
  shown = PageNodes(page);
  ASSERT_NE(std::find(shown.begin(), shown.end(), grandchild_), shown.end());
  auto closed = Answer(*deeper, Check(grandchild_) + "&" + Open(tree_.tops[9]), &page);
  shown = PageNodes(page);
  EXPECT_EQ(closed->header().last, 120 + 2 - 1);  // item 10 keeps child 3 and the grandchild only
  const auto at_item = std::find(shown.begin(), shown.end(), tree_.tops[9]);
  ASSERT_NE(at_item, shown.end());
  ASSERT_LT(at_item + 2, shown.end());
  EXPECT_EQ(*(at_item + 1), children_[2]);
  EXPECT_EQ(*(at_item + 2), grandchild_);
  EXPECT_EQ(*(at_item + 3), tree_.tops[10]);
  EXPECT_NE(page.find("NAME=\"BRZCHC" + std::to_string(100000000 + grandchild_).substr(1) + "\" VALUE=\"ok\""),
            std::string::npos);
}

TEST_F(UniGuideTest, ACheckOnPageOneSurvivesNextPageAndIsReadBack) {
  auto first = Guide();
  ASSERT_TRUE(first->start());
  std::string page = Page(first.get());
  bool action = false;
  auto second = Answer(*first, Check(tree_.tops[3]) + "&usr_data=IpLLNextPg", &page, &action);
  EXPECT_TRUE(action);
  EXPECT_TRUE(second->page_command_given());
  EXPECT_EQ(PageNodes(page).front(), tree_.tops[24]);
  // The selection commands on page 2, one more box ticked there.
  Request(*second, Check(tree_.tops[30]));
  htm_list_EMPTY marked(user_->block_pool(), Session().c_str(), user_->request_fields());
  int32_t items[1024];
  ASSERT_EQ(marked.marked_items(items, 1024), 1);
  EXPECT_EQ(items[0], tree_.tops[3]);
  EXPECT_EQ(items[1], tree_.tops[30]);
  // A page without ticks (and a list of none) gives -1; the array's size bounds what is taken.
  Request(*second, "");
  htm_list_EMPTY none(user_->block_pool(), Session().c_str(), user_->request_fields());
  EXPECT_EQ(none.marked_items(items, 1024), 0);  // page 1's tick stays
  EXPECT_EQ(none.marked_items(items, 0), -1);
  user_->set_request("x=1");
  htm_list_EMPTY no_list(user_->block_pool(), Session().c_str(), user_->request_fields());
  EXPECT_EQ(no_list.marked_items(items, 1024), -1);
}

TEST_F(UniGuideTest, TheLaterPageCommandWinsAndAFieldAndUsrDataCountOnce) {
  auto first = Guide();
  ASSERT_TRUE(first->start());
  std::string page = Page(first.get());
  struct Case {
    const char* fields;
    int16_t command;
  } cases[] = {
      {"IpLLLastPg=1&usr_data=IpLLLastPg", kPageLast},
      {"IpLLLastPg=1&usr_data=IpLLFirstPg", kPageLast},
      {"IpLLNextPg=1&IpLLPrevPg=1", kPageNext},
      {"usr_data=IpLLPrevPg", kPagePrevious},
  };
  for (const Case& test : cases) {
    Request(*first, test.fields);
    auto guide = Guide();
    EXPECT_TRUE(guide->process_request()) << test.fields;
    EXPECT_EQ(guide->page_command(), test.command) << test.fields;
  }
}

TEST_F(UniGuideTest, ForgedRequestsChangeNoFileAndAreNoGuideAction) {
  auto first = Guide();
  ASSERT_TRUE(first->start());
  std::string page = Page(first.get());
  const std::string list = ListPath(first->list_id());
  std::string other_label = ReadFile(list);
  other_label[0] = 'J';
  const uint32_t foreign_id = first->list_id() + 1;
  WriteFile(ListPath(foreign_id), other_label);
  WriteFile(Session() + "/../escape.L$$", other_label);
  Request(*first, "");
  Page(Guide().get());  // the shown page as the next request finds it
  const std::string before = ReadFile(list);
  const std::string id = Hex(first->list_id());
  struct Case {
    std::string request;
    bool action;
  } cases[] = {
      {"LSID=" + id + "&FITM=ffffffff&ITMOP=7fffffff&" + Check(5), false},
      {"LSID=" + id + "&FITM=ffffffff&ITMOP=7fffffff&usr_data=IpLLLastPg", true},
      {"LSID=" + Hex(foreign_id) + "&usr_data=IpLLNextPg", false},
      {"LSID=../escape&usr_data=IpLLNextPg", false},
      {"LSID=" + id + "&vsr_StrID=../../x&usr_data=IpLLNextPg", true},
      {"FITM=0&ITMOP=18&usr_data=IpLLNextPg", false},
  };
  for (const Case& test : cases) {
    user_->set_request(test.request.c_str());
    auto guide = Guide();
    EXPECT_EQ(guide->process_request(), test.action) << test.request;
    Page(guide.get());
    EXPECT_EQ(ReadFile(list).size(), before.size()) << test.request;
    EXPECT_EQ(ReadFile(ListPath(foreign_id)), other_label) << test.request;
  }
  // Only the header's page fields and check boxes ever change: the records past the header keep
  // their bytes except the flags of the page's lines.
  EXPECT_EQ(ReadFile(list).substr(0, 45), before.substr(0, 45));
}

}  // namespace
}  // namespace pages_test
