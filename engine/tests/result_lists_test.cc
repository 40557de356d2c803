// Tests of the site base's result lists over the tests' stored lists: the union of selections,
// the one search with its failed-search line, and the list operations (the operand limit, ADD,
// LIM, EXC against the list shown, any other ULOP), with every list given back.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/brz_abs2.h"
#include "engine/tests/site_fixtures.h"

namespace {

using site_test::FakeList;
using site_test::Russian;
using site_test::SiteTest;
using site_test::TestSite;
using Numbers = std::vector<int32_t>;
using Strings = std::vector<std::string>;

// Selections and searches answered from tables: a code selects its numbers, a text finds its.
class SelectingSite : public TestSite {
 public:
  using TestSite::TestSite;
  // False means the code has no entry in the table. A code with an empty entry returns true and
  // adds nothing, so the tests can tell the two cases apart.
  bool select_into_list(brz_list_abs* list, const char* kind, const char* value, uint8_t* language,
                        char* title, size_t size) override {
    // Recorded before the lookup, so codes that select nothing show up in the trace too.
    trace.push_back(std::string("select:") + kind + ":" + value);
    auto it = selections.find(value);
    if (it == selections.end()) return false;
    for (int32_t n : it->second) list->add_item(&n);
    *language = 2;
    StrCheckCopy(title, (std::string("T") + value).c_str(), size);
    return true;
  }
  // Uses the same table as select_into_list, keyed by the search text, but leaves no trace entry.
  // A text with an empty entry counts as a search that ran and found nothing.
  bool run_search_into(brz_list_abs* list, uint8_t, const char* text, const char*) override {
    auto it = selections.find(text);
    if (it == selections.end()) return false;
    for (int32_t n : it->second) list->add_item(&n);
    return true;
  }
  std::map<std::string, Numbers> selections;
};

class ResultListsTest : public SiteTest {
 protected:
  void SetUp() override {
    SiteTest::SetUp();
    // The site made by the base SetUp is destroyed before its replacement is built, so two sites
    // never share module_ and user_ at once.
    site_.reset();
    site_ = std::make_unique<SelectingSite>(module_.get(), user_.get());
    site_->db_open = true;
  }
  // The cast holds because SetUp always puts a SelectingSite into site_.
  SelectingSite* site() { return static_cast<SelectingSite*>(site_.get()); }
  FakeList* Current() { return static_cast<FakeList*>(site_->current_result_list()); }
  // A list of the site holding the numbers.
  brz_list_abs* Made(const Numbers& numbers) {
    // The list comes from the site's own temporary lists, so it counts in lists_alive until it is
    // given back.
    brz_list_abs* list = site_->new_temp_list();
    for (int32_t n : numbers) list->add_item(&n);
    return list;
  }
  void Request(const std::string& text) { site_->request(user_.get(), text.c_str()); }
};

TEST_F(ResultListsTest, TheUnionOfSelectionsSkipsTheCodesThatSelectNothing) {
  site()->selections = {{"a", {1, 5}}, {"c", {3, 5}}, {"e", {}}};
  ASSERT_TRUE(site_->search_into_result("PS", "a;b;c;e"));
  EXPECT_EQ(site_->trace, (Strings{"select:PS:a", "select:PS:b", "select:PS:c", "select:PS:e"}));
  // Codes a {1, 5} and c {3, 5} join to {1, 3, 5}, with the shared 5 kept once. Code b has no
  // entry and e is empty, so neither adds numbers or a title part.
  EXPECT_EQ(Current()->numbers(), (Numbers{1, 3, 5}));
  EXPECT_EQ(Current()->names_state, "title+NEW|title:Ta|part:Tc");
  // Only the result itself is still alive; the lists used for the single codes have been given
  // back.
  EXPECT_EQ(site_->lists_alive(), 1u);
  site_->delete_temp_list(site_->current_result_list());
  site_->drop_result_lists();

  // No code here yields a number, and the closing semicolon adds no code that does. The search
  // fails and leaves no empty list behind.
  EXPECT_FALSE(site_->search_into_result("PS", "b;e;"));
  EXPECT_EQ(site_->current_result_list(), nullptr);
  EXPECT_EQ(site_->lists_alive(), 0u);
}

TEST_F(ResultListsTest, ASearchThatFindsNothingIsLoggedAndLeavesNoList) {
  site()->selections = {{"brick", {7}}, {"none", {}}};
  ASSERT_TRUE(site_->run_into_result(18, "brick", "Cmp"));
  EXPECT_EQ(Current()->numbers(), (Numbers{7}));
  EXPECT_EQ(Current()->names_state, "title+NEW|search");
  EXPECT_TRUE(user_->failed_searches.empty());
  site_->delete_temp_list(site_->current_result_list());
  // "none" has an empty entry and "unknown" has no entry at all. Both must end alike: false, no
  // current list, and the text added to failed_searches.
  for (const char* text : {"none", "unknown"}) {
    EXPECT_FALSE(site_->run_into_result(18, text, "Cmp"));
    EXPECT_EQ(site_->current_result_list(), nullptr);
  }
  EXPECT_EQ(user_->failed_searches, (Strings{"none", "unknown"}));
  EXPECT_EQ(site_->lists_alive(), 0u);
}

// The shown list is {1, 3, 5} and the result {3, 4}. ADD joins them to {1, 3, 4, 5}, LIM keeps the
// common 3, and EXC takes the result out of the shown list, leaving {1, 5}.
TEST_F(ResultListsTest, ListOperationsCombineTheShownListWithTheResult) {
  const struct {
    const char* ulop;
    Numbers saved;        // the list saved under the CHFL name, empty when none
    std::string history;  // what the names processor stored
    int merged_with;
  } cases[] = {
      {"ADD", {1, 3, 4, 5}, "title+NEW|op:ADD", kMergeUnion},
      {"LIM", {3}, "title+NEW|op:LIM", kMergeIntersection},
      {"EXC", {1, 5}, "title+NEW|op:EXC", kMergeDifference},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ulop);
    site_->stored["a1"] = FakeList({1, 3, 5});
    site_->saved.clear();
    site()->selections = {{"x", {3, 4}}};
    Request(std::string("CHFL=a1&ULOP=") + c.ulop);
    ASSERT_TRUE(site_->search_into_result("PS", "x"));
    EXPECT_EQ(site_->apply_list_operation(), 1);
    // The outcome is saved as a1s, and the state moves on to that name with ULOP cleared, so the
    // operation is not still pending afterwards.
    EXPECT_EQ(site_->saved["a1s"], c.saved);
    EXPECT_EQ(site_->saved_names["a1s"], c.history);
    EXPECT_STREQ(site_->list_name(), "a1s");
    EXPECT_STREQ(site_->list_operation(), "");
    EXPECT_EQ(site_->current_result_list(), nullptr);
    EXPECT_EQ(site_->lists_alive(), 0u);
  }
}

TEST_F(ResultListsTest, AnEmptyLimitOrExclusionSavesNothingAndSaysWhy) {
  for (const char* ulop : {"LIM", "EXC"}) {
    SCOPED_TRACE(ulop);
    site_->stored["a1"] = FakeList({3});
    site_->saved.clear();
    // Against the shown {3}, LIM with {4} has nothing in common and EXC with {3} removes the only
    // number, so both outcomes are empty.
    site()->selections = {{"x", std::string(ulop) == "LIM" ? Numbers{4} : Numbers{3}}};
    Request(std::string("CHFL=a1&ULOP=") + ulop);
    ASSERT_TRUE(site_->search_into_result("PS", "x"));
    // The return is 1 even though nothing was saved. The refusal shows in the message, and in the
    // list name staying a1.
    EXPECT_EQ(site_->apply_list_operation(), 1);
    EXPECT_TRUE(site_->saved.empty());
    const std::string name = Russian(std::string(ulop) == "LIM" ? "ограничение" : "исключение");
    EXPECT_EQ(Messages(), (Strings{Russian("операция (") + name +
                                   Russian(") не завершена! Ее выполнение приведет к удалению всех записей из списка")}));
    EXPECT_STREQ(site_->list_name(), "a1");
    EXPECT_STREQ(site_->list_operation(), "");
    EXPECT_EQ(site_->lists_alive(), 0u);
    // Messages gather in the module, so they are cleared for the next pass to compare only its
    // own.
    module_->clear_messages(false);
  }
  for (const BuiltInText* text : {&kListOperationCancel, &kListOperationLimit, &kListOperationExclude,
                                  &kListNoDocuments, &kListLimitLeftNothing, &kListLimitRemove, &kListLimitRefine}) {
    EXPECT_TRUE(BuiltInTextFits(*text)) << text->id;
  }
}

TEST_F(ResultListsTest, ThePendingOperandLimitsTheResult) {
  site()->selections = {{"x", {1, 2, 3}}};
  Request("CHFL=a1&ULOP=ADD");
  ASSERT_TRUE(site_->search_into_result("PS", "x"));
  // The operand {2, 3, 9} cuts the result {1, 2, 3} down to {2, 3}. It is set after the search and
  // is gone once apply_list_operation has run.
  site_->set_operand_list(Made({2, 3, 9}));
  EXPECT_EQ(site_->apply_list_operation(), 1);
  EXPECT_EQ(site_->saved["a1s"], (Numbers{2, 3}));
  EXPECT_EQ(site_->saved_names["a1s"], "title+NEW");
  EXPECT_STREQ(site_->list_operation(), "ADD");  // the operand wins over ULOP, which stays
  EXPECT_EQ(site_->operand_list(), nullptr);

  // An operand that leaves nothing: nothing saved, the four messages.
  site_->saved.clear();
  ASSERT_TRUE(site_->search_into_result("PS", "x"));
  site_->set_operand_list(Made({8}));
  // Operand {8} shares nothing with {1, 2, 3}. Unlike an empty LIM or EXC, this returns 0.
  EXPECT_EQ(site_->apply_list_operation(), 0);
  EXPECT_TRUE(site_->saved.empty());
  EXPECT_EQ(Messages(), (Strings{Russian("Подходящих документов не найдено"),
                                 Russian("документы не были выбраны в результате действия наложенных ограничений"),
                                 Russian("вы можете снять ограничения и продолжить поиск..."),
                                 Russian("или уточните запрос и продолжите поиск...")}));
  EXPECT_EQ(site_->lists_alive(), 0u);
  EXPECT_EQ(site_->apply_list_operation(), 0);  // no current result list
}

TEST_F(ResultListsTest, AnyOtherOperationSavesTheResultAndAForeignListNameIsNeverOpened) {
  site()->selections = {{"x", {4}}};
  site_->stored["../x"] = FakeList({1});
  Request("CHFL=../x&ULOP=SGD");
  ASSERT_TRUE(site_->search_into_result("PS", "x"));
  EXPECT_EQ(site_->apply_list_operation(), 1);
  // The name "../x" is refused, so nothing of it reaches the saved name, which is "s" alone where
  // a1 led to a1s.
  EXPECT_EQ(site_->saved["s"], (Numbers{4}));  // saved under a new name
  EXPECT_STREQ(site_->list_operation(), "");

  site_->saved.clear();
  for (const char* chfl : {"../x", "ten_chars_"}) {
    // The list is stored under the bad name on purpose: it is there to be found, so only the name
    // check keeps it from being opened.
    site_->stored[chfl] = FakeList({1});
    Request(std::string("ULOP=ADD&CHFL=") + chfl);
    site_->trace.clear();
    ASSERT_TRUE(site_->search_into_result("PS", "x"));
    EXPECT_EQ(site_->apply_list_operation(), 1);
    // A find from position 0 with rfind tests the start of the step, so no trace entry may begin
    // with open_list.
    for (const std::string& step : site_->trace) EXPECT_EQ(step.rfind("open_list", 0), std::string::npos) << step;
    EXPECT_EQ(site_->saved["s"], (Numbers{4}));  // the result alone, as with an empty shown list
  }
  EXPECT_EQ(site_->lists_alive(), 0u);
  EXPECT_TRUE(brz_abs2::is_list_name("0a1b2c3d"));
  EXPECT_TRUE(brz_abs2::is_list_name("mine_list"));
  // Nine characters pass above and ten fail here. An empty name, a leading dot and either kind of
  // slash are refused as well.
  for (const char* bad : {"", "ten_chars_", "../x", ".a", "a/b", "a\\b"}) EXPECT_FALSE(brz_abs2::is_list_name(bad)) << bad;
}

}  // namespace
