// Tests of the demonstration product classification: the levels made from the industry codes,
// the files written, and the whole source table.
#include "model/demo_products.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/editions.h"
#include "model/free_products.h"
#include "model/free_products_ex.h"
#include "model/integra_classifier.h"
#include "model/link_abs.h"
#include "model/link_keys.h"
#include "model/tests/products_test_support.h"
#include "model/themes.h"
#include "storage/ex_db_set.h"

namespace {

// Builds the product files from a handful of industries and companies and reads them back through
// the program's own readers, checking that numbers, indexes and links agree from one file to
// another. SmallSources feeds most of the tests, and its first company lists 111110 twice on
// purpose. Tests that write straight into dir_ go through Build, which keeps the counts in
// summary_; the edition and repeat-build tests call the writer themselves because they need other
// folders. The remaining ones cover the code mappings alone, refused or orphaned codes, and the
// full table.
demo_sources SmallSources() {
  demo_sources sources;
  sources.industry_titles = products_test::SmallIndustries();
  sources.industry_titles["311119"] = "Other Animal Food Manufacturing";
  demo_company_source a, b;
  a.industries = {"111110", "311111", "111110"};
  b.industries = {"311111"};
  sources.companies = {a, b};
  return sources;
}

// The work folder lies inside dir_, so it shows up in Names() beside the files written.
class DemoProductsTest : public products_test::FolderTest {
 protected:
  // The work folder is made before the writer is called. The function returns void because
  // ASSERT_TRUE leaves the function it stands in with a plain return. The number of companies may
  // exceed the source companies, which are then used in turn.
  void Build(const demo_sources& sources, int64_t companies) {
    std::filesystem::create_directories(Path("work"));
    std::string error;
    ASSERT_TRUE(write_demo_products(sources, companies, dir_, Path("work"), &summary_, &error)) << error;
  }
  demo_products_summary summary_;
};

// The leading digit is the level and the industry code follows it: 11 gives 1 11 00000, 1111 gives
// 2 1111 000, and 11112 gives 3 1111 00 2, its fifth digit moved to the end. The expected list is
// in ascending order of number, so tops come first, then groups, then industries.
TEST(DemoMakerClassificationTest, NumbersOfTopsGroupsAndIndustries) {
  const std::vector<demo_maker_item> items = demo_maker_classification(SmallSources().industry_titles);
  std::vector<std::pair<int32_t, std::string>> got;
  for (const demo_maker_item& item : items) got.push_back({item.number, item.name});
  EXPECT_EQ(got, (std::vector<std::pair<int32_t, std::string>>{{11100000, "Agriculture"},
                                                                {13100000, "Manufacturing (31)"},
                                                                {21111000, "Oilseed and Grain Farming"},
                                                                {23111000, "Animal Food Manufacturing"},
                                                                {31111001, "Soybean Farming"},
                                                                {31111002, "Oilseed Farming"},
                                                                {33111001, "Animal Food Manufacturing"}}));
}

TEST(DemoMakerClassificationTest, TheMakersCodeOfAnIndustry) {
  // The code of the maker's item standing for an industry is its number's last 7 digits.
  const std::pair<const char*, const char*> cases[] = {
      {"11", "1100000"},     {"1111", "1111000"}, {"11111", "1111001"}, {"111120", "1111002"},
      {"311111", "3111001"}, {"111", ""},         {"11110", ""},        {"1x", ""},
      {"", ""},              {"1234567", ""}};
  // A six-digit code is served by its first five digits: 111120 is cut to 11112, which gives
  // 1111002. Three digits have no item at the maker's, and a fifth digit of 0 has none either,
  // since 11110 would give 1111000, the code of group 1111.
  for (const auto& [industry, code] : cases) EXPECT_EQ(demo_maker_code(industry), code) << industry;
}

// The role of an industry's product line is one the profile's legend and the PDS choices name,
// with the main-link kind the role searches read; an industry without a maker's code has none.
TEST(DemoMakerClassificationTest, TheRoleOfAnIndustry) {
  const struct {
    const char* industry;
    char role;
    char kind;
    bool exports;
    bool imports;
  } cases[] = {{"11", 'P', '3', true, false},    {"311111", 'P', '3', true, false}, {"4231", 'D', '4', false, true},
               {"441110", 'D', '4', false, true}, {"54161", 'S', '5', false, false}, {"92", 'S', '5', false, false},
               {"111", 0, 0, false, false},       {"11110", 0, 0, false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(demo_industry_role(c.industry), c.role) << c.industry;
    // The kind is asked for by role, not by industry, so a code without a role passes 0 on and
    // must get 0 back.
    EXPECT_EQ(demo_role_link_kind(demo_industry_role(c.industry)), c.kind) << c.industry;
    EXPECT_EQ(demo_industry_exports(c.industry), c.exports) << c.industry;
    EXPECT_EQ(demo_industry_imports(c.industry), c.imports) << c.industry;
  }
}

// One build is followed through all its files. Relations are checked by looking up both ends by
// code and comparing indexes, so the test does not depend on where an item happens to be placed.
TEST_F(DemoProductsTest, WritesEveryProductFile) {
  Build(SmallSources(), 3);
  EXPECT_EQ(Names(), std::vector<std::string>({"fp_ex_de.bin", "fp_ex_en.bin", "fp_ex_ru.bin", "frpr.bin",
                                               "integra.bin", "itg0.ln0", "themes.bin", "work"}));
  EXPECT_EQ(summary_.themes, 4);
  EXPECT_EQ(summary_.maker_items, 7);
  EXPECT_EQ(summary_.free_products, 4);
  // Themes and maker's items enter the classifier once, a free product once for each of the three
  // data languages: 4 + 7 + 12 = 23.
  EXPECT_EQ(summary_.classifier_items, 4 + 7 + 3 * 4);
  // Each of the two pairs of sub-theme and group is linked in both directions, and each of the
  // four free products has one link from its industry: 2 + 2 + 4 = 8.
  EXPECT_EQ(summary_.links, 2 + 2 + 4);

  zeq_themes themes;
  ASSERT_TRUE(themes.open_folder(dir_.c_str()));
  EXPECT_EQ(themes.LastIndex(), 3);
  int32_t parent = -1;
  ASSERT_TRUE(themes.parent(&parent, themes.find("T31311")));
  EXPECT_EQ(parent, themes.find("T31000"));
  // Asked for in 18, the name comes back in 2, and the variable is overwritten with the language
  // found.
  uint8_t language = 18;
  char text[64];
  ASSERT_TRUE(themes.name(themes.find("T31000"), &language, text, sizeof text));
  EXPECT_STREQ(text, "Manufacturing (31)");
  EXPECT_EQ(language, 2);

  ExDBSet set(dir_.c_str());
  fsa_all_complex_ps classifier(&set);
  ASSERT_TRUE(classifier.open(dir_.c_str()));
  // Gives an item's index in the classifier along with its decoded record. The index is what paths
  // and link keys refer to, while the record's number points into the file the item came from.
  auto item = [&](const char* code) {
    int32_t index = -1;
    char record[kIntegraItemSize];
    EXPECT_TRUE(classifier.find(code, &index, record)) << code;
    return std::make_pair(index, integra_item::decode(record));
  };
  EXPECT_EQ(item("1100000").second.level, '4');
  EXPECT_EQ(item("1100000").second.number, 11100000);
  EXPECT_EQ(item("1111000").second.number, 21111000);
  EXPECT_EQ(item("T11111").second.level, '3');
  // For a theme the number is its index in the themes file, unlike the maker's items above, which
  // carry their eight-digit number.
  EXPECT_EQ(item("T11111").second.number, themes.find("T11111"));
  const auto [industry, industry_item] = item("1111001");
  EXPECT_EQ(industry_item.level, '6');
  EXPECT_EQ(industry_item.number, 31111001);
  // The path climbs from the nearest parent: group, sub-theme, theme. An industry has three
  // ancestors, so the fourth entry is left at level '0'.
  EXPECT_EQ(industry_item.path[0].item, item("1111000").first);
  EXPECT_EQ(industry_item.path[1].item, item("T11111").first);
  EXPECT_EQ(industry_item.path[2].item, item("T11000").first);
  EXPECT_EQ(industry_item.path[3].level, '0');

  // A free product: one item per data language, the language as type, the industry as parent.
  int32_t index = -1;
  char record[kIntegraItemSize];
  const int32_t first = item("111110").first;
  for (uint8_t type : {18, 2, 15}) {
    // The three items of a free product share one code, and the type picks the language among
    // them.
    ASSERT_TRUE(classifier.first_of_code(first, static_cast<char>(type), &index, record));
    const integra_item product = integra_item::decode(record);
    EXPECT_EQ(product.level, '8');
    EXPECT_EQ(product.mark, '6');
    EXPECT_EQ(product.parent_number, 31111001);
    EXPECT_EQ(product.path[0].level, '6');
    EXPECT_EQ(product.path[0].item, industry);
    // A free product lies one step below its industry, so its path is one longer and the fourth
    // entry is filled.
    EXPECT_EQ(product.path[3].level, '2');
    // There is exactly one item for a code and type, so the search for a further one must fail.
    EXPECT_FALSE(classifier.next_of_code(&index, record));
  }

  // The free product's number names it in every language's list.
  const integra_item product = item("311111").second;
  for (uint8_t list : {18, 2, 15}) {
    brz9_free_products names(nullptr, false);
    ASSERT_TRUE(names.open_in(dir_.c_str(), list));
    ASSERT_TRUE(names.name(product.number, &language, text, sizeof text));
    EXPECT_STREQ(text, "Dog and Cat Food Manufacturing");
  }

  // The edges: sub-theme to group and back, industry to its free products in Russian.
  itg_LINK links;
  ASSERT_TRUE(links.open(dir_.c_str()));
  // Collects the targets of one key in the order the file gives them, first() placing the search
  // and next() carrying it on. A key without links gives an empty vector.
  auto linked = [&](uint8_t type, uint8_t list, int32_t key_item) {
    std::vector<int32_t> ids;
    itg_LINK_KEY key(type, list, key_item);
    link_ID id;
    for (bool ok = links.first(&id, &key); ok; ok = links.next(&id)) ids.push_back(id.id());
    return ids;
  };
  EXPECT_EQ(linked(1, 255, item("T31311").first), std::vector<int32_t>({item("3111000").first}));
  EXPECT_EQ(linked(2, 255, item("3111000").first), std::vector<int32_t>({item("T31311").first}));
  std::vector<int32_t> russian;
  for (const char* code : {"311111", "311119"}) {
    // The link targets are indexes of the items of type 18, so the expected ones are looked up by
    // code and type.
    ASSERT_TRUE(classifier.first_of_code(item(code).first, 18, &index, nullptr));
    russian.push_back(index);
  }
  EXPECT_EQ(linked(3, 18, item("3111001").first), russian);
  // The industry's links are filed under list 18 alone, which is why four free products make four
  // links and not twelve.
  EXPECT_TRUE(linked(3, 2, item("3111001").first).empty());

}

TEST_F(DemoProductsTest, ExtendedFilesCountTheEditionsCompanies) {
  // The editions manager is opened on dir_ and finds the edition as a subfolder, so the files have
  // to go into e00000001 and not into dir_ itself.
  std::filesystem::create_directories(Path("work"));
  std::filesystem::create_directories(Path("e00000001"));
  std::string error;
  ASSERT_TRUE(write_demo_products(SmallSources(), 3, Path("e00000001"), Path("work"), &summary_, &error)) << error;
  brz_editions_mgr editions(nullptr, nullptr, nullptr, nullptr, dir_.c_str(), nullptr);
  for (uint8_t language : {18, 2, 15}) {
    free_products_ex counted(&editions, true, language);
    ASSERT_TRUE(counted.open(language));
    // The items come in order of their names, not their codes, and a product no company has is
    // still listed, with 0. Soybean Farming gets 2 and not 4, because a code repeated within a
    // company counts once.
    std::vector<std::pair<std::string, int32_t>> items;
    for (int32_t n = 0; n <= counted.LastIndex(); ++n) {
      char text[64];
      uint8_t found = 0;
      int32_t count = -1;
      ASSERT_TRUE(counted.item(n, &found, text, sizeof text, &count));
      EXPECT_EQ(found, language);
      items.push_back({text, count});
    }
    // Companies 1 and 3 come from the first source company, company 2 from the second.
    EXPECT_EQ(items, (std::vector<std::pair<std::string, int32_t>>{{"Dog and Cat Food Manufacturing", 3},
                                                                    {"Oilseed (except Soybean) Farming", 0},
                                                                    {"Other Animal Food Manufacturing", 0},
                                                                    {"Soybean Farming", 2}}));
  }
}

TEST_F(DemoProductsTest, TheSameSourcesGiveTheSameBytes) {
  std::filesystem::create_directories(Path("work"));
  for (const char* edition : {"a", "b"}) {
    std::filesystem::create_directories(Path(edition));
    std::string error;
    ASSERT_TRUE(write_demo_products(SmallSources(), 2, Path(edition), Path("work"), &summary_, &error)) << error;
  }
  // The writer has to clear its work folder, or the second build would have started among the
  // leavings of the first.
  EXPECT_TRUE(std::filesystem::is_empty(Path("work")));
  int32_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(Path("a"))) {
    const std::string name = e.path().filename().string();
    EXPECT_EQ(products_test::FileBytes(e.path().string()), products_test::FileBytes(Path("b/" + name))) << name;
    ++files;
  }
  // The loop above would also pass on an empty folder, so the number of files is checked as well.
  EXPECT_EQ(files, 7);
}

TEST_F(DemoProductsTest, RefusesCodesWithoutALevel) {
  struct Case {
    std::map<std::string, std::string> industries;
    const char* fault;
  };
  // The cases are a code too short, one with a letter in it, and a five-digit code ending in 0,
  // whose number would fall on that of its group.
  const Case cases[] = {{{{"1", "One"}}, "2 to 6 digits"},
                        {{{"11", "A"}, {"1A1", "B"}}, "2 to 6 digits"},
                        {{{"11", "A"}, {"111", "B"}, {"1111", "C"}, {"11110", "D"}}, "ending in 0"}};
  for (const Case& c : cases) {
    demo_sources sources;
    sources.industry_titles = c.industries;
    demo_products_summary summary;
    std::string error;
    EXPECT_FALSE(write_demo_products(sources, 0, dir_, dir_, &summary, &error));
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
  }
  // The codes are judged before anything is written, so a refusal leaves the folder empty.
  EXPECT_TRUE(Names().empty());
}

TEST_F(DemoProductsTest, CodesWithoutTheirParentsAreLeftOut) {
  demo_sources sources;
  // 1111 lacks 111 and takes 11111 down with it, 222 lacks 22, and 311111 lacks the levels between
  // it and 311. 311 itself stays although 31 has no row: that top is made all the same.
  sources.industry_titles = {{"11", "A"}, {"1111", "C"}, {"11111", "D"}, {"222", "E"}, {"311", "F"}, {"311111", "G"}};
  Build(sources, 0);
  EXPECT_EQ(summary_.themes, 3);       // T11000, T31000 and T31311
  EXPECT_EQ(summary_.maker_items, 2);  // the tops 11 and 31
  EXPECT_EQ(summary_.free_products, 0);
  EXPECT_EQ(summary_.links, 0);
  for (const char* code : {"1111", "11111", "222", "311111"})
    EXPECT_TRUE(Logged(std::string("industries: left out, its parent is missing: ") + code)) << code;
}

TEST_F(DemoProductsTest, TheWholeIndustryTable) {
  const char* root = std::getenv("BRZ_SOURCE_DIR");
  if (root == nullptr) GTEST_SKIP() << "BRZ_SOURCE_DIR is not set";
  demo_sources sources;
  std::string error;
  ASSERT_TRUE(load_demo_sources(std::string(root) + "/demo", &sources, &error)) << error;
  Build(sources, 0);
  EXPECT_EQ(summary_.themes, 24 + 99);
  EXPECT_EQ(summary_.maker_items, 24 + 311 + 709);
  EXPECT_EQ(summary_.free_products, 1057);
  // The 123 themes and 1044 maker's items counted above, plus three language items for each free
  // product: 4338 in all.
  EXPECT_EQ(summary_.classifier_items, 123 + 1044 + 3 * 1057);
  EXPECT_EQ(summary_.links, 2 * 311 + 1057);
}

}  // namespace
