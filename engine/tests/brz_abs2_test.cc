// Tests of the router and the site base, driven through a site of the tests' own: the routing order
// with its log markers, the login form, the pages shown without a database, the list operations on
// marked documents, forced pages, partial answers and the base's swap items and corrector calls.
#include "engine/brz_abs2.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sys_hiddens.h"
#include "engine/tests/site_fixtures.h"
#include "html/html_operator.h"
#include "html/swap_channel.h"

namespace {

using site_test::FakeList;
using site_test::Russian;
using site_test::SiteTest;
using Strings = std::vector<std::string>;

// Adds nothing to SiteTest; the name of its own only groups the routing and base tests in one
// suite.
class RouterTest : public SiteTest {};

// One row holds what is set before the request (the flags, the editions and the handled entry) and
// what must be seen after it (trace, log and zone). The name goes into failure output only.
struct RouteCase {
  const char* name;
  const char* request;
  bool db_open;
  // A negative count is a case of its own: the folder then holds one edition made as not usable.
  // The folder is not empty, yet the router must answer as it does for 0, with NO_DataBase.
  int editions;          // usable editions in the database folder
  bool debug;            // the site's debug command answers
  bool pre;              // the site's pre-dispatch answers
  // One row can name one entry only, written just as it appears in the trace, such as "cmd:VCo" or
  // "wrPage(HOME)". Everything else the router offers to the site is turned down.
  const char* handled;   // what the dispatcher handles ("" nothing)
  // "debug" and "pre" are listed even where they answer false, because the trace records the
  // question and not the answer.
  Strings trace;         // what the router asked of the site, in order
  Strings log;           // the router's log lines
  const char* zone;      // ZONE afterwards
};

// The number in the log line tells where routing ended, and the trace tells how far it got. Both
// are compared whole, so an extra question to the site fails a row just as a missing one does.
TEST_F(RouterTest, RoutesEachRequestInTheFixedOrder) {
  // The rows prove the order by making two steps possible at once. With debug and pre both true
  // only "debug" is traced, so it ends the routing first. EXIT without a database still logs exit
  // #3, so it comes before the database check. VCo without a database gives the choice page and no
  // "cmd:VCo", so that check comes before the dispatcher. ZONE is emptied by EXIT and by HOME and
  // kept when a command is dispatched.
  const RouteCase cases[] = {
      {"debug", "usr_data=HOME&ZONE=BODY", true, 0, true, true, "", {"debug"},
       {"brz_abs2::process exit #1"}, "BODY"},
      {"pre-dispatch", "usr_data=HOME&ZONE=BODY", true, 0, false, true, "", {"debug", "pre"},
       {"brz_abs2::process exit #2"}, "BODY"},
      {"exit with a database", "usr_data=EXIT&ZONE=BODY", true, 1, false, false, "", {"debug", "pre"},
       {"brz_abs2::process exit #3"}, ""},
      {"exit without one", "usr_data=EXIT&ZONE=LIST", false, 0, false, false, "", {"debug", "pre"},
       {"brz_abs2::process exit #3"}, ""},
      {"no database, editions", "usr_data=VCo(1,2,3)&ZONE=BODY", false, 2, false, false,
       "wrPage(Choose_DataBase)", {"debug", "pre", "wrPage(Choose_DataBase)"},
       {"brz_abs2::process exit #5"}, "BODY"},
      {"no database, no edition", "usr_data=HOME", false, 0, false, false, "",
       {"debug", "pre", "wrPage(NO_DataBase)"}, {"brz_abs2::process exit #5"}, ""},
      {"unusable edition only", "usr_data=HOME", false, -1, false, false, "",
       {"debug", "pre", "wrPage(NO_DataBase)"}, {"brz_abs2::process exit #5"}, ""},
      {"home", "usr_data=HOME&ZONE=LIST", true, 1, false, false, "wrPage(HOME)",
       {"debug", "pre", "wrPage(HOME)"}, {"brz_abs2::process exit #7"}, ""},
      {"dispatched", "usr_data=VCo(1,2,3)&ZONE=LIST", true, 1, false, false, "cmd:VCo",
       {"debug", "pre", "cmd:VCo"}, {"brz_abs2::process exit OK - external..."}, "LIST"},
      {"unhandled in BODY", "usr_data=Nothing&ZONE=BODY", true, 1, false, false, "",
       {"debug", "pre", "cmd:Nothing", "wrPage(HOME)"},
       {"brz_abs2::process px-77", "brz_abs2::process px-999999 - ok..."}, "BODY"},
      {"unhandled in LIST", "usr_data=Nothing&ZONE=LIST&CHFL=a1", true, 1, false, false, "",
       {"debug", "pre", "cmd:Nothing", "wrPage(LIST)"},
       {"brz_abs2::process px-77", "brz_abs2::process px-91"}, "LIST"},
  };
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.name);
    // GoogleTest runs SetUp and TearDown once per test and not per row, so the loop calls them
    // itself. Taking down first and setting up last keeps the pairs balanced: the framework's own
    // TearDown ends the last row.
    TearDown();
    // Editions left by the row before would be counted again and turn a NO_DataBase row into a
    // Choose_DataBase one.
    std::filesystem::remove_all(root_ + "/db");
    std::filesystem::create_directories(root_ + "/db");
    // The names run from e00000001 upwards. The number is appended without padding, so the names
    // keep their length only up to nine editions.
    for (int i = 0; i < c.editions; ++i) MakeEdition("e0000000" + std::to_string(i + 1));
    if (c.editions < 0) MakeEdition("e00000009", false);
    SetUp();
    // The editions were made on disk before this, so the scan finds just those of the row.
    site_->scan_editions(true);
    site_->db_open = c.db_open;
    site_->debug_answer = c.debug;
    site_->pre_answer = c.pre;
    if (c.handled[0] != '\0') site_->handled.insert(c.handled);
    site_->request(user_.get(), c.request);
    // True is expected for each row, also where no one handled the command, so the result does not
    // tell whether a page was written.
    EXPECT_TRUE(site_->process(nullptr));
    EXPECT_EQ(site_->trace, c.trace);
    EXPECT_EQ(RouterLog(), c.log);
    EXPECT_STREQ(site_->zone_name(), c.zone);
    // The expected flag is taken from the request text itself: it is set for the two EXIT rows,
    // with and without a database, and clear for the others.
    EXPECT_EQ(site_->exit_seen(), std::string(c.request).find("EXIT") != std::string::npos);
  }
}

// The folders are made out of order on purpose. The last edition must be e00000002, the highest
// usable name, although e00000001 was made after it and e00000003 sorts behind it but is not
// usable.
TEST_F(RouterTest, TheStartScanCountsUsableEditionsAndOpensOnlyWhenTheSiteAllowsIt) {
  MakeEdition("e00000002");
  MakeEdition("e00000001");
  MakeEdition("e00000003", false);
  ASSERT_TRUE(site_->scan_editions(true));
  EXPECT_EQ(site_->edition_count(), 2);
  EXPECT_STREQ(site_->last_edition_name(), "e00000002");
  EXPECT_TRUE(site_->trace.empty());

  // This leaves e00000001 as the single usable edition, so the open seen below can only be of that
  // one.
  std::filesystem::remove_all(root_ + "/db/e00000002");
  site_->auto_open = true;
  // Permission from the site is not enough: with false as the argument the same scan opens
  // nothing, and only the call with true does.
  site_->scan_editions(false);
  EXPECT_TRUE(site_->trace.empty());
  site_->scan_editions(true);
  EXPECT_EQ(site_->trace, Strings{"open_db:e00000001"});
}

// Each row sends the login form once; the expected values separate a login that was tried from a
// form that fell through to the ordinary dispatch.
struct LoginCase {
  const char* name;
  const char* request;
  int32_t code;       // the login's answer (0: logged in)
  bool db_open;
  // Each entry is "name/password" as the user object received it. An empty list means that no
  // login was tried, and the code above then plays no part.
  Strings logins;
  // One after a successful login and zero otherwise, so a refused user does not change the
  // languages.
  int languages;      // apply_languages calls
  Strings messages;   // headline, then the errors
  Strings trace;
};

// A form with both fields is answered before the dispatcher, so those rows show no "cmd:" entry.
// With an empty name or without a password the command goes on to the dispatcher like any other
// and ends in wrPage(HOME), with no message queued.
TEST_F(RouterTest, TheLoginFormLogsInWithBothFieldsAndQueuesTheErrorsOfAFailure) {
  const std::string failed = Russian("ошибка регистрации!");
  const std::string wrong_name = Russian("неверно введено имя пользователя");
  const std::string repeat = Russian("повторите ввод");
  const std::string wrong_password =
      Russian("неверно введен пароль или его действие прекращено администратором");
  const std::string support = Russian("повторите ввод или обратитесь за поддержкой к администратору");
  // Code 10 adds the wrong-name text and the request to repeat, code 11 the password text and the
  // reference to support, and code 5 leaves the headline alone. The page depends on the database
  // and not on the outcome: RESTORE! when it is open, NO_DataBase when it is not.
  const LoginCase cases[] = {
      {"logged in, database open", "usr_data=try_UNamePWord&new_UName=ann&new_PWord=pw", 0, true,
       {"ann/pw"}, 1, {}, {"debug", "pre", "wrPage(RESTORE!)"}},
      {"logged in, no database", "usr_data=try_UNamePWord&new_UName=ann&new_PWord=pw", 0, false,
       {"ann/pw"}, 1, {}, {"debug", "pre", "wrPage(NO_DataBase)"}},
      {"no such user", "usr_data=try_UNamePWord&new_UName=bob&new_PWord=pw", 10, false, {"bob/pw"}, 0,
       {failed, wrong_name, repeat}, {"debug", "pre", "wrPage(NO_DataBase)"}},
      {"wrong password, database open", "usr_data=try_UNamePWord&new_UName=bob&new_PWord=x", 11, true,
       {"bob/x"}, 0, {failed, wrong_password, support}, {"debug", "pre", "wrPage(RESTORE!)"}},
      {"other failure", "usr_data=try_UNamePWord&new_UName=bob&new_PWord=x", 5, false, {"bob/x"}, 0,
       {failed}, {"debug", "pre", "wrPage(NO_DataBase)"}},
      {"empty name, database open", "usr_data=try_UNamePWord&new_UName=&new_PWord=pw", 0, true, {}, 0,
       {}, {"debug", "pre", "cmd:try_UNamePWord", "wrPage(HOME)"}},
      {"no password", "usr_data=try_UNamePWord&new_UName=ann", 0, true, {}, 0, {},
       {"debug", "pre", "cmd:try_UNamePWord", "wrPage(HOME)"}},
  };
  for (const LoginCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The same user serves all rows, so its records are cleared by hand. Messages and trace are
    // not cleared here: the comparisons below hold only if each request starts with both empty.
    user_->logins.clear();
    user_->languages_applied = 0;
    user_->login_code = c.code;
    site_->db_open = c.db_open;
    site_->request(user_.get(), c.request);
    site_->process(nullptr);
    EXPECT_EQ(user_->logins, c.logins);
    EXPECT_EQ(user_->languages_applied, c.languages);
    EXPECT_EQ(Messages(), c.messages);
    EXPECT_EQ(site_->trace, c.trace);
  }
  // These are the five texts the failure rows can show; the id printed on failure tells which one
  // does not fit.
  for (const BuiltInText* text : {&kRouterLoginFailed, &kRouterLoginWrongName, &kRouterLoginRepeat,
                                  &kRouterLoginBadPassword, &kRouterLoginAskSupport}) {
    EXPECT_TRUE(BuiltInTextFits(*text)) << text->id;
  }
}

// The list operations: a saved list "a1" of the numbers 100, 101, ... with marks.
class ListOperationTest : public SiteTest {
 protected:
  // Without an open database the router would answer with the NO_DataBase page and the list
  // commands would never reach the dispatcher.
  void SetUp() override {
    SiteTest::SetUp();
    site_->db_open = true;
  }
  // The marks are positions and not document numbers: Store(20, {3, 17}) holds 100 to 119 and
  // marks 103 and 117.
  void Store(int count, std::vector<int32_t> marked) {
    std::vector<int32_t> numbers;
    for (int i = 0; i < count; ++i) numbers.push_back(100 + i);
    FakeList list(numbers);
    for (int32_t i : marked) list.set_mark(i, true);
    // Replaces a list stored earlier under the same name, so rows of one test do not see each
    // other's marks.
    site_->stored["a1"] = list;
  }
  void Run(const std::string& request) {
    // The joined string lives only until this statement ends, so request must be done with the
    // pointer when it returns.
    site_->request(user_.get(), ("ZONE=LIST&CHFL=a1&" + request).c_str());
    site_->process(nullptr);
  }
};

// The check boxes of the shown page replace its stored marks, because an unticked box sends
// nothing. Marks on other pages are out of the form's sight and have to be kept.
TEST_F(ListOperationTest, SaveSelKeepsTheMarkedDocumentsOfTheShownPageAndOfOtherPages) {
  Store(20, {3, 17});  // 17 is on page 1 and stays marked; 3 loses its mark unless sent
  Run("usr_data=exec_SaveSel&CoCHC00000005=on&CoCHC00000001=on");
  EXPECT_EQ(site_->trace, (Strings{"debug", "pre", "cmd:exec_SaveSel", "open_list:a1", "close_list",
                                   "save:a1s", "wrPage(LIST)"}));
  // Boxes 1 and 5 give 101 and 105, and the kept mark 17 gives 117. 103 is gone because its box
  // was not sent. The result follows the list's order, although the request names box 5 first.
  EXPECT_EQ(site_->saved["a1s"], (std::vector<int32_t>{101, 105, 117}));
  EXPECT_EQ(site_->saved_names["a1s"], "title+CHN");
  // The site moves on to the saved list, whose name is the old one with "s" added, and the change
  // flag goes with it.
  EXPECT_STREQ(site_->list_name(), "a1s");
  EXPECT_TRUE(site_->list_changed());
  EXPECT_EQ(RouterLog(), (Strings{"brz_abs2::process px-77", "brz_abs2::process px-90.1"}));
  // No list object may outlive the request, whichever way the operation ended.
  EXPECT_EQ(site_->lists_alive(), 0u);
}

// The ticked boxes name what is to go: of 100 to 104, positions 0 and 3 are dropped. Here the new
// list is saved before the source is closed, while exec_SaveSel closes first; the traces fix both
// orders.
TEST_F(ListOperationTest, KillSelSavesWhatRemains) {
  Store(5, {});
  Run("usr_data=exec_KillSel&CoCHC00000000=on&CoCHC00000003=on");
  EXPECT_EQ(site_->trace, (Strings{"debug", "pre", "cmd:exec_KillSel", "open_list:a1", "save:a1s",
                                   "close_list", "wrPage(LIST)"}));
  EXPECT_EQ(site_->saved["a1s"], (std::vector<int32_t>{101, 102, 104}));
  EXPECT_EQ(site_->saved_names["a1s"], "title+CHN");
  EXPECT_STREQ(site_->list_name(), "a1s");
  EXPECT_TRUE(site_->list_changed());
  EXPECT_EQ(RouterLog(), (Strings{"brz_abs2::process px-77", "brz_abs2::process px-89"}));
  EXPECT_EQ(site_->lists_alive(), 0u);
}

// All three rows are refusals: nothing is stored, the headline and one reason are queued, and the
// user stays on the unchanged list a1.
TEST_F(ListOperationTest, NothingIsSavedWhenNoMarkIsLeftOrEveryDocumentWouldGo) {
  const std::string cancelled = Russian("операция не выполнена");
  struct Case {
    const char* name;
    int count;
    const char* request;
    Strings messages;
  } cases[] = {
      {"SaveSel, no mark", 3, "usr_data=exec_SaveSel", {cancelled, Russian("пометьте хотя бы одну позицию")}},
      {"KillSel, no mark", 3, "usr_data=exec_KillSel", {cancelled, Russian("пометьте хотя бы одну позицию")}},
      {"KillSel, all marked", 2, "usr_data=exec_KillSel&CoCHC00000000=on&CoCHC00000001=on",
       {cancelled, Russian("Вы пытаетесь удалить все документы")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Position 0 is marked beforehand to show that a stored mark does not help: the requests
    // without boxes clear it, and the operation counts as having no mark.
    Store(c.count, {0});
    Run(c.request);
    EXPECT_TRUE(site_->saved.empty());
    EXPECT_EQ(Messages(), c.messages);
    EXPECT_STREQ(site_->list_name(), "a1");
    EXPECT_FALSE(site_->list_changed());
    EXPECT_EQ(site_->trace.back(), "wrPage(LIST)");
    EXPECT_EQ(site_->lists_alive(), 0u);
  }
  for (const BuiltInText* text : {&kRouterOperationCancelled, &kRouterSelectSomePosition, &kRouterTryKillAll}) {
    EXPECT_TRUE(BuiltInTextFits(*text)) << text->id;
  }
}

// No list "a1" is stored here, so the open is tried and fails; nothing is then saved or closed,
// and no message is queued.
TEST_F(ListOperationTest, WithoutTheListOnlyTheListPageIsWritten) {
  Run("usr_data=exec_KillSel&CoCHC00000000=on");
  EXPECT_EQ(site_->trace, (Strings{"debug", "pre", "cmd:exec_KillSel", "open_list:a1", "wrPage(LIST)"}));
  EXPECT_TRUE(Messages().empty());
  // A list name that is not a plain name is never opened.
  site_->stored["../a1"] = FakeList({1, 2});
  // The list is stored under this very name, so an attempt to open it would succeed. The missing
  // "open_list" entry shows that the name was turned down before that.
  site_->request(user_.get(), "ZONE=LIST&CHFL=../a1&usr_data=exec_KillSel&CoCHC00000000=on");
  site_->process(nullptr);
  EXPECT_EQ(site_->trace, (Strings{"debug", "pre", "cmd:exec_KillSel", "wrPage(LIST)"}));
}

// A page name of 80 characters reaches the site as its first 63. Only the list page leaves a
// caption when no one handles it; the plain page written first does not.
TEST_F(RouterTest, ForcedPagesAreCutAndAnUnhandledListPageIsNotedInThePage) {
  site_->write_page(nullptr, std::string(80, 'x').c_str());
  EXPECT_EQ(site_->trace, Strings{"wrPage(" + std::string(63, 'x') + ")"});
  EXPECT_EQ(site_->sys_hiddens()->caption(), nullptr);
  site_->write_list_page(nullptr);
  ASSERT_NE(site_->sys_hiddens()->caption(), nullptr);
  EXPECT_STREQ(site_->sys_hiddens()->caption(), "wrPage(LIST) NOT processed!!!");
  EXPECT_EQ(site_->sys_hiddens()->caption_language(), 2);
  site_->handled.insert("wrPage(LIST)");
  // The reset comes before the second attempt so that the caption of the first cannot be taken for
  // a new one.
  site_->reset_request();
  site_->write_list_page(nullptr);
  EXPECT_EQ(site_->sys_hiddens()->caption(), nullptr);
}

// The request and the calls after it give a value to nearly everything the reset must clear, since
// a member that was empty all along would prove nothing.
TEST_F(RouterTest, TheResetEmptiesTheRequestAndMakesTheHiddenFieldsAnew) {
  site_->request(user_.get(), "usr_data=EXIT(a,b)&ZONE=LIST&CHFL=x&ULOP=ADD&CLPg0=3&CLPg1=4&CITM=5&"
                              "SearchText=abc");
  site_->set_hidden_field("ZONE", "LIST");
  module_->add_error_message(2, "old");
  site_->set_list_changed(true);
  site_->set_scroll(true);
  site_->process(nullptr);
  // Checked before the reset, to be sure that the search text was really taken in.
  ASSERT_NE(site_->search_text(), nullptr);
  htm_SWAP_item_abs* debug_item = site_->get_swap_item("elsewhere");
  ASSERT_NE(debug_item, nullptr);
  site_->reset_request();
  EXPECT_STREQ(site_->command_name(), "");
  EXPECT_EQ(site_->last_argument_index(), -1);
  EXPECT_STREQ(site_->zone_name(), "");
  EXPECT_STREQ(site_->list_name(), "");
  EXPECT_STREQ(site_->list_operation(), "");
  // -1 stands for a number that the request did not carry; 0 would be a value.
  EXPECT_EQ(site_->list_page(), -1);
  EXPECT_EQ(site_->document_page(), -1);
  EXPECT_EQ(site_->current_item(), -1);
  EXPECT_FALSE(site_->exit_seen());
  EXPECT_FALSE(site_->list_changed());
  EXPECT_FALSE(site_->scroll());
  EXPECT_EQ(site_->search_language(), 0);
  // An empty error list still has one entry: index 0 holds "no errors!", and the message added
  // above is gone.
  EXPECT_EQ(module_->last_error_index(), 0);
  EXPECT_STREQ(module_->error_at(0)->text(), "no errors!");
  EXPECT_EQ(site_->sys_hiddens()->fields()->first(), nullptr);
}

// find_swap_item answers null for an id it does not know, while get_swap_item supplies an item for
// it. SSHN gives the site's own hidden-field item through both.
TEST_F(RouterTest, SwapItemsOfTheBase) {
  EXPECT_EQ(site_->find_swap_item("SSHN"), site_->sys_hiddens());
  EXPECT_EQ(site_->get_swap_item("SSHN"), site_->sys_hiddens());
  EXPECT_EQ(site_->find_swap_item("sznBody"), nullptr);
  htm_SWAP_item_abs* item = site_->get_swap_item("sznBody");
  ASSERT_NE(item, nullptr);
  EXPECT_STREQ(item->id_text(), "sznBody");
  EXPECT_NE(site_->get_swap_item("sznBody"), site_->sys_hiddens());
  // The cast is unchecked, so it relies on the base making its page form of exactly this type.
  EXPECT_STREQ(static_cast<brz_htm_SWAP_FORM*>(site_->page_form())->form_name(), "frm_brz");
  EXPECT_STREQ(site_->process_name(), "brz");
}

TEST_F(RouterTest, APartialAnswerCarriesTheZonesTheStateFieldsAndTheHiddenFields) {
  site_->db_open = true;
  // Without this entry the command would count as unhandled and the router would go on to write
  // the list page.
  site_->handled.insert("cmd:NextPg");
  site_->request(user_.get(), "usr_data=NextPg&ZONE=LIST&CHFL=a1&CLPg0=2");
  site_->set_scroll(true);
  htm_SWAP_ansver answer((root_ + "/swap.htm").c_str(), module_.get(), user_.get());
  // Passing an answer object is what makes the reply partial: after the command the site is asked
  // for its zones ("swap_zones") and no whole page is written.
  ASSERT_TRUE(site_->process_item(&answer, nullptr));
  EXPECT_TRUE(site_->partial_answer());
  EXPECT_EQ(site_->trace, (Strings{"debug", "pre", "cmd:NextPg", "swap_zones"}));
  // The zones of this test site add no item, so the hidden fields are the only one. The pointer
  // comparison shows that the answer refers to the site's item itself.
  ASSERT_EQ(answer.item_count(), 1);
  EXPECT_EQ(answer.find_item("SSHN"), site_->sys_hiddens());
  EXPECT_STREQ(site_->sys_hiddens()->fields()->value_of("CHFL"), "a1");
  EXPECT_STREQ(site_->sys_hiddens()->fields()->value_of("CLPg0"), "2");
  html_Operator body("BODY");
  answer.add_body_attributes(&body);
  // The scroll flag set above comes out as a script on the body tag.
  EXPECT_STREQ(body.value_of("onLoad"), "{window.parent.zscroll();}");
}

TEST_F(RouterTest, WithoutACorrectorTextsAreCopiedAndSpanTextsComeFromTheTalkTexts) {
  char text[64] = "span text";
  uint8_t mode = 0;
  EXPECT_FALSE(site_->on_call("x"));
  char converted[8];
  // Eight bytes hold seven characters and the ending NUL, so the text is cut after "g".
  site_->convert_text(converted, sizeof converted, "abcdefghij", 18);
  EXPECT_STREQ(converted, "abcdefg");
  user_->talk["greet"] = "hello";
  user_->talk_language = 2;
  // A known id replaces the text and sets the mode to the language of the talk text.
  EXPECT_TRUE(site_->on_span_text("greet", text, sizeof text, &mode));
  EXPECT_STREQ(text, "hello");
  EXPECT_EQ(mode, 2);
  StrCheckCopy(text, "stays", sizeof text);
  // An unknown id also answers true, but leaves the text alone and sets the mode to 18, so the
  // mode tells the two outcomes apart.
  EXPECT_TRUE(site_->on_span_text("unknown", text, sizeof text, &mode));
  EXPECT_STREQ(text, "stays");
  EXPECT_EQ(mode, 18);
}

}  // namespace
