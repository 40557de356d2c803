// Tests of the requests outside the page engine: a remote call is answered first, then a portal
// page, else nothing.
#include "online/outside_request.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/decod_input.h"
#include "html/page_services.h"
#include "online/tests/test_peers.h"
#include "storage/fa_priv_ini_file.h"

namespace {

using online_test::TestFolder;
using online_test::WriteFile;

class FakeSite : public online_site_abs, public page_module_abs, public portal_user_abs {
 public:
  bool new_dialog_file(std::string*, std::string*) override { return false; }
  bool session_valid(const char*) override { return false; }
  bool export_list(const remote_export_call&, std::string*) override { return false; }
  std::string support_email() override { return ""; }
  bool send_mail(const char*, const char*, const char*, const char*, const char*) override { return false; }
  std::string day_log_folder() override { return ""; }
  std::string remote_address() override { return "127.0.0.1"; }
  PrivIniFile_abs* setup_file() override { return &setup; }
  page_module_abs* page_module() override { return this; }
  portal_user_abs* portal_user() override { return this; }
  bool runs_with_pseudo_host() override { return true; }

  ConvertText_abs* text_converter() override { return nullptr; }
  const char* home_url(bool) override { return "home.example.org"; }
  const char* base_url() override { return ""; }
  const char* home_folder() override { return home.c_str(); }
  void lib_folder_name(char* buffer) override { buffer[0] = 0; }
  void css_file(char*, char*) override {}
  const char* own_script_url(bool) override { return "brz://H/Scripts/brz9.exe"; }
  void fatal_error(const char* text) override { fatal.push_back(text); }
  void fatal_error_with(const char*, const char* text) override { fatal.push_back(text); }

  const char* session_code() override { return "T0K"; }
  bool is_guest() override { return true; }
  bool display_name(char*, size_t, uint8_t*) override { return false; }
  const char* tmp_folder() override { return tmp.c_str(); }

  fa_PrivIniFile setup;
  std::string home, tmp;
  std::vector<std::string> fatal;
};

bool Answer(FakeSite* site, const char* text, std::string* out) {
  DecodInput request;
  request.ReadEnviroment(0, nullptr, text);
  return answer_outside_request(site, request, out);
}

TEST(SpecialRequestTest, RemoteCallThenPortalPageElseNothing) {
  TestFolder dir("special");
  FakeSite site;
  site.home = dir / "home";
  site.tmp = dir.path();
  std::filesystem::create_directories(site.home);
  WriteFile(site.home + "/p.htm", "<p>home page</p>");
  std::string out;
  EXPECT_TRUE(Answer(&site, "brzRemCall01=1&usr_data=X&portalPg=http://home.example.org/p.htm", &out));
  EXPECT_EQ(out, "Content-type: text/plain\n\nbrz9 >>><<< brz9");
  EXPECT_FALSE(Answer(&site, "usr_data=HOME", &out));
  EXPECT_FALSE(Answer(&site, "portalPg=http://home.example.org/p.htm", &out));
  EXPECT_EQ(site.fatal, std::vector<std::string>{"portals_cache absent!"});
  WriteFile(dir / "setup.ini", "[DATABASE]\r\nportals_cache=" + (dir / "cache") + "\r\n");
  site.setup.Load((dir / "setup.ini").c_str());
  EXPECT_TRUE(Answer(&site, "portalPg=http://home.example.org/p.htm", &out));
  EXPECT_EQ(online_test::ReadFile(dir / "portalpg.htm"), "<p>home page</p>");
}

}  // namespace
