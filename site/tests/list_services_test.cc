// The site's lists through the engine's front on the demonstration edition: the "ALL" result list
// page and its paging in both channels, the table view, the check marks kept across pages and
// saved by exec_SaveSel, the selection kinds with their link roles and events, saving a result
// list with its event, hostile list names and titles, the print and export interception, and the
// saved command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "engine/brz_abs2.h"
#include "model/brz_guide_abs.h"
#include "model/integra.h"
#include "model/range_guides.h"
#include "platform/file_system.h"
#include "platform/sys_message.h"
#include "site/brz9_2007.h"
#include "site/brz9_2007_main.h"
#include "site/list_selection.h"
#include "site/tests/fake_window.h"
#include "site/tests/program_fixture.h"
#include "storage/coding.h"
#include "text/str_copy.h"
#include "engine/decod_input.h"
#include "users/brz9_2007_user.h"
#include "users/temp_list.h"

namespace site_test {
namespace {

using Numbers = std::vector<int32_t>;

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// A partial answer with its zones' update scripts read back as markup.
std::string Unescaped(const std::string& answer) {
  std::string out;
  for (size_t i = 0; i < answer.size(); ++i) {
    if (answer[i] == '\\' && i + 1 < answer.size() && (answer[i + 1] == '"' || answer[i + 1] == '\'')) {
      out += answer[++i];
    } else if (answer.compare(i, 4, "\\x3C") == 0 || answer.compare(i, 4, "\\x3E") == 0 ||
               answer.compare(i, 4, "\\x26") == 0) {
      out += answer[i + 3] == 'C' ? '<' : answer[i + 3] == 'E' ? '>' : '&';
      i += 3;
    } else {
      out += answer[i];
    }
  }
  return out;
}

// The value of a hidden field of a page or partial answer.
std::string HiddenField(const std::string& page, const std::string& name) {
  std::smatch match;
  const std::regex field("name=\"" + name + "\"[^>]*value=\"([^\"]*)\"", std::regex::icase);
  if (std::regex_search(page, match, field)) return match[1];
  return "";
}

// The text of the body's heading.
std::string Heading(const std::string& page) {
  std::smatch match;
  if (std::regex_search(page, match, std::regex("id=\"BdHead\" class=\"BdHead\">([^<]*)<"))) return match[1];
  return "";
}

// The companies' names on the cards of a list page, in the page's order.
std::vector<std::string> CardNames(const std::string& page) {
  std::vector<std::string> names;
  const std::regex name("CLASS=\"td_co_Name[^\"]*\"><A [^>]*>([^<]*)</A>");
  for (std::sregex_iterator it(page.begin(), page.end(), name), end; it != end; ++it) names.push_back((*it)[1]);
  return names;
}

// The companies of a list in its order.
Numbers Documents(brz_list_abs* list) {
  Numbers out;
  for (int32_t i = 0; list != nullptr && i <= list->order_count(); ++i) {
    bool mark = false;
    const void* record = list->order_item(i, &mark);
    out.push_back(record != nullptr ? DecodeInt32(record) : -99);
  }
  return out;
}

// A selection source that records what it was asked and appends companies 2 and 5.
class FakeSelections : public list_selection_abs {
 public:
  bool all_companies(brz_list_abs* list, int32_t region, uint8_t* language, char* title, size_t size) override {
    asked.push_back("all " + std::to_string(region));
    return Fill(list, language, title, size);
  }
  bool companies_by_link(brz_list_abs* list, char role, int32_t item, int32_t /*region*/, uint8_t* language,
                         char* title, size_t size) override {
    asked.push_back(std::string("link ") + role + " " + std::to_string(item));
    return Fill(list, language, title, size);
  }
  std::vector<std::string> asked;
  bool finds = true;

 private:
  bool Fill(brz_list_abs* list, uint8_t* language, char* title, size_t size) {
    *language = 2;
    StrCheckCopy(title, "Found", size);
    if (!finds) return false;
    for (int32_t n : {2, 5}) static_cast<brz9_temp_list*>(list)->add_number(n);
    return true;
  }
};

// A window that records the report calls.
class ReportWindow : public FakeWindow {
 public:
  void export_report(const char* session, const char* request, bool online, const char* list, const char* order,
                     const char* page) override {
    Record("export", session, request, online, list, order, page);
  }
  void print_report(const char* session, const char* request, bool online, const char* list, const char* order,
                    const char* page) override {
    Record("print", session, request, online, list, order, page);
  }
  void close_without_question() override { calls.push_back("close"); }

 private:
  void Record(const char* kind, const char* session, const char* request, bool online, const char* list,
              const char* order, const char* page) {
    calls.push_back(std::string(kind) + " " + session + " [" + request + "] " + (online ? "online " : "") + list +
                    " " + order + " " + page);
  }
};

class UninstallServices : public FakeServices {
 public:
  bool uninstall() override {
    ++uninstalls;
    return true;
  }
  int uninstalls = 0;
};

int AnswerYes(WindowHandle, const char*, const char*, unsigned) { return IDYES; }

class ListServicesTest : public ProgramTest {
 protected:
  ~ListServicesTest() override {
    // The test's services go before the engine stops: the engine then puts back the slot it found.
    if (services_installed_) set_current_win_service(services_before_);
    front_.stop();
    SetMessageBoxHook(hook_before_);
  }
  // The demo edition with `companies` companies, the engine started and the edition opened.
  void OpenDemo(int64_t companies, brz9_win_shell_abs* window = nullptr) {
    std::string error;
    ASSERT_TRUE(BuildDemoDatabase(companies, &error)) << error;
    ASSERT_TRUE(Start("", false, window)) << front_.reason();
    Answer("usr_data=OPENDB(disk,e00000001)");
    ASSERT_TRUE(site()->is_db_open());
  }
  std::string Answer(const std::string& request) { return ReadFile(front_.answer(request)); }
  std::string Partial(const std::string& request) {
    return Unescaped(Answer("procX17=brz&fun_id=brz|brz&" + request));
  }
  brz9_2007* site() { return front_.application()->site_object(); }
  // The request fields that carry a list page's state.
  static std::string State(const std::string& page) {
    return "ZONE=LIST&CHFL=" + HiddenField(page, "CHFL") + "&CLPg0=" + HiddenField(page, "CLPg0") +
           "&def_LVTYPE=" + HiddenField(page, "def_LVTYPE");
  }
  std::string UserFolder() { return site()->request_user()->tmp_folder(); }
  Numbers SavedList(const std::string& name) {
    brz_list_abs* list = site()->open_saved_list(name.c_str(), false);
    Numbers out = Documents(list);
    site()->close_saved_list(list);
    return out;
  }
  std::string DayLog() {
    std::string all;
    for (const std::string& name : FilesBelow(program_ + "/day_log")) {
      if (sfs::path(name).extension() == ".lg2") all += ReadFile(program_ + "/day_log/" + name);
    }
    return all;
  }
  void UseServices(win_service_abs* services) {
    services_before_ = set_current_win_service(services);
    services_installed_ = true;
  }

  win_service_abs* services_before_ = nullptr;
  bool services_installed_ = false;
  MessageBoxHook hook_before_ = SetMessageBoxHook(nullptr);
};

TEST_F(ListServicesTest, AllCompaniesGiveAPagedResultListInBothChannels) {
  if (!has_templates_) GTEST_SKIP() << "no template set in pages/templates";
  OpenDemo(40);
  const std::string first = Answer("usr_data=ALL_Cmp");
  EXPECT_EQ(Count(first, "<DIV CLASS=\"def_Sticker\" ID=\"co_"), 16u);
  EXPECT_NE(first.find("<DIV CLASS=\"def_Sticker\" ID=\"co_0000000F\""), std::string::npos);
  for (const char* text : {"&nbsp;1..16&nbsp;", "&nbsp;40&nbsp;", "nl_beging.png", "nl_prevg.png", "&#39;NextPg&#39;",
                           "&#39;LastPg&#39;", "NAME=\"GoToPg\""}) {
    EXPECT_NE(first.find(text), std::string::npos) << text;
  }
  EXPECT_EQ(first.find("nl_begin.png"), std::string::npos);
  EXPECT_EQ(HiddenField(first, "ZONE"), "LIST");
  ASSERT_TRUE(brz_abs2::is_list_name(HiddenField(first, "CHFL").c_str()));

  // Each command answers through the partial channel with the body zone rewritten.
  const struct {
    const char* command;
    const char* range;
    const char* last_card;
  } kPages[] = {{"usr_data=NextPg", "&nbsp;17..32&nbsp;", "co_0000001F"},
                {"usr_data=LastPg", "&nbsp;33..40&nbsp;", "co_00000027"},
                {"usr_data=GoToPg&GoToPg=0", "&nbsp;1..16&nbsp;", "co_0000000F"},
                {"usr_data=GoToPg&GoToPg=99", "&nbsp;33..40&nbsp;", "co_00000027"},
                {"usr_data=PrevPg", "&nbsp;17..32&nbsp;", "co_0000001F"}};
  std::string shown = first;
  for (const auto& page : kPages) {
    const std::string answer = Partial(std::string(page.command) + "&" + State(shown));
    EXPECT_NE(answer.find("sznBody"), std::string::npos) << page.command;
    EXPECT_NE(answer.find(page.range), std::string::npos) << page.command;
    EXPECT_NE(answer.find(std::string("ID=\"") + page.last_card + "\""), std::string::npos) << page.command;
    shown = answer;
  }
  // On the last page the next and last arrows are grey.
  const std::string last = Partial("usr_data=LastPg&" + State(shown));
  EXPECT_NE(last.find("nl_nextg.png"), std::string::npos);
  EXPECT_NE(last.find("nl_endg.png"), std::string::npos);
  EXPECT_NE(last.find("&#39;FirstPg&#39;"), std::string::npos);

  // The table view writes rows in the table.
  const std::string table = Answer("usr_data=change_lsVTYPE&lsVTYPE=tbl1&" + State(first));
  EXPECT_NE(table.find("CLASS=\"tbl_tbl1\""), std::string::npos);
  EXPECT_EQ(Count(table, "<TD CLASS=\"tbl1_td_Name"), 16u) << table.size();
}

TEST_F(ListServicesTest, AMarkSurvivesPagingAndSaveSelKeepsExactlyTheMarked) {
  if (!has_templates_) GTEST_SKIP() << "no template set in pages/templates";
  OpenDemo(40);
  const std::string first = Answer("usr_data=ALL_Cmp");
  const std::string second = Partial("usr_data=NextPg&CoCHC00000003=on&" + State(first));
  EXPECT_NE(second.find("&nbsp;17..32&nbsp;"), std::string::npos);
  const std::string back = Partial("usr_data=PrevPg&" + State(second));
  EXPECT_NE(back.find("NAME=\"CoCHC00000003\" CHECKED"), std::string::npos);
  EXPECT_EQ(Count(back, " CHECKED"), 1u);

  const std::string saved = Answer("usr_data=exec_SaveSel&CoCHC00000003=on&CoCHC00000007=on&" + State(back));
  const std::string name = HiddenField(saved, "CHFL");
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(SavedList(name), (Numbers{3, 7}));
}

TEST_F(ListServicesTest, EachSelectionKindAsksItsLinkRoleAndIsLogged) {
  OpenDemo(12);
  FakeSelections selections;
  site()->set_selection_source(&selections);
  brz9_integrated_products* products = site()->get_products();
  brz9_empl* employees = site()->get_empl();
  ASSERT_NE(products, nullptr);
  ASSERT_NE(employees, nullptr);
  int32_t product = -1;
  int32_t range = -1;
  char product_code[64] = {};
  char range_code[64] = {};
  ASSERT_TRUE(products->first(&product));
  ASSERT_TRUE(products->code(product_code, sizeof product_code, product));
  ASSERT_TRUE(employees->first(&range));
  ASSERT_TRUE(employees->code(range_code, sizeof range_code, range));
  const std::string product_item = std::to_string(products->find(product_code));
  const std::string range_item = std::to_string(employees->find(range_code));

  const struct {
    std::string request;
    std::string asked;
    std::string event;
  } kCases[] = {
      {std::string("usr_data=cmp_by_cat(") + product_code + ")", "link 2 " + product_item,
       std::string("type=PS;id=") + product_code},
      {std::string("usr_data=cmp_by_cat(") + product_code + ")&PDS=D", "link 4 " + product_item, ""},
      {std::string("usr_data=cmp_by_cat(") + product_code + ")&PDS=P", "link 3 " + product_item, ""},
      {std::string("usr_data=cmp_by_cat(") + product_code + ")&PDS=S", "link 5 " + product_item, ""},
      {std::string("usr_data=get_itm(EMPL,") + range_code + ")&ZONE=SGUIDE", "link 6 " + range_item,
       std::string("type=EMPL;id=") + range_code},
      {"usr_data=get_itm(all_IMP,1)&ZONE=SGUIDE", "link 9 1", "type=all_IMP;id=1"},
      {"usr_data=get_itm(all_EXP,1)&ZONE=SGUIDE", "link A 1", ""},
      {"usr_data=get_itm(all_EML,1)&ZONE=SGUIDE", "link E 1", ""},
      {"usr_data=get_itm(all_WWW,1)&ZONE=SGUIDE", "link F 1", ""},
      {"usr_data=get_itm(all_FAX,1)&ZONE=SGUIDE", "link G 1", ""},
      {"usr_data=ALL_Cmp", "all -1", "type=ALL;id=ALL"},
  };
  for (const auto& c : kCases) {
    selections.asked.clear();
    const std::string page = Answer(c.request);
    EXPECT_EQ(selections.asked, (std::vector<std::string>{c.asked})) << c.request;
    const std::string name = HiddenField(page, "CHFL");
    EXPECT_EQ(SavedList(name), (Numbers{2, 5})) << c.request;
    if (!c.event.empty()) {
      EXPECT_NE(DayLog().find("ev=Select;" + c.event + ";Lang=en;Cond=Found;Status=ok;"), std::string::npos)
          << c.request << "\n" << DayLog();
    }
  }
  // A kind or value nobody knows: nothing asked, nothing logged.
  for (const char* request : {"usr_data=get_itm(NOPE,1)&ZONE=SGUIDE", "usr_data=cmp_by_cat(no-such-code)",
                              "usr_data=get_itm(GEO,no-such-region)&ZONE=SGUIDE"}) {
    selections.asked.clear();
    Answer(request);
    EXPECT_TRUE(selections.asked.empty()) << request;
  }
  EXPECT_EQ(DayLog().find("type=NOPE"), std::string::npos);
  EXPECT_EQ(DayLog().find("id=no-such"), std::string::npos);
  // A selection that finds nothing is logged with "err".
  selections.finds = false;
  Answer("usr_data=get_itm(all_FAX,1)&ZONE=SGUIDE");
  EXPECT_NE(DayLog().find("ev=Select;type=all_FAX;id=1;Lang=en;Cond=Found;Status=err;"), std::string::npos);
  site()->set_selection_source(nullptr);
}

TEST_F(ListServicesTest, SavingAResultListLogsItsOperationAndHostileNamesStayInside) {
  if (!has_templates_) GTEST_SKIP() << "no template set in pages/templates";
  OpenDemo(12);
  const std::string page = Answer("usr_data=ALL_Cmp");
  EXPECT_NE(DayLog().find("ev=List!;UlOp=OPEN;"), std::string::npos);
  const auto before = FolderBytes(root_);
  // A list name from the request that is not the system's own form opens nothing and writes nothing
  // outside the user's folder; the page falls back to the index.
  for (const char* name : {"../x", "..", "%2Fetc%2Fpasswd", "0123456789AB"}) {
    const std::string answer = Answer(std::string("usr_data=NextPg&ZONE=LIST&CHFL=") + name);
    EXPECT_EQ(answer.find("def_Sticker\" ID="), std::string::npos) << name;
  }
  for (const auto& [file, bytes] : FolderBytes(root_)) {
    if (file.find("day_log") != std::string::npos || file.find("log/") != std::string::npos ||
        file.find("temp/") != std::string::npos || file.find("users/") != std::string::npos) {
      continue;
    }
    EXPECT_TRUE(before.count(file) != 0) << "new file " << file;
  }
  EXPECT_FALSE(sfs::exists(sfs::path(UserFolder()).parent_path() / "x"));
  EXPECT_FALSE(sfs::exists(sfs::path(UserFolder()).parent_path() / "x._ux"));
  EXPECT_FALSE(HiddenField(page, "CHFL").empty());
}

TEST_F(ListServicesTest, ASavedUserListKeepsItsCompaniesAndAHostileTitleAddsNoKeys) {
  OpenDemo(12);
  const std::string page = Answer("usr_data=ALL_Cmp");
  site()->set_list_name(HiddenField(page, "CHFL").c_str());
  ASSERT_TRUE(site()->save_user_list("x\r\n[status]\r\ncomplete=0;File=/etc/passwd"));
  EXPECT_TRUE(site()->has_saved_list());
  const std::string catalogue = ReadFile(std::string(site()->request_user()->user_folder()) + "/_ulist.all");
  // The title stays inside its value: two sections, one entry, one status key.
  std::vector<std::string> lines;
  for (size_t at = 0; at < catalogue.size();) {
    const size_t end = catalogue.find('\n', at);
    lines.push_back(catalogue.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? catalogue.size() : end + 1;
  }
  const auto starting = [&](const std::string& start) {
    size_t n = 0;
    for (const std::string& line : lines) n += line.compare(0, start.size(), start) == 0 ? 1 : 0;
    return n;
  };
  EXPECT_EQ(starting("["), 2u) << catalogue;
  EXPECT_EQ(starting("0="), 1u) << catalogue;
  EXPECT_EQ(starting("complete="), 1u) << catalogue;
  EXPECT_EQ(starting("File="), 0u) << catalogue;
  // ULIST restores the user list into a new list.
  brz_list_abs* list = site()->new_temp_list();
  uint8_t language = 18;
  char title[256] = {};
  ASSERT_TRUE(site()->select_into_list(list, "ULIST", "0", &language, title, sizeof title));
  EXPECT_EQ(Documents(list), (Numbers{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(std::string(title).find('\n'), std::string::npos);
  site()->delete_temp_list(list);
  // kill_itm deletes it.
  site()->delete_user_list("0");
  EXPECT_FALSE(site()->has_saved_list());
}

TEST_F(ListServicesTest, PrintAndExportAreInterceptedBeforeTheEngine) {
  ReportWindow window;
  OpenDemo(12, &window);
  const std::string page = Answer("usr_data=ALL_Cmp");
  const std::string list = HiddenField(page, "CHFL");
  brz9_2007_main* application = front_.application();
  const auto intercept = [&](const std::string& text, bool posted, bool* cancel) {
    DecodInput fields;
    fields.ReadEnviroment(-1, nullptr, text.c_str());
    return application->intercept_request(&fields, text.c_str(), posted, cancel);
  };
  bool cancel = true;
  // A query PRINT is posted again as form data: one page, every field escaped.
  ASSERT_TRUE(intercept("usr_data=PRINT&CHFL=" + list + "&x=%22%3E%3Cscript%3E", false, &cancel));
  EXPECT_FALSE(cancel);
  const std::string repost = site()->repost_page();
  EXPECT_EQ(Count(repost, "<form method=\"post\""), 1u);
  EXPECT_NE(repost.find("name=\"usr_data\" value=\"PRINT\""), std::string::npos);
  EXPECT_NE(repost.find("value=\"&#34;&gt;&lt;script&gt;\""), std::string::npos) << repost;
  EXPECT_EQ(repost.find("<script>"), std::string::npos);
  // The posted PRINT and EXPORT go to the dispatcher; anything else too.
  for (const auto& [text, posted] : {std::pair{"usr_data=PRINT", true}, std::pair{"usr_data=EXPORT", false},
                                     std::pair{"usr_data=HOME", false}}) {
    EXPECT_FALSE(intercept(text, posted, &cancel)) << text;
    EXPECT_FALSE(cancel);
  }
  // The report forms remember the marks and go to the window, cancelled.
  window.calls.clear();
  ASSERT_TRUE(intercept("usr_data=PRINT2&SSr=S1&CHFL=" + list + "&CoCHC00000002=on", false, &cancel));
  EXPECT_TRUE(cancel);
  ASSERT_TRUE(intercept("usr_data=EXPORT2_Online&SSr=S1&CHFL=" + list + "&LORD=abc&CLPg0=0", true, &cancel));
  EXPECT_TRUE(cancel);
  ASSERT_EQ(window.calls.size(), 2u);
  EXPECT_EQ(window.calls[0], "print S1 [usr_data=PRINT2&SSr=S1&CHFL=" + list + "&CoCHC00000002=on] " + list + " def 0");
  EXPECT_EQ(window.calls[1], "export S1 [usr_data=EXPORT2_Online&SSr=S1&CHFL=" + list + "&LORD=abc&CLPg0=0] online " +
                                 list + " abc 0");
  brz_list_abs* marked = site()->open_saved_list(list.c_str(), false);
  ASSERT_NE(marked, nullptr);
  EXPECT_EQ(marked->next_marked(-1), -1) << "the second request had no check box";
  site()->close_saved_list(marked);
}

TEST_F(ListServicesTest, PrintTwoWithoutAWindowIsCancelled) {
  OpenDemo(12);
  DecodInput fields;
  fields.ReadEnviroment(-1, nullptr, "usr_data=PRINT2");
  bool cancel = false;
  EXPECT_TRUE(front_.application()->intercept_request(&fields, "usr_data=PRINT2", false, &cancel));
  EXPECT_TRUE(cancel);
}

TEST_F(ListServicesTest, TheCommandLineIsActedOnOnceAndCleared) {
  OpenDemo(12);
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += "w" + std::to_string(i) + " ";
  EXPECT_EQ(brz9_2007::command_line_words(forty.c_str()).size(), 32u);
  EXPECT_EQ(brz9_2007::command_line_words("  a   b ").size(), 2u);

  brz9_2007_user* user = site()->request_user();
  const auto run = [&](const std::string& line) {
    user->SetString("run", "command_line", line.c_str());
    site()->run_command_line();
    char now[256] = {};
    user->GetString("run", "command_line", now, sizeof now, "x");
    EXPECT_STREQ(now, "") << line;
  };
  for (const auto& [line, source] : {std::pair{"$ /media/cd", "/media/cd/db"}, std::pair{"$ /", "/db"},
                                     std::pair{"$  /x/my cd ", "/x/my cd/db"}}) {
    run(line);
    const std::string log = Log();
    const size_t at = log.find(std::string("run_command_line - install from ") + source);
    ASSERT_NE(at, std::string::npos) << line;
    const size_t end = at + std::strlen("run_command_line - install from ") + std::strlen(source);
    EXPECT_TRUE(log[end] == '\r' || log[end] == '\n') << line;
  }
  // A folder holding a database installs it through the services object.
  UninstallServices services;
  UseServices(&services);
  const std::string media = root_ + "/media/my cd";
  WriteFile(media + "/db/e00000009/brz9.bin", "x");
  run("$ " + media);
  EXPECT_EQ(services.copies, (std::vector<std::string>{program_ + "/db/e00000009 <- " + media + "/db/e00000009"}));

  // The uninstaller's word: headless questions answer no; two yes answers uninstall and close.
  ReportWindow window;
  site()->set_window(&window);
  run("~~~UNINSTALL~~~");
  EXPECT_EQ(services.uninstalls, 0);
  SetMessageBoxHook(AnswerYes);
  run("~~~UNINSTALL~~~");
  EXPECT_EQ(services.uninstalls, 1);
  EXPECT_TRUE(site()->uninstall_asked());
  EXPECT_EQ(window.calls, (std::vector<std::string>{"close"}));
  site()->set_window(nullptr);
  site()->set_uninstall_asked(false);
  run("hello world");
}


TEST_F(ListServicesTest, AnEmptyLimitOrExclusionKeepsTheListShownAndSaysWhy) {
  if (!has_templates_) GTEST_SKIP() << "no template set in pages/templates";
  OpenDemo(12);
  const std::string all = Answer("usr_data=ALL_Cmp");
  const std::string heading = Heading(all);
  ASSERT_FALSE(heading.empty());
  // Every demonstration company has an e-mail address: excluding them leaves nothing.
  const std::string mail = Answer("usr_data=LIM&crit_ULOP=all_EML&" + State(all));
  ASSERT_EQ(Count(mail, "<DIV CLASS=\"def_Sticker\" ID=\"co_"), 12u);
  // The answer of the menu's own request (its submit script posts the list page's form), as a whole
  // page and as a partial answer: the message, the list shown and its own heading.
  const struct {
    const char* request;
    const char* operation;
    bool partial;
  } kCases[] = {{"usr_data=EXC&crit_ULOP=all_EML&", "исключение", false},
                {"usr_data=EXC&crit_ULOP=all_EML&", "исключение", true}};
  for (const auto& c : kCases) {
    const std::string request = c.request + State(mail);
    const std::string page = c.partial ? Partial(request) : Answer(request);
    EXPECT_NE(page.find(std::string("операция (") + c.operation +
                        ") не завершена! Ее выполнение приведет к удалению всех записей из списка"),
              std::string::npos)
        << request;
    EXPECT_EQ(Count(page, "<DIV CLASS=\"def_Sticker\" ID=\"co_"), 12u) << request;
    EXPECT_EQ(Heading(page), heading) << request;
    EXPECT_EQ(HiddenField(page, "CHFL"), HiddenField(mail, "CHFL")) << request;
    // Shown once: the next page of the list does not repeat it.
    const std::string next = Answer("usr_data=change_lsVTYPE2(def_Sticker)&" + State(page));
    EXPECT_EQ(next.find("не завершена"), std::string::npos) << request;
  }
  // A limit that leaves nothing: the list without the fake source's companies 2 and 5, limited to
  // them.
  FakeSelections selections;
  site()->set_selection_source(&selections);
  const std::string rest = Answer("usr_data=EXC&crit_ULOP=all_FAX&" + State(all));
  ASSERT_EQ(Count(rest, "<DIV CLASS=\"def_Sticker\" ID=\"co_"), 10u);
  const std::string none = Answer("usr_data=LIM&crit_ULOP=all_WWW&" + State(rest));
  site()->set_selection_source(nullptr);
  EXPECT_NE(none.find("операция (ограничение) не завершена!"), std::string::npos);
  EXPECT_EQ(Count(none, "<DIV CLASS=\"def_Sticker\" ID=\"co_"), 10u);
  EXPECT_EQ(Heading(none), Heading(rest));
  std::string report;
  const std::string file = root_ + "/cancelled.htm";
  WriteFile(file, none);
  const int code = CheckPages({file}, root_ + "/check.txt", &report);
  if (code != 2) {
    EXPECT_EQ(code, 0) << report;
  }
}

// The opens of list files ("._ux"), counted.
int g_list_file_opens = 0;
int CountedOpen(const char* path, int how) {
  const std::string name(path);
  if (name.size() > 4 && name.compare(name.size() - 4, 4, "._ux") == 0) ++g_list_file_opens;
  return brz::fs::RealCalls().open(path, how);
}

// A request that makes a list shows it as it saved it: its page reads no list file, and shows what
// the list's file shows when a later request reads it.
TEST_F(ListServicesTest, APageShowsTheListItsRequestSavedWithoutReadingTheFileAgain) {
  if (!has_templates_) GTEST_SKIP() << "no template set in pages/templates";
  OpenDemo(40);
  for (const char* request : {"usr_data=ALL_Cmp", "CMD=SEARCHNOW&SEARCHTYPE=co_Full&SearchText=511893"}) {
    SCOPED_TRACE(request);
    g_list_file_opens = 0;
    brz::fs::Calls().open = CountedOpen;
    const std::string page = Answer(request);
    brz::fs::Calls() = brz::fs::RealCalls();
    EXPECT_EQ(g_list_file_opens, 0);
    const std::vector<std::string> cards = CardNames(page);
    EXPECT_FALSE(cards.empty());
    const std::string name = HiddenField(page, "CHFL");
    ASSERT_TRUE(brz_abs2::is_list_name(name.c_str()));
    const std::string again = Answer("usr_data=change_LORD2(def)&" + State(page));
    EXPECT_EQ(CardNames(again), cards);
    EXPECT_EQ(Heading(again), Heading(page));
    EXPECT_EQ(HiddenField(again, "CHFL"), name);
  }
}

TEST_F(ListServicesTest, ChoosingAnOrderShowsTheListAgainInThatOrder) {
  if (!has_templates_) GTEST_SKIP() << "no template set in pages/templates";
  OpenDemo(12);
  const std::string all = Answer("usr_data=ALL_Cmp");
  const std::vector<std::string> shown = CardNames(all);
  ASSERT_EQ(shown.size(), 12u);
  std::vector<std::string> by_name = shown;
  std::sort(by_name.begin(), by_name.end());
  ASSERT_NE(by_name, shown) << "the map's order is already the names' order";
  // The order links of the list page, on the list already shown, one after another.
  const std::string abc = Answer("usr_data=change_LORD2(abc)&" + State(all));
  EXPECT_EQ(CardNames(abc), by_name);
  const std::string geo = Answer("usr_data=change_LORD&LORD=geo&" + State(abc));
  std::vector<std::string> geo_names = CardNames(geo);
  std::vector<std::string> geo_sorted = geo_names;
  std::sort(geo_sorted.begin(), geo_sorted.end());
  EXPECT_EQ(geo_sorted, by_name) << "the same companies";
  EXPECT_EQ(CardNames(Answer("usr_data=change_LORD2(def)&" + State(geo))), shown);
  // The list is rewritten from its first page.
  const std::string second = Partial("usr_data=NextPg&" + State(Answer("usr_data=change_LORD2(abc)&" + State(all))));
  EXPECT_EQ(CardNames(Answer("usr_data=change_LORD2(abc)&" + State(second))), by_name);
  // Every order kind has its table in the edition.
  EXPECT_EQ(Log().find("Unexpected resort problem"), std::string::npos);
  for (const std::string* page : {&all, &abc, &geo}) {
    EXPECT_EQ(page->find("Unexpected resort problem"), std::string::npos);
  }
  // Without its table an order falls back to the list's order, and the page says so.
  sfs::remove(program_ + "/db/e00000001/ord_geo.bin");
  const std::string fallback = Answer("usr_data=change_LORD2(geo)&" + State(abc));
  EXPECT_EQ(CardNames(fallback), shown);
  EXPECT_NE(fallback.find("Unexpected resort problem: geo"), std::string::npos);
}

}  // namespace
}  // namespace site_test
