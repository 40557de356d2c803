// Tests of the demonstration database builder: the same bytes from the same sources, companies
// found by their sign through the map, reference codes and re-registrations of the built edition,
// and the faults it refuses. Most tests use a small source folder; one builds the real demo.
#include "model/demo_edition_builder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "engine/database_info.h"
#include "engine/editions.h"
#include "model/atom_environment.h"
#include "model/company_container.h"
#include "model/company_map.h"
#include "model/company_ref.h"
#include "model/geo_guide.h"
#include "model/paid_entries.h"
#include "model/tests/company_test_support.h"
#include "model/tests/demo_small_sources.h"
#include "model/zeq_company.h"
#include "platform/tests/crash_points.h"
#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "text/code_page_converter.h"

namespace {

namespace fs = std::filesystem;

using company_test::FolderTree;

// Builds databases with `build_demo_edition` in a folder of the test's own, then reads them back
// through the map, container, paid entry and registration readers. The tests go through `Build`,
// except where they need an option it does not offer, and look afterwards at `summary_`, `error_`
// and the files on disc. Whole databases are compared as folder trees, single companies through
// `EditionReader`. `SetUp` writes the small sources first, so a test may edit them, or point
// `sources_` elsewhere, before it builds.
class DemoBuilderTest : public company_test::FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    sources_ = Path("src");
    company_test::WriteSmallDemoSources(sources_);
  }

  // Builds the database `name` inside the test folder. A company count of 0 takes each source
  // company once (4 from the small sources), a larger count than the sources hold goes round them
  // again, and a negative one is refused.
  bool Build(const std::string& name, int64_t companies, int64_t container_bytes = kDemoContainerBytes) {
    demo_edition_options options;
    options.sources = sources_;
    options.database = Path(name);
    options.companies = companies;
    options.container_bytes = container_bytes;
    // The member outlives the call, so it is emptied here; otherwise a message printed after a
    // second build could be that of the first.
    error_.clear();
    return build_demo_edition(options, &summary_, &error_);
  }
  // The entries of the test folder but the log, sorted.
  std::vector<std::string> Beside() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename() != "run.log") names.push_back(e.path().filename().string());
    // A directory iterator gives its entries in no set order, so they are sorted before they are
    // compared with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Edition(const std::string& name) const {
    return Path(name) + "/" + kDemoEditionFolder;
  }
  // The source file's company line replaced (for the refusal tests).
  void Replace(const std::string& file, const std::string& from, const std::string& to) {
    // Changes the first occurrence only, so `from` has to be long enough to hit the intended
    // field; that is why many cases carry the tabs around it.
    std::string bytes = Bytes(sources_ + "/" + file);
    size_t at = bytes.find(from);
    // A text that is not found counts as a failure and leaves the file as it was, so a refusal
    // case cannot go by unnoticed on unchanged sources.
    ASSERT_NE(at, std::string::npos);
    Write(sources_ + "/" + file, bytes.replace(at, from.size(), to));
  }

  std::string sources_;
  demo_edition_summary summary_;
  std::string error_;
};

// A block store made in a folder.
struct WorkStore {
  // The store is created in the constructor, so it is ready when a member declared after it takes
  // its address.
  explicit WorkStore(const std::string& path) { block.Create(nullptr, 32768, path.c_str()); }
  ExDataBlock block;
};

// A record over its own store, read from a built edition.
class EditionReader {
 public:
  // The map and the container are opened on the edition folder itself, while the work store goes
  // into a separate folder, so reading adds no store file to the edition under test.
  EditionReader(const std::string& edition, const std::string& work)
      : store_(work + "/reader.$$$"), environment_(&store_.block, true), record_(new zeq_company(&environment_)) {
    // The result is kept rather than checked, because a constructor cannot use the ASSERT macros.
    // The assignment runs after the member's `false` initialiser, so it is the value that stays.
    map_open_ = map_.open(edition.c_str());
    stream_.set_folder(edition.c_str());
  }
  // `n` is the position in the map, counted from 0, not the company number: company 4 is read with
  // 3. The one record is filled anew by each call, so pointers to its items should be fetched
  // again after a read.
  bool Read(int64_t n) { return read_company_at(record_.get(), &stream_, &map_, n); }
  std::string Name(uint8_t language) {
    const char* t = record_->Name->find_text(language, nullptr);
    return t != nullptr ? t : "<none>";
  }

  // The order of the members matters: the environment holds the address of the store's block and
  // the record that of the environment. Members are made in this order and destroyed in reverse,
  // so neither is used before it exists or after it is gone.
  WorkStore store_;
  zeq_atoms_environment environment_;
  std::unique_ptr<zeq_company> record_;
  zeq_map map_;
  bool map_open_ = false;
  zeq_container stream_;
};

// Turns a UTF-8 literal of the test into the bytes a record stores for that language. The tests
// use 18 for the Russian, 2 for the English and 15 for the German texts. The result has to fit the
// 256-byte buffer, its closing zero included.
std::string Cp(const char* utf8, uint8_t language) {
  LangManager converter;
  char out[256];
  converter.from_utf8(out, sizeof out, utf8, language);
  return out;
}

TEST_F(DemoBuilderTest, TheSameSourcesGiveTheSameBytes) {
  ASSERT_TRUE(Build("a", 0)) << error_;
  ASSERT_TRUE(Build("b", 0)) << error_;
  const auto a = FolderTree(Path("a"));
  EXPECT_EQ(a, FolderTree(Path("b")));
  // The names are compared in the order the tree gives them, and the expected list is in byte
  // order ("fp_ex_de.bin" before "fp_ex_de_idx.bin", as '.' sorts before '_'). A new file of the
  // edition has to be entered at its sorted place.
  std::vector<std::string> names;
  for (const auto& [name, bytes] : a) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{
                       "e00000001/brz9.bin", "e00000001/cnt[0].bin", "e00000001/co_reg.bin",
                       "e00000001/dravent.bin", "e00000001/fp_ex_de.bin", "e00000001/fp_ex_de_idx.bin",
                       "e00000001/fp_ex_de_lnk.bin", "e00000001/fp_ex_de_rlv.bin", "e00000001/fp_ex_en.bin",
                       "e00000001/fp_ex_en_idx.bin", "e00000001/fp_ex_en_lnk.bin", "e00000001/fp_ex_en_rlv.bin",
                       "e00000001/fp_ex_ru.bin", "e00000001/fp_ex_ru_idx.bin", "e00000001/fp_ex_ru_lnk.bin",
                       "e00000001/fp_ex_ru_rlv.bin",
                       "e00000001/frpr.bin", "e00000001/geo.bin", "e00000001/integra.bin", "e00000001/itg0.ln0",
                       "e00000001/kwd1.ln0", "e00000001/kwd1.ln1", "e00000001/kwd2.ln0",
                       "e00000001/kwd2.ln1", "e00000001/map.bin", "e00000001/mlink.ln0",
                       "e00000001/mlink.ln1", "e00000001/ord_abc.bin", "e00000001/ord_def.bin",
                       "e00000001/ord_geo.bin", "e00000001/pe/card1.gif", "e00000001/pe/card2.gif",
                       "e00000001/pe/logo1.gif", "e00000001/pe/logo2.gif",
                       "e00000001/pe/pe_2006.bin", "e00000001/pe/tm1.gif", "e00000001/pe/tm2.gif",
                       "e00000001/pe/tm3.gif", "e00000001/pe/tm4.gif", "e00000001/rlv.ln0", "e00000001/rlv.ln1",
                       "e00000001/themes.bin", "efolders.ini"}));
  EXPECT_EQ(summary_.companies, 4);
  EXPECT_EQ(summary_.containers, 1);
  EXPECT_EQ(summary_.reregistrations, 1);  // DEMO 9 and DEMO 400 are not in this edition
  // The map holds 32 bytes for a company, so 4 companies make 128 bytes.
  EXPECT_EQ(a.at("e00000001/map.bin").size(), 4u * 32);
  // Nothing but the two databases is left beside them.
  EXPECT_EQ(Beside(), (std::vector<std::string>{"a", "b", "src"}));
}

TEST_F(DemoBuilderTest, TheHeaderAndTheEditionsFile) {
  ASSERT_TRUE(Build("db", 0)) << error_;
  const std::string h = Bytes(Edition("db") + "/brz9.bin");
  ASSERT_EQ(h.size(), 68947u);  // the header, then the capital and the turnover table
  // The length is passed because the zero byte is part of what is compared: 18 characters and the
  // zero make 19. Without it the string would end before the zero.
  EXPECT_EQ(h.substr(0, 19), std::string("876-13/x43 04-2005\0", 19));
  // The name has 33 characters, so with its closing zero it fills the 34 bytes from offset 33 on.
  EXPECT_EQ(h.substr(33, 34), std::string(kDemoDatabaseName) + '\0');
  EXPECT_EQ(h.substr(161, 3), std::string("x1\0", 3));
  EXPECT_EQ(h.substr(177, 6), std::string("\x01\x00\x03\x00\x01L", 6));
  // The literal is split before "DEMO" because a hex escape takes in all hex digits that follow:
  // in "\x00DEMO" the D and the E would become part of the number. Four bytes, four letters and
  // the zero make 9.
  EXPECT_EQ(h.substr(215, 9), std::string("\x01\x00\x00\x00" "DEMO\0", 9));
  // Bytes 224 to 266 are zero, and the first other byte is the start of the number decoded next.
  // 1035 is 0x40B and is stored low byte first, so that byte is 0x0B and not zero.
  EXPECT_EQ(h.find_first_not_of('\0', 224), 267u);
  EXPECT_EQ(DecodeInt32(reinterpret_cast<const uint8_t*>(h.data()) + 267), 1035);
  EXPECT_EQ(DecodeInt32(reinterpret_cast<const uint8_t*>(h.data()) + 271), 34991);
  const std::string ini = Bytes(Path("db/efolders.ini"));
  for (const char* line : {"[EDITION]", "autoincrement=1", "cur_edition=1",
                           "CurEdtFolderShort=e00000001", "PE_OPEN_count=0"})
    EXPECT_NE(ini.find(line), std::string::npos) << line;
  EXPECT_EQ(ini.find(dir_), std::string::npos);  // nothing ties the database to where it was made
}

TEST_F(DemoBuilderTest, TheEditionsManagerLeadsToTheEdition) {
  ASSERT_TRUE(Build("db", 0)) << error_;
  // The manager gets nothing but the database folder, so the edition number and its short folder
  // name have to come from the files in there.
  brz_editions_mgr editions(nullptr, nullptr, nullptr, nullptr, Path("db").c_str(), nullptr);
  EXPECT_EQ(editions.cur_edition(), 1);
  EXPECT_STREQ(editions.cur_edition_short(), "e00000001");
  uint8_t record[kDatabaseInfoSize];
  ASSERT_TRUE(ReadDatabaseInfoFile((Edition("db") + "/brz9.bin").c_str(), record));
  char code[kEditionCodeSize];
  DatabaseInfoEditionCode(record, code);
  EXPECT_STREQ(code, "DEMO");
  database_info_fields fields;
  DecodeDatabaseInfo(record, &fields);
  EXPECT_STREQ(fields.name, kDemoDatabaseName);
  EXPECT_EQ(fields.number, 1);
  EXPECT_EQ(record[kInfoLetterOffset], 'L');

  // The full folder is made when the edition is chosen, so the database can move.
  zeq_map map;
  zeq_container stream;
  // Before an edition folder is chosen both calls have to fail; after `set_current_folder` the
  // same calls on the same objects succeed, so a failed open does not spoil them.
  EXPECT_FALSE(map.open(&editions, false));
  EXPECT_FALSE(stream.set_folder(&editions, false));
  editions.set_current_folder("e00000001", nullptr);
  ASSERT_TRUE(map.open(&editions, false));
  ASSERT_TRUE(stream.set_folder(&editions, false));
  EXPECT_EQ(std::string(stream.folder()), Edition("db"));
  // Company 4 stands at position 3, as positions count from 0 and numbers from 1.
  EXPECT_EQ(map.find(kDemoSourceLabel, 4), 3);
  map.close();
  // Without a next edition the next one is e00000001 too.
  ASSERT_TRUE(map.open(&editions, true));
  EXPECT_EQ(map.fsa_LastIndex(), 3);
  // The cast picks the overload that takes an editions manager. A null manager is answered with
  // false.
  EXPECT_FALSE(map.open(static_cast<brz_editions_mgr*>(nullptr), false));
  EXPECT_FALSE(stream.set_folder(static_cast<brz_editions_mgr*>(nullptr), false));
}

// The paid entries registered for the whole database and for the last company's region, with
// pictures that are there.
TEST_F(DemoBuilderTest, ThePaidEntriesOfTheWholeDatabaseAndOfARegion) {
  ASSERT_TRUE(Build("db", 0)) << error_;
  brz_editions_mgr editions(nullptr, nullptr, nullptr, nullptr, Path("db").c_str(), nullptr);
  editions.set_current_folder(kDemoEditionFolder, nullptr);
  // This context has no geography guide to offer, so the entries looked up for a region further
  // down are found without one.
  struct NoGeography : pe_database_context {
    brz_guide_abs* pe_geography() override { return nullptr; }
  } context;
  // The reader is given the addresses of the context and the manager. Both are declared before it
  // and so outlive it.
  brz9_PE_db pe(&context, &editions);
  ASSERT_TRUE(pe.open());
  // All fields start as zero, and only the label and the number are filled in. The same sign is
  // used for the later lookups with just its number changed.
  _cmp_FullSign_stru sign = {};
  std::strcpy(sign.SrcBase, kDemoSourceLabel);
  sign.ID = 1;
  int32_t entry = -1;
  // A region of -1 asks for the entries of the whole database; other regions are given as
  // positions in the geography guide.
  ASSERT_TRUE(pe.find_logo(-1, &sign, &entry));
  EXPECT_EQ(entry, 0);
  std::string picture;
  ASSERT_TRUE(pe.picture_path(entry, &picture));
  EXPECT_EQ(Bytes(picture).substr(0, 6), "GIF89a");
  sign.ID = 2;
  EXPECT_FALSE(pe.find_logo(-1, &sign, &entry));
  pe_rotation rotation;
  pe.collect_page_entries(-1, &rotation, "HOME", false);
  // `last_card` is a last index, not a count: 0 means one card.
  ASSERT_EQ(rotation.last_card(), 0);
  EXPECT_EQ(rotation.next_card(), 1);
  ASSERT_TRUE(pe.picture_path(1, &picture));
  EXPECT_EQ(Bytes(picture).substr(0, 6), "GIF89a");

  // The last company (4, in Baden-Württemberg) has its logo and the home page its card there.
  brz9_geo geo(nullptr, nullptr);
  ASSERT_TRUE(geo.open_folder(Edition("db").c_str()));
  // The entries are looked up by the region's position in the guide, not by its code, so the code
  // is translated first and a failed search (below 0) ends the test.
  const int32_t region = geo.find("DE008");
  ASSERT_GE(region, 0);
  sign.ID = 4;
  // Company 4 has a logo for its region only, so the search over the whole database must not find
  // it, while the one with the region gives entry 2.
  EXPECT_FALSE(pe.find_logo(-1, &sign, &entry));
  ASSERT_TRUE(pe.find_logo(region, &sign, &entry));
  EXPECT_EQ(entry, 2);
  ASSERT_TRUE(pe.picture_path(entry, &picture));
  EXPECT_EQ(Bytes(picture).substr(0, 6), "GIF89a");
  // The region's card and, a level up, the whole database's.
  pe_rotation in_region;
  pe.collect_page_entries(region, &in_region, "HOME", false);
  ASSERT_EQ(in_region.last_card(), 1);
  ASSERT_EQ(in_region.choose_cards(), 1);
  // Compared as a set, because the test ties itself only to which two cards are there (1 of the
  // whole database, 3 of the region), not to their order.
  EXPECT_EQ(std::set<int32_t>({in_region.card_at(0), in_region.card_at(1)}), std::set<int32_t>({1, 3}));

  // Company 1 has four trade marks for the whole database, each with its picture; company 2 none.
  sign.ID = 1;
  std::vector<int32_t> marks;
  // `first_trademark` starts a walk whose position `pe` keeps, and `next_trademark` goes on from
  // there; the picture lookups in between must not disturb it. The marks are registered for the
  // whole database, yet they are found when asked for with a region.
  for (bool more = pe.first_trademark(region, &sign, &entry); more; more = pe.next_trademark(&entry)) {
    marks.push_back(entry);
    ASSERT_TRUE(pe.picture_path(entry, &picture));
    EXPECT_EQ(Bytes(picture).substr(0, 6), "GIF89a");
  }
  EXPECT_EQ(marks, (std::vector<int32_t>{4, 5, 6, 7}));
  sign.ID = 2;
  EXPECT_FALSE(pe.first_trademark(-1, &sign, &entry));
}

TEST_F(DemoBuilderTest, CompaniesAreFoundBySignAndCarryTheirTexts) {
  // 14 companies over 4 sources: three rounds, the containers limited to about two companies.
  ASSERT_TRUE(Build("db", 14, 1000)) << error_;
  // Only a lower bound is checked, since the exact number of containers depends on the sizes of
  // the stored records. With all 14 companies in one container the limit would not have worked.
  EXPECT_GT(summary_.containers, 4);
  EditionReader reader(Edition("db"), dir_);
  ASSERT_TRUE(reader.map_open_);
  EXPECT_EQ(reader.map_.fsa_LastIndex(), 13);
  // Source order: ru 1, ru 2, en 1, de 1, then again with " 2", " 3" after the names.
  const char* names[] = {"Альфа (Моск.)", "Бета", "Johnston - Mosciski", "Herbrand-Gerschler"};
  const uint8_t languages[] = {18, 18, 2, 15};
  // The last round is cut short: numbers 1 to 12 are three full rounds of the four sources, 13 and
  // 14 are the first two again.
  for (int32_t id = 1; id <= 14; ++id) {
    const int64_t n = reader.map_.find(kDemoSourceLabel, id);
    ASSERT_EQ(n, id - 1);
    ASSERT_TRUE(reader.Read(n)) << id;
    EXPECT_STREQ(reader.record_->Sign->SrcBase, "DEMO");
    EXPECT_EQ(reader.record_->Sign->ID, id);
    // For number 10, `s` is 9 % 4 = 1 and `round` is 9 / 4 = 2, so the expected name is the second
    // one with " 3" after it.
    const int s = (id - 1) % 4;
    const int round = (id - 1) / 4;
    std::string name = Cp(names[s], languages[s]);
    if (round > 0) name += " " + std::to_string(round + 1);
    EXPECT_EQ(reader.Name(languages[s]), name) << id;

    char code[kCompanyRefLength + 1];
    // The code is made from the label and number just read and has to decode to the same pair,
    // which ties the stored sign to its outside form.
    ASSERT_TRUE(encode_company_ref(code, reader.record_->Sign->SrcBase, reader.record_->Sign->ID));
    all_db_labels labels;
    char label[kSourceLabelSize];
    int32_t number = 0;
    ASSERT_TRUE(labels.decode_company_ref(label, &number, code));
    EXPECT_STREQ(label, "DEMO");
    EXPECT_EQ(number, id);
    // The digit is swapped for one that is sure to differ, and the rest of the code has just been
    // decoded, so the refusal can only come from this digit.
    code[1] = code[1] == '0' ? '1' : '0';  // a wrong check digit
    EXPECT_FALSE(labels.decode_company_ref(label, &number, code));
  }
  // Number 15 is one past the last company. The next line asks for a number that exists, but under
  // a label that no company of the map carries.
  EXPECT_EQ(reader.map_.find(kDemoSourceLabel, 15), -1);
  EXPECT_EQ(reader.map_.find("REGRU", 1), -1);
}

TEST_F(DemoBuilderTest, ARecordHoldsEveryFieldOfItsSource) {
  ASSERT_TRUE(Build("db", 0)) << error_;
  EditionReader reader(Edition("db"), dir_);
  ASSERT_TRUE(reader.Read(0));
  // The record object stays the same over several reads, so this pointer is still good after the
  // second `Read` near the end; only its contents change.
  zeq_company* c = reader.record_.get();
  EXPECT_STREQ(c->Sign->Country, "RU");
  EXPECT_STREQ(c->NatLang->get_value(nullptr), "ru");
  EXPECT_STREQ(c->State->get_value(nullptr), "OK");
  EXPECT_EQ(std::string(c->LegForm->ShName->find_text(18, nullptr)), Cp("ЗАО", 18));
  EXPECT_STREQ(c->Place->Top->find_text(2, nullptr), "Russian Federation");
  EXPECT_STREQ(c->Place->Local->find_text(2, nullptr), "Or\xEBl");  // Windows-1252
  EXPECT_STREQ(c->Place->PostCode->get_value(nullptr), "511893");
  EXPECT_STREQ(c->Place->RegionID->get_value(nullptr), "RU048");
  EXPECT_STREQ(c->Place->LocalID->get_value(nullptr), "RU0480001");
  EXPECT_EQ(std::string(c->Place->LocAdr->find_text(18, nullptr)), Cp("Тверская ул., 1", 18));
  EXPECT_STREQ(c->Email->get_value(nullptr), "info@alfa.ru");
  EXPECT_STREQ(c->WWW->get_value(nullptr), "www.alfa.ru");
  EXPECT_STREQ(c->Found->get_value(nullptr), "1979");
  EXPECT_STREQ(c->Empl->Value->get_value(nullptr), "76");
  EXPECT_STREQ(c->Capital->Value->get_value(nullptr), "28784000");
  EXPECT_STREQ(c->Capital->Valut->get_value(nullptr), "RUB");
  EXPECT_STREQ(c->Turn->Value->get_value(nullptr), "5244000");
  EXPECT_STREQ(c->Descr->find_text(2, nullptr), "Adaptive neutral complexity");

  // The general contact comes first and the chief second. `item` is cast to the type stored in
  // each list, and both pointers are checked before use.
  auto* general = static_cast<zeq_ONE_CONTACT*>(c->Contacts->item(0));
  auto* chief = static_cast<zeq_ONE_CONTACT*>(c->Contacts->item(1));
  ASSERT_NE(general, nullptr);
  ASSERT_NE(chief, nullptr);
  EXPECT_STREQ(general->Titul.Type->get_value(nullptr), "ForContacts");
  std::string row;
  general->CallsRow.row_text(&row, 0);
  EXPECT_EQ(row, "t (495) 111-22-33; f (495) 444-55-66; Em info@alfa.ru");
  EXPECT_STREQ(chief->Titul.Type->get_value(nullptr), "ContPerson");
  EXPECT_EQ(std::string(chief->Name.find_text(18, nullptr)), Cp("Орлова Таисия", 18));
  EXPECT_EQ(std::string(chief->Titul.Name->find_text(18, nullptr)), Cp("Руководитель", 18));

  // A last index of 1 means two product lines, at 0 and 1.
  ASSERT_EQ(c->Prod->last_index(), 1);
  auto* line = static_cast<zeq_company_Prod_next*>(c->Prod->item(1));
  EXPECT_STREQ(line->ProdID->get_value(nullptr), "441110");
  EXPECT_STREQ(line->Name->find_text(2, nullptr), "New Car Dealers");
  // Each line carries the maker's code of its industry (a national industry: its industry's),
  // the version, the kind of activity and the trade marks of its sector.
  struct ProdCase {
    int32_t index;
    const char* drav_code;
    const char* activity;
    const char* import_mark;
    const char* export_mark;
  };
  // A null mark means that the field must be unset, so its value is only read where a mark is
  // expected.
  for (const ProdCase& pc : {ProdCase{0, "3345001", "P", nullptr, "E"},
                             ProdCase{1, "4411001", "D", "I", nullptr}}) {
    line = static_cast<zeq_company_Prod_next*>(c->Prod->item(pc.index));
    EXPECT_STREQ(line->DravCode->get_value(nullptr), pc.drav_code);
    EXPECT_STREQ(line->Version->get_value(nullptr), "WF4");
    EXPECT_STREQ(line->ActivDefCode->get_value(nullptr), pc.activity);
    EXPECT_EQ(line->Import->is_set(), pc.import_mark != nullptr);
    if (pc.import_mark != nullptr) {
      EXPECT_STREQ(line->Import->get_value(nullptr), pc.import_mark);
    }
    EXPECT_EQ(line->Export->is_set(), pc.export_mark != nullptr);
    if (pc.export_mark != nullptr) {
      EXPECT_STREQ(line->Export->get_value(nullptr), pc.export_mark);
    }
  }

  // The English company keeps the extension of its phone number as the note of that number.
  ASSERT_TRUE(reader.Read(2));
  // Fetched again because `Read` has filled the record with another company; the pointer from
  // before belonged to the contacts of the first one.
  general = static_cast<zeq_ONE_CONTACT*>(c->Contacts->item(0));
  general->CallsRow.row_text(&row, 2);
  EXPECT_EQ(row, "t (958) 454-4759 x50384; f 309-986-7125; Em info@j.name");
}

TEST_F(DemoBuilderTest, ReRegisteredSignsLeadToCompaniesOfTheEdition) {
  // Twelve companies are enough for DEMO 9 to exist, so two signs are counted here where the
  // edition of four companies gives one.
  ASSERT_TRUE(Build("db", 12)) << error_;
  EXPECT_EQ(summary_.reregistrations, 2);  // DEMO 2 and DEMO 9; DEMO 400 is not in the edition
  co_Registrator_zeq reg;
  ASSERT_TRUE(reg.open(Edition("db").c_str()));
  _cmp_FullSign_stru sign = {};
  ASSERT_TRUE(reg.map_sign(&sign, "REGRU", 710045));
  EXPECT_STREQ(sign.InitialBase, "DEMO");
  EXPECT_EQ(sign.InitialID, 2);
  EditionReader reader(Edition("db"), dir_);
  // The initial base and number form a sign of this edition, so they can be used as the key for
  // the map, and the position found leads to the record.
  const int64_t n = reader.map_.find(sign.InitialBase, sign.InitialID);
  ASSERT_TRUE(reader.Read(n));
  EXPECT_EQ(reader.Name(18), Cp("Бета", 18));
  // `map_sign` answers true here although the number it gives is -1, so its result alone does not
  // say that there is a company to go to; the number has to be looked at too.
  ASSERT_TRUE(reg.map_sign(&sign, "REGDE", 88));
  EXPECT_EQ(sign.InitialID, -1);
}

TEST_F(DemoBuilderTest, TheTextFormAndAMissingContainer) {
  // The options are filled by hand because `Build` has no parameter for the text form. The company
  // count and the container size keep their defaults.
  demo_edition_options options;
  options.sources = sources_;
  options.database = Path("db");
  options.text_form = true;
  ASSERT_TRUE(build_demo_edition(options, &summary_, &error_)) << error_;
  // Ten bytes: a line end, the six characters "(Cmp: " with the blank, and another line end.
  EXPECT_EQ(Bytes(Edition("db") + "/cnt[0].bin").substr(0, 10), "\r\n(Cmp: \r\n");
  EditionReader reader(Edition("db"), dir_);
  ASSERT_TRUE(reader.Read(3));
  EXPECT_EQ(reader.Name(15), Cp("Herbrand-Gerschler", 15));

  // Without its container a company reads as an empty record.
  reader.stream_.close_all();
  fs::remove(Edition("db") + "/cnt[0].bin");
  // The record still holds company 4 from the read above, so the checks that follow also show that
  // a failed read empties it instead of leaving the old texts.
  EXPECT_FALSE(reader.Read(3));
  EXPECT_EQ(reader.Name(15), "<none>");
  EXPECT_FALSE(reader.record_->Sign->is_set());
  EXPECT_FALSE(reader.record_->Place->is_set());
  EXPECT_EQ(reader.record_->Contacts->last_index(), -1);
  EXPECT_EQ(reader.record_->Prod->last_index(), -1);
  EXPECT_FALSE(reader.Read(4));  // not in the map
}

TEST_F(DemoBuilderTest, FaultsAreNamedAndLeaveNothingBehind) {
  ASSERT_TRUE(Build("db", 1)) << error_;
  // Taken before the refused build, to show that an existing database is not touched by it.
  const auto before = FolderTree(Path("db"));
  EXPECT_FALSE(Build("db", 1));  // the target exists
  EXPECT_NE(error_.find("exists already"), std::string::npos) << error_;
  EXPECT_EQ(FolderTree(Path("db")), before);
  EXPECT_FALSE(Build("x", -1));

  struct Case {
    const char* file;
    const char* from;
    const char* to;
    const char* message;
  };
  const Case cases[] = {
      {"companies-ru.tsv", "Бета", "Бета’", "companies-ru.tsv:3: name: a character outside the code page"},
      {"companies-en.tsv", "15212", "15212-1234", "companies-en.tsv:2: postcode: longer than 9 characters"},
      {"companies-de.tsv", "\t2\t1964", "\t2\t19x4", "companies-de.tsv:2: not a decimal number: 19x4"},
      {"companies-de.tsv", "\t334516\t", "\t999999\t", "companies-de.tsv:2: an industry without a title: 999999"},
      {"companies-en.tsv", "\tGB\t", "\tFR\t", "companies-en.tsv:2: a country without a name: FR"},
      {"companies-en.tsv", "\tManaged encryption", "", "companies-en.tsv:2: 18 fields where the header has 19"},
      {"co_reg.tsv", "REGGB", "REGXX", "co_reg.tsv:3: a label that is not in the label table"},
      {"co_reg.tsv", "\t5\t", "\t5x\t", "co_reg.tsv:3: a company number that is not a 32-bit decimal number"},
      {"towns.tsv", "\tGB\tSCT", "\tGB\tXYZ", "towns.tsv:3: a town of a region that regions.tsv does not list"},
  };
  for (const Case& c : cases) {
    const std::string saved = Bytes(sources_ + "/" + c.file);
    Replace(c.file, c.from, c.to);
    EXPECT_FALSE(Build("x", 0)) << c.message;
    EXPECT_NE(error_.find(c.message), std::string::npos) << error_;
    // Each case has to start from whole sources, or the build would stop at the fault of the case
    // before it and give the wrong message.
    Write(sources_ + "/" + c.file, saved);
  }
  // This file is not put back, so the check has to stay behind the other cases.
  fs::remove(sources_ + "/countries.tsv");
  EXPECT_FALSE(Build("x", 0));
  EXPECT_NE(error_.find("countries.tsv: cannot be read"), std::string::npos) << error_;
  // Neither "x" nor a temporary folder may be left by the refused builds; the database made at the
  // start is still there.
  EXPECT_EQ(Beside(), (std::vector<std::string>{"db", "src"}));
}

// A folder typed with a "/" after its name is built as the name without it, and a killed
// builder's folder beside it is cleared as for the plain name; the root folder is refused and
// nothing is made.
TEST_F(DemoBuilderTest, APathEndingInASlashBuildsTheFolderOfThatName) {
  ASSERT_TRUE(Build("a", 2)) << error_;
  const auto a = FolderTree(Path("a"));
  fs::create_directory(Path("b.2147483646-0.new"));  // no process has this id
  for (const std::string name : {"b", "c"}) {
    // One slash and two are tried, so it is not enough to take off a single character.
    const std::string typed = name == "b" ? "b/" : "c//";
    ASSERT_TRUE(Build(typed, 2)) << typed << ": " << error_;
    EXPECT_EQ(FolderTree(Path(name)), a) << typed;
  }
  // With the slash the path still names the database built above, so it has to be refused as
  // existing. The message repeats the path as it was typed.
  EXPECT_FALSE(Build("a/", 2));
  EXPECT_NE(error_.find("a/: the database folder exists already"), std::string::npos) << error_;
  EXPECT_EQ(FolderTree(Path("a")), a);

  for (const char* root : {"/", "//"}) {
    // `Build` would put the test folder in front of the name, so the options are filled directly
    // to reach the real root.
    demo_edition_options options;
    options.sources = sources_;
    options.database = root;
    EXPECT_FALSE(build_demo_edition(options, &summary_, &error_)) << root;
    EXPECT_EQ(error_, std::string(root) + ": the root folder cannot be a database folder");
  }
  // The leftover folder beside "b" is absent from this list, which shows that the build of "b/"
  // took it away.
  EXPECT_EQ(Beside(), (std::vector<std::string>{"a", "b", "c", "src"}));
}

// A build killed at any write point leaves no database or the whole one (the disc is looked at
// at every point of one build); one failing at a point with a full disc or an I/O error says so
// and leaves none.
TEST_F(DemoBuilderTest, KilledOrFailingBuildsLeaveNoHalfDatabase) {
  ASSERT_TRUE(Build("whole", 3)) << error_;
  const auto whole = FolderTree(Path("whole"));
  auto build = [&] { return Build("db", 3); };
  // Accepts two states only: no database, or one equal to the reference byte for byte. The result
  // is also returned, for the observer that calls it and for the loop below.
  auto check = [&](int64_t n) {
    const bool ok = !fs::exists(Path("db")) || FolderTree(Path("db")) == whole;
    EXPECT_TRUE(ok) << "point " << n;
    return ok;
  };
  const int64_t points = crash_points::ObserveEachPoint(build, check);
  EXPECT_GT(points, 10);
  for (int error : {ENOSPC, EIO}) {
    // Takes at most six points spread over the build. With 100 points the step is 100 / 6 + 1 =
    // 17, giving 0, 17, 34, 51, 68 and 85; the added 1 keeps the step above zero when there are
    // fewer than six.
    for (int64_t n = 0; n < points; n += points / 6 + 1) {
      // A database left by the observed build or by an earlier round would make the next build
      // fail because its target exists, and not through the injected error.
      fs::remove_all(Path("db"));
      const crash_points::FailRun run = crash_points::FailingAtPoint(n, error, build);
      // The answer and the disc must agree: a build reported as done has its database, a failed
      // one has none. The check after it makes sure that a database that is there is whole.
      EXPECT_EQ(run.result, fs::exists(Path("db"))) << "point " << n << ": " << error_;
      EXPECT_TRUE(check(n));
    }
  }
}

// The real demonstration sources: every company once, twice, with the same bytes.
TEST_F(DemoBuilderTest, TheDemoSourcesBuildTheSameEditionTwice) {
  const char* root = std::getenv("BRZ_SOURCE_DIR");
  // Ends the test before a string is made from a null pointer when the variable is not set.
  ASSERT_NE(root, nullptr);
  // From here on the builder reads the real sources; the small ones from `SetUp` stay unused.
  sources_ = std::string(root) + "/demo";
  ASSERT_TRUE(Build("a", 0)) << error_;
  EXPECT_EQ(summary_.companies, 5000);
  EXPECT_EQ(summary_.reregistrations, 6);
  ASSERT_TRUE(Build("b", 0)) << error_;
  EXPECT_EQ(FolderTree(Path("a")), FolderTree(Path("b")));

  EditionReader reader(Edition("a"), dir_);
  // The first and last companies, one from the middle and some between, each expected one position
  // below its number.
  for (int32_t id : {1, 7, 10, 2500, 4990, 5000}) {
    const int64_t n = reader.map_.find(kDemoSourceLabel, id);
    ASSERT_EQ(n, id - 1);
    ASSERT_TRUE(reader.Read(n));
    EXPECT_EQ(reader.record_->Sign->ID, id);
  }
  // Company 7 is the first English one, company 10 the first German one.
  ASSERT_TRUE(reader.Read(6));
  EXPECT_EQ(reader.Name(2), "Johnston - Mosciski");
  ASSERT_TRUE(reader.Read(9));
  EXPECT_EQ(reader.Name(15), "Teufel-Frahmeke");
}

// The files of a 6,000-company edition of the demo sources (more companies than the sources hold,
// so the generated names take part), each with its size and FNV-1a digest. The stored formats fix
// every byte, so however the builder goes about its work it must give these bytes.
TEST_F(DemoBuilderTest, TheDemoEditionKeepsEveryByte) {
  const char* root = std::getenv("BRZ_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  sources_ = std::string(root) + "/demo";
  // The count is 1,000 above the 5,000 companies of the sources, so the first 1,000 are taken a
  // second time.
  ASSERT_TRUE(Build("a", 6000)) << error_;
  struct stored_file {
    const char* path;
    uint64_t size;
    uint64_t digest;
  };
  // A wanted change to a stored format, the sources or the generated names means new values here.
  // Some sizes can be checked by hand: map.bin is 6,000 times 32 bytes, and each ord file is 6,000
  // times 4. The three fp_ex link files have the same size and digest, so they do not depend on
  // the language.
  const stored_file expected[] = {
      {"efolders.ini", 91, 0x454bc268b113b1d5ULL},
      {"e00000001/brz9.bin", 68947, 0xa8e0e27bc0393c2eULL},
      {"e00000001/cnt[0].bin", 6041930, 0x6dd062bc24497d76ULL},
      {"e00000001/co_reg.bin", 192, 0xd99e28ee7640c187ULL},
      {"e00000001/dravent.bin", 61349, 0x3bffef4e283480a1ULL},
      {"e00000001/fp_ex_de.bin", 49389, 0x91fbf2e2f617af1cULL},
      {"e00000001/fp_ex_de_idx.bin", 85461, 0xf0c5c6870b663f3aULL},
      {"e00000001/fp_ex_de_lnk.bin", 38328, 0x82958423cc723564ULL},
      {"e00000001/fp_ex_de_rlv.bin", 292251, 0x0e5a9b64f6e8d827ULL},
      {"e00000001/fp_ex_en.bin", 49389, 0x7d4948b7c852119bULL},
      {"e00000001/fp_ex_en_idx.bin", 85461, 0x566c98d1acbea765ULL},
      {"e00000001/fp_ex_en_lnk.bin", 38328, 0x82958423cc723564ULL},
      {"e00000001/fp_ex_en_rlv.bin", 292251, 0x05e19ed576b817beULL},
      {"e00000001/fp_ex_ru.bin", 49389, 0x453307b94160d16bULL},
      {"e00000001/fp_ex_ru_idx.bin", 85461, 0x33038ba2c1fac7d5ULL},
      {"e00000001/fp_ex_ru_lnk.bin", 38328, 0x82958423cc723564ULL},
      {"e00000001/fp_ex_ru_rlv.bin", 292251, 0xd5e4d5fdb0b711aeULL},
      {"e00000001/frpr.bin", 147600, 0x4a0624f0aa5b14e2ULL},
      {"e00000001/geo.bin", 512674, 0x35d5d096c25b484dULL},
      {"e00000001/integra.bin", 203886, 0xf19f01e38b9fd016ULL},
      {"e00000001/itg0.ln0", 16790, 0x69c1b5753de18dd7ULL},
      {"e00000001/kwd1.ln0", 12611592, 0x344a8c3c4730e0cdULL},
      {"e00000001/kwd1.ln1", 2013800, 0x618ec8a97eac3314ULL},
      {"e00000001/kwd2.ln0", 10085694, 0x476769a7a68197bbULL},
      {"e00000001/kwd2.ln1", 3238880, 0xc17c1e79acc44791ULL},
      {"e00000001/map.bin", 192000, 0xa6764ac471dacd2bULL},
      {"e00000001/mlink.ln0", 8764600, 0x89c3b62a94b00e07ULL},
      {"e00000001/mlink.ln1", 4509152, 0x4c16fd4f9c6e81e1ULL},
      {"e00000001/ord_abc.bin", 24000, 0xdb5ed88646365511ULL},
      {"e00000001/ord_def.bin", 24000, 0x37b0df19b8d5bf05ULL},
      {"e00000001/ord_geo.bin", 24000, 0xc7ccabb9c88eb729ULL},
      {"e00000001/rlv.ln0", 241965, 0xceac7e903f7bec2bULL},
      {"e00000001/rlv.ln1", 156296, 0xbe929ee4b8c19ca2ULL},
      {"e00000001/themes.bin", 10619, 0x0b4ce3cba97e4f03ULL},
      {"e00000001/pe/card1.gif", 18663, 0xa9908a21cd2c9560ULL},
      {"e00000001/pe/card2.gif", 18663, 0xe3aec3751d8b5dddULL},
      {"e00000001/pe/logo1.gif", 8929, 0xed4e698af5135ce8ULL},
      {"e00000001/pe/logo2.gif", 8929, 0x9c409faf778eeb1cULL},
      {"e00000001/pe/pe_2006.bin", 9196, 0x13ef14ea96b09695ULL},
      {"e00000001/pe/tm1.gif", 7712, 0xf34b9bd692adb7faULL},
      {"e00000001/pe/tm2.gif", 7712, 0x2edcaec666a8426dULL},
      {"e00000001/pe/tm3.gif", 7712, 0x078d1be28ca09587ULL},
      {"e00000001/pe/tm4.gif", 7712, 0x3cf6e5ab9ae1e17eULL},
  };
  auto digest = [](const std::string& bytes) {
    uint64_t h = 0xcbf29ce484222325ULL;
    // The byte is mixed in before the multiplication, which is the FNV-1a order, and the product
    // wraps at 64 bits as the method expects. `unsigned char` matters: a signed one would be
    // extended with ones for bytes from 0x80 up and give another digest.
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ULL;
    return h;
  };
  std::set<std::string> made;
  for (const auto& e : fs::recursive_directory_iterator(Path("a")))
    if (e.is_regular_file()) made.insert(fs::relative(e.path(), Path("a")).string());
  std::set<std::string> listed;
  for (const stored_file& f : expected) {
    listed.insert(f.path);
    const std::string bytes = Bytes(Path("a") + "/" + f.path);
    EXPECT_EQ(bytes.size(), f.size) << f.path;
    EXPECT_EQ(digest(bytes), f.digest) << f.path;
  }
  // The loop above looks only at listed files, so a file the builder makes in addition would pass
  // it; comparing the two sets finds that one too.
  EXPECT_EQ(made, listed);
}

}  // namespace
