// Tests of the editions manager: the database folder, the editions file and its defaults, the
// paid-entry folders, the sorted listing of edition folders, the current edition and its record,
// and the making of editions with their variants.
#include "engine/editions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/tests/site_fixtures.h"
#include "storage/fa_priv_ini_file.h"

namespace {

using module_test::ReadFile;
using module_test::TempFolder;
using module_test::WriteFile;
using site_test::FakeUser;
namespace sfs = std::filesystem;

// The module as the manager sees it: only the home folder.
class HomeModule : public page_module_abs {
 public:
  explicit HomeModule(std::string home) : home_(std::move(home)) {}
  ConvertText_abs* text_converter() override { return nullptr; }
  const char* home_url(bool) override { return ""; }
  const char* base_url() override { return ""; }
  const char* home_folder() override { return home_.c_str(); }
  void lib_folder_name(char* buffer) override { buffer[0] = '\0'; }
  void css_file(char* folder, char* file) override { folder[0] = file[0] = '\0'; }
  const char* own_script_url(bool) override { return ""; }
  void fatal_error(const char*) override {}
  void fatal_error_with(const char*, const char*) override {}

 private:
  std::string home_;
};

class EditionsTest : public testing::Test {
 protected:
  EditionsTest() : folder_("editions"), db_(folder_.Sub("db")), user_(folder_.Sub("user")) {
    sfs::create_directories(db_);
    sfs::create_directories(folder_.Sub("user"));
  }
  TempFolder folder_;
  std::string db_;
  FakeUser user_;
};

TEST_F(EditionsTest, WithoutAnEditionsFileTheNextEditionIsTheFirst) {
  brz_editions_mgr editions(nullptr, &user_, nullptr, nullptr, db_.c_str(), "DVTD");
  EXPECT_STREQ(editions.database_folder(), db_.c_str());
  EXPECT_EQ(editions.next_edition(), 1);
  EXPECT_STREQ(editions.next_edition_short(), "e00000001");
  EXPECT_EQ(std::string(editions.next_edition_folder()), db_ + "/e00000001");
  EXPECT_EQ(editions.cur_edition(), -1);
  EXPECT_STREQ(editions.cur_edition_folder(), "");
  EXPECT_TRUE(editions.autoincrement());
  EXPECT_EQ(editions.pe_open_count(), 0);
  EXPECT_STREQ(editions.cur_pe_folder(), "");
  EXPECT_STREQ(editions.prefix(), "DVTD");
}

TEST_F(EditionsTest, TheEditionsFileGivesTheEditionsAndThePaidEntryFolders) {
  WriteFile(db_ + "/efolders.ini",
            "[EDITION]\r\nautoincrement=0\r\ncur_edition=4\r\nCurEdtFolderShort=e00000004\r\n"
            "CurEdtFolderFull=/data/e00000004\r\nnext_edition=5\r\nNextEdtFolderShort=../up\r\n"
            "NextEdtFolderFull=/data/e00000005\r\nPE_OPEN_count=2\r\n");
  HomeModule module("/home/site");
  brz_editions_mgr editions(&module, &user_, nullptr, nullptr, db_.c_str(), nullptr);
  EXPECT_FALSE(editions.autoincrement());
  EXPECT_EQ(editions.cur_edition(), 4);
  EXPECT_STREQ(editions.cur_edition_short(), "e00000004");
  EXPECT_STREQ(editions.cur_edition_folder(), "/data/e00000004");
  EXPECT_EQ(editions.next_edition(), 5);
  EXPECT_STREQ(editions.next_edition_short(), "");  // not a plain name
  EXPECT_STREQ(editions.next_edition_folder(), "/data/e00000005");
  EXPECT_STREQ(editions.cur_pe_folder(), "/home/site/pe/e00000004(2)");
  EXPECT_STREQ(editions.next_pe_folder(), "/home/site/pe/e00000004(3)");
}

// A request makes several managers over one editions file; each gives the file as it is at its
// making, however the file changed in between: rewritten in place with another time, replaced by
// another file of the same length and time, or another database folder's file of the same bytes.
// The files here are dated a minute back and more, as an unchanged file of a site is.
TEST_F(EditionsTest, EachManagerGivesTheEditionsFileAsItIsAtItsMaking) {
  const std::string other_db = folder_.Sub("other");
  sfs::create_directories(other_db);
  const auto minutes_ago = [](int minutes) { return sfs::file_time_type::clock::now() - std::chrono::minutes(minutes); };
  const auto write = [](const std::string& db, int edition, sfs::file_time_type when) {
    const std::string path = db + "/efolders.ini";
    WriteFile(path + ".new", "[EDITION]\r\ncur_edition=" + std::to_string(edition) +
                                 "\r\nCurEdtFolderShort=e0000000" + std::to_string(edition) + "\r\n");
    sfs::last_write_time(path + ".new", when);
    sfs::rename(path + ".new", path);
  };
  const auto current = [this](const std::string& db) {
    brz_editions_mgr editions(nullptr, &user_, nullptr, nullptr, db.c_str(), nullptr);
    EXPECT_EQ(std::string(editions.cur_edition_short()), "e0000000" + std::to_string(editions.cur_edition()));
    return editions.cur_edition();
  };
  const sfs::file_time_type five = minutes_ago(5);
  write(db_, 1, minutes_ago(10));
  EXPECT_EQ(current(db_), 1);
  EXPECT_EQ(current(db_), 1);
  // The same length, another time.
  WriteFile(db_ + "/efolders.ini", "[EDITION]\r\ncur_edition=2\r\nCurEdtFolderShort=e00000002\r\n");
  sfs::last_write_time(db_ + "/efolders.ini", five);
  EXPECT_EQ(current(db_), 2);
  // Another file of the same length and time in its place.
  write(db_, 3, five);
  EXPECT_EQ(current(db_), 3);
  // Another folder's file of the same length and time, then this folder's again.
  write(other_db, 4, five);
  EXPECT_EQ(current(other_db), 4);
  EXPECT_EQ(current(db_), 3);
  // Written just now.
  WriteFile(db_ + "/efolders.ini", "[EDITION]\r\ncur_edition=5\r\nCurEdtFolderShort=e00000005\r\n");
  EXPECT_EQ(current(db_), 5);
  // Read again by a manager whose current edition was set since: a file without the short names
  // leaves the manager's as they are, however often it was read before.
  WriteFile(db_ + "/efolders.ini", "[EDITION]\r\ncur_edition=6\r\n");
  sfs::last_write_time(db_ + "/efolders.ini", five);
  for (int pass = 0; pass < 2; ++pass) {
    brz_editions_mgr editions(nullptr, &user_, nullptr, nullptr, db_.c_str(), nullptr);
    EXPECT_STREQ(editions.cur_edition_short(), "");
    editions.set_current_folder("e00000009", nullptr);
    editions.load_efolders();
    EXPECT_EQ(editions.cur_edition(), 6);
    EXPECT_STREQ(editions.cur_edition_short(), "e00000009") << pass;
  }
}

TEST_F(EditionsTest, TheDatabaseFolderComesFromTheSetupSectionWhenNotGiven) {
  WriteFile(folder_.Sub("setup.ini"), "[DATABASE-ex]\r\nfolder=" + db_ + "\r\n");
  fa_PrivIniFile setup;
  ASSERT_EQ(setup.Load(folder_.Sub("setup.ini").c_str()), 1);
  brz_editions_mgr from_section(nullptr, &user_, &setup, "DATABASE-ex", nullptr, nullptr);
  EXPECT_STREQ(from_section.database_folder(), db_.c_str());
  brz_editions_mgr missing(nullptr, &user_, &setup, "DATABASE", nullptr, nullptr);
  EXPECT_STREQ(missing.database_folder(), "");
  EXPECT_EQ(missing.first_folder(), nullptr);
}

TEST_F(EditionsTest, EditionFoldersAreListedInNameOrderPlainNamesOnly) {
  for (const char* name : {"e00000002", "e00000001", "bad name", "a,b", "E00000003"}) {
    sfs::create_directories(db_ + "/" + name);
  }
  WriteFile(db_ + "/e00000000", "a file");
  brz_editions_mgr editions(nullptr, &user_, nullptr, nullptr, db_.c_str(), nullptr);
  std::vector<std::string> names;
  for (const char* name = editions.first_folder(); name != nullptr; name = editions.next_folder()) {
    names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"E00000003", "e00000001", "e00000002"}));
  EXPECT_EQ(editions.next_folder(), nullptr);
  EXPECT_STREQ(editions.first_folder(), "E00000003");
}

TEST_F(EditionsTest, TheCurrentEditionReadsItsRecordThroughTheGivenReader) {
  sfs::create_directories(db_ + "/e00000002");
  brz_editions_mgr editions(nullptr, &user_, nullptr, nullptr, db_.c_str(), nullptr);
  EXPECT_FALSE(editions.set_current_folder("e00000002", nullptr));  // no db$info.bin yet
  EXPECT_EQ(std::string(editions.cur_edition_folder()), db_ + "/e00000002");

  database_info_fields fields;
  std::strcpy(fields.name, "Second");
  ASSERT_TRUE(editions.write_info((db_ + "/e00000002").c_str(), fields));
  ASSERT_TRUE(editions.set_current_folder("e00000002", nullptr));
  EXPECT_STREQ(reinterpret_cast<const char*>(editions.record() + kInfoNameOffset), "Second");

  // A reader of its own ("brz9.bin" for the database context) is asked instead.
  struct Reader : DATABASE_INFO_abs {
    bool read_info(uint8_t*, const char* folder) override {
      asked = folder;
      return false;
    }
    std::string asked;
  } reader;
  EXPECT_FALSE(editions.set_current_folder("e00000002", &reader));
  EXPECT_EQ(reader.asked, db_ + "/e00000002");

  const std::string too_long(32, 'e');
  for (const char* name : {"../e00000002", "", "a/b", too_long.c_str()}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(editions.set_current_folder(name, nullptr));
  }
  EXPECT_STREQ(editions.cur_edition_short(), "e00000002");
}

TEST_F(EditionsTest, ANewEditionGetsFiveVariantsWithTheirLetters) {
  const std::string edition = db_ + "/e00000001";
  sfs::create_directories(edition);
  brz_editions_mgr editions(nullptr, &user_, nullptr, nullptr, db_.c_str(), nullptr);
  database_info_fields fields;
  std::strcpy(fields.name, "First");
  fields.number = 1;
  ASSERT_TRUE(editions.create_edition(nullptr, edition.c_str(), fields, "zeq"));
  EXPECT_EQ(ReadFile(edition + "/db$info.bin").size(), 251u);
  const struct {
    const char* suffix;
    char flag;
    char letter;
  } variants[] = {{"_D", 0, 'S'}, {"_S", 1, 'S'}, {"_U", 1, 'U'}, {"_M", 1, 'M'}, {"_L", 1, 'L'}};
  for (const auto& v : variants) {
    SCOPED_TRACE(v.suffix);
    const std::string bytes = ReadFile(edition + "/zeq" + v.suffix + "/db$info.bin");
    ASSERT_EQ(bytes.size(), 251u);
    EXPECT_EQ(bytes[181], v.flag);
    EXPECT_EQ(bytes[182], v.letter);
    EXPECT_EQ(bytes.substr(33, 6), std::string("First\0", 6));
  }
  EXPECT_FALSE(editions.create_edition(nullptr, edition.c_str(), fields, "../zeq"));
  EXPECT_FALSE(editions.create_edition(nullptr, (db_ + "/missing").c_str(), fields, "zeq"));
}

TEST_F(EditionsTest, TheVariantWalkStopsAtTheFirstRefusal) {
  brz_editions_mgr editions(nullptr, &user_, nullptr, nullptr, db_.c_str(), nullptr);
  struct Visitor : brz_variant_visitor_abs {
    bool visit_variant(const char* folder, uint8_t flag, uint8_t first, uint8_t second) override {
      seen.push_back(sfs::path(folder).filename().string() + ":" + std::to_string(flag) +
                     std::to_string(first) + std::to_string(second));
      return seen.size() < 3;
    }
    std::vector<std::string> seen;
  } visitor;
  EXPECT_FALSE(editions.for_each_variant(&visitor, db_.c_str(), "v"));
  EXPECT_EQ(visitor.seen, (std::vector<std::string>{"v_D:000", "v_S:100", "v_U:101"}));
  EXPECT_FALSE(sfs::exists(db_ + "/v_M"));
}

}  // namespace
