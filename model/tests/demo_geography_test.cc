// Tests of the demonstration geography: the real sources of demo/ written to geo.bin and read back
// (countries, Russia's regions in Russian order, a town found with and without "г.", a region's
// scope), and the faults a small source folder is refused for.
#include "model/demo_geography.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "model/geo_guide.h"
#include "model/geo_name_key.h"
#include "model/tests/guide_test_support.h"
#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "text/code_page_converter.h"
#include "text/lang_table.h"
#include "text/str_compare.h"

namespace {

using guide_test::cp;

class DemoGeographyTest : public guide_test::FolderTest {
 protected:
  // Writes the four sources into the test folder.
  void Sources(const std::string& countries, const std::string& regions, const std::string& towns,
               const std::string& russian) {
    guide_test::WriteFile(Path("countries.tsv"), "country\tcountry_name\tcurrency\n" + countries);
    guide_test::WriteFile(Path("regions.tsv"), "country\tadmin1\tname\n" + regions);
    guide_test::WriteFile(Path("towns.tsv"),
                          "geonames_id\tname\tcountry\tadmin1\tpopulation\n" + towns);
    guide_test::WriteFile(Path("names-ru.tsv"), "kind\tkey\tname_ru\n" + russian);
  }
  bool Load(const std::string& folder) { return load_demo_geography(folder, &converter_, &geo_, &error_); }

  std::string Name(brz9_geo* guide, int32_t item, uint8_t language) {
    char text[256];
    guide->name(item, &language, text, sizeof text);
    return text;
  }
  std::vector<int32_t> Children(brz9_geo* guide, int32_t item) {
    std::vector<int32_t> out;
    int32_t child = -1;
    for (bool more = guide->first_child(&child, item); more; more = guide->next_child(&child))
      out.push_back(child);
    return out;
  }

  LangManager converter_;
  demo_geography geo_;
  std::string error_;
};

TEST_F(DemoGeographyTest, TheDemoEditionsGeography) {
  const char* root = std::getenv("BRZ_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  ASSERT_TRUE(Load(std::string(root) + "/demo")) << error_;
  geo_guide_writer writer(kLangRussian);
  ASSERT_TRUE(write_demo_geography(geo_, dir_, Work(), &writer, &error_)) << error_;
  brz9_geo guide(nullptr, nullptr);
  ASSERT_TRUE(guide.open_folder(dir_.c_str()));

  // The whole database holds the six countries, in Russian order.
  std::string countries;
  for (int32_t item : Children(&guide, -1)) countries += Name(&guide, item, kLangRussian) + ";";
  EXPECT_EQ(countries, cp("Австрия;Великобритания;Германия;Ирландия;Россия;США;", kLangRussian));

  // Russia holds its regions in national order: every one has a Russian name, keys ascending.
  const int32_t russia = guide.find("RU");
  const std::vector<int32_t> regions = Children(&guide, russia);
  ASSERT_GT(regions.size(), 50u);
  std::string previous;
  for (int32_t region : regions) {
    uint8_t language = kLangRussian;
    char name[256];
    ASSERT_TRUE(guide.name(region, &language, name, sizeof name));
    EXPECT_EQ(language, kLangRussian);
    char key[kGeoKeySize + 1] = {};
    geo_name_key(key, name, kLangRussian, true);
    EXPECT_LE(StrCompareEx(previous.c_str(), key, 0), 0) << name;
    previous = key;
    int32_t parent = -1;
    EXPECT_TRUE(guide.parent(&parent, region));
    EXPECT_EQ(parent, russia);
  }
  EXPECT_EQ(Name(&guide, regions.front(), kLangRussian), cp("Алтайский край", kLangRussian));

  // Moscow and Saint Petersburg are the regions "RU:MS" and "RU:LD", their towns below them.
  for (const auto& [admin1, code, name] : {std::tuple<const char*, const char*, const char*>{"48", "RU:MS", "Москва"},
                                           {"66", "RU:LD", "Санкт-Петербург"}}) {
    EXPECT_EQ(geo_.region_code("RU", admin1), code);
    const int32_t item = guide.find(code);
    ASSERT_GE(item, 0) << code;
    EXPECT_EQ(Name(&guide, item, kLangRussian), cp(name, kLangRussian));
    const std::vector<int32_t> towns = Children(&guide, item);
    ASSERT_FALSE(towns.empty()) << code;
    char type = 0;
    char town_code[16];
    ASSERT_TRUE(guide.type_and_code(towns.front(), &type, town_code, sizeof town_code));
    EXPECT_EQ(std::string(town_code).substr(0, 5), code);
  }

  // A town is the same item found with and without "г.", and by its Latin name.
  const int32_t town = guide.find(geo_.town_code("RU", "53", "Novosibirsk").c_str());
  ASSERT_NE(town, -1);
  for (const std::string& names :
       {"ru]" + cp("Новосибирск", kLangRussian), "ru]" + cp("г. Новосибирск", kLangRussian),
        std::string("en]Novosibirsk")}) {
    int32_t item = -1;
    EXPECT_TRUE(guide.find_by_names(&item, names.c_str())) << names;
    EXPECT_EQ(item, town);
  }

  // A region's scope lists the region and then all its towns, nothing else.
  const int32_t region = guide.find(geo_.region_code("RU", "53").c_str());
  ASSERT_TRUE(guide.add_scope_region(region));
  ExDataBlock block;
  ASSERT_EQ(block.Create(nullptr, 4096, 4, Path("scope.$$$").c_str()), 1);
  ASSERT_TRUE(guide.scope_items(&block));
  std::vector<int32_t> scope;
  for (int32_t i = 0; i <= block.FixGetMaxUsedNum(); ++i)
    scope.push_back(DecodeInt32(block.FixJumpTo(i)));
  ASSERT_GT(scope.size(), 2u);
  EXPECT_EQ(scope.front(), region);
  int32_t in_region = 0;
  for (int32_t item = 0; item <= guide.last_index(); ++item) {
    if (guide.is_within(item, region)) ++in_region;
  }
  EXPECT_EQ(static_cast<int32_t>(scope.size()), in_region);
  for (size_t i = 1; i < scope.size(); ++i) {
    int32_t parent = -1;
    guide.parent(&parent, scope[i]);
    EXPECT_EQ(parent, region);
  }

  // The place of every town of the sources has a code the guide knows, with its links.
  EXPECT_EQ(writer.link_items(geo_.town_code("RU", "53", "Novosibirsk")),
            (std::vector<int32_t>{-1, russia, region, town}));
}

TEST_F(DemoGeographyTest, CodesAndNamesOfASmallSource) {
  Sources("RU\tRussian Federation\tRUB\nGB\tUnited Kingdom\tGBP\n",
          "RU\t48\tMoscow\nGB\tENG\tEngland\n",
          "1\tMoscow\tRU\t48\t10\n2\tZelenograd\tRU\t48\t5\n3\tMoscow\tRU\t48\t1\n"
          "4\tLondon\tGB\tENG\t9\n",
          "country\tRU\tРоссия\nregion\tRU:48\tМосква\ntown\t2\tЗеленоград\n");
  ASSERT_TRUE(Load(dir_)) << error_;
  EXPECT_EQ(geo_.region_code("RU", "48"), "RU048");
  EXPECT_EQ(geo_.region_code("GB", "ENG"), "GBENG");
  EXPECT_EQ(geo_.region_code("GB", "SCT"), "");
  EXPECT_EQ(geo_.town_code("RU", "48", "Moscow"), "RU0480001");  // the first of that name
  EXPECT_EQ(geo_.town_code("RU", "48", "Zelenograd"), "RU0480002");
  EXPECT_EQ(geo_.town_code("GB", "ENG", "London"), "GBENG0001");
  ASSERT_EQ(geo_.places.size(), 8u);
  const geo_place& zelenograd = geo_.places[5];
  EXPECT_EQ(zelenograd.parent_code, "RU048");
  ASSERT_EQ(zelenograd.names.size(), 2u);
  EXPECT_EQ(zelenograd.names[1], std::make_pair(kLangRussian, cp("Зеленоград", kLangRussian)));
  EXPECT_EQ(geo_.places[6].names.size(), 1u);
}

// A region's own code in the column "code" stands for the padded one, in its towns' codes too; a
// code of another form is refused.
TEST_F(DemoGeographyTest, ARegionsOwnCodeOfTheFormCountryColonRegion) {
  Sources("RU\tRussian Federation\tRUB\n", "", "1\tMoscow\tRU\t48\t10\n2\tTver\tRU\t77\t5\n", "");
  guide_test::WriteFile(Path("regions.tsv"), "country\tadmin1\tname\tcode\nRU\t48\tMoscow\tRU:MS\nRU\t77\tTver\t\n");
  ASSERT_TRUE(Load(dir_)) << error_;
  EXPECT_EQ(geo_.region_code("RU", "48"), "RU:MS");
  EXPECT_EQ(geo_.region_code("RU", "77"), "RU077");
  EXPECT_EQ(geo_.town_code("RU", "48", "Moscow"), "RU:MS0001");
  geo_guide_writer writer(kLangRussian);
  ASSERT_TRUE(write_demo_geography(geo_, dir_, Work(), &writer, &error_)) << error_;
  EXPECT_EQ(writer.link_items("RU:MS0001").size(), 4u);

  for (const char* code : {"RU:M", "RU:MSK", "GB:MS", "RUXMS", "RU:M-", "RU048"}) {
    guide_test::WriteFile(Path("regions.tsv"), std::string("country\tadmin1\tname\tcode\nRU\t48\tMoscow\t") + code + "\n");
    guide_test::WriteFile(Path("towns.tsv"), "geonames_id\tname\tcountry\tadmin1\tpopulation\n");
    EXPECT_FALSE(Load(dir_)) << code;
    EXPECT_EQ(error_.find(Path("regions.tsv:2")), 0u) << error_;
  }
}

TEST_F(DemoGeographyTest, RefusedSources) {
  struct Case {
    std::string regions, towns, russian, fault;
  };
  const Case cases[] = {
      {"DE\t01\tBayern\n", "", "", "regions.tsv:2"},
      {"RU\t4800\tMoscow\n", "", "", "regions.tsv:2"},
      {"RU\t48\tMoscow\n", "1\tTver\tRU\t69\t1\n", "", "towns.tsv:2"},
      {"RU\t48\tMoscow\n", "", "town\t99\tТверь\n", "names-ru.tsv:2"},
      {"RU\t48\tMoscow\n", "", "region\tRU:48\t中\n", "names-ru.tsv:2"},
      {"RU\t48\tМосква\n", "", "", "regions.tsv:2"},  // not Windows-1252
  };
  for (const Case& c : cases) {
    Sources("RU\tRussian Federation\tRUB\n", c.regions, c.towns, c.russian);
    EXPECT_FALSE(Load(dir_)) << c.fault;
    EXPECT_EQ(error_.find(Path(c.fault)), 0u) << error_;
  }
}

}  // namespace
