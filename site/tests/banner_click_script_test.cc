// The banner of a page: the Banner entry of the current company, of the company shown or of the
// session's rotation, its picture address and onClick script, and what a hostile entry cannot
// put into them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/demo_edition_builder.h"
#include "model/paid_entries.h"
#include "model/source_labels.h"
#include "site/brz9_2007.h"
#include "site/brz9_2007_main.h"
#include "site/tests/program_fixture.h"
#include "storage/ex_db_set.h"
#include "users/brz9_2007_user.h"

namespace site_test {
namespace {

class BannerClickScriptTest : public ProgramTest {
 protected:
  brz9_2007* Site() { return front_.application()->site_object(); }
  std::string PeFolder() const { return program_ + "/db/" + kDemoEditionFolder + "/pe"; }

  // The demo edition whose paid-entry file holds one Banner entry: for company 1 (its own banner)
  // or, with for_page, for the "ALL" page of the whole database.
  void MakeBanner(const char* picture, const char* link, bool for_page) {
    MakeDemoDatabase();
    pe_entry logo;
    std::strcpy(logo.code, "LOGO1");
    logo.kind = kPeLogo;
    std::strcpy(logo.picture, "logo1.gif");
    pe_entry banner;
    std::strcpy(banner.code, kDemoSourceLabel);
    banner.number = 1;
    banner.kind = kPeBanner;
    std::strcpy(banner.picture, picture);
    std::strcpy(banner.link, link);
    pe_file_contents contents;
    contents.entries = {logo, banner};
    pe_link company;
    std::strcpy(company.name, kDemoSourceLabel);
    company.id = 1;
    company.entry = for_page ? 0 : 1;
    contents.companies = {company};
    if (for_page) {
      pe_link page;
      std::strcpy(page.name, "ALL");
      page.entry = 1;
      contents.pages = {page};
    }
    WriteFile(PeFolder() + "/banner1.gif", "GIF89a");
    const std::string work = root_ + "/pe_work";
    sfs::create_directories(work);
    ExDBSet pool(work.c_str());
    ASSERT_TRUE(write_pe_file((PeFolder() + "/pe_2006.bin").c_str(), contents, &pool));
  }

  // The edition opened and, with a company, the company made current by its CIID field.
  void Open(bool with_company) {
    ASSERT_TRUE(Start()) << front_.reason();
    const std::string request = std::string("usr_data=OPENDB(disk,") + kDemoEditionFolder + ")" +
                                (with_company ? "&CIID=1%7CDEMO" : "");
    front_.answer(request);
    ASSERT_TRUE(Site()->is_db_open());
    if (with_company) {
      Site()->read_current_company();
      ASSERT_TRUE(Site()->has_company());
    }
  }

  bool Banner() { return Site()->banner_click_script(picture_, sizeof picture_, script_, sizeof script_); }

  char picture_[1024] = {};
  char script_[4096] = {};
};

TEST_F(BannerClickScriptTest, TheCurrentCompanysBannerGivesPictureAndScript) {
  MakeBanner("banner1.gif", "", false);
  Open(true);
  ASSERT_TRUE(Banner()) << Log();
  EXPECT_EQ(std::string(picture_), "brz://brazenhall.invalid" + PeFolder() + "/banner1.gif");
  EXPECT_NE(std::string(script_).find("VCo(DEMO,1,-1)"), std::string::npos) << script_;
  EXPECT_EQ(std::string(script_).find("window.open"), std::string::npos) << script_;
  // A page shows it, and the day log counts the view with the entry's company and kind.
  const std::string page = ReadFile(front_.answer("usr_data=HOME"));
  EXPECT_NE(page.find("banner1.gif"), std::string::npos) << page;
  std::string day_log;
  for (const auto& [name, bytes] : FolderBytes(program_ + "/day_log")) day_log += bytes;
  EXPECT_NE(day_log.find("ev=adv_View;SrcBase=DEMO;id=1;type=Banner;"), std::string::npos) << day_log;
}

TEST_F(BannerClickScriptTest, TheRotationGivesTheBannerOfTheAllPage) {
  MakeBanner("banner1.gif", "http://example.com/a", true);
  Open(false);
  // On the desktop off-line an outside link is not opened; on-line it is, before the profile.
  ASSERT_TRUE(Banner());
  EXPECT_EQ(std::string(script_).find("window.open"), std::string::npos) << script_;
  Site()->set_online(true);
  ASSERT_TRUE(Banner());
  const std::string script = script_;
  EXPECT_NE(script.find("window.open('http://example.com/a')"), std::string::npos) << script;
  EXPECT_NE(script.find("VCo(DEMO,1,-1)"), std::string::npos) << script;
}

TEST_F(BannerClickScriptTest, NoStoreOrNoBannerGivesFalse) {
  MakeDemoDatabase();
  ASSERT_TRUE(Start()) << front_.reason();
  // No database open: no store.
  EXPECT_FALSE(Banner());
  EXPECT_STREQ(picture_, "");
  EXPECT_STREQ(script_, "");
  // The demo edition has a logo and a card but no banner.
  front_.answer(std::string("usr_data=OPENDB(disk,") + kDemoEditionFolder + ")");
  ASSERT_TRUE(Site()->is_db_open());
  EXPECT_FALSE(Banner());
  EXPECT_STREQ(picture_, "");
}

TEST_F(BannerClickScriptTest, AHostileLinkNeverReachesTheScriptUnescaped) {
  struct Case {
    const char* link;
    bool opened;
  };
  const Case cases[] = {
      {"javascript:alert(1)", false},
      {" JavaScript:alert(1)", false},
      {"vbscript:msgbox(1)", false},
      {"data:text/html,<script>alert(1)</script>", false},
      {"http://x/'+alert(1)+'\"</script>", true},
      {"../../etc/passwd", false},
  };
  for (const Case& c : cases) {
    MakeBanner("banner1.gif", c.link, false);
    Open(true);
    Site()->set_online(true);
    ASSERT_TRUE(Banner()) << c.link;
    const std::string script = script_;
    EXPECT_EQ(script.find("alert(1)'"), std::string::npos) << script;
    EXPECT_EQ(script.find("</script>"), std::string::npos) << script;
    EXPECT_EQ(script.find("javascript:"), std::string::npos) << script;
    EXPECT_EQ(script.find("JavaScript:"), std::string::npos) << script;
    EXPECT_EQ(script.find("vbscript:"), std::string::npos) << script;
    EXPECT_EQ(script.find("data:"), std::string::npos) << script;
    EXPECT_EQ(script.find("passwd"), std::string::npos) << script;
    EXPECT_EQ(script.find("window.open") != std::string::npos, c.opened) << script;
    EXPECT_NE(script.find("VCo(DEMO,1,-1)"), std::string::npos) << script;
    if (c.opened) {
      EXPECT_NE(script.find("\\'+alert(1)+\\'\\\"\\x3C/script\\x3E"), std::string::npos) << script;
    }
    front_.stop();
  }
}

TEST_F(BannerClickScriptTest, APictureNameThatIsNoPlainNameGivesNoPicture) {
  for (const char* name : {"../x.gif", "/etc/x.gif", "sub/x.gif", ".x.gif"}) {
    MakeBanner(name, "", false);
    Open(true);
    EXPECT_FALSE(Banner()) << name;
    EXPECT_STREQ(picture_, "") << name;
    EXPECT_STREQ(script_, "") << name;
    front_.stop();
  }
}

}  // namespace
}  // namespace site_test
