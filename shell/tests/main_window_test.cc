// The main window under a display, over a program folder with a small demonstration database: the
// first page, a click through the engine, Back from the page cache, the own scheme's refusals and
// the re-post page, a killed web process, and the close question.
#include "shell/main_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "engine/localiser.h"
#include "site/brz9_2007_main.h"
#include "tools/tests/program_fixture.h"
#include "tools/tests/web_server.h"

namespace {

// Runs the main loop until the condition holds or the time is up; whether it held.
bool RunUntil(const std::function<bool()>& condition, int seconds = 20) {
  const gint64 until = g_get_monotonic_time() + seconds * G_USEC_PER_SEC;
  while (!condition()) {
    if (g_get_monotonic_time() > until) return false;
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(2000);
  }
  return true;
}

// A script run in the page (awaited when it gives a promise); its result as text.
std::string RunScript(WebKitWebView* view, const std::string& body) {
  struct Result {
    bool done = false;
    std::string text;
  } result;
  webkit_web_view_call_async_javascript_function(
      view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* async, gpointer data) {
        auto* out = static_cast<Result*>(data);
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), async, &error);
        if (value != nullptr) {
          char* text = jsc_value_to_string(value);
          out->text = text != nullptr ? text : "";
          g_free(text);
          g_object_unref(value);
        } else {
          out->text = std::string("error: ") + (error != nullptr ? error->message : "?");
          if (error != nullptr) g_error_free(error);
        }
        out->done = true;
      },
      &result);
  RunUntil([&] { return result.done; });
  return result.text;
}

std::string Uri(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  return uri != nullptr ? uri : "";
}

class MainWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    displayed_ = gtk_init_check(nullptr, nullptr);
    if (!displayed_) return;
    folder_ = new brz_test::TestFolder("main_window");
    brz_test::ProgramOptions options;
    options.demo = true;
    assembled_ = brz_test::AssembleProgram(*folder_ / "program", options);
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(displayed_) << "no display: run the gui tests under xvfb-run -a";
    ASSERT_TRUE(assembled_);
    setenv("XDG_CONFIG_HOME", (*folder_ / "config").c_str(), 1);
    application_ = gtk_application_new("invalid.brazenhall.Tests", G_APPLICATION_NON_UNIQUE);
    ASSERT_TRUE(g_application_register(G_APPLICATION(application_), nullptr, nullptr));
    window_options options;
    options.program = *folder_ / "program/brazenhall";
    options.start_dialog = false;
    options.ask_on_close = false;
    form_ = std::make_unique<TSDIAppForm>(application_, options);
    ASSERT_TRUE(form_->start()) << form_->engine().reason();
    view_ = form_->view();
    ASSERT_TRUE(Loaded()) << "the first page did not load: " << Uri(view_);
  }
  void TearDown() override {
    form_.reset();
    if (application_ != nullptr) g_object_unref(application_);
    unsetenv("XDG_CONFIG_HOME");
  }
  bool Loaded() {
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
  const int before = form_->answered();
  EXPECT_EQ(RunScript(view_, "document.getElementById('a_main_logo').click(); return 'clicked';"), "clicked");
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
  EXPECT_EQ(RunScript(view_, "const r = await fetch('brz://brazenhall.invalid/lib/..%2F..%2Fetc%2Fpasswd');"
                             "return String(r.status);"),
            "404");
  EXPECT_EQ(RunScript(view_, "const r = await fetch('brz://brazenhall.invalid/etc/passwd'); return String(r.status);"),
            "404");
  const std::string repost =
      RunScript(view_, "const r = await fetch('brz://brazenhall.invalid/Scripts/brz9.exe?usr_data=PRINT&a=x%27y%3C');"
                       "return await r.text();");
  EXPECT_NE(repost.find("value='x&#39;y&lt;'"), std::string::npos) << repost;
  EXPECT_NE(repost.find("action='brz://brazenhall.invalid/Scripts/brz9.exe'"), std::string::npos) << repost;
}

TEST_F(MainWindowTest, AKilledWebProcessGetsTheLastPageBackAndTheNextClickWorks) {
  const std::string first = Uri(view_);
  webkit_web_view_terminate_web_process(view_);
  ASSERT_TRUE(RunUntil([&] { return !Uri(view_).empty() && Text().find("Brazenhall (version 9") != std::string::npos; }));
  EXPECT_TRUE(gtk_widget_get_visible(form_->window()));
  const int before = form_->answered();
  RunScript(view_, "document.getElementById('a_main_logo').click(); return 'clicked';");
  ASSERT_TRUE(RunUntil([&] { return form_->answered() == before + 1; }));
  ASSERT_TRUE(Loaded());
  EXPECT_TRUE(form_->engine().started());
}

TEST_F(MainWindowTest, AnHttpPageOnLineCannotDriveTheEngine) {
  const std::string remote = *folder_ / "remote";
  std::filesystem::create_directories(remote + "/lib");
  brz_test::WriteFile(remote + "/lib/evil.htm",
                      "<html><body><img src='brz://brazenhall.invalid/Scripts/brz9.exe?usr_data=EXIT'>"
                      "<form method='post' action='brz://brazenhall.invalid/Scripts/brz9.exe'>"
                      "<input name='usr_data' value='EXIT'></form>"
                      "<script>setTimeout(function(){document.forms[0].submit();}, 300);</script></body></html>");
  brz_test::WebServer web;
  ASSERT_TRUE(web.Start(*folder_ / "remote-web", remote, ""));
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
  const int before = form_->answered();
  form_->load_address(web.Url("/lib/evil.htm"));
  ASSERT_TRUE(RunUntil([&] { return web.AccessLog().find("evil.htm") != std::string::npos; }));
  RunUntil([] { return false; }, 3);
  EXPECT_EQ(form_->answered(), before) << "the engine got a request of a remote page";
  EXPECT_TRUE(form_->engine().started());
}

int g_answer = IDNO;
std::vector<std::string> g_questions;
int Answer(WindowHandle, const char* text, const char* caption, unsigned type) {
  g_questions.push_back(std::string(caption) + "|" + text + "|" + std::to_string(type));
  return g_answer;
}

TEST_F(MainWindowTest, ClosingAsksAndYesStopsTheEngine) {
  const std::string temp = form_->engine().application()->localiser()->temp_folder();
  ASSERT_FALSE(std::filesystem::is_empty(temp));
  form_->set_ask_on_close(true);
  MessageBoxHook before = SetMessageBoxHook(&Answer);
  bool destroyed = false;
  g_signal_connect(form_->window(), "destroy", G_CALLBACK(+[](GtkWidget*, gpointer flag) { *static_cast<bool*>(flag) = true; }),
                   &destroyed);
  g_answer = IDNO;
  gtk_window_close(GTK_WINDOW(form_->window()));
  RunUntil([&] { return !g_questions.empty(); }, 5);
  RunUntil([] { return false; }, 1);
  EXPECT_FALSE(destroyed) << "No keeps the window";
  ASSERT_EQ(g_questions.size(), 1u);
  EXPECT_EQ(g_questions[0], "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5|\n\xC2\xFB \xE4\xE5\xE9\xF1\xF2\xE2\xE8\xF2\xE5\xEB\xFC\xED\xEE "
                                "\xF5\xEE\xF2\xE8\xF2\xE5 \xE7\xE0\xE2\xE5\xF0\xF8\xE8\xF2\xFC \xF0\xE0\xE1\xEE\xF2\xF3?\n\n\n\n|36");
  g_answer = IDYES;
  gtk_window_close(GTK_WINDOW(form_->window()));
  ASSERT_TRUE(RunUntil([&] { return destroyed; }, 5)) << "Yes closes the window";
  SetMessageBoxHook(before);
  form_.reset();
  EXPECT_TRUE(!std::filesystem::exists(temp) || std::filesystem::is_empty(temp))
      << "the engine's stop removes its temporary files";
}

}  // namespace
