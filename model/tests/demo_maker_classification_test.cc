// Tests of the demonstration maker's classification: the industries of demo/ written to
// dravent.bin and walked (a group's items are exactly the industries of its code range, with
// their names), and a name its code page cannot hold.
#include "model/demo_maker_classification.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/demo_sources.h"
#include "model/maker_classification.h"
#include "model/tests/guide_test_support.h"
#include "text/code_page_converter.h"
#include "text/lang_table.h"

namespace {

// Writes a classification file from the full industry table, opens it with the products reader and
// compares its walk with sets worked out separately from the digits of the item numbers. The
// static callback puts the numbers it is given into the shared seen_, which has to be emptied
// before a walk. The second test stays in memory: it hands single items to the contents builder
// and looks at the numbers kept or the error text.
class DemoMakerTest : public guide_test::FolderTest {
 protected:
  static int32_t Collect(brz9_integrated_products*, uint32_t number, const char*) {
    seen_.push_back(number);
    return 1;
  }
  // The returned set leaves out the order of the walk, so the caller compares membership alone.
  std::set<uint32_t> Children(brz9_DraventProducts* dvt, uint32_t number) {
    seen_.clear();
    dvt->for_each_child(number, nullptr, Collect, nullptr);
    return std::set<uint32_t>(seen_.begin(), seen_.end());
  }
  static inline std::vector<uint32_t> seen_;
  LangManager converter_;
  dravent_contents contents_;
  std::string error_;
};

TEST_F(DemoMakerTest, TheItemsOfAGroupAreExactlyThoseOfItsCodeRange) {
  const char* root = std::getenv("BRZ_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  demo_table table;
  ASSERT_TRUE(read_demo_table(std::string(root) + "/demo/industries.tsv", {"code", "title"}, &table,
                              &error_));
  demo_sources sources;
  for (const auto& row : table.rows)
    sources.industry_titles[row[table.column("code")]] = row[table.column("title")];
  ASSERT_TRUE(write_demo_dravent(sources, dir_, Work(), &error_)) << error_;
  brz9_DraventProducts dvt;
  ASSERT_TRUE(dvt.open(dir_.c_str()));

  // Every item, its parent by its number's digits, and its name.
  const std::vector<demo_maker_item> items = demo_maker_classification(sources.industry_titles);
  ASSERT_GT(items.size(), 1000u);
  std::set<uint32_t> tops;
  std::map<uint32_t, std::set<uint32_t>> expected;
  for (const demo_maker_item& item : items) {
    const uint32_t n = static_cast<uint32_t>(item.number);
    switch (n / 10000000u) {
      case 1: tops.insert(n); break;
      // A group's parent keeps the two digits after the leading one: 21111000 gives 1111000, then
      // 11, so the top is 11100000.
      case 2: expected[10000000u + n % 10000000u / 100000u * 100000u].insert(n); break;
      // An industry's parent drops the last two digits: 31111002 gives 1111002, then 11110, so the
      // group is 21111000.
      case 3: expected[20000000u + n % 10000000u / 100u * 100u].insert(n); break;
      default: ADD_FAILURE() << n;
    }
    char name[256];
    // Starts as another language, so finding English afterwards proves that the reader set it.
    uint8_t language = kLangRussian;
    ASSERT_TRUE(dvt.item_name(0, 0, item.number, 0, &language, name, sizeof name)) << n;
    EXPECT_EQ(language, kLangEnglish);
    EXPECT_EQ(name, guide_test::cp(item.name, kLangEnglish));
  }
  seen_.clear();
  dvt.for_each_top_item(nullptr, Collect, nullptr);
  EXPECT_EQ(std::set<uint32_t>(seen_.begin(), seen_.end()), tops);
  size_t groups = 0;
  for (uint32_t top : tops) {
    const std::set<uint32_t> children = Children(&dvt, top);
    // operator[] gives an empty set for a top without groups, which then must have no children in
    // the file either.
    EXPECT_EQ(children, expected[top]) << top;
    for (uint32_t group : children) {
      EXPECT_EQ(Children(&dvt, group), expected[group]) << group;
      ++groups;
    }
  }
  EXPECT_EQ(groups, 311u);
  EXPECT_EQ(dvt.last_lang_index(), 0);
  EXPECT_EQ(dvt.lang_at(0), kLangEnglish);
  EXPECT_STREQ(dvt.version_name(), "WF4");
  EXPECT_STREQ(dvt.localisation_name(), "KI");
}

TEST_F(DemoMakerTest, ANameOutsideTheCodePageIsRefused) {
  EXPECT_TRUE(demo_dravent_contents({{11100000, "Crop Production"}}, &converter_, &contents_, &error_));
  EXPECT_EQ(contents_.items, std::vector<uint32_t>{11100000});
  // The number is the same as above, so the name alone causes the refusal; the error has to carry
  // that number.
  EXPECT_FALSE(demo_dravent_contents({{11100000, "Зерно"}}, &converter_, &contents_, &error_));
  EXPECT_NE(error_.find("11100000"), std::string::npos);
}

}  // namespace
