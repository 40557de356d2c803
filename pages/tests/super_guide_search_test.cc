// The extended search over a super guide and a site of the test's own: groups of one criterion
// united, groups intersected, the result saved once under its title, and every list built on the
// way deleted exactly once on every road.
#include "pages/super_guide_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/site_lists.h"

namespace {

// A list of company numbers; merge_lists works on sets.
class SetList : public brz_list_abs {
 public:
  // Gives the last index, not the size: an empty list answers -1 and a list of one answers 0.
  int32_t order_count() override { return static_cast<int32_t>(numbers.size()) - 1; }
  const void* order_item(int32_t, bool* mark) override {
    if (mark != nullptr) *mark = false;
    return nullptr;
  }
  void set_mark(int32_t, bool) override {}
  int32_t next_marked(int32_t) override { return -1; }
  bool add_item(const void*) override { return true; }
  void sort_items() override {}
  void merge_lists(brz_list_abs* first, brz_list_abs* second, int32_t operation) override {
    // The operands are references, not copies, and this list is cleared before they are read. The
    // target must therefore be a third list, different from both. An operation other than the two
    // below leaves it empty.
    const std::set<int32_t>& a = static_cast<SetList*>(first)->numbers;
    const std::set<int32_t>& b = static_cast<SetList*>(second)->numbers;
    numbers.clear();
    if (operation == kMergeUnion) {
      std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::inserter(numbers, numbers.end()));
    } else if (operation == kMergeIntersection) {
      std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::inserter(numbers, numbers.end()));
    }
  }
  const char* list_name(uint8_t*) const override { return "UNNAMED"; }
  const char* list_note(uint8_t*) const override { return nullptr; }
  bool add_title(uint8_t, const char*) override { return true; }
  bool add_note(uint8_t, const char*) override { return true; }

  std::set<int32_t> numbers;
};

// Items by number: text, language and children.
class FakeItems : public super_guide_items_abs {
 public:
  // Children are numbered right after their parent: the first add with two children returns 0 and
  // gives them 1 and 2. Both vectors grow together, so an item's number fits both.
  int32_t add(const std::string& text, std::vector<std::string> children = {}) {
    const int32_t item = static_cast<int32_t>(texts.size());
    texts.push_back(text);
    kids.emplace_back();
    for (const std::string& child : children) {
      // The entry is looked up anew in each round because emplace_back may move the outer vector.
      kids[item].push_back(static_cast<int32_t>(texts.size()));
      texts.push_back(child);
      kids.emplace_back();
    }
    return item;
  }
  bool item_text(int32_t item, std::string* text, uint8_t* language) override {
    if (item < 0 || item >= static_cast<int32_t>(texts.size())) return false;
    *text = texts[item];
    *language = 2;
    return true;
  }
  bool first_child(int32_t item, int32_t* child) override {
    if (item < 0 || item >= static_cast<int32_t>(kids.size()) || kids[item].empty()) return false;
    *child = kids[item][0];
    return true;
  }
  // Finds the current child by its number and steps to the one after it. The item is not checked
  // here, so call it only after first_child has succeeded for that item.
  bool next_child(int32_t item, int32_t* child) override {
    const std::vector<int32_t>& list = kids[item];
    const auto at = std::find(list.begin(), list.end(), *child);
    if (at == list.end() || at + 1 == list.end()) return false;
    *child = *(at + 1);
    return true;
  }

  std::vector<std::string> texts;
  std::vector<std::vector<int32_t>> kids;
};

// Selections by "<kind>:<code>" and searches by "<zone>:<words>" give fixed company sets; every
// list made and deleted is counted.
class FakeSite : public super_guide_site_abs {
 public:
  // Frees lists that a failing run left behind. The tests check that none are left before this
  // runs.
  ~FakeSite() override {
    for (SetList* list : alive) delete list;
  }
  void set_extended_search(bool on) override { extended = on; }
  // Only forgets the list and does not delete it. A list that became current stays in alive until
  // delete_temp_list is called for it.
  void drop_result_lists() override { current = nullptr; }
  // Unites the sets of all codes separated by semicolons: "c3_11;c3_12" gives {1,2,3} and {3,4,5},
  // so {1,2,3,4,5}. When nothing is found, the new list is deleted at once and the current list
  // stays as it was.
  bool search_into_result(const char* kind, const char* codes) override {
    calls.push_back(std::string(kind) + "(" + codes + ")");
    SetList* list = make();
    std::string all = codes;
    for (size_t at = 0; at <= all.size();) {
      size_t end = all.find(';', at);
      if (end == std::string::npos) end = all.size();
      // Looking up an unknown code adds an empty set to the map, so it simply finds nothing.
      const std::set<int32_t>& found = selections[std::string(kind) + ":" + all.substr(at, end - at)];
      list->numbers.insert(found.begin(), found.end());
      at = end + 1;
    }
    if (list->numbers.empty()) {
      delete_temp_list(list);
      return false;
    }
    current = list;
    return true;
  }
  bool run_into_result(uint8_t language, const char* text, const char* zone) override {
    calls.push_back(std::string(zone) + "[" + text + "]/" + std::to_string(language));
    // The look-up comes before the list is made, so a search without a result has nothing to
    // release.
    const std::set<int32_t>& found = selections[std::string(zone) + ":" + text];
    if (found.empty()) return false;
    SetList* list = make();
    list->numbers = found;
    current = list;
    return true;
  }
  brz_list_abs* current_result_list() override { return current; }
  brz_list_abs* new_temp_list() override { return make(); }
  void delete_temp_list(brz_list_abs* list) override {
    auto* one = static_cast<SetList*>(list);
    // A failed assertion returns from this void method, so a list deleted a second time is
    // reported and not freed twice.
    ASSERT_EQ(alive.count(one), 1u) << "a list deleted twice or never made";
    alive.erase(one);
    delete one;
  }
  bool value_of(int32_t group, const char* text, int32_t* value) override {
    const auto found = values.find(std::to_string(group) + ":" + text);
    if (found == values.end()) return false;
    *value = found->second;
    return true;
  }
  // Builds the codes used as keys in the selections: group 3 and value 11 give "c3_11".
  bool value_code(int32_t group, int32_t value, std::string* code) override {
    *code = "c" + std::to_string(group) + "_" + std::to_string(value);
    return true;
  }
  // Takes the list over: its numbers are copied and then it is deleted here, so a caller that
  // deleted it again would fail the check in delete_temp_list. The extended flag is noted at this
  // moment because it may change later.
  bool save_extended_result(brz_list_abs* list) override {
    saved = static_cast<SetList*>(list)->numbers;
    ++saves;
    saved_while_extended = extended;
    delete_temp_list(list);
    return true;
  }

  // Every list comes from here, so alive holds exactly those not yet deleted.
  SetList* make() {
    auto* list = new SetList;
    alive.insert(list);
    return list;
  }

  std::map<std::string, std::set<int32_t>> selections;
  std::map<std::string, int32_t> values;
  std::set<SetList*> alive;
  SetList* current = nullptr;
  std::vector<std::string> calls;
  std::set<int32_t> saved;
  int32_t saves = 0;
  bool extended = false;
  bool saved_while_extended = false;
};

// The positions (each a text, then its children's texts) added to the items; their numbers.
std::vector<int32_t> Add(FakeItems* items, const std::vector<std::vector<std::string>>& positions) {
  // A position without children passes an empty range, so only its own text is added.
  std::vector<int32_t> numbers;
  for (const std::vector<std::string>& p : positions) {
    numbers.push_back(items->add(p[0], std::vector<std::string>(p.begin() + 1, p.end())));
  }
  return numbers;
}

class SuperGuideSearchTest : public testing::Test {
 protected:
  SuperGuideSearchTest() {
    // Products: codes P1 (item 11), P2 (item 12); region R1 (item 40).
    site_.values = {{"3:P1", 11}, {"3:P2", 12}, {"4:R1", 40}, {"6:E2", 2}};
    // Keys are what the search should ask for: the kind or zone, a colon, then the code or word.
    // Products P1 and P2 share company 3, and the region shares 2 and 3 with P1 and 3 and 4 with
    // P2.
    site_.selections = {{"PS:c3_11", {1, 2, 3}},   {"PS:c3_12", {3, 4, 5}},     {"GEO:c4_40", {2, 3, 4, 9}},
                        {"EMPL:c6_2", {4, 9}},     {"all_EXP:ALL", {1, 4, 7}},  {"CompName:alpha", {1, 7}},
                        {"CompName:beta", {2, 7, 8}}};
  }
  bool Run(const std::vector<int32_t>& positions) {
    // The search takes the last index, not the count, so an empty vector passes -1.
    return search_.run(positions.data(), static_cast<int32_t>(positions.size()) - 1);
  }

  FakeItems items_;
  FakeSite site_;
  // Declared last because it keeps pointers to the two members above.
  super_guide_search search_{&site_, &items_};
};

TEST_F(SuperGuideSearchTest, GroupsUniteTheirValuesAndIntersectEachOther) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> positions;  // text, then children
    std::set<int32_t> expected;
  };
  // Values within one position widen the result and positions narrow it. P1 and P2 together give
  // {1,2,3,4,5}, and with the region {2,3,4}. In the case of three groups the products stand in
  // separate positions, so they are intersected: {1,2,3} with the region leaves {2,3}, and P2
  // leaves {3}.
  const std::vector<Case> cases = {
      {"two products and a region", {{"b.1]prod", "P1", "P2"}, {"c.1]geo", "R1"}}, {2, 3, 4}},
      {"a product child naming no item is skipped", {{"b.1]prod", "P1", "nothing"}}, {1, 2, 3}},
      {"one field with two words", {{"d.1]14", "alpha", "beta"}}, {1, 2, 7, 8}},
      {"all exporters", {{"h.1]9"}}, {1, 4, 7}},
      {"exporters and an employee range", {{"h.1]9"}, {"e.1]E2"}}, {4}},
      {"product, region, product: three groups", {{"b.1]prod", "P1"}, {"c.1]geo", "R1"}, {"b.1]prod", "P2"}}, {3}},
      {"a position without a criterion is skipped", {{"z.1]what"}, {"b.1]prod", "P2"}}, {3, 4, 5}},
  };
  for (const Case& c : cases) {
    // Each case has its own items and site, so item numbers start at 0 and the counts of saves and
    // living lists are not mixed. Only the tables of answers are copied.
    FakeItems items;
    FakeSite site;
    site.values = site_.values;
    site.selections = site_.selections;
    const std::vector<int32_t> positions = Add(&items, c.positions);
    super_guide_search search(&site, &items);
    ASSERT_TRUE(search.run(positions.data(), static_cast<int32_t>(positions.size()) - 1)) << c.name;
    EXPECT_EQ(site.saved, c.expected) << c.name;
    EXPECT_EQ(site.saves, 1) << c.name;
    EXPECT_TRUE(site.saved_while_extended) << c.name;
    // The saved list, the lists of the groups and the lists of the merges must all have been
    // deleted by now.
    EXPECT_TRUE(site.alive.empty()) << c.name << ": lists left over";
  }
}

TEST_F(SuperGuideSearchTest, TheGroupsSearchByTheirKindsAndCodes) {
  const int32_t products = items_.add("b.1]prod", {"P1", "P2"});
  const int32_t field = items_.add("d.1]14", {"alpha", "beta"});
  ASSERT_TRUE(Run({products, field}));
  // Product codes go out joined in one search, while the words of a field are searched one by one,
  // each in the language of its item. The result is {1,2,3} with {1,2,7,8}, so {1,2}.
  const std::vector<std::string> expected = {"PS(c3_11;c3_12)", "CompName[alpha]/2", "CompName[beta]/2"};
  EXPECT_EQ(site_.calls, expected);
  EXPECT_EQ(site_.saved, (std::set<int32_t>{1, 2}));
}

TEST_F(SuperGuideSearchTest, NothingFoundEndsTheRunAndReleasesEveryList) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> positions;
  };
  // The cases end the run at different moments. In the third, the list for P1 already exists when
  // "gamma" finds nothing. In the last, {1,4,7} with {1,2,3} leaves {1}, and the region then
  // leaves nothing, so merged lists must be released too.
  const std::vector<Case> cases = {
      {"no position", {}},
      {"only positions without a criterion", {{"x.1]a"}, {"d.1]16"}, {"d.1]1x"}}},
      {"a group that finds nothing after one that did", {{"b.1]prod", "P1"}, {"d.1]14", "gamma"}}},
      {"a first group that finds nothing", {{"c.1]geo", "unknown"}, {"b.1]prod", "P1"}}},
      {"an empty intersection", {{"h.1]9"}, {"b.1]prod", "P1"}, {"c.1]geo", "R1"}}},
  };
  for (const Case& c : cases) {
    FakeItems items;
    FakeSite site;
    site.values = site_.values;
    site.selections = site_.selections;
    const std::vector<int32_t> positions = Add(&items, c.positions);
    super_guide_search search(&site, &items);
    EXPECT_FALSE(search.run(positions.data(), static_cast<int32_t>(positions.size()) - 1)) << c.name;
    EXPECT_EQ(site.saves, 0) << c.name;
    EXPECT_TRUE(site.alive.empty()) << c.name << ": lists left over";
    // The extended mode must be switched off again when a run fails.
    EXPECT_FALSE(site.extended) << c.name;
  }
}

TEST_F(SuperGuideSearchTest, CriterionGroupsByLetter) {
  // For "d" the number after the bracket is the group, and 16, -4 or no number at all are refused.
  // For "b", "c", "e", "f", "g" and "j" the group differs from what follows the bracket: "j.1]3"
  // gives 100. The letter needs its dot, so "b1]x" is refused.
  const std::vector<std::pair<std::string, int32_t>> cases = {
      {"b.1]x", 3},  {"c.1]x", 4},   {"d.1]14", 14}, {"d.1]34", 34}, {"h.1]9", 9},   {"i.1]13", 13},
      {"e.1]x", 6},  {"f.1]x", 8},   {"g.1]x", 7},   {"j.1]3", 100}, {"d.1]16", -1}, {"d.1]26", 26},
      {"d.1]-4", -1}, {"d.1]", -1},  {"k.1]x", -1},  {"b1]x", -1},   {"", -1},
  };
  for (const auto& [text, group] : cases) {
    FakeItems items;
    super_guide_search search(&site_, &items);
    EXPECT_EQ(search.criterion_group(items.add(text)), group) << text;
  }
  // No item has this number, so its text cannot be read and there is no group.
  EXPECT_EQ(search_.criterion_group(999), -1);
}

TEST_F(SuperGuideSearchTest, AGroupCollectsAtMost512Values) {
  std::vector<std::string> children;
  for (int i = 0; i < 600; ++i) {
    children.push_back("P" + std::to_string(i));
    // Each value equals the child's position, so the last collected value tells which children
    // were kept.
    site_.values["3:P" + std::to_string(i)] = i;
  }
  const int32_t item = items_.add("b.1]prod", children);
  std::vector<int32_t> values;
  uint8_t language = 18;
  std::string phrase;
  search_.collect_values(item, &values, &language, &phrase);
  // The second call gets a vector that is already full. There must still be 512 values, the last
  // one 511, so the first 512 children are kept and the other 88 are left out.
  search_.collect_values(item, &values, &language, &phrase);
  EXPECT_EQ(values.size(), 512u);
  EXPECT_EQ(values.back(), 511);
}

}  // namespace
