// Tests of the database context: the header of "brz9.bin", parts built once on first request,
// a missing part logged and retried, a fresh start after close_parts, and the quick checks'
// passes kept for later openings.
#include "model/zeq_database.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/editions.h"
#include "model/company_container.h"
#include "model/company_map.h"
#include "model/company_ref.h"
#include "model/demo_edition_builder.h"
#include "model/demo_geography.h"
#include "model/demo_links.h"
#include "model/demo_sources.h"
#include "model/edition_check_kept.h"
#include "model/geo_guide.h"
#include "model/geo_name_key.h"
#include "model/integra.h"
#include "model/link_abs.h"
#include "model/range_guides.h"
#include "model/tests/company_test_support.h"
#include "platform/file_system.h"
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

namespace {

// A database context that keeps the passes of its quick checks in a folder of the test's.
class keeping_database : public zeq_database {
 public:
  keeping_database(ExDBSet* pool, PrivIniFile_abs* setup, std::string folder)
      : zeq_database(nullptr, pool, setup, 18, "DB"), folder_(std::move(folder)) {}
  bool kept_checks_folder(std::string* folder) override {
    *folder = folder_;
    return true;
  }

 private:
  std::string folder_;
};

// The files opened below one folder while counted.
std::string g_counted_folder;
int g_counted_opens = 0;
int CountingOpen(const char* path, int how) {
  if (std::string(path).rfind(g_counted_folder, 0) == 0) ++g_counted_opens;
  return brz::fs::RealCalls().open(path, how);
}

// Copies of the demonstration edition left alone for longer than a change takes to settle; each
// test opens its own copy as a database context of a new process would.
class KeptChecksTest : public company_test::FolderTest {
 protected:
  static constexpr const char* kCopies[] = {"used", "description", "map", "kwd2", "missing", "damaged"};

  static void SetUpTestSuite() {
    demo_edition_options options;
    options.companies = 600;
    demo_edition_summary summary;
    *built_ = company_test::BuildSuiteDemo("kept_checks_demo", options, &summary, build_error_.get());
    if (built_->empty()) return;
    for (const char* copy : kCopies) {
      std::filesystem::copy(*built_, *built_ + "_" + copy, std::filesystem::copy_options::recursive);
    }
    // Damaged before it settles: a damage that no recent change gives away.
    std::filesystem::resize_file(*built_ + "_damaged/" + kDemoEditionFolder + "/kwd2.ln0", 7);
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  }
  static void TearDownTestSuite() {
    if (built_->empty()) return;
    std::filesystem::remove_all(*built_);
    for (const char* copy : kCopies) std::filesystem::remove_all(*built_ + "_" + copy);
  }

  void SetUp() override {
    FolderTest::SetUp();
    ASSERT_FALSE(built_->empty()) << *build_error_;
    pool_ = std::make_unique<ExDBSet>(dir_.c_str());
    std::filesystem::create_directories(Path("kept"));
  }
  void TearDown() override {
    brz::fs::Calls() = brz::fs::RealCalls();
    db_.reset();
    setups_.clear();
    pool_.reset();
    FolderTest::TearDown();
  }

  static std::string Database(const std::string& copy) { return *built_ + "_" + copy; }
  static std::string Edition(const std::string& copy) { return Database(copy) + "/" + kDemoEditionFolder; }

  // A new database context over the database folder, its edition current and "brz9.bin" read.
  void Open(const std::string& folder) {
    db_.reset();
    const std::string ini = Path("setup" + std::to_string(setups_.size()) + ".ini");
    Write(ini, "[DB]\nfolder=" + folder + "\n");
    setups_.push_back(std::make_unique<fa_PrivIniFile>());
    ASSERT_EQ(setups_.back()->Load(ini.c_str()), 1);
    db_ = std::make_unique<keeping_database>(pool_.get(), setups_.back().get(), Path("kept"));
    db_->get_editions()->set_current_folder(kDemoEditionFolder, nullptr);
    ASSERT_TRUE(db_->open_info(nullptr, db_->get_editions()->cur_edition_folder()));
  }
  std::string CurrentEdition() const { return db_->get_editions()->cur_edition_folder(); }

  // The parts whose passes are kept for the edition folder.
  std::vector<edition_part> KeptParts(const std::string& edition) const {
    std::string key;
    kept_edition_checks checks;
    std::vector<edition_part> parts;
    if (!kept_checks_key(edition, &key) ||
        !read_kept_checks_file(kept_checks_file_path(Path("kept"), edition), key, &checks)) {
      return parts;
    }
    for (const auto& [part, looks] : checks.parts) parts.push_back(static_cast<edition_part>(part));
    return parts;
  }
  static bool Holds(const std::vector<edition_part>& parts, edition_part part) {
    return std::find(parts.begin(), parts.end(), part) != parts.end();
  }

  // The opens of the edition's files while f runs.
  template <typename F>
  int OpensWhile(const std::string& edition, F f) {
    g_counted_folder = edition + "/";
    g_counted_opens = 0;
    brz::fs::Calls().open = CountingOpen;
    f();
    brz::fs::Calls() = brz::fs::RealCalls();
    return g_counted_opens;
  }

  static inline std::unique_ptr<std::string> built_ = std::make_unique<std::string>();
  static inline std::unique_ptr<std::string> build_error_ = std::make_unique<std::string>();
  std::unique_ptr<ExDBSet> pool_;
  std::vector<std::unique_ptr<fa_PrivIniFile>> setups_;
  std::unique_ptr<keeping_database> db_;
};

TEST_F(KeptChecksTest, APassKeptByOneOpeningIsTakenByTheNextWithoutReadingTheFiles) {
  Open(Database("used"));
  const std::string edition = CurrentEdition();
  EXPECT_GT(OpensWhile(edition, [&] { EXPECT_TRUE(db_->check_core_parts()); }), 0);
  EXPECT_NE(db_->get_kwd2_link(), nullptr);
  const std::vector<edition_part> kept = KeptParts(edition);
  for (edition_part part : {edition_part::kDescription, edition_part::kMap, edition_part::kContainers,
                            edition_part::kKwd2Link}) {
    EXPECT_TRUE(Holds(kept, part)) << edition_part_name(part);
  }
  EXPECT_FALSE(Holds(kept, edition_part::kGeography));  // not asked for

  Open(Database("used"));
  EXPECT_EQ(OpensWhile(edition, [&] { EXPECT_TRUE(db_->check_core_parts()); }), 0);
  EXPECT_NE(db_->get_kwd2_link(), nullptr);
  EXPECT_EQ(db_->damage_refusals(), 0);

  // Without the kept file the parts are read again, and kept again.
  std::filesystem::remove(kept_checks_file_path(Path("kept"), edition));
  Open(Database("used"));
  EXPECT_GT(OpensWhile(edition, [&] { EXPECT_TRUE(db_->check_core_parts()); }), 0);
  EXPECT_TRUE(Holds(KeptParts(edition), edition_part::kMap));
}

// A change of a file in place keeps its length and may set its modification time back; a file
// replaced keeps neither its inode nor its status change time. Each damage is told at every
// opening after it.
TEST_F(KeptChecksTest, DamageWrittenAfterAKeptPassIsToldAtEveryOpening) {
  struct damage_case {
    const char* copy;
    const char* file;
    bool in_place;        // else a file of the same length and time renamed over it
    int64_t offset;       // in place: the bytes written there
    std::string bytes;
    bool core;            // the database does not open; else the kwd2 index is refused
    const char* finding;  // the log line's finding
  };
  const std::vector<damage_case> cases = {
      {"description", "brz9.bin", true, 0, std::string(120, '\0'), true, "brz9.bin: signature and check text"},
      {"map", "map.bin", true, 24, "\xff\xff\xff\x7f", true, "map.bin: item 0: a tree starts at its place"},
      {"kwd2", "kwd2.ln0", false, 0, "", false, "kwd2.ln0: ranges inside kwd2.ln1"},
  };
  for (const damage_case& c : cases) {
    SCOPED_TRACE(c.copy);
    Open(Database(c.copy));
    const std::string edition = CurrentEdition();
    ASSERT_TRUE(db_->check_core_parts());
    ASSERT_NE(db_->get_kwd2_link(), nullptr);
    ASSERT_TRUE(Holds(KeptParts(edition), c.core ? edition_part::kMap : edition_part::kKwd2Link));
    db_.reset();

    const std::string path = edition + "/" + c.file;
    const auto time = std::filesystem::last_write_time(path);
    if (c.in_place) {
      std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
      file.seekp(c.offset);
      file.write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
      ASSERT_TRUE(file.good());
    } else {
      Write(path + ".new", std::string(std::filesystem::file_size(path), '\xff'));
      std::filesystem::rename(path + ".new", path);
    }
    std::filesystem::last_write_time(path, time);

    for (int opening = 1; opening <= 2; ++opening) {
      SCOPED_TRACE(opening);
      Open(Database(c.copy));
      EXPECT_EQ(db_->check_core_parts(), !c.core);
      if (!c.core) {
        EXPECT_EQ(db_->get_kwd2_link(), nullptr);
      }
      EXPECT_EQ(db_->damage_refusals(), 1);
      EXPECT_EQ(LogCount(std::string(c.finding)), opening);
    }
  }
}

TEST_F(KeptChecksTest, NothingIsKeptOfADamagedPartAMissingFileOrFilesJustWritten) {
  // Damaged: told at each opening, the whole parts kept.
  for (int opening = 1; opening <= 2; ++opening) {
    Open(Database("damaged"));
    EXPECT_TRUE(db_->check_core_parts());
    EXPECT_EQ(db_->get_kwd2_link(), nullptr);
    EXPECT_EQ(LogCount("kwd2.ln0: length a whole number"), opening);
  }
  std::vector<edition_part> kept = KeptParts(CurrentEdition());
  EXPECT_TRUE(Holds(kept, edition_part::kMap));
  EXPECT_FALSE(Holds(kept, edition_part::kKwd2Link));

  // Missing: the reader tells it, and it is asked again.
  std::filesystem::remove(Edition("missing") + "/co_reg.bin");
  Open(Database("missing"));
  EXPECT_TRUE(db_->check_core_parts());
  EXPECT_EQ(db_->get_registrator(), nullptr);
  kept = KeptParts(CurrentEdition());
  EXPECT_TRUE(Holds(kept, edition_part::kMap));
  EXPECT_FALSE(Holds(kept, edition_part::kRegistrator));

  // Just written: checked, nothing kept.
  std::filesystem::remove_all(Path("kept"));
  std::filesystem::create_directories(Path("kept"));
  std::filesystem::copy(*built_, Path("fresh"), std::filesystem::copy_options::recursive);
  Open(Path("fresh"));
  EXPECT_TRUE(db_->check_core_parts());
  EXPECT_NE(db_->get_kwd2_link(), nullptr);
  EXPECT_TRUE(std::filesystem::is_empty(Path("kept")));
}

}  // namespace
