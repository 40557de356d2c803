// The command dispatcher through the engine's front: every command of the chain answers a page
// with and without a database, an unknown command and a handler not built yet, the stage-2
// commands without a database, CANCEL with nothing to cancel, the list order and view choices,
// the way back to a company, uninstall headless, and the export dialog.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "engine/brz9_2007_module.h"
#include "model/paid_entries.h"
#include "storage/ex_db_set.h"
#include "site/brz9_2007.h"
#include "site/brz9_2007_main.h"
#include "site/site_user.h"
#include "users/brz9_2007_user.h"
#include "html/html_escape.h"
#include "site/tests/fake_window.h"
#include "site/tests/program_fixture.h"

namespace site_test {
namespace {

// Every command name the chain tests, sent bare and with arguments.
const std::vector<std::string>& ChainCommands() {
  static const std::vector<std::string> commands = {
      "cF_send_form", "cF_applyAsIs", "eCO", "NEWREG", "TRYNEWREG", "EDTPDATA", "UPDATEUDATA", "user_RQST",
      "view_SttPage", "ShellLanguage", "Stp_lngs", "choose_stp_path", "BRZ9_SETUP", "run_prior", "uninstall",
      "INSTALL", "MNG_KILL", "MNG_OPEN", "OPENDB", "KILL", "RUN_NO_SETUP", "SGCnt_changed", "SGReg_changed",
      "sbox_to_PS", "SearchZone_changed", "SGd_add_PS", "SGd_add_Geo", "SGd_add_KWd", "kill_gditm", "kill_itm",
      "BackToSTART", "INITIAL", "TOCO", "TOLIST", "CANCEL", "SEARCHNOW", "SEARCHCONT", "SEARCH_SGD", "CHOOSE",
      "ALL_Cmp", "ULIST", "get_itm", "SAVELIST", "change_LORD2", "change_LORD", "change_lsVTYPE2",
      "change_lsVTYPE", "CLOSE_co_rub", "OPEN_co_rub", "co_statistics", "VNBS", "VNBS_brief", "SENDMAIL", "VCo",
      "PRINT", "EXPORT", "EXPORTNOW", "LIM", "EXC", "ADD", "HOME", "NOSUCHCMD",
  };
  return commands;
}

// The stage-2 commands: without a database they answer the database panel.
const std::vector<std::string>& Stage2Commands() {
  static const std::vector<std::string> commands = {"SGCnt_changed", "sbox_to_PS", "BackToSTART", "TOLIST",
                                                     "SEARCHNOW",     "CHOOSE",     "SAVELIST(x)", "VCo(A,1)",
                                                     "EXPORT",        "LIM"};
  return commands;
}

class SiteDispatcherTest : public ProgramTest {
 protected:
  std::string Answer(const std::string& request) { return ReadFile(front_.answer(request)); }
  brz9_2007* Site() { return front_.application()->site_object(); }
  static bool IsPanelPage(const std::string& page) {
    return page.find("id=\"div_setup1\"") != std::string::npos && page.find("id=\"tbl_header\"") == std::string::npos;
  }
  static bool IsHomePage(const std::string& page) {
    return page.find("id=\"tbl_header\"") != std::string::npos && page.find("id=\"page_content\"") != std::string::npos;
  }
  void OpenDemo() {
    MakeDemoDatabase();
    ASSERT_TRUE(Start()) << front_.reason();
    Answer("usr_data=OPENDB(disk,e00000001)");
    ASSERT_TRUE(Site()->is_db_open());
  }
};

TEST_F(SiteDispatcherTest, EveryCommandGivesAPageWithoutADatabase) {
  if (!has_templates_) GTEST_SKIP() << "no template set in pages/templates";
  ASSERT_TRUE(Start()) << front_.reason();
  for (const std::string& command : ChainCommands()) {
    for (const std::string& request : {"usr_data=" + command, "usr_data=" + command + "(a,1,2,3,4,5)"}) {
      const std::string page = Answer(request);
      EXPECT_NE(page.find("</HTML>"), std::string::npos) << request;
    }
  }
  for (const std::string& command : Stage2Commands()) {
    EXPECT_TRUE(IsPanelPage(Answer("usr_data=" + command))) << command;
  }
  EXPECT_FALSE(Site()->is_db_open());
  EXPECT_NE(Log().find("unknown command: NOSUCHCMD"), std::string::npos);
}

TEST_F(SiteDispatcherTest, EveryCommandGivesAPageWithTheDemoOpen) {
  if (!has_templates_) GTEST_SKIP() << "no template set in pages/templates";
  OpenDemo();
  for (const std::string& command : ChainCommands()) {
    // Commands that close the database or leave the program are sent last or not at all here.
    if (command == "MNG_KILL" || command == "MNG_OPEN" || command == "OPENDB" || command == "KILL" ||
        command == "INSTALL" || command == "uninstall" || command == "BRZ9_SETUP" || command == "Stp_lngs" ||
        command == "choose_stp_path" || command == "run_prior") {
      continue;
    }
    for (const std::string& request : {"usr_data=" + command, "usr_data=" + command + "(a,1,2,3,4,5)"}) {
      const std::string page = Answer(request);
      EXPECT_NE(page.find("</HTML>"), std::string::npos) << request;
      ASSERT_TRUE(Site()->is_db_open()) << request;
    }
  }
}

TEST_F(SiteDispatcherTest, CommandsTheRequestRoadAnswersAreNotLoggedAsUnknown) {
  if (!has_templates_) GTEST_SKIP() << "no template set in pages/templates";
  OpenDemo();
  // The data-language choice and the font-size choice of a page are taken by the road before the
  // router; the page that follows is redrawn as for any other command.
  for (const char* request : {"usr_data=ChangeDataLang&DataLanguage=en", "usr_data=click_SETFONT(17px)"}) {
    EXPECT_NE(Answer(request).find("</HTML>"), std::string::npos) << request;
  }
  EXPECT_EQ(Log().find("unknown command"), std::string::npos) << Log();
}

TEST_F(SiteDispatcherTest, AnUnknownCommandIsLoggedAndAnswersTheHomePage) {
  if (!has_templates_) GTEST_SKIP() << "no template set in pages/templates";
  OpenDemo();
  const std::string page = Answer("usr_data=NOSUCHCMD(1,2)");
  EXPECT_TRUE(IsHomePage(page));
  EXPECT_NE(Log().find("unknown command: NOSUCHCMD"), std::string::npos);
  // CANCEL with neither a list nor a pending super-guide operation: the router's home page.
  EXPECT_TRUE(IsHomePage(Answer("usr_data=CANCEL")));
  // eCO naming a missing portion file goes on like a command no test matches.
  EXPECT_TRUE(IsHomePage(Answer("usr_data=eCO(demo,1,2,3)")));
  EXPECT_TRUE(IsHomePage(Answer("usr_data=eCO(../x,1,2,3)")));
}

TEST_F(SiteDispatcherTest, TheListOrderAndViewTakeOnlyTheirOwnValues) {
  if (!has_templates_) GTEST_SKIP() << "no template set in pages/templates";
  OpenDemo();
  struct choice_case {
    const char* request;
    const char* order;
    const char* view;
  };
  for (const choice_case& c : std::vector<choice_case>{
           {"usr_data=change_LORD2(abc)", "abc", "def_Sticker"},
           {"usr_data=change_LORD2(<script>)&def_LORD=abc&def_LVTYPE=def_Sticker", "abc", "def_Sticker"},
           {"usr_data=change_LORD&LORD=geo", "geo", "def_Sticker"},
           {"usr_data=change_LORD&def_LORD=abc&def_LVTYPE=def_Sticker", "def", "def_Sticker"},
           {"usr_data=change_lsVTYPE2(tbl1)", "def", "tbl1"},
           {"usr_data=change_lsVTYPE2(xyz)&def_LORD=def&def_LVTYPE=tbl1", "def", "tbl1"},
           {"usr_data=change_lsVTYPE&def_LORD=def&def_LVTYPE=tbl1", "def", "def_Sticker"},
       }) {
    Answer(c.request);
    EXPECT_STREQ(Site()->list_order(), c.order) << c.request;
    EXPECT_STREQ(Site()->list_view_type(), c.view) << c.request;
  }
}

TEST_F(SiteDispatcherTest, AStaticPageWithACurrentCompanyOffersTheWayBackToIt) {
  if (!has_templates_) GTEST_SKIP() << "no template set in pages/templates";
  OpenDemo();
  const std::string page = Answer("usr_data=view_SttPage(index,B)&CIID=1|DEMO");
  EXPECT_NE(page.find("CMD=jco&amp;prm=1|DEMO"), std::string::npos);
  const std::string token = front_.application()->site_object()->site_user()->user()->session_code();
  EXPECT_NE(page.find("SSr=" + token + "&amp;CMD=jco"), std::string::npos);
  const std::string plain = Answer("usr_data=view_SttPage(index,B)");
  EXPECT_EQ(plain.find("к началу"), std::string::npos) << "the index page has no go-home anchor";
  EXPECT_NE(Answer("usr_data=view_SttPage(def_index_zeq,B)").find("к началу"), std::string::npos);
}

TEST_F(SiteDispatcherTest, UninstallHeadlessDeletesNothingAndShowsTheSetupPage) {
  if (!has_templates_) GTEST_SKIP() << "no template set in pages/templates";
  ASSERT_TRUE(Start()) << front_.reason();
  const auto before = FolderBytes(program_ + "/db");
  const std::string page = Answer("usr_data=uninstall");
  EXPECT_NE(page.find("id=\"brz9_setup\""), std::string::npos);
  EXPECT_NE(page.find("установить"), std::string::npos);
  EXPECT_NE(page.find("<option value=ru selected>"), std::string::npos);
  for (const char* command : {"BRZ9_SETUP", "choose_stp_path", "RUN_NO_SETUP", "Stp_lngs"}) {
    EXPECT_NE(page.find(command), std::string::npos) << command;
  }
  EXPECT_FALSE(Site()->uninstall_asked());
  EXPECT_EQ(FolderBytes(program_ + "/db"), before);
}

TEST_F(SiteDispatcherTest, ExportShowsTheExportDialog) {
  if (!has_templates_) GTEST_SKIP() << "no template set in pages/templates";
  OpenDemo();
  const std::string file = front_.answer("usr_data=EXPORT");
  const std::string page = ReadFile(file);
  EXPECT_NE(page.find("NAME=\"expFields\""), std::string::npos);
  EXPECT_NE(page.find("var eflds_exp='';"), std::string::npos);
  EXPECT_NE(page.find("var eflds_all='nm|"), std::string::npos);
  EXPECT_NE(page.find("EXPORTNOW"), std::string::npos);
  EXPECT_NE(page.find("экспорт"), std::string::npos);
  EXPECT_NE(page.find("Экспорт"), std::string::npos) << "the dialog's caption heads the body";
  // One export button and one content block: the dialog's inside holds no second copy.
  for (const char* id : {"id=\"btnExport\"", "id=\"ExportContent\""}) {
    size_t count = 0;
    for (size_t at = page.find(id); at != std::string::npos; at = page.find(id, at + 1)) ++count;
    EXPECT_EQ(count, 1u) << id;
  }
  std::string report;
  const int code = CheckPages({file}, root_ + "/check.txt", &report);
  if (code == 2) GTEST_SKIP() << report;
  EXPECT_EQ(code, 0) << report;
}

TEST_F(SiteDispatcherTest, SaveListSavesTheListOfThePageItCameFrom) {
  if (!has_templates_) GTEST_SKIP() << "no template set in pages/templates";
  OpenDemo();
  const std::string list = Answer("usr_data=ALL_Cmp");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(list, match, std::regex("name=\"CHFL\"[^>]*value=\"([^\"]+)\"", std::regex::icase)))
      << list;
  const std::string name = match[1];
  ASSERT_FALSE(Site()->has_saved_list());
  // As the menu's prompt sends it: a partial request; the list is named by the page it came from.
  const std::string saved = Answer("procX17=brz&fun_id=brz|brz&usr_data=SAVELIST(%3Cb%3E%D0%BC%D0%BE%D0%B9%3C%2Fb%3E,"
                                   "by_mnu)&ZONE=LIST&CHFL=" + name);
  EXPECT_TRUE(Site()->has_saved_list());
  EXPECT_NE(saved.find("Список сохранен"), std::string::npos) << saved;
  // The title is escaped for the page, then for the script that puts the box into it.
  EXPECT_NE(saved.find("список сохранен под именем - \\x26lt;b\\x26gt;мой\\x26lt;/b\\x26gt;"), std::string::npos)
      << saved;
  EXPECT_EQ(saved.find("\\x3Cb\\x3Eмой"), std::string::npos);
  // No list named: nothing saved, the index page.
  const std::string none = Answer("usr_data=SAVELIST(other,by_mnu)");
  EXPECT_TRUE(IsHomePage(none));
  EXPECT_EQ(none.find("Список сохранен"), std::string::npos);
}

// A paid entry of the demo's company `number`.
pe_entry PaidEntry(int32_t number, int16_t kind, const char* picture) {
  pe_entry entry;
  std::strcpy(entry.code, kDemoSourceLabel);
  entry.number = number;
  entry.kind = kind;
  std::strcpy(entry.picture, picture);
  return entry;
}

// A company outside a list is linked with the list position -1: the banner of every page and the
// business card of a products guide line open the profile of their own company, also while a list
// is current.
TEST_F(SiteDispatcherTest, BannersAndBusinessCardsOpenTheProfileOfTheirCompany) {
  if (!has_templates_) GTEST_SKIP() << "no template set in pages/templates";
  MakeDemoDatabase();
  const std::string pe = program_ + "/db/" + kDemoEditionFolder + "/pe";
  pe_file_contents contents;
  contents.entries = {PaidEntry(2, kPeBanner, "banner2.gif"), PaidEntry(3, kPeBusinessCard, "card3.gif")};
  pe_link all_pages;
  std::strcpy(all_pages.name, "ALL");
  all_pages.entry = 0;
  pe_link product_line;
  std::strcpy(product_line.name, "T11000");
  product_line.entry = 1;
  contents.pages = {all_pages};
  contents.codes = {product_line};
  WriteFile(pe + "/banner2.gif", "GIF89a");
  WriteFile(pe + "/card3.gif", "GIF89a");
  sfs::create_directories(root_ + "/pe_work");
  ExDBSet pool((root_ + "/pe_work").c_str());
  ASSERT_TRUE(write_pe_file((pe + "/pe_2006.bin").c_str(), contents, &pool));
  ASSERT_TRUE(Start()) << front_.reason();
  Answer("usr_data=OPENDB(disk,e00000001)");
  ASSERT_TRUE(Site()->is_db_open());

  struct link_case {
    const char* name;
    const char* page_request;  // the page that shows the link
    int number;                // the company it is for
  };
  for (const link_case& c : std::vector<link_case>{{"banner", "usr_data=HOME", 2},
                                                   {"business card", "usr_data=sbox_to_PS", 3}}) {
    SCOPED_TRACE(c.name);
    const std::string list = Answer("usr_data=ALL_Cmp");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(list, match, std::regex("NAME=\"CHFL\" VALUE=\"([^\"]+)\"")));
    const std::string fields = "&ZONE=LIST&CHFL=" + match[1].str();
    const std::string page = Answer(c.page_request + fields);
    const std::string command = "VCo(DEMO," + std::to_string(c.number) + ",-1)";
    ASSERT_NE(page.find(command), std::string::npos) << page;
    const std::string profile = Answer("usr_data=" + command + fields);
    EXPECT_NE(profile.find("CLASS=\"co_Profile\" ID=\"co_" + std::to_string(c.number - 1) + "\""), std::string::npos)
        << profile;
    EXPECT_EQ(profile.find("CLASS=\"co_Profile\" ID=\"co_0\""), std::string::npos);
  }
}

TEST_F(SiteDispatcherTest, ARefusedInstallationSaysWhyAndKeepsTheTypedFolder) {
  if (!has_templates_) GTEST_SKIP() << "no template set in pages/templates";
  ASSERT_TRUE(Start()) << front_.reason();
  FakeServices services;
  win_service_abs* before = set_current_win_service(&services);
  // As the page's button posts it: a folder that is no absolute path, and one the install refuses.
  const struct {
    std::string typed;  // URL-encoded
    std::string folder;
  } kCases[] = {{"my%20folder/brz9", "my folder/brz9"},
                {root_ + "/%3Cb%3Etarget", root_ + "/<b>target"},
                {root_ + "/%C0%BCx", root_ + "/??x"}};
  for (const auto& [typed, folder] : kCases) {
    const std::string page = Answer("usr_data=BRZ9_SETUP&stp_path=" + typed);
    const size_t message = page.find("id=\"stp_ErrMsg\"");
    ASSERT_NE(message, std::string::npos) << folder << page;
    EXPECT_NE(page.find("Программа не может быть установлена по указанному пути!", message), std::string::npos)
        << folder << page.substr(message, 500);
    EXPECT_NE(page.find("value=\"" + html_escape(HtmlEscape::kHtmlAttr, folder.c_str()) + "\""), std::string::npos)
        << folder;
    // Shown once.
    const std::string again = Answer("usr_data=Stp_lngs&Stp_lngs=ru");
    EXPECT_EQ(again.find("Программа не может быть установлена"), std::string::npos) << folder;
  }
  set_current_win_service(before);
}

}  // namespace
}  // namespace site_test
