// Tests of the integrated product classification over a small edition made with the system's own
// writers: the trees of the three schemes, parents, names, the shown test, paths and missing
// sources; and the tree of the demonstration edition.
#include "model/integra.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "engine/editions.h"
#include "model/demo_products.h"
#include "model/demo_edition_builder.h"
#include "model/demo_maker_classification.h"
#include "model/integra_scheme.h"
#include "model/link_abs.h"
#include "model/link_keys.h"
#include "model/link_table_writer.h"
#include "model/tests/products_test_support.h"
#include "storage/ex_db_set.h"

namespace {

// Only the industry titles are filled in; the other sources keep their defaults, which keeps the
// edition small enough to list its tree by hand.
demo_sources SmallSources() {
  demo_sources sources;
  sources.industry_titles = products_test::SmallIndustries();
  return sources;
}

class IntegratedProductsTest : public products_test::FolderTest {
 protected:
  void SetUp() override {
    // The base class goes first because the paths below are built from the folder it makes.
    FolderTest::SetUp();
    edition_ = Path("e00000001");
    std::filesystem::create_directories(edition_);
    std::filesystem::create_directories(Path("work"));
    Build(SmallSources());
  }
  // Writes the product files and then the maker's classification into the edition folder, and
  // opens a new reader over them. Tests call it again to replace the edition with a larger one.
  void Build(const demo_sources& sources) {
    demo_products_summary summary;
    std::string error;
    ASSERT_TRUE(write_demo_products(sources, 0, edition_, Path("work"), &summary, &error)) << error;
    ASSERT_TRUE(write_demo_dravent(sources, edition_, Path("work"), &error)) << error;
    editions_ = std::make_unique<brz_editions_mgr>(nullptr, nullptr, nullptr, nullptr, dir_.c_str(), nullptr);
    set_ = std::make_unique<ExDBSet>(Path("work").c_str());
    // The reader gets the address of scheme_, so a later scheme_.set_scheme changes the tree it
    // reports without reopening.
    products_ = std::make_unique<brz9_integrated_products>(nullptr, set_.get(), &scheme_);
    scheme_.set_scheme('F');
    ASSERT_TRUE(products_->open(editions_.get(), true));
  }

  std::string Code(int32_t item) {
    char code[kIntegraCodeSize];
    products_->code(code, sizeof code, item);
    return code;
  }
  int32_t Find(const char* code) { return products_->find(code); }
  // Lists the codes of an item's children in walk order; -1 asks for the top items. An item
  // without children gives an empty list, as a failed first_child does.
  std::vector<std::string> Children(int32_t item) {
    std::vector<std::string> codes;
    int32_t child = -2;
    for (bool ok = products_->first_child(&child, item); ok; ok = products_->next_child(&child))
      codes.push_back(Code(child));
    return codes;
  }
  // The code has to be in the classifier: find gives -1 for a code it can't find, and -1 would
  // list the top items instead.
  std::vector<std::string> Children(const char* code) { return Children(Find(code)); }
  std::string Parent(const char* code) {
    int32_t parent = -2;
    // The start value -2 separates two failures: "none" means the call failed and set the parent
    // to -1, "bad" that it failed and left something else there.
    if (!products_->parent(&parent, Find(code))) return parent == -1 ? "none" : "bad";
    return Code(parent);
  }
  // The language is a copy because name() writes back the language it really used. On failure the
  // text is returned behind "false:", so a test can also check what was put in the buffer.
  std::string Name(const char* code, uint8_t language = 2) {
    char text[128];
    if (!products_->name(Find(code), &language, text, sizeof text)) return std::string("false:") + text;
    return text;
  }

  std::string edition_;
  std::unique_ptr<brz_editions_mgr> editions_;
  std::unique_ptr<ExDBSet> set_;
  zeq_products_scheme scheme_;
  // Declared last and so destroyed first, before the set, the editions manager and the scheme it
  // was given pointers to.
  std::unique_ptr<brz9_integrated_products> products_;
};

TEST_F(IntegratedProductsTest, FullSchemeTreeFromThemesDown) {
  EXPECT_NE(products_->dravent_products(), nullptr);  // opened when first asked for
  // Under scheme F the top level is '2'; each step below goes one used level down, through '3',
  // '5' and '6' to the free products at '8'.
  EXPECT_EQ(Children(-1), std::vector<std::string>({"T11000", "T31000"}));
  EXPECT_EQ(Children("T11000"), std::vector<std::string>({"T11111"}));
  EXPECT_EQ(Children("T11111"), std::vector<std::string>({"1111000"}));
  EXPECT_EQ(Children("1111000"), std::vector<std::string>({"1111001", "1111002"}));
  EXPECT_EQ(Children("1111001"), std::vector<std::string>({"111110"}));  // Russian data
  EXPECT_EQ(Children("111110"), std::vector<std::string>());
  // The same item loses its child once the language is 2, so the links from an industry to its
  // free products depend on the language.
  products_->set_language(2);
  EXPECT_EQ(Children("1111001"), std::vector<std::string>());
}

TEST_F(IntegratedProductsTest, ParentsFollowTheLevelRules) {
  struct Case {
    const char* item;
    const char* full;     // scheme F
    const char* dravent;  // scheme K
    const char* products; // scheme P
  };
  // An item of a level the scheme doesn't use has no parent, and neither has one of its top level.
  // "1111000" is at level '5', so its parent is a theme under F and the '4' level item "1100000"
  // under K, while under P it is itself at the top.
  const Case cases[] = {{"T11000", "none", "none", "none"},
                        {"T11111", "T11000", "none", "none"},
                        {"1100000", "none", "none", "none"},
                        {"1111000", "T11111", "1100000", "none"},
                        {"1111001", "1111000", "1111000", "1111000"},
                        {"111110", "1111001", "1111001", "1111001"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    scheme_.set_scheme('F');
    EXPECT_EQ(Parent(c.item), c.full);
    scheme_.set_scheme('K');
    EXPECT_EQ(Parent(c.item), c.dravent);
    scheme_.set_scheme('P');
    EXPECT_EQ(Parent(c.item), c.products);
  }
  int32_t parent = -2;
  EXPECT_FALSE(products_->parent(&parent, -1));
  // An item number outside the classifier fails and sets the parent to -1, so the earlier value is
  // not left behind.
  EXPECT_FALSE(products_->find_parent('2', &parent, 9999));
  EXPECT_EQ(parent, -1);
}

TEST_F(IntegratedProductsTest, TopItemsOfTheOtherSchemes) {
  scheme_.set_scheme('K');
  // Scheme K replaces the two theme levels by the one level '4', so its top items are the maker's
  // own sectors.
  EXPECT_EQ(Children(-1), std::vector<std::string>({"1100000", "3100000"}));
  EXPECT_EQ(Children("1100000"), std::vector<std::string>({"1111000"}));
  scheme_.set_scheme('P');
  int32_t child = -2;
  // Scheme P gives no top items at all, so its tree can't be walked from -1; below a known level
  // '5' item the children are still found.
  EXPECT_FALSE(products_->first_child(&child, -1));
  EXPECT_EQ(child, -1);
  EXPECT_EQ(Children("1111000"), std::vector<std::string>({"1111001", "1111002"}));
}

TEST_F(IntegratedProductsTest, PlainWalkListsTheItemsMarkedZero) {
  int32_t item = -2;
  int32_t count = 0;
  // This walk follows the classifier's marks and not the parent links.
  for (bool ok = products_->first(&item); ok; ok = products_->next(&item)) {
    EXPECT_NE(products_->level_of_item(item), '8');
    ++count;
  }
  EXPECT_EQ(count, 4 + 7);  // themes and the maker's items; free products carry mark '6'
  // For no item the level is the number 0, which no level digit can equal.
  EXPECT_EQ(products_->level_of_item(-1), 0);
}

TEST_F(IntegratedProductsTest, NamesComeFromEachSource) {
  EXPECT_EQ(Name("T11111"), "Crop Production");
  EXPECT_EQ(Name("1111000"), "Oilseed and Grain Farming");
  EXPECT_EQ(Name("1100000"), "Agriculture");
  EXPECT_EQ(Name("111120"), "Oilseed (except Soybean) Farming");
  // Language 18 is asked for, but the theme has its name in language 2. The call succeeds and
  // changes the variable to 2, so a caller must read it again afterwards.
  uint8_t language = 18;
  char text[128];
  ASSERT_TRUE(products_->name(Find("T31000"), &language, text, sizeof text));
  EXPECT_EQ(language, 2);
  EXPECT_STREQ(text, "Manufacturing (31)");
  // A failed call still fills the buffer, with the error text, so the caller always has something
  // to show.
  EXPECT_FALSE(products_->name(9999, &language, text, sizeof text));
  EXPECT_STREQ(text, kIntegraNameError);

  // Levels '4' to '6' name in each language of the maker's classification.
  std::vector<int> languages;
  // The walk picks the languages itself and reports each one through the pointer; the value passed
  // in is not a filter here.
  for (bool ok = products_->first_name(Find("1111001"), &language, text, sizeof text); ok;
       ok = products_->next_name(&language, text, sizeof text)) {
    languages.push_back(language);
    EXPECT_STREQ(text, "Soybean Farming");
  }
  // Kept as int so that a failed check prints numbers and not characters.
  EXPECT_EQ(languages, std::vector<int>({2}));
  // Other levels give one name.
  ASSERT_TRUE(products_->first_name(Find("T11000"), &language, text, sizeof text));
  EXPECT_STREQ(text, "Agriculture");
  // A theme has a single name to walk, so the second step ends it.
  EXPECT_FALSE(products_->next_name(&language, text, sizeof text));
}

TEST_F(IntegratedProductsTest, ShownLevelsAndAncestry) {
  // The root, -1, counts as shown.
  EXPECT_TRUE(products_->is_shown(-1));
  for (const char* code : {"T11000", "T11111", "1100000", "1111000", "1111001"})
    EXPECT_TRUE(products_->is_shown(Find(code))) << code;
  // A free product at level '8' is not shown even in the data where its industry is.
  EXPECT_FALSE(products_->is_shown(Find("111110")));
  products_->set_language(2);
  EXPECT_FALSE(products_->is_shown(Find("1111001")));  // level '6' outside Russian data

  // Ancestry is followed over several levels: "111110" reaches "T11000" through "1111001",
  // "1111000" and "T11111".
  EXPECT_TRUE(products_->is_within(Find("111110"), Find("T11000")));
  EXPECT_TRUE(products_->is_within(Find("1111001"), Find("T11111")));
  EXPECT_FALSE(products_->is_within(Find("1111001"), Find("T31000")));
  // The root is not accepted as an ancestor, although the top items are its children.
  EXPECT_FALSE(products_->is_within(Find("T11000"), -1));
  scheme_.set_scheme('K');
  EXPECT_TRUE(products_->is_within(Find("111110"), Find("1100000")));
  // Ancestry goes by the current scheme: under K the chain ends at "1100000" and meets no theme,
  // so the answer for "T11000" changes without any change in the data.
  EXPECT_FALSE(products_->is_within(Find("111110"), Find("T11000")));
}

// Callback for path_text. Doubling makes its result differ from the plain item number, which
// proves that the path prints what the callback returned.
int32_t Twice(int32_t item, void*) { return item * 2; }

TEST_F(IntegratedProductsTest, RecordsAndPaths) {
  char record[kIntegraItemSize];
  char path[128];
  const int32_t product = Find("111110");
  ASSERT_TRUE(products_->item_record(record, product, path, sizeof path, nullptr, nullptr));
  EXPECT_EQ(integra_item::decode(record).level, '8');
  // Without a callback the codes are joined with no separator. The path starts at "T11111",
  // leaving out the top theme "T11000", and ends with the item's own code.
  EXPECT_EQ(std::string(path), "T11111" "1111000" "1111001" "111110");
  char numbered[16];
  std::string expected = "T11111";
  for (const char* code : {"1111000", "1111001"}) {
    // The callback's result stands in brackets as eight hexadecimal digits before the code it
    // belongs to. The first code and the item's own last code carry none.
    std::snprintf(numbered, sizeof numbered, "[%.8X]", unsigned(Find(code) * 2));
    expected += std::string(numbered) + code;
  }
  products_->path_text(path, sizeof path, product, Twice, nullptr);
  EXPECT_EQ(std::string(path), expected + "111110");
  // A size of 10 leaves room for nine characters and the terminator, so the text is cut inside the
  // first bracket, at "T11111[00".
  products_->path_text(path, 10, product, Twice, nullptr);
  EXPECT_EQ(std::string(path), expected.substr(0, 9));
  scheme_.set_scheme('K');
  products_->path_text(path, sizeof path, Find("1111001"), nullptr, nullptr);
  EXPECT_STREQ(path, "1100000" "1111000" "1111001");
  // No item means no record, and the path buffer may be null with size 0 when only the record is
  // wanted.
  EXPECT_FALSE(products_->item_record(record, -1, nullptr, 0, nullptr, nullptr));
}

TEST_F(IntegratedProductsTest, MissingSourcesLeaveTheRestOfTheTree) {
  // Closed before its files are removed, so that the open below has to find out again which
  // sources exist.
  products_->close();
  std::filesystem::remove(edition_ + "/themes.bin");
  std::filesystem::remove(edition_ + "/itg0.ln0");
  std::filesystem::remove(edition_ + "/dravent.bin");
  // The classifier alone is enough for open to succeed; the three removed files only take their
  // own names and links with them.
  ASSERT_TRUE(products_->open(editions_.get(), true));
  EXPECT_EQ(Children(-1), std::vector<std::string>());
  EXPECT_EQ(Children("T11111"), std::vector<std::string>());
  EXPECT_EQ(Children("1111000"), std::vector<std::string>());
  EXPECT_EQ(Name("T11000"), std::string("false:") + kIntegraNameError);
  EXPECT_EQ(Name("1111000"), std::string("false:") + kIntegraNameError);
  EXPECT_EQ(Parent("1111000"), "none");   // its parent comes from itg0
  // This parent survives without itg0, unlike the one of "1111000", so different levels get their
  // parents from different sources.
  EXPECT_EQ(Parent("1111001"), "1111000");
  EXPECT_EQ(Name("111110"), "Soybean Farming");
  EXPECT_EQ(products_->dravent_products(), nullptr);
  EXPECT_FALSE(products_->is_shown(Find("1111001")));

  // "integra.bin" is the one file that open can't do without: the reader then has no classifier,
  // and find gives -1 for every code.
  std::filesystem::remove(edition_ + "/integra.bin");
  EXPECT_FALSE(products_->open(editions_.get(), true));
  EXPECT_EQ(products_->classifier(), nullptr);
  EXPECT_EQ(products_->find("T11000"), -1);
  EXPECT_FALSE(products_->open(nullptr, true));
}

TEST_F(IntegratedProductsTest, LinksOutsideTheClassifierAreIgnored) {
  // The item numbers are looked up while the classifier is open, because find gives -1 once there
  // is none to search.
  const int32_t theme = Find("T11111");
  const int32_t group = Find("1111000");
  const int32_t industry = Find("1111001");
  products_->close();
  itg_LINK table;
  link_table_writer writer(&table);
  ASSERT_TRUE(writer.begin(Path("work").c_str()));
  // Each tuple is a link type, a language and the source item. Type 1 leads from a theme to its
  // groups, type 2 from a group to its theme and type 3 from an industry to its free products; the
  // first two use language 255, the last a real language.
  for (auto [type, language, item] : {std::tuple<uint8_t, uint8_t, int32_t>{1, 255, theme}, {2, 255, group},
                                      {3, 18, industry}}) {
    itg_LINK_KEY key(type, language, item);
    link_ID id;
    // Far beyond the last index of this small classifier, so the links are found but point to no
    // item. The checks below expect them to count as no link, not as an error.
    id.set_id(99999);
    ASSERT_TRUE(writer.add(&key, &id));
  }
  // The table is built in the work folder and then put into the edition, where the next open picks
  // it up.
  ASSERT_TRUE(writer.finish(edition_.c_str(), nullptr));
  ASSERT_TRUE(products_->open(editions_.get(), true));
  EXPECT_EQ(Children("T11111"), std::vector<std::string>());
  EXPECT_EQ(Parent("1111000"), "none");
  EXPECT_EQ(Children("1111001"), std::vector<std::string>());
}

TEST_F(IntegratedProductsTest, OnIsNotUsed) {
  EXPECT_EQ(products_->on(), nullptr);
}

// Walks a scheme's tree from the top: every child lies one used level below its parent, and its
// parent is that item.
void CheckTree(brz9_integrated_products* products, zeq_products_scheme* scheme, int32_t item, int32_t depth,
               std::vector<int32_t>* per_level) {
  int32_t child = -1;
  // The children are collected before going deeper, because the recursion calls first_child on the
  // same reader, and next_child is not told which parent it is walking.
  std::vector<int32_t> children;
  for (bool ok = products->first_child(&child, item); ok; ok = products->next_child(&child)) children.push_back(child);
  for (int32_t c : children) {
    const char level = products->level_of_item(c);
    // level_of counts from 1, so the children of the root, at depth 0, must have level 1. A failed
    // check leaves only this call, and the callers above it go on.
    ASSERT_EQ(scheme->level_of(level), depth + 1) << "item " << c << " level " << level;
    int32_t parent = -2;
    // A top item must report no parent, so the expected result is false exactly when the walk
    // started from the root.
    ASSERT_EQ(products->parent(&parent, c), item != -1) << c;
    if (item != -1) {
      ASSERT_EQ(parent, item);
    }
    // The caller sizes the vector to the number of levels in the scheme; depth is the index into
    // it.
    ++(*per_level)[static_cast<size_t>(depth)];
    CheckTree(products, scheme, c, depth + 1, per_level);
  }
}

TEST_F(IntegratedProductsTest, TheDemonstrationTreeOfEachScheme) {
  const char* root = std::getenv("BRZ_SOURCE_DIR");
  if (root == nullptr) GTEST_SKIP() << "BRZ_SOURCE_DIR is not set";
  demo_sources sources;
  std::string error;
  ASSERT_TRUE(load_demo_sources(std::string(root) + "/demo", &sources, &error)) << error;
  // The folder is emptied first so that no file of the small edition made in SetUp is left among
  // the new ones.
  std::filesystem::remove_all(edition_);
  std::filesystem::create_directories(edition_);
  Build(sources);
  struct Case {
    char letter;
    std::vector<int32_t> per_level;
  };
  // Themes 24 and 99, groups 311, industries 709, free products 1,057 (Russian data).
  for (const Case& c : {Case{'F', {24, 99, 311, 709, 1057}}, Case{'K', {24, 311, 709, 1057}}, Case{'P', {0, 0, 0}}}) {
    SCOPED_TRACE(c.letter);
    scheme_.set_scheme(c.letter);
    // The counts start at zero, and under P they stay there, since that scheme has no top items to
    // start from.
    std::vector<int32_t> per_level(c.per_level.size(), 0);
    CheckTree(products_.get(), &scheme_, -1, 0, &per_level);
    EXPECT_EQ(per_level, c.per_level);
  }
  scheme_.set_scheme('F');
  EXPECT_EQ(Parent("T31311"), "T31000");
  // The same group has a theme above it under F and the sector "3100000" under K, as checked
  // further down.
  EXPECT_EQ(Parent("3111000"), "T31311");
  EXPECT_EQ(Parent("1112000"), "T11111");
  EXPECT_EQ(Parent("1111001"), "1111000");
  EXPECT_EQ(Parent("111110"), "1111001");
  scheme_.set_scheme('K');
  EXPECT_EQ(Parent("3111000"), "3100000");
  EXPECT_EQ(Name("3100000"), "Manufacturing (31)");
}

// The edition the demonstration builder makes, opened through its editions manager.
TEST_F(IntegratedProductsTest, TheBuiltDemonstrationEdition) {
  const char* root = std::getenv("BRZ_SOURCE_DIR");
  if (root == nullptr) GTEST_SKIP() << "BRZ_SOURCE_DIR is not set";
  // The reader over the small edition is released before another edition is built and opened.
  products_.reset();
  demo_edition_options options;
  options.sources = std::string(root) + "/demo";
  options.database = Path("db");
  options.companies = 20;
  demo_edition_summary summary;
  std::string error;
  ASSERT_TRUE(build_demo_edition(options, &summary, &error)) << error;
  brz_editions_mgr editions(nullptr, nullptr, nullptr, nullptr, Path("db").c_str(), nullptr);
  // The folder has to be chosen before open, which gets only the manager and takes the edition
  // from it.
  editions.set_current_folder(kDemoEditionFolder, nullptr);
  products_ = std::make_unique<brz9_integrated_products>(nullptr, set_.get(), &scheme_);
  scheme_.set_scheme('F');
  ASSERT_TRUE(products_->open(&editions, false));
  EXPECT_EQ(Children(-1).size(), 24u);
  EXPECT_EQ(Children("T31000").size(), 6u);  // the subsectors 311 to 316
  EXPECT_EQ(Parent("T31311"), "T31000");
  EXPECT_EQ(Parent("3111000"), "T31311");
  EXPECT_EQ(Name("T31311"), "Food Manufacturing");
  EXPECT_EQ(Name("311111"), "Dog and Cat Food Manufacturing");
  // The checks above don't need the maker's file, so they run either way; the full walks below
  // pass through its levels.
  if (!std::filesystem::exists(Path("db/e00000001/dravent.bin"))) GTEST_SKIP() << "the builder writes no dravent.bin yet";
  // P is left out because it has no top items to walk from. F passes through five levels and K
  // through four, and both must reach the same 1057 free products at the bottom.
  for (const auto& [letter, levels] : {std::pair<char, size_t>{'F', 5}, {'K', 4}}) {
    scheme_.set_scheme(letter);
    std::vector<int32_t> per_level(levels, 0);
    CheckTree(products_.get(), &scheme_, -1, 0, &per_level);
    EXPECT_EQ(per_level.back(), 1057) << letter;
  }
}

}  // namespace
