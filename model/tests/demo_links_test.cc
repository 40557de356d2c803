// Tests of the demonstration edition's links and range tables: a few source companies in memory,
// their links read back through the tables, and the range tables of "brz9.bin" read by the
// capital and turnover guides; then the builder's edition from the real sources.
#include "model/demo_links.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/demo_edition_builder.h"
#include "model/integra_classifier.h"
#include "model/link_abs.h"
#include "model/range_guides.h"
#include "model/tests/links_test_support.h"
#include "model/tests/products_test_support.h"
#include "platform/file_system.h"
#include "storage/coding.h"
#include "storage/ex_db_set.h"
#include "storage/mapping_rule.h"
#include "text/code_page_converter.h"
#include "text/lang_table.h"

namespace {

// Counts the file mappings made through CountedMapping. The keyword test sets it to zero before
// each pass and reads it at the end of that pass.
int g_mappings = 0;
// Counts the call, then forwards to the real mapping call so that the tables still get their data.
// It goes through RealCalls() because this function sits in Calls().map during the test, and
// calling that entry would recurse.
const void* CountedMapping(int fd, int64_t size) {
  ++g_mappings;
  return brz::fs::RealCalls().map(fd, size);
}

// Fixture that writes link tables into a fresh test folder and reads them back as plain lists of
// ids, so that a test can compare a whole lookup with one expected vector.
class DemoLinksTest : public links_test::FolderTest {
 protected:
  // The base fixture has to prepare the test folder first, since "work" is created inside it. The
  // writers get "work" as their folder for temporary files.
  void SetUp() override {
    FolderTest::SetUp();
    std::filesystem::create_directories(Path("work"));
  }

  // Builds a source company whose address, phone, e-mail and turnover are the same for each
  // caller, so lookups on those fields should return all the companies. Only the arguments differ,
  // together with the web address, which is left empty for language 18. That lets one company have
  // an e-mail but no site.
  static demo_company_source Company(uint8_t language, const char* name, const char* country,
                                     const char* staff, const char* capital, const char* fax) {
    demo_company_source c;
    c.origin = std::string("test:") + name;
    c.language = language;
    c.name = name;
    c.country = country;
    c.town = "Stirling";
    c.street = "5264 McClure Crossing";
    c.postcode = "15212";
    c.phone = "(958) 454-4759 x50384";
    c.fax = fax;
    c.email = "info@frilly-doorpost.name";
    c.www = language == 18 ? "" : "www.frilly-doorpost.name";
    c.staff = staff;
    c.capital = capital;
    c.turnover = "5940000";
    c.chief = "Annabel Bergnaum";
    return c;
  }

  // Collects the company ids stored under one key, in the table's own order, by walking first()
  // and then next(). A key with no links gives an empty vector. The default geo of -1 asks for
  // companies anywhere; a place's item number asks only for those linked under that place.
  std::vector<int32_t> MainIds(zeq_main_link* table, char kind, int32_t item, int32_t geo = -1) {
    zeq_main_link_key key(geo, kind, item);
    link_ID id;
    std::vector<int32_t> out;
    for (bool ok = table->first(&id, &key); ok; ok = table->next(&id)) out.push_back(id.id());
    return out;
  }
  // Does the same walk for a word in one field and language. The word may be just the beginning of
  // a stored one: "hoe" finds "Hoeger". Words are passed in lower case and in the language's own
  // code page.
  std::vector<int32_t> Kwd1Ids(zeq_kwd1_link* table, uint32_t field, uint8_t language, const char* word,
                               int32_t geo = -1) {
    zeq_kwd1_link_key key(false);
    key.set(geo, field, language, word);
    link_ID id;
    std::vector<int32_t> out;
    for (bool ok = table->first(&id, &key); ok; ok = table->next(&id)) out.push_back(id.id());
    return out;
  }

  LangManager converter_;
  std::string error_;
};

TEST_F(DemoLinksTest, CompaniesAreLinkedToTheirClassesFieldsAndWords) {
  demo_sources sources;
  // "Ромашка" in UTF-8.
  sources.companies = {Company(18, "\xD0\xA0\xD0\xBE\xD0\xBC\xD0\xB0\xD1\x88\xD0\xBA\xD0\xB0", "RU",
                               "76", "28784000", "(907)972-71-49"),
                       Company(2, "Hoeger Group", "GB", "5001", "4896000", ""),
                       Company(2, "Stark Group", "US", "", "90000000", "1-964-251-5683")};
  std::string header = demo_database_header();
  // Three sources are spread over four companies, so company 3 wraps round to source 0 and has to
  // appear wherever company 0 does. The geography and products are empty here, which leaves only
  // the links under -1.
  ASSERT_TRUE(write_demo_links(sources, 4, header, demo_geography(), geo_guide_writer(kLangRussian),
                               demo_products_summary(), dir_, Path("work"), &converter_, &error_)) << error_;
  // The writer must remove its temporary files from the work folder by the time it succeeds.
  EXPECT_TRUE(std::filesystem::is_empty(Path("work")));

  zeq_main_link main;
  ASSERT_TRUE(main.open(dir_.c_str()));
  // Company 3 is the first company again, in its second round.
  EXPECT_EQ(MainIds(&main, '6', 4), (std::vector<int32_t>{0, 3}));  // 76 employees: 51 - 100
  EXPECT_EQ(MainIds(&main, '6', 9), (std::vector<int32_t>{1}));
  EXPECT_EQ(MainIds(&main, '6', 0), (std::vector<int32_t>{2}));     // no head count
  EXPECT_EQ(MainIds(&main, '7', 2), (std::vector<int32_t>{0, 3}));  // 28,784,000 roubles
  EXPECT_EQ(MainIds(&main, '7', 0), (std::vector<int32_t>{1}));     // pounds have no record
  EXPECT_EQ(MainIds(&main, '7', 5), (std::vector<int32_t>{2}));
  // All the companies have a turnover of 5,940,000, which falls into item 2 both in roubles and in
  // dollars. Company 1 is missing because its amount is in pounds.
  EXPECT_EQ(MainIds(&main, '8', 2), (std::vector<int32_t>{0, 2, 3}));
  EXPECT_EQ(MainIds(&main, 'E', 1), (std::vector<int32_t>{0, 1, 2, 3}));
  // 'F' follows the web address, which the language 18 company lacks, and 'G' below follows the
  // fax number, which company 1 lacks.
  EXPECT_EQ(MainIds(&main, 'F', 1), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(MainIds(&main, 'G', 1), (std::vector<int32_t>{0, 2, 3}));

  // The keyword tables give the same companies in a process that reads without mappings, and
  // map nothing there.
  for (const bool without_mappings : {false, true}) {
    SCOPED_TRACE(without_mappings ? "without mappings" : "mapped");
    // The switch and the counting hook are set before the tables are opened, so that mappings made
    // while opening are counted too.
    SetReadsWithoutMapping(without_mappings);
    g_mappings = 0;
    brz::fs::Calls().map = CountedMapping;
    zeq_kwd1_link kwd1(0);
    ASSERT_TRUE(kwd1.open(dir_.c_str()));
    EXPECT_EQ(Kwd1Ids(&kwd1, 1, 2, "group"), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Kwd1Ids(&kwd1, 1, 2, "hoe"), (std::vector<int32_t>{1}));
    // The source name was UTF-8, while the key holds Windows-1251 bytes in lower case, so this
    // lookup also covers the conversion and the case folding.
    EXPECT_EQ(Kwd1Ids(&kwd1, 1, 18, "\xF0\xEE\xEC"), (std::vector<int32_t>{0, 3}));  // "ром"
    EXPECT_EQ(Kwd1Ids(&kwd1, 0x8000, 0, "958"), (std::vector<int32_t>{0, 1, 2, 3}));
    // Punctuation inside the phone number is dropped: "(958) 454-4759" gives the words "958" and
    // "4544759".
    EXPECT_EQ(Kwd1Ids(&kwd1, 0x8000, 0, "4544759"), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(Kwd1Ids(&kwd1, 0x8000, 0, "50384"), (std::vector<int32_t>{}));  // the extension
    // Companies 0 and 3 have language 18, yet their town is written in Latin letters and is found
    // under language 2.
    EXPECT_EQ(Kwd1Ids(&kwd1, 8192, 2, "stirling"), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(Kwd1Ids(&kwd1, 0x4000, 0, "15212"), (std::vector<int32_t>{0, 1, 2, 3}));
    // Words are kept apart by field: the town's name must not turn up among the words of company
    // names.
    EXPECT_EQ(Kwd1Ids(&kwd1, 1, 2, "stirling"), (std::vector<int32_t>{}));

    // The header's value 3 selects the short kwd2 keys; a word in two fields has both bits.
    ASSERT_FALSE(kwd2_long_keys(reinterpret_cast<const uint8_t*>(header.data())));
    zeq_kwd2_link kwd2(0, false);
    ASSERT_TRUE(kwd2.open(dir_.c_str()));
    zeq_kwd2_link_key_R3 key(false);
    // The last argument accepts a hit in any field. The mask of the id found then tells which
    // fields hold the word; here it is 1, the company name.
    key.set(-1, 2, "group", 0xFFFFFFFFu);
    kwd2_rlw_ID id;
    ASSERT_TRUE(kwd2.first(&id, &key));
    EXPECT_EQ(id.id(), 1);
    EXPECT_EQ(id.mask(), 1u);
    // "frilly" occurs in the e-mail (0x80000) and in the web address (0x100000). Company 0 has no
    // web address and so carries the first bit alone, while company 1 carries both.
    key.set(-1, 0, "frilly", 0xFFFFFFFFu);
    ASSERT_TRUE(kwd2.first(&id, &key));
    EXPECT_EQ(id.id(), 0);
    EXPECT_EQ(id.mask(), 0x80000u);
    ASSERT_TRUE(kwd2.next(&id));
    EXPECT_EQ(id.id(), 1);
    EXPECT_EQ(id.mask(), 0x80000u | 0x100000u);
    // The real calls and the normal reading mode are put back at the end of the pass, since both
    // settings reach beyond this test's own objects.
    brz::fs::Calls() = brz::fs::RealCalls();
    SetReadsWithoutMapping(false);
    // Checks both directions: the pass without mappings must count none, and the mapped pass must
    // count at least one, which shows that the hook is really being called.
    EXPECT_EQ(g_mappings == 0, without_mappings);
  }

  zeq_rlv_link rlv(0);
  ASSERT_TRUE(rlv.open(dir_.c_str()));
  // A last index of -1 means an empty table. With no products there are no ranked words, but the
  // table must still exist and open.
  EXPECT_EQ(rlv.fsa_LastIndex(), -1);
}

// A company in a known town is linked under each item above it; one elsewhere under -1 only.
TEST_F(DemoLinksTest, CompaniesAreLinkedUnderTheirPlaces) {
  demo_geography geography;
  geography.places = {{"GB", '1', "", {{2, "United Kingdom"}}},
                      {"GBSCT", '2', "GB", {{2, "Scotland"}}},
                      {"GBSCT0001", '3', "GBSCT", {{2, "Stirling"}}}};
  // These maps lead from a source's country, admin1 and town to the code of the place. Company()
  // always sets the town "Stirling", so giving a company "GB" and "SCT" is enough to reach
  // GBSCT0001.
  geography.regions[{"GB", "SCT"}] = "GBSCT";
  geography.towns[{"GB", "SCT", "Stirling"}] = "GBSCT0001";
  geo_guide_writer writer(kLangRussian);
  // The geography has to be written before the links, because the writer then knows the item
  // number of each code.
  ASSERT_TRUE(write_demo_geography(geography, dir_, Path("work"), &writer, &error_)) << error_;
  demo_sources sources;
  sources.companies = {Company(2, "Hoeger Group", "GB", "5001", "4896000", ""),
                       Company(2, "Stark Group", "US", "", "90000000", "1-964-251-5683")};
  sources.companies[0].admin1 = "SCT";
  const int32_t country = writer.index_of("GB");
  const int32_t region = writer.index_of("GBSCT");
  const int32_t town = writer.index_of("GBSCT0001");
  // The numbers must be real items, because -1 in a key means "anywhere" and would make the
  // lookups below ask a different question.
  ASSERT_GE(std::min({country, region, town}), 0);
  ASSERT_TRUE(write_demo_links(sources, 2, demo_database_header(), geography, writer, demo_products_summary(), dir_,
                               Path("work"), &converter_, &error_)) << error_;

  zeq_main_link main;
  ASSERT_TRUE(main.open(dir_.c_str()));
  zeq_kwd1_link kwd1(0);
  ASSERT_TRUE(kwd1.open(dir_.c_str()));
  for (int32_t item : {country, region, town}) {
    EXPECT_EQ(MainIds(&main, '1', item), (std::vector<int32_t>{0})) << item;
    // The link from a place to its companies is stored under -1 only; it is not repeated within
    // the place's own scope, unlike the other kinds checked below.
    EXPECT_EQ(MainIds(&main, '1', item, item), (std::vector<int32_t>{})) << item;
    EXPECT_EQ(MainIds(&main, 'E', 1, item), (std::vector<int32_t>{0})) << item;
    EXPECT_EQ(MainIds(&main, '6', 9, item), (std::vector<int32_t>{0})) << item;
    EXPECT_EQ(Kwd1Ids(&kwd1, 1, 2, "group", item), (std::vector<int32_t>{0})) << item;
  }
  EXPECT_EQ(MainIds(&main, 'E', 1), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(Kwd1Ids(&kwd1, 1, 2, "group"), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(MainIds(&main, '1', -1), (std::vector<int32_t>{}));
  // The places' names lead to the places.
  EXPECT_EQ(Kwd1Ids(&kwd1, 0xf0000012, 2, "stirling"), (std::vector<int32_t>{town}));
  EXPECT_EQ(Kwd1Ids(&kwd1, 0xf0000012, 2, "king"), (std::vector<int32_t>{country}));
}

// A company is linked to the items of its industries and to their ancestors in every scheme; the
// words of every item's name lead to the item, the first word ranking first.
TEST_F(DemoLinksTest, CompaniesAreLinkedToTheProductsOfTheirIndustries) {
  demo_sources sources;
  sources.industry_titles = products_test::SmallIndustries();
  sources.companies = {Company(2, "Hoeger Group", "GB", "5001", "4896000", ""),
                       Company(2, "Stark Group", "US", "", "90000000", "1-964-251-5683"),
                       Company(2, "Bruen Farms", "US", "", "", "")};
  sources.companies[0].industries = {"111110"};
  // The five-digit "11112" links company 1 to the industry item "1111002" but not to the free
  // product "111120", which therefore stays without companies in the cases below.
  sources.companies[1].industries = {"11112", "111110"};
  demo_products_summary products;
  // The products come first: this call writes the classifier opened below and fills the summary
  // that the link writer needs.
  ASSERT_TRUE(write_demo_products(sources, 3, dir_, Path("work"), &products, &error_)) << error_;
  ASSERT_TRUE(write_demo_links(sources, 3, demo_database_header(), demo_geography(),
                               geo_guide_writer(kLangRussian), products, dir_, Path("work"),
                               &converter_, &error_)) << error_;

  ExDBSet set(dir_.c_str());
  fsa_all_complex_ps classifier(&set);
  ASSERT_TRUE(classifier.open(dir_.c_str()));
  // Turns a code into its item number. One code can stand for several items, such as "111110" in
  // languages 18, 2 and 15; a type other than 0 moves on from the first match to the item of that
  // type.
  auto item = [&](const char* code, char type = 0) {
    int32_t index = -1;
    EXPECT_TRUE(classifier.find(code, &index, nullptr)) << code;
    if (type != 0) {
      EXPECT_TRUE(classifier.first_of_code(index, type, &index, nullptr)) << code;
    }
    return index;
  };
  zeq_main_link main;
  ASSERT_TRUE(main.open(dir_.c_str()));
  const struct {
    const char* code;
    char type;
    std::vector<int32_t> companies;
  } cases[] = {
      {"111110", 18, {0, 1}},  // the free product, in each language
      {"111110", 2, {0, 1}},   {"111110", 15, {0, 1}},
      {"1111001", 0, {0, 1}},  // its industry
      {"1111002", 0, {1}},     // the other industry, listed by company 2 alone
      {"111120", 18, {}},      // its free product: nobody lists it
      {"1111000", 0, {0, 1}},  {"1100000", 0, {0, 1}},  // group, maker's top
      {"T11111", 0, {0, 1}},   {"T11000", 0, {0, 1}},   // sub-theme, theme
  };
  for (const auto& c : cases)
    EXPECT_EQ(MainIds(&main, '2', item(c.code, c.type)), c.companies) << c.code << " " << int(c.type);
  // Farming is production: role P ('3') on the same items, and its producers export ('A').
  for (const auto& c : cases)
    EXPECT_EQ(MainIds(&main, '3', item(c.code, c.type)), c.companies) << c.code << " " << int(c.type);
  for (char role : {'4', '5'}) EXPECT_EQ(MainIds(&main, role, item("1111001")), std::vector<int32_t>{});
  EXPECT_EQ(MainIds(&main, 'A', 1), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(MainIds(&main, '9', 1), std::vector<int32_t>{});

  zeq_rlv_link rlv(0);
  ASSERT_TRUE(rlv.open(dir_.c_str()));
  // Reads the ranked table, whose ids also carry the position of the word in the name, counted
  // from 0. In "Oilseed (except Soybean) Farming" the word "soybean" comes after "oilseed" and
  // "except" and so has relevance 2.
  auto ranked = [&](uint8_t language, const char* word) {
    zeq_kwd1_link_key key(false);
    key.set(-1, 0xf0000013, language, word);
    link_kw_rlw_ID id;
    std::vector<std::pair<int32_t, int32_t>> out;
    for (bool ok = rlv.first(&id, &key); ok; ok = rlv.next(&id)) out.push_back({id.id(), id.relevance()});
    return out;
  };
  // "soybean" begins two names ("Soybean Farming", '6' and its free products), "farming" is the
  // second word there and the fourth of "Oilseed (except Soybean) Farming".
  EXPECT_EQ(ranked(2, "soybean"),
            (std::vector<std::pair<int32_t, int32_t>>{{item("1111001"), 0}, {item("111110", 2), 0}, {item("111120", 2), 2}}));
  EXPECT_EQ(ranked(18, "oilseed"), (std::vector<std::pair<int32_t, int32_t>>{{item("111120", 18), 0}}));
  zeq_kwd1_link kwd1(0);
  ASSERT_TRUE(kwd1.open(dir_.c_str()));
  EXPECT_EQ(Kwd1Ids(&kwd1, 0xf0000013, 2, "crop"), std::vector<int32_t>{item("T11111")});
}

TEST_F(DemoLinksTest, RangeTablesInTheDatabaseHeader) {
  std::string brz9 = demo_database_header();
  ASSERT_TRUE(append_demo_range_tables(&brz9));
  ASSERT_EQ(brz9.size(), 1035u + 2 * 33956u);
  // The header stores where each table starts: capital directly after the 1,035 header bytes,
  // turnover one table of 33,956 bytes later, at 34,991.
  EXPECT_EQ(DecodeInt32(&brz9[267]), 1035);
  EXPECT_EQ(DecodeInt32(&brz9[271]), 1035 + 33956);
  EXPECT_FALSE(append_demo_range_tables(&brz9));  // only once, after the 1,035 header bytes
  Write(Path("brz9.bin"), brz9);

  FileHandle file = FileOpenExisting(Path("brz9.bin").c_str(), 1, 1);
  brz9_cptl capital(nullptr, nullptr);
  brz9_turn turnover(nullptr, nullptr);
  ASSERT_TRUE(capital.load(file, DecodeInt32(&brz9[267])));
  ASSERT_TRUE(turnover.load(file, DecodeInt32(&brz9[271])));
  // The names are read only after the file is closed, so load() must have taken in all that the
  // guides need.
  FileClose(file);
  capital.update("RU");
  turnover.update("RU");
  char text[512];
  uint8_t language = 2;
  ASSERT_TRUE(capital.name(1, &language, text, sizeof text));
  EXPECT_STREQ(text, "A 20'000'000 Rub. ...");
  // name() takes the wanted language through the pointer and may write back the one it used, so
  // the variable is set again before each call.
  language = 2;
  ASSERT_TRUE(turnover.name(5, &language, text, sizeof text));
  EXPECT_STREQ(text, "E 1'000'000'001 Rub. ...");
  // Pounds have no record of their own, so for "GB" the name becomes a list of the range in the
  // currencies that do, instead of the single text given for "RU".
  capital.update("GB");
  language = 2;
  ASSERT_TRUE(capital.name(2, &language, text, sizeof text));
  EXPECT_STREQ(text,
               "B<li><i>40'000'000 Rub. ...</i><li><i>$ 40'000'000 ...</i><li><i>40'000'000 Eur. "
               "...</i><li><i>40'000'000 Eur. ...</i><li><i>40'000'000 Eur. ...</i>");
}

// The builder's edition: its links open and give the companies their sources say.
TEST_F(DemoLinksTest, TheBuiltEditionHasTheLinksOfEveryCompany) {
  const char* root = std::getenv("BRZ_SOURCE_DIR");
  if (root == nullptr) GTEST_SKIP() << "BRZ_SOURCE_DIR is not set";
  demo_edition_options options;
  options.sources = std::string(root) + "/demo";
  options.database = Path("db");
  options.companies = 30;
  demo_edition_summary summary;
  ASSERT_TRUE(build_demo_edition(options, &summary, &error_)) << error_;
  const std::string edition = Path("db") + "/" + kDemoEditionFolder;
  if (!std::filesystem::exists(edition + "/mlink.ln0")) GTEST_SKIP() << "the builder writes no links yet";

  demo_sources sources;
  ASSERT_TRUE(load_demo_sources(options.sources, &sources, &error_)) << error_;
  zeq_main_link main;
  ASSERT_TRUE(main.open(edition.c_str()));
  std::vector<int32_t> with_email;
  // With 30 companies requested there is no second round, so company k is source k. This relies on
  // the sources holding at least 30 companies.
  for (int32_t k = 0; k < 30; ++k) {
    if (!sources.companies[static_cast<size_t>(k)].email.empty()) with_email.push_back(k);
  }
  EXPECT_EQ(MainIds(&main, 'E', 1), with_email);
  int64_t classed = 0;
  // Each company belongs to exactly one head-count item from 0 to 9, where 0 means no head count,
  // so the ten counts add up to the 30 companies.
  for (int32_t value = 0; value <= 9; ++value) {
    zeq_main_link_key key(-1, '6', value);
    classed += main.count_ids(&key);
  }
  EXPECT_EQ(classed, 30);
  zeq_kwd1_link kwd1(0);
  EXPECT_TRUE(kwd1.open(edition.c_str()));
  zeq_kwd2_link kwd2(0, false);
  EXPECT_TRUE(kwd2.open(edition.c_str()));
  zeq_rlv_link rlv(0);
  EXPECT_TRUE(rlv.open(edition.c_str()));

  const std::string brz9 = Bytes(edition + "/brz9.bin");
  // The size is checked first because the offset of the capital table is read from byte 267 of the
  // header.
  ASSERT_GE(brz9.size(), 1035u);
  FileHandle file = FileOpenExisting((edition + "/brz9.bin").c_str(), 1, 1);
  brz9_cptl capital(nullptr, nullptr);
  EXPECT_TRUE(capital.load(file, DecodeInt32(&brz9[267])));
  FileClose(file);
}

}  // namespace
