// Opening, deleting and installing databases through the engine's front: OPENDB of the demo
// edition and its refusals, the panel in both modes, KILL with and without a window, INSTALL from
// planted removable media, a hand-picked file and without services.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/removable_media.h"
#include "site/brz9_2007.h"
#include "site/brz9_2007_main.h"
#include "site/tests/fake_window.h"
#include "site/tests/program_fixture.h"

namespace site_test {
namespace {

// The removable media the platform seam lists in these tests.
std::vector<std::string>& PlantedMedia() {
  static std::vector<std::string> media;
  return media;
}
std::vector<std::string> ListPlantedMedia() { return PlantedMedia(); }

class DatabaseCommandsTest : public ProgramTest {
 protected:
  DatabaseCommandsTest() { before_ = brz::SetRemovableMediaLister(ListPlantedMedia); }
  ~DatabaseCommandsTest() override {
    front_.stop();
    if (services_installed_) set_current_win_service(services_before_);
    brz::SetRemovableMediaLister(before_);
    PlantedMedia().clear();
  }

  // The demo edition as e00000001 and a copy as e00000002.
  void MakeTwoEditions() {
    MakeDemoDatabase();
    sfs::copy(program_ + "/db/e00000001", program_ + "/db/e00000002", sfs::copy_options::recursive);
  }
  void UseServices() {
    services_before_ = set_current_win_service(&services_);
    services_installed_ = true;
  }
  std::string Answer(const std::string& request) { return ReadFile(front_.answer(request)); }
  bool DatabaseOpen() { return front_.application()->site_object()->is_db_open(); }
  static bool IsPanelPage(const std::string& page) {
    return page.find("id=\"div_setup1\"") != std::string::npos && page.find("id=\"tbl_header\"") == std::string::npos &&
           page.find("class=\"dbList\"") != std::string::npos;
  }

  FakeWindow window_;
  FakeServices services_;
  win_service_abs* services_before_ = nullptr;
  bool services_installed_ = false;
  brz::RemovableMediaLister before_ = nullptr;
};

TEST_F(DatabaseCommandsTest, ThePanelListsTheEditionWithItsCommands) {
  if (!has_templates_) GTEST_SKIP() << "no template set in pages/templates";
  MakeDemoDatabase();
  ASSERT_TRUE(Start()) << front_.reason();
  const std::string page = Answer("usr_data=MNG_OPEN");
  EXPECT_TRUE(IsPanelPage(page)) << page;
  EXPECT_NE(page.find("id=\"brz9j_setup\""), std::string::npos);
  for (const char* text : {"id=\"n_0\"", "id=\"a_0\"", "Brazenhall demonstration database", " (N.1)",
                           "&#39;OPENDB(disk,e00000001)&#39;", "&#39;INSTALL&#39;", "&#39;MNG_KILL&#39;",
                           "установить новый</a>", "удалить</a>", "{dbStck_show(0,1); return false;}", "function dbStck_show(i,n)",
                           "Выбор справочника"}) {
    EXPECT_NE(page.find(text), std::string::npos) << text;
  }
  EXPECT_EQ(page.find("dbStck_kill"), std::string::npos);
}

TEST_F(DatabaseCommandsTest, OpeningTheDemoGivesTheIndexPageAndTheDeletionPanelOnlyKillEntries) {
  if (!has_templates_) GTEST_SKIP() << "no template set in pages/templates";
  MakeDemoDatabase();
  ASSERT_TRUE(Start()) << front_.reason();
  const std::string index = Answer("usr_data=OPENDB(disk,e00000001)");
  ASSERT_TRUE(DatabaseOpen());
  EXPECT_NE(index.find("id=\"tbl_header\""), std::string::npos);
  for (const char* field : {"NAME=\"def_LORD\" VALUE=\"def\"", "NAME=\"def_LVTYPE\" VALUE=\"def_Sticker\"",
                            "NAME=\"ZONE\" VALUE=\"SttPage\"", "NAME=\"SearchGeo\""}) {
    EXPECT_NE(index.find(field), std::string::npos) << field;
  }
  // The banner goes in by a script after the page body; a partial request writes none.
  EXPECT_NE(index.find("getElementById('main_banner')"), std::string::npos);
  EXPECT_NE(index.find("pic/cd_ban.png"), std::string::npos);
  const std::string partial = Answer("procX17=brz&fun_id=brz|brz&usr_data=MNG_OPEN");
  EXPECT_EQ(partial.find("main_banner"), std::string::npos);
  const std::string kill = Answer("usr_data=MNG_KILL");
  EXPECT_NE(kill.find("class=\"dbStck_kill\""), std::string::npos);
  EXPECT_NE(kill.find("&#39;KILL(disk,e00000001)&#39;"), std::string::npos);
  EXPECT_NE(kill.find("window.confirm(&#39;sure?&#39;)"), std::string::npos);
  EXPECT_EQ(kill.find("dbStck_n"), std::string::npos);
  EXPECT_EQ(kill.find("dbStck_act"), std::string::npos);
  EXPECT_EQ(Log().find("= NULL"), std::string::npos) << Log();

  std::vector<std::string> pages;
  for (const std::string* text : {&index, &partial, &kill}) {
    pages.push_back(root_ + "/page" + std::to_string(pages.size()) + ".htm");
    WriteFile(pages.back(), *text);
  }
  std::string report;
  const int code = CheckPages(pages, root_ + "/check.txt", &report);
  ASSERT_NE(code, 2) << "the page check needs python3-html5lib and node (tools/install-deps): " << report;
  EXPECT_EQ(code, 0) << report;
}

TEST_F(DatabaseCommandsTest, RefusedNamesAnswerThePanelAndChangeNothing) {
  MakeTwoEditions();
  sfs::create_directories(root_ + "/x");
  ASSERT_TRUE(Start("", false, &window_)) << front_.reason();
  const auto before = FolderBytes(program_ + "/db");
  for (const char* request : {"usr_data=OPENDB(disk,missing)", "usr_data=OPENDB(disk,../x)",
                              "usr_data=OPENDB(disk,..)", "usr_data=OPENDB(disk)", "usr_data=KILL(disk,..)",
                              "usr_data=KILL(disk,../x)", "usr_data=KILL(disk,missing)"}) {
    const std::string page = Answer(request);
    EXPECT_FALSE(DatabaseOpen()) << request;
    if (has_templates_) { EXPECT_TRUE(IsPanelPage(page)) << request; }
  }
  EXPECT_EQ(FolderBytes(program_ + "/db"), before);
  EXPECT_TRUE(sfs::exists(root_ + "/x"));
  for (const std::string& call : window_.calls) EXPECT_NE(call.rfind("delete_tree", 0), 0u) << call;
}

TEST_F(DatabaseCommandsTest, KillDeletesOnlyThroughTheWindowAndNeverALinksTarget) {
  MakeTwoEditions();
  const std::string target = root_ + "/outside";
  WriteFile(target + "/keep.txt", "keep");
  sfs::create_directory_symlink(target, program_ + "/db/e00000002/linked");
  {
    // Without a window nothing is deleted.
    ASSERT_TRUE(Start()) << front_.reason();
    Answer("usr_data=KILL(disk,e00000002)");
    EXPECT_TRUE(sfs::exists(program_ + "/db/e00000002/co_reg.bin"));
    front_.stop();
  }
  ASSERT_TRUE(Start("", false, &window_)) << front_.reason();
  window_.calls.clear();
  const std::string page = Answer("usr_data=KILL(disk,e00000002)");
  EXPECT_FALSE(sfs::exists(program_ + "/db/e00000002"));
  EXPECT_TRUE(sfs::exists(program_ + "/db/e00000001/co_reg.bin"));
  EXPECT_EQ(ReadFile(target + "/keep.txt"), "keep");
  const std::vector<std::string> expected = {"delete_tree " + program_ + "/db/e00000002", "refill_address_list",
                                             "select_address (none)"};
  // Every request that reaches the dispatcher's chain enables the window's controls first.
  std::erase(window_.calls, std::string("enable_controls"));
  ASSERT_GE(window_.calls.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(window_.calls.begin(), window_.calls.begin() + 3), expected);
  if (has_templates_) { EXPECT_TRUE(IsPanelPage(page)); }
  EXPECT_EQ(page.find("e00000002"), std::string::npos);
}

TEST_F(DatabaseCommandsTest, InstallFromPlantedMediaCopiesTheEdition) {
  MakeDemoDatabase();
  const std::string media = root_ + "/media";
  WriteFile(media + "/ROOT.INF", "");
  WriteFile(media + "/DB/E00000009/BRZ9.BIN", "x");
  PlantedMedia() = {root_ + "/empty-medium", media};
  UseServices();
  ASSERT_TRUE(Start()) << front_.reason();
  const std::string page = Answer("usr_data=INSTALL");
  ASSERT_EQ(services_.copies.size(), 1u);
  EXPECT_EQ(services_.copies[0], program_ + "/db/E00000009 <- " + media + "/DB/E00000009");
  EXPECT_EQ(services_.dialogs, 0);
  if (has_templates_) { EXPECT_TRUE(IsPanelPage(page)); }
}

TEST_F(DatabaseCommandsTest, AHandPickedFileMustBeBrz9BinInAnyCase) {
  MakeDemoDatabase();
  UseServices();
  ASSERT_TRUE(Start()) << front_.reason();
  struct Case {
    const char* chosen;
    bool copied;
  } cases[] = {{"/media/disc/db/e00000007/other.bin", false},
               {"brz9.bin", false},
               {"", false},
               {"/media/disc/db/e00000007/Brz9.Bin", true}};
  for (const Case& test : cases) {
    services_.copies.clear();
    services_.chosen = test.chosen;
    Answer("usr_data=INSTALL");
    EXPECT_EQ(services_.copies.size(), test.copied ? 1u : 0u) << test.chosen;
  }
  EXPECT_EQ(services_.copies[0], program_ + "/db/e00000007 <- /media/disc/db/e00000007");
}

TEST_F(DatabaseCommandsTest, InstallWithoutServicesCopiesNothingAndShowsThePanel) {
  MakeDemoDatabase();
  ASSERT_TRUE(Start()) << front_.reason();
  const auto before = FolderBytes(program_ + "/db");
  const std::string page = Answer("usr_data=INSTALL");
  EXPECT_EQ(FolderBytes(program_ + "/db"), before);
  if (has_templates_) { EXPECT_TRUE(IsPanelPage(page)); }
}

TEST_F(DatabaseCommandsTest, InstallFromAFolderCopiesTheFirstDatabaseFolderOnly) {
  MakeDemoDatabase();
  UseServices();
  const std::string source = root_ + "/source";
  sfs::create_directories(source + "/a_plain");
  WriteFile(source + "/b_edition/brz9.bin", "x");
  WriteFile(source + "/c_edition/brz9.bin", "x");
  ASSERT_TRUE(Start("", false, &window_)) << front_.reason();
  EXPECT_TRUE(front_.application()->site_object()->install_db_from(source.c_str()));
  ASSERT_EQ(services_.copies.size(), 1u);
  EXPECT_EQ(services_.copies[0], program_ + "/db/b_edition <- " + source + "/b_edition");
  ASSERT_FALSE(window_.calls.empty());
  EXPECT_NE(window_.calls.back().find("usr_data=BackToSTART"), std::string::npos) << window_.calls.back();
}

}  // namespace
}  // namespace site_test
