// The main window under a display, over a program folder with a small demonstration database: the
// first page, a click through the engine, Back from the page cache, the own scheme's refusals and
// the re-post page, a killed web process, and the close question.
#include "shell/main_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <vector>

#include "engine/brz_abs2.h"
#include "engine/decod_input.h"
#include "engine/localiser.h"
#include "engine/start_dialog_user.h"
#include "shell/brz9_win_shell.h"
#include "site/brz9_2007.h"
#include "site/brz9_2007_main.h"
#include "site/brz_addresses.h"
#include "site/engine_front.h"
#include "users/brz9_2007_user.h"
#include "shell/tests/temporary_home.h"
#include "shell/tests/web_view_steps.h"
#include "shell/win_service_qdk_v6.h"
#include "shell/tests/window_picture.h"
#include "tools/tests/program_fixture.h"
#include "tools/tests/web_server.h"

namespace {

// The lines of the engine's log that the window wrote for the requests it handed over.
std::vector<std::string> WindowRequests(const std::string& program) {
  std::vector<std::string> requests;
  // The log is read again on each call, so tests take the count before an action and compare it
  // afterwards.
  for (const std::string& line : brz_test::Lines(brz_test::EngineLog(program))) {
    const size_t at = line.find("window request: ");
    if (at == std::string::npos) continue;
    // 16 is the length of "window request: ", so what remains is the command as logged.
    std::string request = line.substr(at + 16);
    while (!request.empty() && (request.back() == '\r' || request.back() == '\n')) request.pop_back();
    requests.push_back(request);
  }
  return requests;
}

// The processes whose program file is the given one or whose name starts with the given text
// ("WebKitWebProces": the kernel keeps 15 characters), children of this process or below.
std::vector<int32_t> ProcessesOf(const std::string& program, const std::string& name = "") {
  std::vector<int32_t> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string id = entry.path().filename().string();
    // Processes are the entries of /proc whose names are digits alone; the others, such as "self"
    // or "meminfo", are passed over.
    if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code ignored;
    // The link may be unreadable or the process may have ended meanwhile. The error is then
    // ignored and the path is empty, which matches no program.
    const std::string exe = std::filesystem::read_symlink(entry.path() / "exe", ignored).string();
    const std::string stat = brz_test::ReadFile(entry.path() / "stat");
    // The name stands in parentheses and may itself hold blanks or parentheses, so it is cut from
    // the first '(' to the last ')'.
    const size_t open = stat.find('('), close = stat.rfind(')');
    const std::string comm = open != std::string::npos && close != std::string::npos
                                 ? stat.substr(open + 1, close - open - 1)
                                 : std::string();
    // An empty program or name switches its half of the test off; otherwise an empty name would
    // match every process.
    if ((!program.empty() && exe == program) || (!name.empty() && comm.rfind(name, 0) == 0)) {
      found.push_back(std::stoi(id));
    }
  }
  return found;
}

// Sends a signal to a process by its id through kill(1); whether kill succeeded.
bool Signal(int32_t pid, const char* signal) {
  brz::SpawnRequest request;
  request.argv = {"kill", std::string("-") + signal, std::to_string(pid)};
  int32_t code = -1;
  // Both are needed: the first says that kill ran to its end, the second that it reported success.
  return brz_test::RunProgram(request, 5000, &code) && code == 0;
}

// The folder for the pictures the tests take (BRZ_DIALOG_PICTURES, else the fallback).
std::string PictureFolder(const std::string& fallback) {
  const char* wanted = std::getenv("BRZ_DIALOG_PICTURES");
  // A variable that is set but empty counts as not set.
  return wanted != nullptr && wanted[0] != '\0' ? wanted : fallback;
}

// A picture of the whole screen by ImageMagick's import; whether it was saved.
bool ScreenPicture(const std::string& path) {
  brz::SpawnRequest request;
  request.argv = {"import", "-window", "root", path};
  int32_t code = -1;
  // The exit code alone is not trusted: the file must be there as well.
  return brz_test::RunProgram(request, 20000, &code) && code == 0 && std::filesystem::exists(path);
}

// The assembled program folder is made once and shared by the tests of this suite, while each test
// gets its own application, window and engine. Whatever a test writes below the folder is still
// there for the next one, so a changed program file has to be put back or be harmless to the
// others.
class MainWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    displayed_ = gtk_init_check(nullptr, nullptr);
    // Without a display there is no point in assembling the program; SetUp then fails each test
    // with the reason.
    if (!displayed_) return;
    folder_ = new brz_test::TestFolder("main_window");
    brz_test::ProgramOptions options;
    options.demo = true;
    // The result is kept with its message, so a failed assembly is explained in each test that
    // needs it.
    assembled_ = brz_test::AssembleProgram(*folder_ / "program", options);
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(displayed_) << "no display: run the gui tests under xvfb-run -a";
    ASSERT_TRUE(assembled_);
    // Set before the window is made, so that settings are looked for in the test folder and not in
    // those of the person running the tests.
    setenv("XDG_CONFIG_HOME", (*folder_ / "config").c_str(), 1);
    // NON_UNIQUE keeps the application from handing over to another instance with the same id,
    // which matters when tests run side by side.
    application_ = gtk_application_new("invalid.brazenhall.Tests", G_APPLICATION_NON_UNIQUE);
    // Registering runs the application's startup, which GTK wants done before a window is added to
    // it.
    ASSERT_TRUE(g_application_register(G_APPLICATION(application_), nullptr, nullptr));
    window_options options;
    options.program = *folder_ / "program/brazenhall";
    // The start dialog would wait for a user inside start(), so it is left out here;
    // MainWindowStartDialogTest covers it.
    options.start_dialog = false;
    options.ask_on_close = false;
    form_ = std::make_unique<TSDIAppForm>(application_, options);
    ASSERT_TRUE(form_->start()) << form_->engine().reason();
    // The view belongs to the form. A test that replaces form_ has to read the view again, or it
    // keeps a dangling pointer.
    view_ = form_->view();
    ASSERT_TRUE(Loaded()) << "the first page did not load: " << Uri(view_);
  }
  void TearDown() override {
    // The form goes first, because it was made with the application. The check for null covers a
    // SetUp that stopped before making one.
    form_.reset();
    if (application_ != nullptr) g_object_unref(application_);
    unsetenv("XDG_CONFIG_HOME");
  }
  bool Loaded() {
    // A view that has not begun to load is not loading either, so the address must be there as
    // well.
    return RunUntil([&] { return !webkit_web_view_is_loading(view_) && !Uri(view_).empty(); });
  }
  std::string Text() { return RunScript(view_, "return document.body ? document.body.innerText : '';"); }

  static bool displayed_;
  static brz_test::TestFolder* folder_;
  static ::testing::AssertionResult assembled_;
  GtkApplication* application_ = nullptr;
  std::unique_ptr<TSDIAppForm> form_;
  WebKitWebView* view_ = nullptr;
};
bool MainWindowTest::displayed_ = false;
brz_test::TestFolder* MainWindowTest::folder_ = nullptr;
::testing::AssertionResult MainWindowTest::assembled_ = ::testing::AssertionFailure() << "not assembled";

TEST_F(MainWindowTest, ShowsTheFirstPageAndAClickGoesThroughTheEngine) {
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(form_->window())), "Brazenhall 9P.S.023");
  const std::string first = Uri(view_);
  EXPECT_EQ(first.rfind("brz://brazenhall.invalid/", 0), 0u) << first;
  EXPECT_NE(Text().find("Brazenhall (version 9"), std::string::npos);
  // answered() counts the requests the engine has answered; the tests compare it with its value
  // before an action instead of with a fixed number.
  const int before = form_->answered();
  EXPECT_EQ(RunScript(view_, "document.getElementById('a_main_logo').click(); return 'clicked';"), "clicked");
  // The wait is for both signs, as the answer may be counted before the view has taken over the
  // new address.
  ASSERT_TRUE(RunUntil([&] { return form_->answered() == before + 1 && Uri(view_) != first; }));
  ASSERT_TRUE(Loaded());
  EXPECT_TRUE(webkit_web_view_can_go_back(view_));
  const std::string second = Uri(view_);
  webkit_web_view_go_back(view_);
  ASSERT_TRUE(RunUntil([&] { return Uri(view_) == first; }));
  ASSERT_TRUE(Loaded());
  EXPECT_EQ(form_->answered(), before + 1) << "Back comes from the page cache without a request";
  EXPECT_TRUE(webkit_web_view_can_go_forward(view_));
}

TEST_F(MainWindowTest, TheSchemeRefusesFilesOutsideItsFoldersAndRepostsAPrintAddress) {
  // The slashes are written as %2F so that the browser keeps "..%2F..%2Fetc%2Fpasswd" as one path
  // segment. A plain "../" would be resolved before the request was sent, and the scheme would not
  // see it.
  EXPECT_EQ(RunScript(view_, "const r = await fetch('brz://brazenhall.invalid/lib/..%2F..%2Fetc%2Fpasswd');"
                             "return String(r.status);"),
            "404");
  EXPECT_EQ(RunScript(view_, "const r = await fetch('brz://brazenhall.invalid/etc/passwd'); return String(r.status);"),
            "404");
  const std::string repost =
      RunScript(view_, "const r = await fetch('brz://brazenhall.invalid/Scripts/brz9.exe?usr_data=PRINT&a=x%27y%3C');"
                       "return await r.text();");
  // The value a=x%27y%3C decodes to x'y<. It stands in an attribute with single quotes, so the
  // quote must come back as &#39; and the bracket as &lt;, or the value would end early.
  EXPECT_NE(repost.find("value='x&#39;y&lt;'"), std::string::npos) << repost;
  EXPECT_NE(repost.find("action='brz://brazenhall.invalid/Scripts/brz9.exe'"), std::string::npos) << repost;
}

TEST_F(MainWindowTest, AKilledWebProcessGetsTheLastPageBackAndTheNextClickWorks) {
  const std::string first = Uri(view_);
  // This ends the web process through WebKit's own call; the test with SIGKILL further down does
  // it from outside.
  webkit_web_view_terminate_web_process(view_);
  // The text is checked besides the address, because an address alone does not show that the page
  // was drawn again.
  ASSERT_TRUE(RunUntil([&] { return !Uri(view_).empty() && Text().find("Brazenhall (version 9") != std::string::npos; }));
  EXPECT_TRUE(gtk_widget_get_visible(form_->window()));
  // The page given back is clicked once it has loaded, as a user sees it whole.
  ASSERT_TRUE(Loaded());
  const int before = form_->answered();
  RunScript(view_, "document.getElementById('a_main_logo').click(); return 'clicked';");
  ASSERT_TRUE(RunUntil([&] { return form_->answered() == before + 1; }));
  ASSERT_TRUE(Loaded());
  EXPECT_TRUE(form_->engine().started());
}

TEST_F(MainWindowTest, AnHttpPageOnLineCannotDriveTheEngine) {
  const std::string remote = *folder_ / "remote";
  std::filesystem::create_directories(remote + "/lib");
  // The page tries two ways into the engine: a picture whose address is a command, requested as
  // the page loads, and a form posted by script after 300 milliseconds. Both carry EXIT.
  brz_test::WriteFile(remote + "/lib/evil.htm",
                      "<html><body><img src='brz://brazenhall.invalid/Scripts/brz9.exe?usr_data=EXIT'>"
                      "<form method='post' action='brz://brazenhall.invalid/Scripts/brz9.exe'>"
                      "<input name='usr_data' value='EXIT'></form>"
                      "<script>setTimeout(function(){document.forms[0].submit();}, 300);</script></body></html>");
  brz_test::WebServer web;
  ASSERT_TRUE(web.Start(*folder_ / "remote-web", remote, ""));
  // The window from SetUp is closed before a second one is opened over the same program folder,
  // this time on line.
  form_.reset();
  window_options options;
  options.program = *folder_ / "program/brazenhall";
  options.start_dialog = false;
  options.online = true;
  options.ask_on_close = false;
  form_ = std::make_unique<TSDIAppForm>(application_, options);
  ASSERT_TRUE(form_->start());
  view_ = form_->view();
  ASSERT_TRUE(Loaded());
  // Counted after the new window's first page, since the new form has its own counter.
  const int before = form_->answered();
  form_->load_address(web.Url("/lib/evil.htm"));
  // The access log proves that the page was really fetched. Without this, an unchanged count could
  // simply mean that the page was not loaded.
  ASSERT_TRUE(RunUntil([&] { return web.AccessLog().find("evil.htm") != std::string::npos; }));
  // The condition is never true, so this just keeps the main loop running until the time is up,
  // well past the 300 milliseconds of the form.
  RunUntil([] { return false; }, 3);
  EXPECT_EQ(form_->answered(), before) << "the engine got a request of a remote page";
  EXPECT_TRUE(form_->engine().started());
}

// A 1x1 GIF.
constexpr unsigned char kOnePixelGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                                          0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x01, 0x00,
                                          0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
                                          0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};

TEST_F(MainWindowTest, OnLineAnEnginePagesOutsidePictureLoadsAndOffLineNothingOutsideLoads) {
  // The "outside" server: nginx on loopback with one picture and one file to import.
  const std::string remote = *folder_ / "outside";
  std::filesystem::create_directories(remote + "/pic");
  brz_test::WriteFile(remote + "/pic/outside.gif", std::string(reinterpret_cast<const char*>(kOnePixelGif),
                                                               sizeof kOnePixelGif));
  brz_test::WriteFile(remote + "/pic/import.txt", "imported");
  brz_test::WebServer web;
  ASSERT_TRUE(web.Start(*folder_ / "outside-web", remote, ""));
  // The edition's index page (a static page of the engine) shows the outside picture.
  const std::string index = *folder_ / "program/db/e00000001/patrns/index.htm";
  // The program folder is shared by the suite, so the page's first content is kept and written
  // back at the end.
  const std::string original = brz_test::ReadFile(index);
  const size_t cell = original.find("</td>");
  ASSERT_NE(cell, std::string::npos);
  std::string changed = original;
  // The picture goes in front of the first closing table cell, which puts it inside the page's
  // layout; its id lets the scripts below find it.
  changed.insert(cell, "<img id=\"outside\" src=\"" + web.Url("/pic/outside.gif") + "\" width=\"1\" height=\"1\">");
  brz_test::WriteFile(index, changed);
  // This address asks the program's own host to import a file from the outside server, a second
  // way for something outside to be fetched.
  const std::string import = std::string("brz://") + kBrzPseudoHost + "/import?export&" + web.Url("/pic/import.txt");
  // Opens a fresh window in the wanted mode and goes to the changed index page, waiting until the
  // picture's element is in the document. Whether the picture itself arrives is left to the checks
  // after each call.
  const auto show = [&](bool online) {
    form_.reset();
    window_options options;
    options.program = *folder_ / "program/brazenhall";
    options.start_dialog = false;
    options.online = online;
    options.ask_on_close = false;
    form_ = std::make_unique<TSDIAppForm>(application_, options);
    ASSERT_TRUE(form_->start()) << form_->engine().reason();
    view_ = form_->view();
    ASSERT_TRUE(Loaded());
    const int before = form_->answered();
    // The page's own function posts the command, so the index page comes by the same way as after
    // a click.
    RunScript(view_, "call_submit('frm_brz','','','view_SttPage(index,B)'); return 'posted';");
    ASSERT_TRUE(RunUntil([&] { return form_->answered() == before + 1; }));
    ASSERT_TRUE(Loaded());
    ASSERT_TRUE(RunUntil([&] { return RunScript(view_, "return document.getElementById('outside') ? 'y' : 'n';") == "y"; }))
        << Text();
  };
  // Off line has to come first: the server's log keeps growing, and entries from an on-line run
  // would make the two checks for absence fail.
  show(false);
  // An absence can only be checked after giving the picture time to be asked for.
  RunScript(view_, "await new Promise(r => setTimeout(r, 1500)); return 'waited';");
  // A refused fetch throws in the page, so it is caught there; what counts is the server's log.
  RunScript(view_, "try { await fetch('" + import + "'); } catch (e) {} return 'asked';");
  RunUntil([] { return false; }, 2);
  EXPECT_FALSE(brz_test::Holds(web.AccessLog(), "outside.gif")) << "off-line the page loaded an outside picture";
  EXPECT_FALSE(brz_test::Holds(web.AccessLog(), "import.txt")) << "off-line the import address downloaded";

  show(true);
  EXPECT_TRUE(RunUntil([&] { return brz_test::Holds(web.AccessLog(), "outside.gif"); }))
      << "on-line the page's outside picture was never asked for";
  EXPECT_TRUE(RunUntil([&] {
    // complete is also true for a picture that failed; a natural width above 0 shows that it was
    // decoded.
    return RunScript(view_, "const i = document.getElementById('outside'); return i.complete && i.naturalWidth > 0 ? 'y' : 'n';") == "y";
  })) << "the outside picture is not shown";
  brz_test::WriteFile(index, original);
}

TEST_F(MainWindowTest, AFixturePagePostsACyrillicValueThatTheEngineGetsByteForByte) {
  const std::string program = *folder_ / "program";
  const std::string fixture = program + "/lib/post_fixture.htm";
  // Besides Cyrillic letters, the value has a blank, '&' and '%', which form encoding has to
  // change: the blank becomes '+', '&' becomes %26 and '%' becomes %25.
  const std::string value = "Москва «Дом» & 100% ёЁ";
  // The page declares UTF-8, and the browser encodes a form's fields in the character set of its
  // page.
  brz_test::WriteFile(fixture,
                      "<html><head><meta charset='utf-8'></head><body>"
                      "<form name='frm_brz' id='frm_brz' method='post' action='brz://brazenhall.invalid/Scripts/brz9.exe'>"
                      "<input type='hidden' name='procX17' value=''><input type='hidden' name='usr_data' value='HOME'>"
                      "<input type='text' name='SearchText' value='" + value + "'></form></body></html>");
  const std::string address = brz_file_address(fixture.c_str());
  form_->load_address(address);
  // Waiting for this exact address keeps the first page, which is already loaded, from satisfying
  // the condition.
  ASSERT_TRUE(RunUntil([&] { return Uri(view_) == address && !webkit_web_view_is_loading(view_); }));
  // Both counts are taken after the fixture page has loaded, so the difference is due to the post
  // alone.
  const size_t requests = WindowRequests(program).size();
  const int before = form_->answered();
  EXPECT_EQ(RunScript(view_, "document.getElementById('frm_brz').submit(); return 'posted';"), "posted");
  ASSERT_TRUE(RunUntil([&] { return form_->answered() == before + 1 && Uri(view_) != address; }));
  ASSERT_TRUE(Loaded());
  // The body as the browser posts it (UTF-8, application/x-www-form-urlencoded).
  EXPECT_EQ(form_->last_request(),
            "procX17=&usr_data=HOME&SearchText="
            "%D0%9C%D0%BE%D1%81%D0%BA%D0%B2%D0%B0+%C2%AB%D0%94%D0%BE%D0%BC%C2%BB+%26+100%25+%D1%91%D0%81");
  DecodInput* fields = form_->engine().application()->user()->request_fields();
  // Checked with ASSERT because the next line makes a string from the pointer, which must not be
  // null.
  ASSERT_NE(fields->Find("SearchText"), nullptr);
  EXPECT_EQ(std::string(fields->Find("SearchText")), value) << "the engine decodes the UTF-8 bytes unchanged";
  const std::vector<std::string> logged = WindowRequests(program);
  ASSERT_EQ(logged.size(), requests + 1) << "one request in the engine's log";
  // The log line holds the command from usr_data and none of the other fields.
  EXPECT_EQ(logged.back(), "HOME");
  EXPECT_EQ(brz_test::EngineLog(program).find("Москва"), std::string::npos) << "no field value in the log";
}

TEST_F(MainWindowTest, APostIntoTheHiddenFrameGetsTheSwapAnswerThatChangesTheParentPage) {
  const std::string program = *folder_ / "program";
  const std::string page = Uri(view_);
  // The known text makes the change visible: the wait below is for the answer's text in its place.
  EXPECT_EQ(RunScript(view_, "document.getElementById('SSHN').innerHTML = 'before'; return 'set';"), "set");
  const size_t requests = WindowRequests(program).size();
  const int before = form_->answered();
  // The page's own form is aimed at the hidden frame by its name, so the answer loads there and
  // not in place of the page.
  EXPECT_EQ(RunScript(view_, "const f = document.getElementById('frm_brz'); f.target = 'dtexcX17';"
                             "f.procX17.value = 'brz'; f.fun_id.value = 'brz|brz'; f.usr_data.value = 'VNBS';"
                             "f.submit(); return 'posted';"),
            "posted");
  // The wait is for the changed page and not for the counter, since the script runs after the
  // answer has been counted.
  ASSERT_TRUE(RunUntil([&] {
    return RunScript(view_, "return document.getElementById('SSHN').innerHTML;").find("SearchGeo") != std::string::npos;
  })) << "the swap answer's script did not change the page";
  EXPECT_EQ(form_->answered(), before + 1);
  EXPECT_EQ(Uri(view_), page) << "the main view keeps its page";
  EXPECT_NE(RunScript(view_, "return window.frames['dtexcX17'].document.body.innerText;").find("complete!"),
            std::string::npos)
      << "the answer is loaded in the hidden frame";
  const std::vector<std::string> logged = WindowRequests(program);
  ASSERT_EQ(logged.size(), requests + 1);
  // The log marks a request posted into the frame with "(partial)"; the same command sent from the
  // whole page has no such mark.
  EXPECT_EQ(logged.back(), "VNBS (partial)");
}

// The page-view processes of this test program (WebKit's web processes, below this process).
std::vector<int32_t> OwnWebProcesses() {
  std::vector<int32_t> own;
  const std::string self = std::to_string(brz::CurrentProcessId());
  // The search by name finds web processes of other programs too, so each one is kept only if this
  // process is among its ancestors.
  for (int32_t pid : ProcessesOf("", "WebKitWebProces")) {
    // Up the parents: WebKit may start its web processes through a sandbox launcher.
    std::string at = std::to_string(pid);
    // At most four levels are climbed, and the walk ends early at process 1 or when a stat file
    // can no longer be read and the parent comes out empty.
    for (int level = 0; level < 4 && !at.empty() && at != "1"; ++level) {
      const std::string stat = brz_test::ReadFile("/proc/" + at + "/stat");
      const size_t close = stat.rfind(')');
      // The fields behind the last ')' start with the state and the parent's id: "812
      // (WebKitWebProces) S 790 ..." gives "S" and "790".
      std::istringstream rest(close != std::string::npos ? stat.substr(close + 1) : std::string());
      std::string state, parent;
      rest >> state >> parent;
      at = parent;
      if (at == self) {
        own.push_back(pid);
        break;
      }
    }
  }
  return own;
}

TEST_F(MainWindowTest, AfterASigkillOfTheWebProcessEachClickIsStillOneRequest) {
  const std::string program = *folder_ / "program";
  const std::vector<int32_t> web = OwnWebProcesses();
  // With an empty list the loop below would kill nothing and the test would wait in vain.
  ASSERT_FALSE(web.empty()) << "no web process found below this process";
  const size_t requests = WindowRequests(program).size();
  const int before = form_->answered();
  // Several may be running and their names do not tell which one serves the view, so all of them
  // are killed.
  for (int32_t pid : web) ASSERT_TRUE(Signal(pid, "KILL")) << pid;
  ASSERT_TRUE(RunUntil([&] {
    // The log line is waited for first: the old text could still be taken for the page that came
    // back if the crash had not been noticed yet.
    return brz_test::EngineLog(program).find("the web process stopped: it crashed") != std::string::npos;
  })) << "the view's web process was not among those killed";
  ASSERT_TRUE(RunUntil([&] {
    return !webkit_web_view_is_loading(view_) && Text().find("Brazenhall (version 9") != std::string::npos;
  })) << "the last page did not come back";
  EXPECT_TRUE(gtk_widget_get_visible(form_->window()));
  // The page returns from what the window kept, so neither the counter nor the log may move before
  // the click.
  EXPECT_EQ(form_->answered(), before) << "the page comes back without a request";
  EXPECT_EQ(WindowRequests(program).size(), requests);
  ASSERT_NE(form_->engine().application()->site(), nullptr);
  EXPECT_TRUE(form_->engine().application()->site()->is_db_open()) << "the database stays open";
  RunScript(view_, "document.getElementById('a_main_logo').click(); return 'clicked';");
  ASSERT_TRUE(RunUntil([&] { return form_->answered() == before + 1; }));
  ASSERT_TRUE(Loaded());
  // A second request for the same click would arrive late, so the loop runs a little longer before
  // the count is checked again.
  RunUntil([] { return false; }, 1);
  EXPECT_EQ(form_->answered(), before + 1);
  const std::vector<std::string> logged = WindowRequests(program);
  ASSERT_EQ(logged.size(), requests + 1) << "one click, one request";
  EXPECT_EQ(logged.back(), "view_SttPage");
}

// Clicks the first link of the page whose onclick holds the text; whether there was one.
bool ClickLink(WebKitWebView* view, const std::string& part) {
  // The text is placed between single quotes in the script as it is, so it must not hold a quote
  // itself.
  return RunScript(view, "const a = [...document.querySelectorAll('a')].find("
                         "x => (x.getAttribute('onclick') || '').includes('" + part + "'));"
                         "if (!a) return 'none'; a.click(); return 'clicked';") == "clicked";
}

// What the print test does in each set-up dialog as it opens.
struct print_watch {
  std::vector<std::string> opened;  // "print_manage", or the ids of another template's first control
  std::string pictures;             // folder
  bool screen_saved = false;
};

// Called for each set-up dialog as it opens. Control 1001 tells the print dialog from the others,
// which are recorded by their window titles. Pressing OK here lets the printing go on, as nobody
// else would answer the dialog.
void OnReportDialog(gtk_setup_window* window, void* data) {
  auto* watch = static_cast<print_watch*>(data);
  const bool manage = window->has_control(1001);
  watch->opened.push_back(manage ? "print_manage" : gtk_window_get_title(GTK_WINDOW(window->window())));
  if (manage) {
    SaveWindowPicture(window->window(), watch->pictures + "/window-print-manage.png");
    // The first picture is of the dialog's window alone; this one is of the whole screen, with
    // what lies around it.
    watch->screen_saved = ScreenPicture(watch->pictures + "/window-print-screen.png");
  }
  // OK, as the user presses it.
  gtk_button_clicked(GTK_BUTTON(window->widget(1)));
}

TEST_F(MainWindowTest, PrintFromAListPageOpensThePrintDialogAndOkMakesThePdf) {
  const std::string pdf = *folder_ / "pdf";
  std::filesystem::create_directories(pdf);
  std::filesystem::create_directories(*folder_ / "config/brazenhall");
  // The folder is the one SetUp named in XDG_CONFIG_HOME. With pdf_folder set, the document lands
  // where the test can look for it.
  brz_test::WriteFile(*folder_ / "config/brazenhall/printer.ini", "[printer]\npdf_folder=" + pdf + "\n");
  const int before = form_->answered();
  ASSERT_TRUE(ClickLink(view_, "ALL_COMPANIES"));
  ASSERT_TRUE(RunUntil([&] { return form_->answered() == before + 1; }));
  // The list page must be complete before its print link is looked for.
  ASSERT_TRUE(Loaded());
  print_watch watch;
  watch.pictures = PictureFolder(folder_->path());
  // The hook gets a pointer to a local struct, so it is taken off again below, before the struct
  // goes.
  form_->report_host().set_on_open(&OnReportDialog, &watch);
  ASSERT_TRUE(ClickLink(view_, "PRINT2")) << "the list page has no print link";
  // The sign of success is a file in the PDF folder, which was made for this test and starts
  // empty. The time limit is long because dialogs and pictures come in between.
  ASSERT_TRUE(RunUntil([&] { return !brz_test::FolderNames(pdf).empty(); }, 60)) << brz_test::EngineLog(*folder_ / "program");
  form_->report_host().set_on_open(nullptr, nullptr);
  ASSERT_FALSE(watch.opened.empty());
  EXPECT_EQ(watch.opened[0], "print_manage");
  const std::vector<std::string> logged = WindowRequests(*folder_ / "program");
  ASSERT_FALSE(logged.empty());
  EXPECT_EQ(logged.back(), "PRINT2 (partial)");
  EXPECT_EQ(form_->answered(), before + 1) << "the print command is carried out by the window, not answered";
  EXPECT_TRUE(watch.screen_saved);
  const std::string document = pdf + "/" + brz_test::FolderNames(pdf)[0];
  // The file's name can be seen before its last byte is written, so its size is read after a
  // pause.
  RunUntil([] { return false; }, 1);
  EXPECT_GT(std::filesystem::file_size(document), 1000u) << document;
  brz::SpawnRequest text;
  text.argv = {"pdftotext", "-enc", "UTF-8", document, *folder_ / "printed.txt"};
  int32_t code = -1;
  // Turning the PDF back into text shows that it holds readable words and not just a picture of
  // the page.
  ASSERT_TRUE(brz_test::RunProgram(text, 20000, &code));
  EXPECT_NE(brz_test::ReadFile(*folder_ / "printed.txt").find("Название компании"), std::string::npos)
      << "the default form's first caption";
  EXPECT_TRUE(gtk_widget_get_visible(form_->window()));
}

TEST_F(MainWindowTest, AnInstallationStartsTheInstalledProgramWhenTheWindowCloses) {
  const std::string root = *folder_ / "restart";
  // The shortcuts are written below the home folder, so a temporary one keeps the real menu
  // unchanged and lets the test look for them.
  temporary_home home(root);
  const std::string program = *folder_ / "program";
  const std::string target = root + "/installed";
  // The program folder as the build makes it, with the window's program in it.
  std::filesystem::copy_file(BRZ_WINDOW_PROGRAM, program + "/brazenhall",
                             std::filesystem::copy_options::overwrite_existing);
  bool destroyed = false;
  // The lambda captures nothing, so the '+' turns it into the plain function pointer that
  // G_CALLBACK needs; the flag travels as the signal's data.
  g_signal_connect(form_->window(), "destroy",
                   G_CALLBACK(+[](GtkWidget*, gpointer flag) { *static_cast<bool*>(flag) = true; }), &destroyed);
  // The set-up form's command, posted from the program's own page.
  EXPECT_EQ(RunScript(view_, "const f = document.createElement('form'); f.method = 'post'; f.target = '_top';"
                             "f.action = 'brz://brazenhall.invalid/Scripts/brz9.exe';"
                             "for (const [n, v] of [['usr_data', 'BRZ9_SETUP'], ['stp_path', '" + target + "']]) {"
                             "const i = document.createElement('input'); i.type = 'hidden'; i.name = n; i.value = v;"
                             "f.appendChild(i); }"
                             "document.body.appendChild(f); f.submit(); return 'posted';"),
            "posted");
  // An installation ends by closing the window, so the test waits for the signal and does not
  // close it itself.
  ASSERT_TRUE(RunUntil([&] { return destroyed; }, 90)) << "the window did not close after the installation";
  const std::filesystem::path installed = target + "/brz9";
  ASSERT_TRUE(std::filesystem::is_regular_file(installed));
  // A copy without the owner's execute bit would be a regular file too, but could not be started.
  EXPECT_NE(std::filesystem::status(installed).permissions() & std::filesystem::perms::owner_exec,
            std::filesystem::perms::none);
  EXPECT_TRUE(std::filesystem::exists(target + "/brz9x.ini"));
  EXPECT_TRUE(std::filesystem::exists(root + "/home/.local/share/applications/Brazenhall/Brazenhall (v 9).desktop"));
  // The new program must not run beside the old engine, so it may appear only once form_ is reset
  // below.
  EXPECT_TRUE(ProcessesOf(installed.string()).empty()) << "started before the shutdown";
  form_.reset();  // the engine stops, and starts the installed program
  std::vector<int32_t> started;
  // The assignment inside the condition keeps the last list found, which is used after the wait.
  ASSERT_TRUE(RunUntil([&] { return !(started = ProcessesOf(installed.string())).empty(); }, 20))
      << brz_test::EngineLog(program);
  ASSERT_EQ(started.size(), 1u);
  std::string arguments = brz_test::ReadFile("/proc/" + std::to_string(started[0]) + "/cmdline");
  // The kernel separates and ends the arguments with zero bytes. Turned into '|', they make one
  // readable text: program|$|folder|.
  for (char& c : arguments) {
    if (c == '\0') c = '|';
  }
  EXPECT_EQ(arguments, installed.string() + "|$|" + program + "|");
  // The installed program shows its start dialog (OK by itself after six seconds), its first page,
  // and then, from its command line, offers to install the edition of the folder it was installed
  // from (the question waits for the user: the test stops there).
  const std::string install = "run_command_line - install from " + program + "/db";
  const bool offered = RunUntil([&] { return brz_test::EngineLog(target).find(install) != std::string::npos; }, 60);
  EXPECT_TRUE(offered) << brz_test::EngineLog(target);
  // The picture needs the question on the screen; when it did not come, the check above has
  // already failed.
  if (offered) {
    RunUntil([] { return false; }, 1);
    EXPECT_TRUE(ScreenPicture(PictureFolder(folder_->path()) + "/window-restarted-program.png"));
  }
  // The started program is a process of its own and would outlive the test, so it is stopped here.
  EXPECT_TRUE(brz::StopProcess(started[0], 3000));
}

// The widget of a builder id ("c5006") below the widget, or null.
GtkWidget* Named(GtkWidget* top, const std::string& name) {
  std::vector<GtkWidget*> all;
  CollectWidgets(top, &all);
  for (GtkWidget* w : all) {
    // GtkBuilder stores a control's id as its buildable name, which can differ from the widget's
    // own name. Widgets without one give null and are passed over.
    const char* id = GTK_IS_BUILDABLE(w) ? gtk_buildable_get_name(GTK_BUILDABLE(w)) : nullptr;
    if (id != nullptr && name == id) return w;
  }
  return nullptr;
}

// What the user does in the start dialog: the button "english", then local work, then OK.
struct start_watch {
  std::string pictures;
  // Counts the ticks that did something: 0 records and presses "english", 1 reads the language and
  // chooses local work, 2 presses OK. It ends at 3.
  int step = 0;
  bool online_at_start = false;
  std::string caption;
  std::vector<std::string> languages;
  std::string radio_on;
  int language_in_dialog = 0;  // the user's interface language after "english"
};

// Does one step per tick, so the main loop can carry out the click of one step before the next
// step reads its effect. It asks to be called again until OK has been pressed.
gboolean WatchStart(gpointer data) {
  auto* watch = static_cast<start_watch*>(data);
  GList* windows = gtk_window_list_toplevels();
  GtkWidget* dialog = nullptr;
  for (GList* at = windows; at != nullptr; at = at->next) {
    const char* title = gtk_window_get_title(GTK_WINDOW(at->data));
    // The dialog's title starts with a blank, which the main window's title does not, so the two
    // cannot be mixed up.
    if (gtk_widget_get_visible(GTK_WIDGET(at->data)) && title != nullptr &&
        std::string(title).rfind(" Brazenhall 9P.", 0) == 0) {
      dialog = GTK_WIDGET(at->data);
    }
  }
  g_list_free(windows);
  if (dialog == nullptr) return G_SOURCE_CONTINUE;
  GtkWidget* combo = Named(dialog, "c5002");
  GtkWidget* online = Named(dialog, "c5006");
  GtkWidget* local = Named(dialog, "c5005");
  GtkWidget* english = Named(dialog, "c5003");
  GtkWidget* ok = Named(dialog, "c1");
  // Checked before the step is counted: a window that is not finished yet costs a tick but no
  // step.
  if (combo == nullptr || english == nullptr || online == nullptr || local == nullptr || ok == nullptr) {
    return G_SOURCE_CONTINUE;
  }
  switch (watch->step++) {
    case 0: {
      watch->caption = gtk_window_get_title(GTK_WINDOW(dialog));
      // Read before the first press, so it is the dialog's opening state and not something the
      // test chose.
      watch->online_at_start = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(online));
      watch->radio_on = gtk_button_get_label(GTK_BUTTON(online));
      GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo));
      GtkTreeIter iter;
      // Walks the rows of the language list and reads column 0; the text is a copy that has to be
      // freed for each row.
      for (gboolean more = gtk_tree_model_get_iter_first(model, &iter); more; more = gtk_tree_model_iter_next(model, &iter)) {
        gchar* text = nullptr;
        gtk_tree_model_get(model, &iter, 0, &text, -1);
        watch->languages.push_back(text != nullptr ? text : "");
        g_free(text);
      }
      SaveWindowPicture(dialog, watch->pictures + "/window-start-dialog-user.png");
      gtk_button_clicked(GTK_BUTTON(english));
      return G_SOURCE_CONTINUE;
    }
    case 1:
      // The user is reachable this way while the start dialog is up; 0 stands for no user in the
      // record.
      watch->language_in_dialog = current_start_dialog_user() != nullptr ? current_start_dialog_user()->shell_language() : 0;
      gtk_button_clicked(GTK_BUTTON(local));
      return G_SOURCE_CONTINUE;
    default:
      gtk_button_clicked(GTK_BUTTON(ok));
      return G_SOURCE_REMOVE;
  }
}

// The local user's settings file of a program folder ("" when there is none yet).
std::string UserIni(const std::string& program) {
  // With the error code a missing users folder gives an empty walk instead of an exception, and
  // the result is then "".
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(program + "/users", error)) {
    if (entry.path().filename() == "user.ini") return entry.path().string();
  }
  return std::string();
}

// This test does not use the fixture, since SetUp there starts a window without the dialog. It
// assembles its own program folder, so the settings it saves do not reach the other tests.
TEST(MainWindowStartDialogTest, StartsFromTheUsersChoiceAndSavesTheNewOneWithTheLanguage) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display: run the gui tests under xvfb-run -a";
  brz_test::TestFolder folder("main_window_start");
  const std::string program = folder / "program";
  brz_test::ProgramOptions assembly;
  assembly.demo = true;
  ASSERT_TRUE(brz_test::AssembleProgram(program, assembly));
  setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  // A first run makes the local user; on-line work is its saved choice, by the user's own writer.
  {
    engine_front front;
    engine_start_options start;
    start.program_folder = program;
    ASSERT_TRUE(front.start(start)) << front.reason();
    front.application()->user()->SetLong("RTM", "Online", 1);
    // The first engine is stopped before the settings are read and before the window starts its
    // own over the same folder.
    front.stop();
  }
  const std::string settings = UserIni(program);
  ASSERT_FALSE(settings.empty());
  // If the choice were not in the file, the dialog's opening state below would prove nothing.
  ASSERT_NE(brz_test::ReadFile(settings).find("Online=1"), std::string::npos) << brz_test::ReadFile(settings);

  GtkApplication* application = gtk_application_new("invalid.brazenhall.Tests", G_APPLICATION_NON_UNIQUE);
  ASSERT_TRUE(g_application_register(G_APPLICATION(application), nullptr, nullptr));
  window_options options;
  options.program = program + "/brazenhall";
  options.ask_on_close = false;
  start_watch watch;
  watch.pictures = PictureFolder(folder.path());
  {
    TSDIAppForm form(application, options);
    // The timer has to exist before start(), which does not come back until the dialog has been
    // answered.
    const guint source = g_timeout_add(300, &WatchStart, &watch);
    ASSERT_TRUE(form.start()) << form.engine().reason();
    // After step 3 the timer has removed itself, and removing it again would be an error; if it is
    // still waiting, it holds a pointer to watch and must go.
    if (watch.step < 3) g_source_remove(source);
    ASSERT_EQ(watch.step, 3) << "the start dialog was not shown or not driven";
    EXPECT_EQ(watch.caption, " Brazenhall 9P.S.023");
    EXPECT_TRUE(watch.online_at_start) << "the dialog starts from [RTM] Online";
    EXPECT_EQ(watch.radio_on, "включить");
    std::string names;
    for (const std::string& name : watch.languages) names += name + "|";
    EXPECT_NE(std::find(watch.languages.begin(), watch.languages.end(), "Russian"), watch.languages.end()) << names;
    brz9_2007_main* main = form.engine().application();
    // The dialog's answer wins over the saved on-line choice with which it opened.
    EXPECT_FALSE(main->site()->online()) << "local work was chosen";
    brz9_2007_user* user = main->user();
    EXPECT_EQ(watch.language_in_dialog, 2) << "the button sets the user's languages at once";
    // 2 is the value the "english" button sets; the settings file holds it as ShellLanguage=en.
    EXPECT_EQ(user->shell_language(), 2);
    // The demonstration database has one language: opening it sets the data languages back.
    EXPECT_EQ(user->data_language(), 18);
    EXPECT_EQ(user->trans_language(), 18);
    ASSERT_TRUE(RunUntil([&] { return !webkit_web_view_is_loading(form.view()) && !Uri(form.view()).empty(); }));
    EXPECT_NE(RunScript(form.view(), "return document.body ? document.body.innerText : '';").find("Off-line"),
              std::string::npos);
  }
  // Read after the form's scope has ended, so what the engine writes while stopping is included.
  const std::string saved = brz_test::ReadFile(settings);
  EXPECT_NE(saved.find("Online=0"), std::string::npos) << saved;
  // The new value must replace the old line, not stand beside it.
  EXPECT_EQ(saved.find("Online=1"), std::string::npos) << saved;
  EXPECT_NE(saved.find("ShellLanguage=en"), std::string::npos) << saved;
  g_object_unref(application);
  unsetenv("XDG_CONFIG_HOME");
}

// The answer and the list of questions are shared by the tests below; each sets the answer it
// needs before it closes a window.
int g_answer = IDNO;
std::vector<std::string> g_questions;
int Answer(WindowHandle, const char* text, const char* caption, unsigned type) {
  g_questions.push_back(std::string(caption) + "|" + text + "|" + std::to_string(type));
  return g_answer;
}

TEST_F(MainWindowTest, ClosingAsksAndYesStopsTheEngine) {
  // The path is copied now, because the engine that knows it is gone by the time it is needed.
  const std::string temp = form_->engine().application()->localiser()->temp_folder();
  ASSERT_FALSE(std::filesystem::is_empty(temp));
  // SetUp turned the question off so that the other tests can end without a user.
  form_->set_ask_on_close(true);
  MessageBoxHook before = SetMessageBoxHook(&Answer);
  bool destroyed = false;
  g_signal_connect(form_->window(), "destroy", G_CALLBACK(+[](GtkWidget*, gpointer flag) { *static_cast<bool*>(flag) = true; }),
                   &destroyed);
  g_answer = IDNO;
  gtk_window_close(GTK_WINDOW(form_->window()));
  RunUntil([&] { return !g_questions.empty(); }, 5);
  // The question is recorded before its answer takes effect, so a window that closes in spite of
  // No would do so during this pause.
  RunUntil([] { return false; }, 1);
  EXPECT_FALSE(destroyed) << "No keeps the window";
  ASSERT_EQ(g_questions.size(), 1u);
  // The number 36 is MB_YESNO (4) plus MB_ICONQUESTION (32), and the text comes with its line
  // breaks already made.
  EXPECT_EQ(g_questions[0], "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5|\n\xC2\xFB \xE4\xE5\xE9\xF1\xF2\xE2\xE8\xF2\xE5\xEB\xFC\xED\xEE "
                                "\xF5\xEE\xF2\xE8\xF2\xE5 \xE7\xE0\xE2\xE5\xF0\xF8\xE8\xF2\xFC \xF0\xE0\xE1\xEE\xF2\xF3?\n\n\n\n|36");
  g_answer = IDYES;
  gtk_window_close(GTK_WINDOW(form_->window()));
  ASSERT_TRUE(RunUntil([&] { return destroyed; }, 5)) << "Yes closes the window";
  SetMessageBoxHook(before);
  // The closed window alone does not end the engine's life; releasing the form does, and the
  // temporary files are looked at after that.
  form_.reset();
  EXPECT_TRUE(!std::filesystem::exists(temp) || std::filesystem::is_empty(temp))
      << "the engine's stop removes its temporary files";
}

TEST_F(MainWindowTest, AfterTheSiteAsksToCloseWithoutTheQuestionClosingDoesNotAsk) {
  form_->set_ask_on_close(true);
  MessageBoxHook before = SetMessageBoxHook(&Answer);
  // If the question did come, No would keep the window open, so the closing itself shows that it
  // was not asked.
  g_answer = IDNO;
  // The list is global and may hold questions from an earlier test.
  g_questions.clear();
  bool destroyed = false;
  g_signal_connect(form_->window(), "destroy",
                   G_CALLBACK(+[](GtkWidget*, gpointer flag) { *static_cast<bool*>(flag) = true; }), &destroyed);
  brz9_2007* site = form_->engine().application()->site_object();
  ASSERT_NE(site, nullptr);
  ASSERT_NE(site->window(), nullptr);
  // The request comes by the way the site uses, through the window object it was given, and not by
  // changing the form's option.
  site->window()->close_without_question();
  gtk_window_close(GTK_WINDOW(form_->window()));
  EXPECT_TRUE(RunUntil([&] { return destroyed; }, 5)) << "the window stayed open";
  EXPECT_TRUE(g_questions.empty()) << g_questions.size() << " questions: " << (g_questions.empty() ? "" : g_questions[0]);
  SetMessageBoxHook(before);
  form_.reset();
}

TEST_F(MainWindowTest, AnUninstallFromTheCommandLineClosesWithoutTheQuestionAndRemovesTheInstallation) {
  // The fixture's window is not wanted here: the test opens its own for the installed program.
  form_.reset();
  const std::string root = *folder_ / "uninstall";
  temporary_home home(root);
  const std::string program = *folder_ / "program";
  std::filesystem::copy_file(BRZ_WINDOW_PROGRAM, program + "/brazenhall",
                             std::filesystem::copy_options::overwrite_existing);
  const std::string target = root + "/installed";
  {
    win_service_qdk_v6 service(program + "/brazenhall", {});
    // The installation is made by the service directly, without a window, in a scope of its own
    // that ends before the program starts.
    ASSERT_TRUE(service.install(target.c_str(), false));
  }
  // The installed folder also gets its set-up file here, which the call above is not relied on to
  // write.
  ASSERT_TRUE(brz_Localisator::write_setup_file(target.c_str(), kBrzSetupFileName, kBrzPseudoHost));
  const std::string group = root + "/home/.local/share/applications/Brazenhall";
  ASSERT_TRUE(std::filesystem::exists(group));
  // The uninstall shortcut's start: the installed program with the uninstall word.
  window_options options;
  // The window runs as the installed program, so the folder to remove is its own and not the
  // shared one.
  options.program = target + "/brz9";
  options.arguments = {"~~~UNINSTALL~~~"};
  options.start_dialog = false;
  form_ = std::make_unique<TSDIAppForm>(application_, options);
  // Set before start(), as the uninstall comes from the command line and its questions need no
  // action in the window.
  MessageBoxHook before = SetMessageBoxHook(&Answer);
  g_answer = IDYES;
  g_questions.clear();
  bool destroyed = false;
  g_signal_connect(form_->window(), "destroy",
                   G_CALLBACK(+[](GtkWidget*, gpointer flag) { *static_cast<bool*>(flag) = true; }), &destroyed);
  ASSERT_TRUE(form_->start()) << form_->engine().reason();
  ASSERT_TRUE(RunUntil([&] { return destroyed; })) << "the window did not close after the uninstall: " << g_questions.size();
  EXPECT_EQ(g_questions.size(), 2u) << "the two questions of the uninstall, no exit question";
  EXPECT_FALSE(std::filesystem::exists(group)) << "the shortcuts go at once";
  EXPECT_TRUE(std::filesystem::exists(target + "/brz9")) << "the folder waits for the shutdown";
  // The folder holds the running program's files, so it is removed as the engine stops and is
  // checked after that.
  form_.reset();
  SetMessageBoxHook(before);
  EXPECT_FALSE(std::filesystem::exists(target)) << "the engine's stop removes the installed folder";
  // A new service object reads the record again, so the answer cannot come from one that was in
  // use before the removal.
  win_service_qdk_v6 service(program + "/brazenhall", {});
  char recorded[260];
  EXPECT_FALSE(service.read_install_path("brz9", recorded, sizeof recorded)) << "the record is gone";
}

}  // namespace
