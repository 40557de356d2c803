// Opening the database: the warm-up with the window's progress dialog and what it leaves behind,
// closing, the edition title, the contact-data check and the classification languages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/xmodule_abs.h"
#include "site/brz9_2007.h"
#include "site/brz9_2007_main.h"
#include "site/tests/fake_window.h"
#include "site/tests/program_fixture.h"
#include "text/langs_collection.h"
#include "users/brz9_2007_user.h"

namespace site_test {
namespace {

class DatabaseOpenTest : public ProgramTest {
 protected:
  ~DatabaseOpenTest() override {
    front_.stop();
    if (progress_installed_) set_current_SysMessage(progress_before_);
  }
  brz9_2007* Site() { return front_.application()->site_object(); }

  FakeWindow window_;
  FakeProgress progress_;
  SysMessage* progress_before_ = nullptr;
  bool progress_installed_ = false;
};

TEST_F(DatabaseOpenTest, TheWarmUpShowsItsProgressAndLeavesNothingBehind) {
  MakeDemoDatabase();
  ASSERT_TRUE(Start("", false, &window_)) << front_.reason();
  progress_before_ = set_current_SysMessage(&progress_);
  progress_installed_ = true;
  window_.calls.clear();
  const std::string page = ReadFile(front_.answer("usr_data=OPENDB(disk,e00000001)"));
  ASSERT_TRUE(Site()->is_db_open());
  // Every request that reaches the dispatcher's chain enables the window's controls first.
  std::erase(window_.calls, std::string("enable_controls"));
  ASSERT_GE(window_.calls.size(), 3u);
  EXPECT_EQ(window_.calls[0], "progress_open on_db_progr 2 Initialising... db_opening");
  EXPECT_EQ(window_.calls[1], "progress_close");
  EXPECT_EQ(window_.calls[2], "select_address e00000001");
  EXPECT_EQ(progress_.positions, (std::vector<int>{1, 45, 55, 100}));
  EXPECT_EQ(progress_.process,
            "open all tables... - OK\r\nopen keyword's generators... - OK\r\ninit search engine... - OK\r\n"
            "init display options... - OK\r\ninit sintax highlighting... - OK\r\n");
  // No list, no queued message, no trial page.
  EXPECT_STREQ(Site()->list_name(), "");
  EXPECT_STREQ(Site()->list_operation(), "");
  EXPECT_LE(front_.application()->module()->last_error_index(), 0);
  EXPECT_EQ(front_.application()->module()->last_suspended_index(), -1);
  for (const std::string& name : FilesBelow(program_)) EXPECT_EQ(name.find("empty.htm"), std::string::npos) << name;
  EXPECT_EQ(Log().find("= NULL"), std::string::npos) << Log();
  EXPECT_NE(page.find("NAME=\"CHFL\" VALUE=\"\""), std::string::npos);
}

TEST_F(DatabaseOpenTest, OpenAndCloseAndTheEditionCode) {
  MakeDemoDatabase();
  ASSERT_TRUE(Start()) << front_.reason();
  ASSERT_TRUE(Site()->open_db("e00000001"));
  EXPECT_STREQ(front_.application()->user()->current_database(), "DEMO");
  EXPECT_NE(Site()->pe_store(), nullptr);
  EXPECT_STREQ(Site()->search_region(), "--");
  EXPECT_EQ(Site()->search_region_code(), -1);
  EXPECT_TRUE(Site()->use_synonyms());
  EXPECT_TRUE(Site()->relevance_order());
  langs_collection* langs = Site()->get_langs();
  ASSERT_NE(langs, nullptr);
  EXPECT_GT(langs->lang_count, 0);
  EXPECT_EQ(Site()->get_langs(), langs);
  Site()->close_db();
  EXPECT_FALSE(Site()->is_db_open());
  EXPECT_EQ(Site()->pe_store(), nullptr);
  // Names that are no usable edition.
  for (const char* name : {"missing", "..", "../db/e00000001", ""}) EXPECT_FALSE(Site()->open_db(name)) << name;
}

TEST_F(DatabaseOpenTest, TheEditionTitleWithAndWithoutAStartDate) {
  MakeDemoDatabase();
  ASSERT_TRUE(Start()) << front_.reason();
  const std::string database = program_ + "/db";
  uint8_t language = 0;
  char title[128];
  char number[64];
  Site()->edition_title(database.c_str(), "e00000001", &language, title, sizeof title, number, sizeof number, false);
  EXPECT_STREQ(title, "Brazenhall demonstration database");
  EXPECT_STREQ(number, " N 1");
  EXPECT_EQ(language, 18);
  EXPECT_EQ(front_.application()->user()->GetLong("editions", "1", 0), 1);
  // With a start date the name is cut at " (" and " от <date>" follows the number.
  WriteFile(database + "/e00000001/cur_edt.inf", "[ON]\r\nstart_date=01-02-2007\r\n");
  Site()->edition_title(database.c_str(), "e00000001", &language, title, sizeof title, number, sizeof number, false);
  EXPECT_STREQ(number, " N 1 \xEE\xF2 01-02-2007");
  Site()->edition_title(database.c_str(), "e00000001", &language, title, sizeof title, number, sizeof number, true);
  EXPECT_STREQ(number, "");
  Site()->edition_title(database.c_str(), "../db", &language, title, sizeof title, number, sizeof number, false);
  EXPECT_STREQ(title, "");
}

TEST_F(DatabaseOpenTest, ContactDataNeedsARegionAndOneField) {
  ASSERT_TRUE(Start()) << front_.reason();
  brz9_2007_user* user = front_.application()->user();
  struct Case {
    const char* region;
    const char* key;
    bool expected;
  } cases[] = {{"", "Company", false}, {"--:--", "Phone", false}, {"RU:MS", nullptr, false},
               {"RU:MS", "URL", true}, {"RU:MS", "Company", true}};
  for (const Case& test : cases) {
    for (const char* key : {"Company", "FullAddress", "Person", "Titul", "Phone", "Fax", "EMail", "URL"}) {
      user->SetString("USER", key, "");
    }
    user->SetString("USER", "Region", test.region);
    if (test.key != nullptr) user->SetString("USER", test.key, "x");
    EXPECT_EQ(user->has_contact_data(), test.expected) << test.region << " " << (test.key ? test.key : "-");
  }
  EXPECT_NE(Log().find(">>> user_OK() ... false 3"), std::string::npos);
}

}  // namespace
}  // namespace site_test
