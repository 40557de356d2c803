// Tests of the paid entries: the file written and read back, the searches climbing the geography,
// the visibility rule, page candidates and the rotation of banners and cards.
#include "model/paid_entries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/editions.h"
#include "model/brz_guide_abs.h"
#include "model/tests/atom_test_env.h"
#include "model/tests/company_test_support.h"
#include "model/zeq_company.h"
#include "storage/coding.h"
#include "storage/ex_db_set.h"

namespace {

// A geography of parents only: town 3 in region 2 in country 1 (top).
class ParentGuide : public brz_guide_abs {
 public:
  // Place 7 hangs directly on country 1, beside region 2. Country 1 has no parent here, which ends
  // a climb.
  std::map<int32_t, int32_t> parents{{3, 2}, {2, 1}, {7, 1}};
  bool first(int32_t*) override { return false; }
  bool next(int32_t*) override { return false; }
  bool first_child(int32_t*, int32_t) override { return false; }
  bool next_child(int32_t*) override { return false; }
  // On false the output is left untouched, so a caller must not read it then.
  bool parent(int32_t* parent, int32_t item) override {
    auto it = parents.find(item);
    if (it == parents.end()) return false;
    *parent = it->second;
    return true;
  }
  bool name(int32_t, uint8_t*, char*, size_t) override { return false; }
  bool first_name(int32_t, uint8_t*, char*, size_t) override { return false; }
  bool next_name(uint8_t*, char*, size_t) override { return false; }
  bool is_within(int32_t, int32_t) override { return false; }
  int32_t find(const char*) override { return -1; }
  bool code(char*, size_t, int32_t) override { return false; }
};

// Hands out a guide it does not own; the fixture sets the pointer and keeps the guide as its own
// member.
class GuideContext : public pe_database_context {
 public:
  brz_guide_abs* pe_geography() override { return guide; }
  brz_guide_abs* guide = nullptr;
};

// An entry carries no number of its own: links refer to it by its position in the entries vector.
pe_entry Entry(const char* code, int16_t kind, const char* picture = "") {
  pe_entry e;
  std::strncpy(e.code, code, kPeCodeSize);
  e.kind = kind;
  std::strncpy(e.picture, picture, kPePictureSize);
  return e;
}

// One shape serves three tables: name is a company's base, a page name or a code, and id is
// nonzero only for companies. A geo of -1 stands for the whole database.
pe_link Link(int32_t geo, const char* name, int32_t id, int32_t entry) {
  pe_link l;
  l.geo = geo;
  std::strncpy(l.name, name, kPeCodeSize);
  l.id = id;
  l.entry = entry;
  return l;
}

_cmp_FullSign_stru Sign(const char* base, int32_t id) {
  // Zeroed first, and the copy stops one short of the array, so the base name always ends with a
  // null.
  _cmp_FullSign_stru s{};
  std::strncpy(s.SrcBase, base, sizeof s.SrcBase - 1);
  s.ID = id;
  return s;
}

class PaidEntriesTest : public company_test::FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    // Both the file inside pe and the one beside it are tried by the tests, so the whole folder
    // path is made in advance.
    std::filesystem::create_directories(Path("db/e1/pe"));
    pool_ = std::make_unique<ExDBSet>(dir_.c_str());
    editions_ = std::make_unique<brz_editions_mgr>(nullptr, nullptr, nullptr, "DATABASE",
                                                   Path("db").c_str(), "");
    // Makes e1 the current edition, which is why the files are expected under db/e1.
    editions_->set_current_folder("e1", nullptr);
    context_.guide = &guide_;
  }
  void TearDown() override {
    // Both objects work on the test's folder and are released before it is deleted.
    editions_.reset();
    pool_.reset();
    FolderTest::TearDown();
  }
  std::string PePath() const { return Path("db/e1/pe/pe_2006.bin"); }
  bool WritePe(const pe_file_contents& c, const std::string& path = "") {
    return write_pe_file(path.empty() ? PePath().c_str() : path.c_str(), c, pool_.get());
  }

  // Entries: 0 Logo, 1 Trademark (town), 2 Trademark (country), 3 Trademark (whole database),
  // 4 Link, 5 Banner, 6 BusinessCard, 7 Logo of another company.
  pe_file_contents Sample() {
    pe_file_contents c;
    c.entries = {Entry("L0", kPeLogo, "logo0.gif"), Entry("T1", kPeTrademark),
                 Entry("T2", kPeTrademark),       Entry("T3", kPeTrademark),
                 Entry("K4", kPeLink),            Entry("B5", kPeBanner),
                 Entry("C6", kPeBusinessCard),    Entry("L7", kPeLogo, "../secret")};
    // The links are not in geography order, so an answer ordered from town to database has to come
    // from the search. Company 6 shares the base name with company 5 and differs by id alone.
    c.companies = {Link(-1, "DEMO", 5, 0), Link(1, "DEMO", 5, 2), Link(3, "DEMO", 5, 1),
                   Link(-1, "DEMO", 5, 3), Link(2, "DEMO", 5, 4), Link(3, "DEMO", 6, 7)};
    // Seen from town 3, page "main" collects a logo of the town, a banner of the region and a card
    // of the whole database.
    c.pages = {Link(2, "main", 0, 5), Link(-1, "main", 0, 6), Link(3, "main", 0, 0),
               Link(3, "other", 0, 6)};
    c.codes = {Link(1, "F0100", 0, 6)};
    pe_keyword_link k;
    k.value = 1;
    std::strcpy(k.keyword, "pipes");
    c.keywords = {k};
    return c;
  }

  std::unique_ptr<ExDBSet> pool_;
  std::unique_ptr<brz_editions_mgr> editions_;
  ParentGuide guide_;
  GuideContext context_;
};

TEST(PeTypesTest, NamesOfKinds) {
  const struct {
    int32_t kind;
    const char* name;
  } cases[] = {{0, "Lineage"}, {1, "Banner"}, {3, "BusinessCard"}, {6, "Direct Address"},
               {14, "First"},  {15, nullptr}, {-1, nullptr}};
  for (const auto& c : cases) {
    const char* name = all_pe_types::type_name(c.kind);
    // 15 is just past the last name and -1 just before the first; both must answer null instead of
    // reading outside the table.
    if (c.name == nullptr) {
      EXPECT_EQ(name, nullptr) << c.kind;
    } else {
      ASSERT_NE(name, nullptr) << c.kind;
      EXPECT_STREQ(name, c.name);
    }
  }
}

TEST_F(PaidEntriesTest, WrittenFileHasItsHeaderAndReadsBack) {
  ASSERT_TRUE(WritePe(Sample()));
  const std::string bytes = Bytes(PePath());
  ASSERT_GT(bytes.size(), static_cast<size_t>(kPeHeaderSize));
  for (int i = 0; i < 32; ++i) EXPECT_EQ(bytes[i], 0) << i;
  // Starting one below the header size lets the first table begin right after the header. Each
  // later table must lie strictly behind the one before and inside the file.
  int32_t previous = kPeHeaderSize - 1;
  for (int32_t at : kPeTableOffsets) {
    const int32_t offset = DecodeInt32(bytes.data() + at);
    EXPECT_GT(offset, previous);
    EXPECT_LT(offset, static_cast<int32_t>(bytes.size()));
    previous = offset;
  }
  for (size_t i = 52; i < static_cast<size_t>(kPeHeaderSize); ++i) EXPECT_EQ(bytes[i], 0) << i;

  brz9_PE_db pe(&context_, editions_.get());
  // Nothing was opened explicitly: the first request for an entry opens the file.
  const pe_entry* e = pe.entry_at(6);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(pe.is_open());
  EXPECT_STREQ(e->code, "C6");
  EXPECT_EQ(e->kind, kPeBusinessCard);
  // The sample has entries 0 to 7, so 8 is the first index outside.
  EXPECT_EQ(pe.entry_at(8), nullptr);
  EXPECT_EQ(pe.entry_at(-1), nullptr);
}

TEST_F(PaidEntriesTest, FileBesideThePeFolderIsUsedWhenThatOneIsMissing) {
  // No file is written into pe here, so opening has to fall back to the folder above.
  ASSERT_TRUE(WritePe(Sample(), Path("db/e1/pe_2006.bin")));
  brz9_PE_db pe(&context_, editions_.get());
  EXPECT_TRUE(pe.open());
  ASSERT_NE(pe.entry_at(0), nullptr);
  EXPECT_STREQ(pe.entry_at(0)->code, "L0");
}

TEST_F(PaidEntriesTest, EntriesOfTheWholeDatabaseAreFoundFromATownInsideIt) {
  ASSERT_TRUE(WritePe(Sample()));
  brz9_PE_db pe(&context_, editions_.get());
  const _cmp_FullSign_stru demo = Sign("DEMO", 5);
  // A starting value that no entry has, to show that a search overwrites it, also with -1 on
  // failure.
  int32_t entry = 99;
  EXPECT_TRUE(pe.find_logo(3, &demo, &entry));
  EXPECT_EQ(entry, 0);  // registered for -1 only
  EXPECT_FALSE(pe.find_banner(3, &demo, &entry));
  EXPECT_EQ(entry, -1);

  // The town's entries first, then the country's, then the whole database's.
  std::vector<int32_t> marks;
  // The climb goes 3, 2, 1, -1. Town 3 gives entry 1, region 2 has only a Link and is passed over,
  // country 1 gives 2, and the whole database gives 3.
  for (bool more = pe.first_trademark(3, &demo, &entry); more; more = pe.next_trademark(&entry)) {
    marks.push_back(entry);
  }
  EXPECT_EQ(marks, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(entry, -1);

  // Another company of the town, and a sign that has nothing.
  const _cmp_FullSign_stru other = Sign("DEMO", 6);
  EXPECT_TRUE(pe.find_logo(3, &other, &entry));
  EXPECT_EQ(entry, 7);
  // The search goes up and never down: entry 7 is registered for town 3 and is not seen from its
  // region.
  EXPECT_FALSE(pe.find_logo(2, &other, &entry));
  // The base name has to match whole; "DEMO" is only its beginning.
  const _cmp_FullSign_stru none = Sign("DEMOX", 5);
  EXPECT_FALSE(pe.find_logo(3, &none, &entry));
}

TEST_F(PaidEntriesTest, AttachedCompanyHasEntriesAndLinks) {
  ASSERT_TRUE(WritePe(Sample()));
  TestEnvironment env;
  zeq_company company(env.get());
  // The sign is filled by hand, since the searches need only the base name and the id.
  std::strcpy(company.Sign->SrcBase, "DEMO");
  company.Sign->ID = 5;
  brz9_PE_db pe(&context_, editions_.get());
  ASSERT_TRUE(pe.attach_company(&company, 0));
  // Place 7 has no entry of its own; the answer comes from country 1 and the whole database above
  // it.
  EXPECT_TRUE(pe.company_has_entry(7));
  EXPECT_TRUE(pe.link_allowed(3));   // the Link is registered for region 2
  EXPECT_FALSE(pe.link_allowed(7));  // a town of another region
  // For a company loaded from a file the link is refused even where its entry allows it.
  pe.set_loaded_from_file(true);
  EXPECT_FALSE(pe.link_allowed(3));

  company.Sign->ID = 77;
  // The answers belong to the company as it was when attached. Changing its id has no effect until
  // attach_company is called again, and company 77 has no entries.
  EXPECT_TRUE(pe.company_has_entry(7));  // still the cached answer
  ASSERT_TRUE(pe.attach_company(&company, 0));
  EXPECT_FALSE(pe.company_has_entry(7));
}

TEST_F(PaidEntriesTest, MissingFileAnswersNoUntilItAppears) {
  brz9_PE_db pe(&context_, editions_.get());
  int32_t entry = 5;
  const _cmp_FullSign_stru demo = Sign("DEMO", 5);
  EXPECT_FALSE(pe.open());
  EXPECT_EQ(pe.entry_at(0), nullptr);
  EXPECT_FALSE(pe.find_logo(3, &demo, &entry));
  EXPECT_EQ(entry, -1);
  EXPECT_FALSE(pe.attach_company(nullptr, 0));
  EXPECT_FALSE(pe.link_allowed(3));
  pe_rotation rotation;
  // Without the file nothing is collected, and the empty list reports -1 as its last index.
  pe.collect_page_entries(3, &rotation, "main", false);
  EXPECT_EQ(rotation.last_card(), -1);
  EXPECT_FALSE(pe.details_allowed(3));
  // The administrator level is reason enough even without a file. The rights are taken back below,
  // so that the later yes can come from the file alone.
  pe.set_user_rights(brz9_PE_db::kAdministratorLevel, false);
  EXPECT_TRUE(pe.details_allowed(3));
  pe.set_user_rights(0, false);

  ASSERT_TRUE(WritePe(Sample()));
  // A failed open is not remembered: the same object tries again and finds the file now written.
  EXPECT_TRUE(pe.details_allowed(3));
  EXPECT_TRUE(pe.is_open());
}

TEST(PeDetailsPolicyTest, AnyOneReasonShowsTheDetails) {
  const struct {
    // After the first row with no reason, each row turns on a single one, except 9999, which is
    // one below the level that counts.
    int32_t level;
    bool supervisor, from_file, file_open, allowed;
  } cases[] = {{0, false, false, false, false},   {9999, false, false, false, false},
               {10000, false, false, false, true}, {0, true, false, false, true},
               {0, false, true, false, true},      {0, false, false, true, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(pe_details_policy(c.level, c.supervisor, c.from_file, c.file_open), c.allowed)
        << c.level << c.supervisor << c.from_file << c.file_open;
  }
}

TEST_F(PaidEntriesTest, BadTableOffsetsAreRefusedAndLogged) {
  ASSERT_TRUE(WritePe(Sample()));
  std::string bytes = Bytes(PePath());
  const std::string good = bytes;
  // The file's own size is the first position past its end. The largest int also catches a check
  // that adds a length to the offset and overflows.
  const int32_t bad[] = {static_cast<int32_t>(bytes.size()), 100, -1, 0x7fffffff};
  for (int32_t value : bad) {
    // Starts again from the sound bytes, so one bad value is tried at a time, each with a new
    // reader.
    bytes = good;
    EncodeInt32(&bytes[44], value);
    Write(PePath(), bytes);
    brz9_PE_db pe(&context_, editions_.get());
    EXPECT_FALSE(pe.open()) << value;
    EXPECT_FALSE(pe.is_open());
  }
  EXPECT_TRUE(Logged("pe_2006.bin - a table cannot be joined"));
  Write(PePath(), good.substr(0, 200));
  brz9_PE_db short_file(&context_, editions_.get());
  EXPECT_FALSE(short_file.open());
}

TEST_F(PaidEntriesTest, PictureNamesStayInsideThePeFolder) {
  ASSERT_TRUE(WritePe(Sample()));
  brz9_PE_db pe(&context_, editions_.get());
  std::string path;
  EXPECT_TRUE(pe.picture_path(0, &path));
  EXPECT_EQ(path, Path("db/e1/pe/logo0.gif"));
  // Entry 7 is named "../secret", which would lead out of the folder. The path from the call
  // before is cleared, so a caller cannot use it by mistake.
  EXPECT_FALSE(pe.picture_path(7, &path));
  EXPECT_TRUE(path.empty());
  EXPECT_TRUE(Logged("pe_2006.bin - entry 7: the picture name is not a plain name"));
  EXPECT_FALSE(pe.picture_path(1, &path));  // no picture
}

TEST_F(PaidEntriesTest, PageEntriesBecomeBannerAndCardCandidates) {
  ASSERT_TRUE(WritePe(Sample()));
  brz9_PE_db pe(&context_, editions_.get());
  pe_rotation rotation;
  pe.collect_page_entries(3, &rotation, "main", false);  // 0 (Logo) is ignored
  // Last indexes again: 0 means one candidate, so the climb from town 3 found exactly one banner
  // and one card.
  EXPECT_EQ(rotation.last_banner(), 0);
  EXPECT_EQ(rotation.next_banner(), 5);
  EXPECT_EQ(rotation.choose_cards(), 0);
  EXPECT_EQ(rotation.card_at(0), 6);

  pe_rotation by_code;
  // With true the name is looked up among the codes and not the pages: F0100 is registered for
  // country 1 and gives card 6 only.
  pe.collect_page_entries(3, &by_code, "F0100", true);
  EXPECT_EQ(by_code.last_banner(), -1);
  EXPECT_EQ(by_code.last_card(), 0);
  pe_rotation none;
  // Page "other" is registered for town 3 alone, and the climb from 7 passes 1 and -1 without
  // meeting it.
  pe.collect_page_entries(7, &none, "other", false);
  EXPECT_EQ(none.last_card(), -1);
}

TEST(PeRotationTest, ElevenCardsOnPagesOfTen) {
  pe_rotation rotation;
  for (int32_t page = 0; page < 2; ++page) {
    // Drops the candidates but not the memory of what was shown, which is what makes the second
    // page differ.
    rotation.restart_lists();
    for (int32_t e = 100; e <= 110; ++e) rotation.add_card(e);
    EXPECT_EQ(rotation.last_card(), 10);
    ASSERT_EQ(rotation.choose_cards(), 9);
    std::vector<int32_t> chosen;
    for (int32_t i = 0; i <= 9; ++i) chosen.push_back(rotation.card_at(i));
    if (page == 0) {
      EXPECT_EQ(chosen, (std::vector<int32_t>{100, 101, 102, 103, 104, 105, 106, 107, 108, 109}));
    } else {
      // Card 110 was not shown on the first page and goes first. The others follow from the one
      // shown longest ago, so 109, shown last, is left out.
      EXPECT_EQ(chosen, (std::vector<int32_t>{110, 100, 101, 102, 103, 104, 105, 106, 107, 108}));
    }
  }
  EXPECT_EQ(rotation.card_at(10), -1);
}

TEST(PeRotationTest, FewCardsAreAllChosenInOrder) {
  pe_rotation rotation;
  EXPECT_EQ(rotation.choose_cards(), -1);
  EXPECT_EQ(rotation.next_card(), -1);
  rotation.add_card(4);
  rotation.add_card(2);
  // A candidate already in the list is not added twice, so the last index below is 1 and not 2.
  rotation.add_card(4);
  EXPECT_EQ(rotation.choose_cards(), 1);
  EXPECT_EQ(rotation.card_at(0), 4);
  EXPECT_EQ(rotation.card_at(1), 2);
  // When all cards fit on the page, their order of adding stays, even after they have been shown.
  EXPECT_EQ(rotation.choose_cards(), 1);
  EXPECT_EQ(rotation.card_at(0), 4);
}

TEST(PeRotationTest, BannersTakeTurnsAndASingleOneIsAlwaysShown) {
  pe_rotation rotation;
  EXPECT_EQ(rotation.next_banner(), -1);
  rotation.add_banner(9);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rotation.next_banner(), 9);
  rotation.add_banner(8);
  // 9 was never recorded as shown, so it comes first.
  const int32_t expected[] = {9, 8, 9, 8};
  for (int32_t e : expected) EXPECT_EQ(rotation.next_banner(), e);

  // The old candidates go when the next one is added, so banner 1 stands alone with last index 0.
  rotation.restart_lists();
  rotation.add_banner(1);
  EXPECT_EQ(rotation.last_banner(), 0);
  EXPECT_EQ(rotation.next_banner(), 1);
}

TEST(PeRotationTest, RotatingTurnsTheCandidatesByOne) {
  pe_rotation rotation;
  // Turning empty lists is allowed and changes nothing.
  rotation.rotate_lists();
  EXPECT_EQ(rotation.choose_cards(), -1);
  for (int32_t e : {4, 2, 7}) rotation.add_card(e);
  rotation.add_banner(9);
  // The first candidate moves to the end: 4, 2, 7 becomes 2, 7, 4. A list of one banner stays as
  // it is.
  rotation.rotate_lists();
  ASSERT_EQ(rotation.choose_cards(), 2);
  EXPECT_EQ(rotation.card_at(0), 2);
  EXPECT_EQ(rotation.card_at(1), 7);
  EXPECT_EQ(rotation.card_at(2), 4);
  EXPECT_EQ(rotation.next_banner(), 9);
  // A list waiting to restart is not turned: the next candidate starts it afresh.
  rotation.restart_lists();
  rotation.rotate_lists();
  rotation.add_card(5);
  ASSERT_EQ(rotation.choose_cards(), 0);
  EXPECT_EQ(rotation.card_at(0), 5);
}

TEST(PeRotationTest, AShownListFilledByEarlierPagesStartsAgain) {
  pe_rotation rotation;
  for (int32_t e = 0; e < pe_rotation::kListSize; ++e) rotation.add_card(e);
  // Each card given out is also recorded as shown, so this loop fills the record to its full size.
  for (int32_t e = 0; e < pe_rotation::kListSize; ++e) ASSERT_EQ(rotation.next_card(), e);
  rotation.restart_lists();
  rotation.add_card(1000);
  rotation.add_card(1001);
  // Both new cards must still be recorded although the record was full; if 1000 were not, it would
  // count as unshown and come again in place of 1001.
  EXPECT_EQ(rotation.next_card(), 1000);
  EXPECT_EQ(rotation.next_card(), 1001);
  EXPECT_EQ(rotation.next_card(), 1000);
}

TEST(PeEntryLinkTest, TheLinkSharesThePictureFieldsTail) {
  uint8_t bytes[kPeEntrySize];
  pe_entry entry;
  std::strcpy(entry.picture, "b.gif");
  std::strcpy(entry.link, "http://example.com/");
  entry.encode(bytes);
  // The link is stored from byte 268 on, inside the space of the picture name.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 268)), "http://example.com/");
  pe_entry back;
  back.decode(bytes);
  EXPECT_STREQ(back.picture, "b.gif");
  EXPECT_STREQ(back.link, "http://example.com/");
  // A picture name running past 268 is the picture's, not a link; an empty link writes nothing.
  pe_entry long_name;
  std::memset(long_name.picture, 'p', 200);
  long_name.encode(bytes);
  // back still holds the link of the first entry, so decode has to clear it as well.
  back.decode(bytes);
  EXPECT_EQ(std::strlen(back.picture), 200u);
  EXPECT_STREQ(back.link, "");
  // With a link the picture name is cut before it.
  std::strcpy(long_name.link, "x.htm");
  long_name.encode(bytes);
  back.decode(bytes);
  EXPECT_EQ(std::strlen(back.picture), 175u);
  EXPECT_STREQ(back.link, "x.htm");
}

}  // namespace
