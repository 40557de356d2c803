// Tests of the portal pages against nginx: the rewritten page, the cache and its stamp, and
// addresses that must fetch and create nothing.
#include "online/portal_cache.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "html/page_services.h"
#include "online/tests/test_peers.h"

namespace {

using online_test::NginxPeer;
using online_test::ReadFile;
using online_test::TestFolder;
using online_test::WriteFile;
namespace stdfs = std::filesystem;

class FakeModule : public page_module_abs {
 public:
  ConvertText_abs* text_converter() override { return nullptr; }
  const char* home_url(bool) override { return home.c_str(); }
  const char* base_url() override { return "brz://H"; }
  const char* home_folder() override { return folder.c_str(); }
  void lib_folder_name(char* buffer) override { std::snprintf(buffer, kPageFolderNameSize, "lib"); }
  void css_file(char*, char*) override {}
  const char* own_script_url(bool) override { return "brz://H/Scripts/brz9.exe"; }
  void fatal_error(const char* text) override { fatal.push_back(text); }
  void fatal_error_with(const char* prefix, const char* text) override { fatal.push_back(std::string(prefix) + text); }
  std::string home = "home.example.org", folder;
  std::vector<std::string> fatal;
};

class FakeUser : public portal_user_abs {
 public:
  const char* session_code() override { return "T0K"; }
  bool is_guest() override { return guest; }
  bool display_name(char* text, size_t size, uint8_t* language) override {
    std::snprintf(text, size, "%s", name.c_str());
    *language = 2;
    return true;
  }
  const char* tmp_folder() override { return tmp.c_str(); }
  bool guest = false;
  std::string name = "Anna <b>&</b>", tmp;
};

const char kPage[] =
    "<html><head><script>zeqFBBanner(null, 1); var a = '<a href=\"/in/script.htm\">';</script></head><body>"
    "<div id=\"zeqUsr_div\" style=\"display:none\">Hello zeqUsr_Name!</div>"
    "<a href=\"/a/other.htm\">same</a> <a href=\"http://foreign.example.org/x.htm\">foreign</a> "
    "<a href=\"http://127.0.0.1/cgi-bin/brz9?x=1\">engine</a> <a href=\"zeqUsr_HREF\">edit</a>"
    "<form><input type=\"hidden\" name=\"SSr\" value=\"old\"><input type=\"hidden\" name=\"other\" value=\"keep\">"
    "</form></body></html>";

class PortalCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(nginx.Start(dir.path()));
    stdfs::create_directories(nginx.www() + "/a");
    WriteFile(nginx.www() + "/a/page.htm", kPage);
    WriteFile(nginx.www() + "/zeq_info.dat", "stamp 1");
    stdfs::create_directories(dir / "cache");
    stdfs::create_directories(dir / "tmp");
    user.tmp = dir / "tmp";
    access.allowed_hosts = "other.example.org, 127.0.0.1";
    access.port = nginx.port();
    access.timeout_seconds = 5;
  }
  bool Answer(const char* address, std::string* page) {
    zeq_portals cache(&module, &user, (dir / "cache").c_str(), access);
    const bool ok = answer_portal_page(&cache, address, (dir / "portalpg.htm").c_str());
    *page = ok ? ReadFile(dir / "portalpg.htm") : "";
    return ok;
  }
  size_t Gets(const std::string& path) const {
    const std::string log = nginx.AccessLog();
    size_t n = 0;
    for (size_t at = 0; (at = log.find("\"GET " + path + " ", at)) != std::string::npos; ++at) ++n;
    return n;
  }

  TestFolder dir{"portal"};
  NginxPeer nginx;
  FakeModule module;
  FakeUser user;
  portal_access access;
};

TEST_F(PortalCacheTest, TheRewrittenPageCarriesTheTokenAndTheEscapedName) {
  std::string page;
  ASSERT_TRUE(Answer("http://127.0.0.1/a/page.htm", &page)) << nginx.AccessLog();
  EXPECT_NE(page.find("zeqFBBanner('T0K', 1);"), std::string::npos) << page;
  EXPECT_NE(page.find("href=\"/in/script.htm\""), std::string::npos);
  EXPECT_NE(page.find("style=\"display:block\""), std::string::npos);
  EXPECT_NE(page.find("Hello Anna &lt;b&gt;&amp;&lt;/b&gt;!"), std::string::npos);
  EXPECT_NE(page.find("href=\"brz://H/Scripts/brz9.exe?portalPg=http://127.0.0.1/a/other.htm&SSr=T0K\""),
            std::string::npos);
  EXPECT_NE(page.find("href=\"http://foreign.example.org/x.htm\""), std::string::npos);
  EXPECT_NE(page.find("href=\"http://127.0.0.1/cgi-bin/brz9?x=1\""), std::string::npos);
  EXPECT_NE(page.find("href=\"brz://H/Scripts/brz9.exe?usr_data=Click_EditUser&SSr=T0K\""), std::string::npos);
  EXPECT_NE(page.find("name=\"SSr\" value=\"T0K\""), std::string::npos);
  EXPECT_NE(page.find("name=\"other\" value=\"keep\""), std::string::npos);

  user.guest = true;
  ASSERT_TRUE(Answer("http://127.0.0.1/a/page.htm", &page));
  EXPECT_NE(page.find("Hello zeqUsr_Name!"), std::string::npos);
  EXPECT_NE(page.find("style=\"display:none\""), std::string::npos);
  // For a guest the marker is an ordinary same-host link.
  EXPECT_NE(page.find("portalPg=http://127.0.0.1/zeqUsr_HREF&SSr=T0K"), std::string::npos);
}

TEST_F(PortalCacheTest, ACachedPageIsNotFetchedAgainUntilTheStampChanges) {
  std::string page;
  ASSERT_TRUE(Answer("http://127.0.0.1/a/page.htm", &page));
  ASSERT_TRUE(Answer("http://127.0.0.1/a/page.htm", &page));
  EXPECT_EQ(Gets("/a/page.htm"), 1u);
  EXPECT_EQ(Gets("/zeq_info.dat"), 2u);
  const std::string host = dir / "cache/127_0_0_1";
  EXPECT_EQ(ReadFile(host + "/zeq_info.dat"), "stamp 1");
  WriteFile(host + "/marker.htm", "kept until the stamp changes");
  WriteFile(nginx.www() + "/zeq_info.dat", "stamp 2");
  ASSERT_TRUE(Answer("http://127.0.0.1/a/page.htm", &page));
  EXPECT_FALSE(stdfs::exists(host + "/marker.htm"));
  EXPECT_EQ(ReadFile(host + "/zeq_info.dat"), "stamp 2");
  EXPECT_EQ(Gets("/a/page.htm"), 2u);
  // "/" alone fetches "/index.htm".
  WriteFile(nginx.www() + "/index.htm", "<p>index</p>");
  ASSERT_TRUE(Answer("http://127.0.0.1/", &page));
  EXPECT_EQ(page, "<p>index</p>");
  EXPECT_EQ(Gets("/index.htm"), 1u);
}

TEST_F(PortalCacheTest, UnsafePathsUnlistedHostsAndMissingPagesCreateNothing) {
  std::string page;
  EXPECT_FALSE(Answer("http://127.0.0.1/a/../../x.htm", &page));
  EXPECT_FALSE(Answer("http://127.0.0.1/a//x.htm", &page));
  access.allowed_hosts = "";
  EXPECT_FALSE(Answer("http://127.0.0.1/a/page.htm", &page));
  EXPECT_TRUE(stdfs::is_empty(dir / "cache"));
  EXPECT_EQ(nginx.AccessLog(), "");
  EXPECT_FALSE(stdfs::exists(dir / "x.htm"));
  access.allowed_hosts = "127.0.0.1";
  EXPECT_FALSE(Answer("http://127.0.0.1/a/none.htm", &page));
  EXPECT_FALSE(stdfs::exists(dir / "cache/127_0_0_1/a/none.htm"));
  EXPECT_TRUE(module.fatal.empty());
}

TEST_F(PortalCacheTest, HomePagesComeFromTheHomeFolderAndTheAnswerGoesToStandardOutput) {
  module.folder = dir / "home";
  stdfs::create_directories(module.folder + "/p");
  WriteFile(module.folder + "/p/h.htm", "<a href=\"http://home.example.org/q.htm?SSr=x\">home</a>");
  WriteFile(dir / "secret.txt", "secret");
  zeq_portals cache(&module, &user, (dir / "cache").c_str(), access);
  std::string printed;
  ASSERT_TRUE(answer_portal_page(&cache, "http://home.example.org/p/h.htm", nullptr, &printed));
  EXPECT_EQ(printed, "Content-type: text/html\n\n<a href=\"brz://H/Scripts/brz9.exe?portalPg=http://"
                     "home.example.org/q.htm&SSr=T0K\">home</a>");
  EXPECT_FALSE(answer_portal_page(&cache, "http://home.example.org/../secret.txt", nullptr, &printed));
}

TEST_F(PortalCacheTest, AnUnreachablePortalIsReportedOncePerHour) {
  access.port = brz_test::FreePort();
  std::string page;
  EXPECT_FALSE(Answer("http://127.0.0.1/a/page.htm", &page));
  EXPECT_FALSE(Answer("http://127.0.0.1/a/page.htm", &page));
  ASSERT_EQ(module.fatal.size(), 1u);
  EXPECT_NE(module.fatal[0].find("127.0.0.1 - url NOT found!"), std::string::npos) << module.fatal[0];
}

}  // namespace
