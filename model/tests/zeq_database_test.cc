// Tests of the database context: the header of "brz9.bin", parts built once on first request,
// a missing part logged and retried, and a fresh start after close_parts.
#include "model/zeq_database.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/editions.h"
#include "model/company_container.h"
#include "model/company_map.h"
#include "model/company_ref.h"
#include "model/demo_edition_builder.h"
#include "model/demo_geography.h"
#include "model/demo_links.h"
#include "model/demo_sources.h"
#include "model/geo_guide.h"
#include "model/geo_name_key.h"
#include "model/integra.h"
#include "model/link_abs.h"
#include "model/range_guides.h"
#include "model/tests/company_test_support.h"
#include "storage/coding.h"
#include "storage/ex_db_set.h"
#include "storage/fa_priv_ini_file.h"
#include "text/code_page_converter.h"
#include "text/lang_table.h"

namespace {

class ZeqDatabaseTest : public company_test::FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    edition_ = Path("db/e1");
    std::filesystem::create_directories(edition_ + "/pe");
    Write(Path("setup.ini"), "[DB]\nfolder=" + Path("db") + "\n");
    ASSERT_EQ(setup_.Load(Path("setup.ini").c_str()), 1);
    pool_ = std::make_unique<ExDBSet>(dir_.c_str());
    // brz9.bin: a header with the key form 3 and two table positions.
    std::string header(kDatabaseHeaderSize, '\0');
    std::memcpy(&header[0], "876-13/x43 04-2005", 18);
    EncodeInt16(&header[kKwd2KeyFormAt], 3);
    EncodeInt32(&header[kCapitalTableAt], 1035);
    EncodeInt32(&header[kTurnoverTableAt], 2070);
    Write(edition_ + "/brz9.bin", header);
    std::vector<zeq_map_record> map(1);
    std::strcpy(map[0].SrcBase, "DEMO");
    map[0].ID = 1;
    map[0].container = 0;
    map[0].offset = 0;
    ASSERT_TRUE(write_company_map(edition_.c_str(), &map));
    ASSERT_TRUE(write_co_reg(edition_.c_str(), {}));
    ASSERT_TRUE(write_pe_file((edition_ + "/pe/pe_2006.bin").c_str(), pe_file_contents(),
                              pool_.get()));
    db_ = std::make_unique<zeq_database>(nullptr, pool_.get(), &setup_, 18, "DB");
  }
  void TearDown() override {
    db_.reset();
    pool_.reset();
    FolderTest::TearDown();
  }
  // The opening of a database: the editions manager, the edition, brz9.bin.
  bool OpenEdition(uint8_t* record = nullptr) {
    db_->get_editions()->set_current_folder("e1", nullptr);
    return db_->open_info(record, db_->get_editions()->cur_edition_folder());
  }

  std::string edition_;
  fa_PrivIniFile setup_;
  std::unique_ptr<ExDBSet> pool_;
  std::unique_ptr<zeq_database> db_;
};

TEST_F(ZeqDatabaseTest, NothingIsOpenAtFirstAndTheMapWaitsForTheHeader) {
  EXPECT_FALSE(db_->is_open());
  EXPECT_STREQ(db_->country(), "RU");
  EXPECT_EQ(db_->product_scheme_code(), 70);
  EXPECT_NE(db_->atoms(), nullptr);
  EXPECT_EQ(db_->get_map(), nullptr);
  EXPECT_EQ(LogCount("map = NULL"), 0);
}

TEST_F(ZeqDatabaseTest, OpenInfoReadsTheHeaderOnce) {
  uint8_t record[kDatabaseRecordSize];
  std::memset(record, 0x5a, sizeof record);
  ASSERT_TRUE(OpenEdition(record));
  EXPECT_EQ(std::memcmp(record, "876-13/x43 04-2005", 18), 0);
  EXPECT_EQ(record[kDatabaseRecordSize - 1], 0);
  EXPECT_EQ(db_->kwd2_key_form(), 3);
  EXPECT_FALSE(db_->kwd2_long_keys());
  EXPECT_EQ(db_->capital_table_position(), 1035);
  EXPECT_EQ(db_->turnover_table_position(), 2070);

  std::memset(record, 0x5a, sizeof record);
  EXPECT_TRUE(db_->open_info(record, "/nowhere"));
  EXPECT_EQ(record[0], 0x5a);
}

TEST_F(ZeqDatabaseTest, MissingOrShortInfoFile) {
  std::filesystem::remove(edition_ + "/brz9.bin");
  EXPECT_FALSE(OpenEdition());
  EXPECT_EQ(LogCount("brz9.bin - ERR!"), 1);
  EXPECT_FALSE(db_->is_open());
  EXPECT_EQ(db_->get_map(), nullptr);
  EXPECT_EQ(LogCount("map = NULL"), 0);

  std::string header(200, '\0');
  EncodeInt16(&header[kKwd2KeyFormAt], 2);
  Write(edition_ + "/brz9.bin", header);
  ASSERT_TRUE(OpenEdition());
  EXPECT_TRUE(db_->kwd2_long_keys());
  EXPECT_EQ(db_->capital_table_position(), 0);  // beyond the short file
}

TEST_F(ZeqDatabaseTest, EveryBuiltPartOpensOnceWithoutALogLine) {
  ASSERT_TRUE(OpenEdition());
  brz_editions_mgr* editions = db_->get_editions();
  co_Registrator_zeq* registrator = db_->get_registrator();
  zeq_container* container = db_->get_container();
  zeq_map* map = db_->get_map();
  brz9_PE_db* pe = db_->get_pe();
  ASSERT_NE(registrator, nullptr);
  ASSERT_NE(container, nullptr);
  ASSERT_NE(map, nullptr);
  ASSERT_NE(pe, nullptr);
  EXPECT_EQ(db_->get_editions(), editions);
  EXPECT_EQ(db_->get_registrator(), registrator);
  EXPECT_EQ(db_->get_container(), container);
  EXPECT_EQ(db_->get_map(), map);
  EXPECT_EQ(db_->get_pe(), pe);
  EXPECT_EQ(map->find("DEMO", 1), 0);
  EXPECT_TRUE(pe->is_open());
  EXPECT_EQ(LogCount("= NULL"), 0);
}

TEST_F(ZeqDatabaseTest, AMissingFileMakesOnlyItsPartNullUntilItIsBack) {
  const std::string moved = Path("co_reg.bin");
  std::filesystem::rename(edition_ + "/co_reg.bin", moved);
  ASSERT_TRUE(OpenEdition());
  EXPECT_EQ(db_->get_registrator(), nullptr);
  EXPECT_EQ(db_->get_registrator(), nullptr);
  EXPECT_EQ(LogCount("crg = NULL"), 2);
  EXPECT_NE(db_->get_map(), nullptr);
  EXPECT_NE(db_->get_container(), nullptr);
  EXPECT_NE(db_->get_pe(), nullptr);
  EXPECT_EQ(LogCount("= NULL"), 2);

  std::filesystem::rename(moved, edition_ + "/co_reg.bin");
  EXPECT_NE(db_->get_registrator(), nullptr);
  EXPECT_EQ(LogCount("crg = NULL"), 2);
}

TEST_F(ZeqDatabaseTest, MissingPaidEntriesAreLoggedByName) {
  std::filesystem::remove(edition_ + "/pe/pe_2006.bin");
  ASSERT_TRUE(OpenEdition());
  EXPECT_EQ(db_->get_pe(), nullptr);
  EXPECT_EQ(LogCount("pe = NULL"), 1);
  EXPECT_NE(db_->get_map(), nullptr);
  EXPECT_NE(db_->get_registrator(), nullptr);
  EXPECT_EQ(LogCount("= NULL"), 1);
}

TEST_F(ZeqDatabaseTest, PartsWithoutTheirFilesGiveNullWithTheirLine) {
  EXPECT_EQ(db_->get_geo(), nullptr);  // silent while brz9.bin is not open
  EXPECT_EQ(LogCount("geo = NULL"), 0);
  ASSERT_TRUE(OpenEdition());
  EXPECT_EQ(db_->get_geo(), nullptr);
  EXPECT_EQ(db_->get_main_link(), nullptr);
  EXPECT_EQ(db_->get_kwd1_link(), nullptr);
  EXPECT_EQ(db_->get_kwd2_link(), nullptr);
  EXPECT_EQ(db_->get_rlv_link(), nullptr);
  EXPECT_EQ(db_->get_products(), nullptr);
  EXPECT_EQ(db_->get_cptl(), nullptr);  // no tables at the header's positions
  EXPECT_EQ(db_->get_turn(), nullptr);
  for (const char* line : {"geo = NULL", "mlink = NULL", "kwd1 = NULL", "kwd2 = NULL", "rlv = NULL",
                           "prod = NULL", "cptl = NULL", "turn = NULL"}) {
    EXPECT_EQ(LogCount(line), 1) << line;
  }
  ASSERT_NE(db_->get_empl(), nullptr);  // the employee classes are built in
  EXPECT_EQ(LogCount("empl = NULL"), 0);
}

TEST_F(ZeqDatabaseTest, CloseReleasesEverythingAndTheNextRequestsBuildAnew) {
  ASSERT_TRUE(OpenEdition());
  ASSERT_NE(db_->get_map(), nullptr);
  ASSERT_NE(db_->get_pe(), nullptr);
  ASSERT_NE(db_->get_registrator(), nullptr);
  db_->close_parts();
  EXPECT_FALSE(db_->is_open());
  EXPECT_EQ(db_->get_map(), nullptr);  // brz9.bin is closed again
  ASSERT_TRUE(OpenEdition());
  EXPECT_NE(db_->get_map(), nullptr);
  EXPECT_NE(db_->get_pe(), nullptr);
  EXPECT_NE(db_->get_registrator(), nullptr);
  EXPECT_NE(db_->get_container(), nullptr);
  EXPECT_EQ(LogCount("= NULL"), 0);
}

}  // namespace

namespace {

// The demonstration edition, built once for this test program; each test works on its own copy.
class DemoDatabaseTest : public company_test::FolderTest {
 protected:
  static constexpr int64_t kCompanies = 600;

  static void SetUpTestSuite() {
    demo_edition_options options;
    options.companies = kCompanies;
    demo_edition_summary summary;
    *built_ = company_test::BuildSuiteDemo("zeq_database_demo", options, &summary, build_error_.get());
    if (const char* root = std::getenv("BRZ_SOURCE_DIR")) *sources_ = std::string(root) + "/demo";
  }
  static void TearDownTestSuite() {
    if (!built_->empty()) std::filesystem::remove_all(*built_);
  }

  void SetUp() override {
    FolderTest::SetUp();
    ASSERT_FALSE(built_->empty()) << *build_error_;
    pool_ = std::make_unique<ExDBSet>(dir_.c_str());
  }
  void TearDown() override {
    db_.reset();
    setup_.reset();
    pool_.reset();
    FolderTest::TearDown();
  }
  // A copy of the built database under the name, opened as a database context.
  void OpenCopy(const std::string& name) {
    db_.reset();
    std::filesystem::copy(*built_, Path(name), std::filesystem::copy_options::recursive);
    Write(Path(name + ".ini"), "[DB]\nfolder=" + Path(name) + "\n");
    setup_ = std::make_unique<fa_PrivIniFile>();
    ASSERT_EQ(setup_->Load(Path(name + ".ini").c_str()), 1);
    db_ = std::make_unique<zeq_database>(nullptr, pool_.get(), setup_.get(), 18, "DB");
    db_->get_editions()->set_current_folder(kDemoEditionFolder, nullptr);
    ASSERT_TRUE(db_->open_info(nullptr, db_->get_editions()->cur_edition_folder()));
  }
  std::string Edition(const std::string& name) const {
    return Path(name) + "/" + kDemoEditionFolder;
  }
  // Asks for every part that the demonstration edition holds; the ones given, null for none. (The
  // container stream opens its files when a company is read.)
  std::vector<const void*> AskForEveryPart() {
    return {db_->get_registrator(), db_->get_container(), db_->get_map(),       db_->get_pe(),
            db_->get_main_link(),   db_->get_kwd1_link(), db_->get_kwd2_link(), db_->get_rlv_link(),
            db_->get_empl(),        db_->get_cptl(),      db_->get_turn(),       db_->get_geo(),
            db_->get_products()};
  }
  // The demonstration sources and their geography.
  void LoadSources(demo_sources* sources, demo_geography* geography) {
    std::string error;
    ASSERT_TRUE(load_demo_sources(*sources_, sources, &error)) << error;
    LangManager converter;
    ASSERT_TRUE(load_demo_geography(*sources_, &converter, geography, &error)) << error;
  }
  // The companies linked to a main-link kind and item under a geography item, sorted.
  static std::vector<int32_t> Linked(zeq_main_link* links, char kind, int32_t item,
                                     int32_t geo = -1) {
    std::vector<int32_t> linked;
    zeq_main_link_key key(geo, kind, item);
    link_ID id;
    for (bool more = links->first(&id, &key); more; more = links->next(&id)) linked.push_back(id.id());
    std::sort(linked.begin(), linked.end());
    return linked;
  }

  static inline std::unique_ptr<std::string> sources_ = std::make_unique<std::string>();
  static inline std::unique_ptr<std::string> built_ = std::make_unique<std::string>();
  static inline std::unique_ptr<std::string> build_error_ = std::make_unique<std::string>();
  std::unique_ptr<fa_PrivIniFile> setup_;
  std::unique_ptr<ExDBSet> pool_;
  std::unique_ptr<zeq_database> db_;
};

TEST_F(DemoDatabaseTest, EveryPartOpensOnceAndNoneIsMissing) {
  OpenCopy("db");
  const std::vector<const void*> parts = AskForEveryPart();
  for (size_t i = 0; i < parts.size(); ++i) EXPECT_NE(parts[i], nullptr) << "part " << i;
  EXPECT_EQ(AskForEveryPart(), parts);  // the same objects: each opened once
  EXPECT_EQ(LogCount("= NULL"), 0);
  EXPECT_EQ(db_->get_kwd2_link()->long_keys(), db_->kwd2_long_keys());
  // The capital classes in roubles, the currency of the database's country.
  EXPECT_GE(db_->get_cptl()->selected(), 0);
  uint8_t language = 2;
  char text[kCurrencyTextSize];
  ASSERT_TRUE(db_->get_cptl()->name(1, &language, text, sizeof text));
  EXPECT_NE(std::string(text).find("Rub."), std::string::npos) << text;
  EXPECT_GE(db_->get_turn()->selected(), 0);
  EXPECT_EQ(db_->get_map()->fsa_LastIndex(), kCompanies - 1);
  // The guides answer in the data language; the paid entries climb the geography.
  EXPECT_EQ(db_->get_geo()->language(), 18);
  EXPECT_EQ(db_->pe_geography(), db_->get_geo());
  EXPECT_TRUE(db_->get_geo()->is_open());
}

// The top of the tree is the countries, Russia's children its regions, each in national order.
TEST_F(DemoDatabaseTest, TheGeographyTreeHoldsTheCountriesAndTheirRegionsInNationalOrder) {
  OpenCopy("db");
  demo_sources sources;
  demo_geography geography;
  LoadSources(&sources, &geography);
  brz9_geo* geo = db_->get_geo();
  ASSERT_NE(geo, nullptr);
  struct Case {
    int32_t parent;
    std::string parent_code;  // "" for the whole database
  };
  for (const Case& c : {Case{-1, ""}, Case{geo->find("RU"), "RU"}}) {
    std::vector<std::string> expected;
    for (const geo_place& p : geography.places)
      if (p.parent_code == c.parent_code && p.type == (c.parent == -1 ? '1' : '2'))
        expected.push_back(p.code);
    ASSERT_FALSE(expected.empty()) << c.parent_code;
    std::vector<std::string> children;
    std::string previous_key;
    int32_t child = -1;
    for (bool more = geo->first_child(&child, c.parent); more; more = geo->next_child(&child)) {
      char code[kGeoCodeSize];
      ASSERT_TRUE(geo->code(code, sizeof code, child));
      children.push_back(code);
      // The national name (Russian where there is one) and its key never go down.
      char name[256];
      ASSERT_TRUE(geo->name_of_code(code, 18, name, sizeof name)) << code;
      char key[kGeoKeySize];
      geo_name_key(key, name, 18, true);
      const std::string this_key(key, kGeoKeySize);
      EXPECT_LE(previous_key, this_key) << code;
      previous_key = this_key;
    }
    std::vector<std::string> sorted = children;
    std::sort(sorted.begin(), sorted.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected) << c.parent_code;
  }
}

TEST_F(DemoDatabaseTest, ATownIsFoundByItsNameWithOrWithoutTheSettlementWord) {
  OpenCopy("db");
  demo_sources sources;
  demo_geography geography;
  LoadSources(&sources, &geography);
  brz9_geo* geo = db_->get_geo();
  ASSERT_NE(geo, nullptr);
  const int32_t town = geo->find(geography.town_code("RU", "53", "Novosibirsk").c_str());
  ASSERT_GE(town, 0);
  LangManager converter;
  for (const char* name : {"Новосибирск", "г. Новосибирск", "г.Новосибирск"}) {
    char text[64];
    ASSERT_TRUE(converter.from_utf8(text, sizeof text, name, kLangRussian));
    int32_t item = -5;
    EXPECT_TRUE(geo->find_by_names(&item, (std::string("ru]") + text).c_str())) << name;
    EXPECT_EQ(item, town) << name;
  }
}

// The companies linked to a country, a region and a town are those the builder placed there, and
// the links of a kind under that place are those of its companies.
TEST_F(DemoDatabaseTest, TheCompaniesOfAPlaceAreLinkedToIt) {
  OpenCopy("db");
  demo_sources sources;
  demo_geography geography;
  LoadSources(&sources, &geography);
  brz9_geo* geo = db_->get_geo();
  zeq_main_link* links = db_->get_main_link();
  ASSERT_NE(geo, nullptr);
  ASSERT_NE(links, nullptr);
  const std::string moscow = geography.town_code("RU", "48", "Moscow");
  for (const std::string& code : {std::string("RU"), geography.region_code("RU", "48"), moscow, std::string("GB")}) {
    std::vector<int32_t> expected;
    std::vector<int32_t> with_email;
    for (int64_t k = 0; k < kCompanies; ++k) {
      const demo_company_source& s = sources.companies[k % sources.companies.size()];
      if (demo_place_code(geography, s).rfind(code, 0) != 0) continue;
      expected.push_back(static_cast<int32_t>(k));
      if (!s.email.empty()) with_email.push_back(static_cast<int32_t>(k));
    }
    ASSERT_FALSE(expected.empty()) << code;
    ASSERT_FALSE(with_email.empty()) << code;
    const int32_t item = geo->find(code.c_str());
    ASSERT_GE(item, 0) << code;
    EXPECT_EQ(Linked(links, '1', item), expected) << code;
    zeq_main_link_key key(-1, '1', item);
    EXPECT_EQ(links->count_ids(&key), static_cast<int64_t>(expected.size())) << code;
    EXPECT_EQ(Linked(links, 'E', 1, item), with_email) << code;
    EXPECT_TRUE(Linked(links, '1', item, item).empty()) << code;  // '1' only under -1
  }
}

// Paid entries registered higher up are found from a town below through the context's geography.
TEST_F(DemoDatabaseTest, APaidEntryIsFoundFromATownBelowWhereItIsRegistered) {
  OpenCopy("db");
  demo_sources sources;
  demo_geography geography;
  LoadSources(&sources, &geography);
  brz9_geo* geo = db_->get_geo();
  brz9_PE_db* pe = db_->get_pe();
  ASSERT_NE(geo, nullptr);
  ASSERT_NE(pe, nullptr);
  _cmp_FullSign_stru sign = {};
  std::strcpy(sign.SrcBase, kDemoSourceLabel);
  int32_t entry = -1;
  // Company 1's logo, registered for the whole database, from Novosibirsk.
  const int32_t novosibirsk = geo->find(geography.town_code("RU", "53", "Novosibirsk").c_str());
  ASSERT_GE(novosibirsk, 0);
  sign.ID = 1;
  ASSERT_TRUE(pe->find_logo(novosibirsk, &sign, &entry));
  EXPECT_EQ(entry, 0);
  // The last company's logo, registered for its region, from its town but not from the top.
  const demo_company_source& last = sources.companies[(kCompanies - 1) % sources.companies.size()];
  const std::string region = geography.region_code(last.country, last.admin1);
  const int32_t place = geo->find(demo_place_code(geography, last).c_str());
  ASSERT_GE(place, 0);
  ASSERT_TRUE(geo->is_within(place, geo->find(region.c_str())));
  sign.ID = static_cast<int32_t>(kCompanies);
  ASSERT_TRUE(pe->find_logo(place, &sign, &entry));
  EXPECT_EQ(entry, 2);
  EXPECT_FALSE(pe->find_logo(-1, &sign, &entry));
}

TEST_F(DemoDatabaseTest, AMissingFileMakesOnlyItsPartNull) {
  struct Case {
    const char* file;
    size_t part;  // index in AskForEveryPart
    const char* line;
  };
  const Case cases[] = {
      {"co_reg.bin", 0, "crg = NULL"},  {"pe/pe_2006.bin", 3, "pe = NULL"},
      {"mlink.ln1", 4, "mlink = NULL"}, {"kwd1.ln0", 5, "kwd1 = NULL"},
      {"kwd2.ln1", 6, "kwd2 = NULL"},   {"rlv.ln0", 7, "rlv = NULL"},
      {"geo.bin", 11, "geo = NULL"},    {"integra.bin", 12, "prod = NULL"},
  };
  int missing = 0;
  for (const Case& c : cases) {
    const std::string name = std::string("db_") + std::to_string(c.part);
    OpenCopy(name);
    std::filesystem::remove(Edition(name) + "/" + c.file);
    const std::vector<const void*> parts = AskForEveryPart();
    for (size_t i = 0; i < parts.size(); ++i)
      EXPECT_EQ(parts[i] == nullptr, i == c.part) << c.file << ": part " << i;
    EXPECT_EQ(LogCount(c.line), 1) << c.file;
    EXPECT_EQ(LogCount("= NULL"), ++missing) << c.file;
  }
}

// The e-mail, web and fax companies of the main links are those whose sources have one.
TEST_F(DemoDatabaseTest, TheMainLinksGiveTheCompaniesTheBuilderLinked) {
  OpenCopy("db");
  demo_sources sources;
  std::string error;
  ASSERT_TRUE(load_demo_sources(*sources_, &sources, &error)) << error;
  zeq_main_link* links = db_->get_main_link();
  ASSERT_NE(links, nullptr);
  struct Case {
    char kind;
    std::string demo_company_source::*field;
  };
  for (const Case& c : {Case{'E', &demo_company_source::email}, Case{'F', &demo_company_source::www},
                        Case{'G', &demo_company_source::fax}}) {
    std::vector<int32_t> expected;
    for (int64_t k = 0; k < kCompanies; ++k)
      if (!(sources.companies[k % sources.companies.size()].*c.field).empty())
        expected.push_back(static_cast<int32_t>(k));  // the links hold map indexes
    ASSERT_FALSE(expected.empty()) << c.kind;
    zeq_main_link_key key(-1, c.kind, 1);
    EXPECT_EQ(Linked(links, c.kind, 1), expected) << c.kind;
    EXPECT_EQ(links->count_ids(&key), static_cast<int64_t>(expected.size())) << c.kind;
  }
}

// The product guide's items count the companies whose industries they hold, and a group holds
// the companies of its items.
TEST_F(DemoDatabaseTest, TheProductsOfTheClassificationAreLinkedToTheirCompanies) {
  OpenCopy("db");
  demo_sources sources;
  std::string error;
  ASSERT_TRUE(load_demo_sources(*sources_, &sources, &error)) << error;
  brz9_integrated_products* products = db_->get_products();
  zeq_main_link* links = db_->get_main_link();
  ASSERT_NE(products, nullptr);
  ASSERT_NE(links, nullptr);
  // The companies listing a code that begins with the prefix.
  auto listing = [&](const std::string& prefix) {
    std::vector<int32_t> out;
    for (int64_t k = 0; k < kCompanies; ++k) {
      for (const std::string& code : sources.companies[k % sources.companies.size()].industries) {
        if (code.compare(0, prefix.size(), prefix) == 0) {
          out.push_back(static_cast<int32_t>(k));
          break;
        }
      }
    }
    return out;
  };
  const std::string code = sources.companies[0].industries.at(0);
  ASSERT_EQ(code.size(), 6u);
  // The industry ABCDE is the maker's item "ABCD00E"; its group "ABCD000".
  const int32_t industry = products->find((code.substr(0, 4) + "00" + code.substr(4, 1)).c_str());
  const int32_t group = products->find((code.substr(0, 4) + "000").c_str());
  ASSERT_GE(industry, 0);
  ASSERT_GE(group, 0);
  EXPECT_EQ(Linked(links, '2', industry), listing(code.substr(0, 5)));
  EXPECT_EQ(Linked(links, '2', group), listing(code.substr(0, 4)));
  zeq_main_link_key key(-1, '2', group);
  EXPECT_EQ(links->count_ids(&key), static_cast<int64_t>(listing(code.substr(0, 4)).size()));
  EXPECT_FALSE(listing(code.substr(0, 5)).empty());
}

}  // namespace
