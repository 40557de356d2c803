// The portal page in the main window under a display: the engine fetches a page of a portal on
// nginx (loopback), rewrites it for the session, and the window shows it at the portal's own
// address; a same-host link comes back through the engine as the next portal page, and any other
// request of the portal page to the engine is refused.
#include "shell/main_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/brz9_2007_module.h"
#include "engine/url_coding.h"
#include "shell/tests/window_picture.h"
#include "shell/tests/web_view_steps.h"
#include "site/brz9_2007_main.h"
#include "tools/tests/program_fixture.h"
#include "tools/tests/web_server.h"

namespace {

constexpr char kPortalPage[] =
    "<html><head><meta charset=\"utf-8\"><title>Portal</title></head><body style=\"font-family:sans-serif\">"
    "<h1>The trade portal</h1><p><a id=\"next\" href=\"/portal/next.htm\">Next page of the portal</a></p>"
    "<p><a id=\"far\" href=\"http://foreign.example/x.htm\">A foreign site</a></p>"
    "<form><input id=\"token\" type=\"hidden\" name=\"SSr\" value=\"old\"></form>"
    "<div id=\"zeqUsr_div\" style=\"display:none\">zeqUsr_Name</div></body></html>";
constexpr char kNextPage[] = "<html><body><h1>Second page of the portal</h1></body></html>";
constexpr char kPortalAddress[] = "http://127.0.0.1/portal/page.htm";

std::string Encoded(const std::string& text) {
  std::string out(text.size() * 3 + 1, '\0');
  UrlEncode(out.data(), static_cast<int32_t>(out.size()), text.c_str());
  return out.c_str();
}

// Counts the access-log lines of GET requests for the path.
int Gets(const std::string& log, const std::string& path) {
  int count = 0;
  for (const std::string& line : brz_test::Lines(log)) count += brz_test::Holds(line, "\"GET " + path + " HTTP/") ? 1 : 0;
  return count;
}

class OnlinePortalGuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display: run the gui tests under xvfb-run -a";
    const std::string program = folder_ / "program";
    brz_test::ProgramOptions options;
    options.demo = true;
    ASSERT_TRUE(brz_test::AssembleProgram(program, options));
    // The portal on the same nginx; the engine's settings name its cache, host and port ([DATABASE]
    // is the setup file's last section).
    const std::string site = folder_ / "portal_site";
    std::filesystem::create_directories(site + "/portal");
    brz_test::WriteFile(site + "/zeq_info.dat", "stamp 1");
    brz_test::WriteFile(site + "/portal/page.htm", kPortalPage);
    brz_test::WriteFile(site + "/portal/next.htm", kNextPage);
    web_.AddServerLines("    location /portal/ { root " + site + "; }\n    location = /zeq_info.dat { root " + site +
                        "; }\n");
    ASSERT_TRUE(web_.Start(folder_.path(), program, ""));
    const std::string setup = program + "/brz9x.ini";
    brz_test::WriteFile(setup, brz_test::ReadFile(setup) + "portals_cache=" + (folder_ / "cache") +
                                   "\r\nportals_hosts=127.0.0.1\r\n[Online]\r\nPortalPort=" +
                                   std::to_string(web_.port()) + "\r\n");

    setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    application_ = gtk_application_new("invalid.brazenhall.PortalTests", G_APPLICATION_NON_UNIQUE);
    ASSERT_TRUE(g_application_register(G_APPLICATION(application_), nullptr, nullptr));
    window_options window;
    window.program = program + "/brazenhall";
    window.start_dialog = false;
    window.online = true;
    window.ask_on_close = false;
    form_ = std::make_unique<TSDIAppForm>(application_, window);
    ASSERT_TRUE(form_->start()) << form_->engine().reason();
    view_ = form_->view();
    ASSERT_TRUE(Shown([&] { return Uri(view_).rfind("brz://", 0) == 0; })) << "no first page: " << Uri(view_);
    script_ = form_->engine().application()->module()->own_script_url(true);
  }
  void TearDown() override {
    form_.reset();
    if (application_ != nullptr) g_object_unref(application_);
    unsetenv("XDG_CONFIG_HOME");
  }
  // The view has loaded a page for which the condition holds.
  bool Shown(const std::function<bool()>& condition) {
    return RunUntil([&] { return !webkit_web_view_is_loading(view_) && condition(); }, 30);
  }
  std::string Text() { return RunScript(view_, "return document.body ? document.body.innerText : '';"); }

  brz_test::TestFolder folder_{"online_portal_gui"};
  brz_test::WebServer web_;
  GtkApplication* application_ = nullptr;
  std::unique_ptr<TSDIAppForm> form_;
  WebKitWebView* view_ = nullptr;
  std::string script_;
};

TEST_F(OnlinePortalGuiTest, ThePortalPageIsShownRewrittenAtThePortalsAddressAndItsLinksComeBackThroughTheEngine) {
  const int before = form_->answered();
  form_->load_address(script_ + "?portalPg=" + Encoded(kPortalAddress));
  ASSERT_TRUE(Shown([&] { return Uri(view_) == kPortalAddress; })) << Uri(view_);
  EXPECT_EQ(form_->answered(), before + 1);
  EXPECT_EQ(Gets(web_.AccessLog(), "/portal/page.htm"), 1) << web_.AccessLog();
  // The page's own origin is the portal's, never the engine's.
  EXPECT_EQ(RunScript(view_, "return location.origin;"), "http://127.0.0.1");
  const std::string token = RunScript(view_, "return document.getElementById('token').value;");
  EXPECT_NE(token, "old");
  EXPECT_FALSE(token.empty());
  EXPECT_EQ(RunScript(view_, "return document.getElementById('next').getAttribute('href');"),
            script_ + "?portalPg=" + Encoded("http://127.0.0.1/portal/next.htm") + "&SSr=" + token);
  EXPECT_EQ(RunScript(view_, "return document.getElementById('far').getAttribute('href');"),
            "http://foreign.example/x.htm");
  EXPECT_NE(Text().find("The trade portal"), std::string::npos);
  const char* pictures = std::getenv("BRZ_DIALOG_PICTURES");
  const std::string picture =
      std::string(pictures != nullptr && pictures[0] != '\0' ? pictures : folder_.path()) + "/online-portal-window.png";
  EXPECT_TRUE(SaveWindowPicture(form_->window(), picture)) << picture;

  // A same-host link: the engine fetches and rewrites the next page, shown at its own address.
  EXPECT_EQ(RunScript(view_, "document.getElementById('next').click(); return 'clicked';"), "clicked");
  ASSERT_TRUE(Shown([&] { return Uri(view_) == "http://127.0.0.1/portal/next.htm"; })) << Uri(view_);
  EXPECT_EQ(form_->answered(), before + 2);
  EXPECT_NE(Text().find("Second page of the portal"), std::string::npos);
  EXPECT_EQ(Gets(web_.AccessLog(), "/portal/next.htm"), 1);
}

TEST_F(OnlinePortalGuiTest, APortalPageCannotDriveTheEngineWithAnyOtherRequest) {
  for (const std::string& address :
       {script_ + "?usr_data=HOME", script_ + "?portalPg=" + Encoded(kPortalAddress) + "&usr_data=EXIT"}) {
    form_->load_address(script_ + "?portalPg=" + Encoded(kPortalAddress));
    ASSERT_TRUE(Shown([&] { return Uri(view_) == kPortalAddress; })) << Uri(view_);
    const int before = form_->answered();
    RunScript(view_, "location.href = '" + address + "'; return 'sent';");
    ASSERT_TRUE(Shown([&] { return Uri(view_) == address; })) << Uri(view_);
    EXPECT_NE(Text().find("This address answers only the program's own pages."), std::string::npos) << address;
    EXPECT_EQ(form_->answered(), before) << address;
  }
}

}  // namespace
