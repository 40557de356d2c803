// The company profile of the site over the demo edition: the page of a company opened by VCo with
// its sections, the profile of a list position with its navigator, the page without paid entries,
// the invitation field, the rubric and full-profile stickers, and what hostile company texts
// become on the page.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/localiser.h"
#include "model/demo_edition_builder.h"
#include "model/simple_buf_out_stream.h"
#include "pages/co_profile.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "site/brz9_2007.h"
#include "site/brz9_2007_main.h"
#include "site/screen_zone.h"
#include "site/tests/program_fixture.h"

namespace site_test {
namespace {

// How often the text occurs.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The value of a hidden field of a page ("" when absent).
std::string HiddenValue(const std::string& page, const std::string& name) {
  const std::string key = "NAME=\"" + name + "\" VALUE=\"";
  size_t at = page.find(key);
  if (at == std::string::npos) {
    const std::string lower = "name=\"" + name + "\" value=\"";
    at = page.find(lower);
    if (at == std::string::npos) return "";
  }
  at += key.size();
  return page.substr(at, page.find('"', at) - at);
}

// Counts the bytes read from the company map's files (map.bin, map(00000001).bin, ...), whenever
// they were opened, while it is installed over the file system's call table.
class MapReads {
 public:
  MapReads() {
    saved_ = brz::fs::Calls();
    bytes_ = 0;
    brz::fs::Calls().read = [](int fd, void* buffer, size_t count) {
      const int64_t got = saved_.read(fd, buffer, count);
      std::error_code error;
      const std::string name =
          sfs::read_symlink("/proc/self/fd/" + std::to_string(fd), error).filename().string();
      if (got > 0 && name.rfind("map", 0) == 0 && sfs::path(name).extension() == ".bin") bytes_ += got;
      return got;
    };
  }
  ~MapReads() { brz::fs::Calls() = saved_; }
  int64_t bytes() const { return bytes_; }

 private:
  static inline brz::fs::SysCalls saved_;
  static inline std::atomic<int64_t> bytes_{0};
};

class ShowProfileTest : public ProgramTest {
 protected:
  ~ShowProfileTest() override { SetFixedSystemTime(nullptr); }

  brz9_2007* Site() { return front_.application()->site_object(); }
  std::string Edition() const { return program_ + "/db/" + kDemoEditionFolder; }

  // The demo database, built from the demo sources or from a copy whose first Russian company has
  // the given fields (index in companies-ru.tsv: value).
  void MakeDatabase(const std::vector<std::pair<int, std::string>>& first_company = {}) {
    if (first_company.empty()) {
      MakeDemoDatabase();
      return;
    }
    const std::string sources = root_ + "/demo";
    sfs::copy(SourceDir() + "/demo", sources, sfs::copy_options::recursive);
    std::string table = ReadFile(sources + "/companies-ru.tsv");
    const size_t begin = table.find('\n') + 1;
    const size_t end = table.find('\n', begin);
    std::vector<std::string> fields;
    std::string line = table.substr(begin, end - begin);
    for (size_t from = 0;;) {
      const size_t tab = line.find('\t', from);
      fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    for (const auto& [index, value] : first_company) fields[index] = value;
    line.clear();
    for (size_t i = 0; i < fields.size(); ++i) line += (i == 0 ? "" : "\t") + fields[i];
    WriteFile(sources + "/companies-ru.tsv", table.substr(0, begin) + line + table.substr(end));
    std::string error;
    ASSERT_TRUE(BuildDemoDatabase(12, &error, sources)) << error;
  }

  void Open() {
    ASSERT_TRUE(Start()) << front_.reason();
    front_.answer(std::string("usr_data=OPENDB(disk,") + kDemoEditionFolder + ")");
    ASSERT_TRUE(Site()->is_db_open());
  }
  std::string Page(const std::string& request) {
    page_file_ = front_.answer(request);
    return ReadFile(page_file_);
  }
  std::string DayLog() {
    std::string text;
    for (const auto& [name, bytes] : FolderBytes(program_ + "/day_log")) text += bytes;
    return text;
  }
  // The sticker zone's answer after a sticker command was set up.
  std::string Sticker(const char* zone) {
    std::string html;
    simple_buf_OutStream sink(&html);
    Out_adapter out(&sink);
    Site()->sticker_zone(zone)->write_item_content(nullptr, &out);
    return html;
  }
  // The page passes tools/check-page (html5lib, node --check of every script).
  void ExpectCleanPage() {
    std::string report;
    const int code = CheckPages({page_file_}, root_ + "/check.txt", &report);
    ASSERT_NE(code, 2) << "tools/check-page needs python3-html5lib and node (tools/install-deps)";
    EXPECT_EQ(code, 0) << report;
  }

  std::string page_file_;
};

TEST_F(ShowProfileTest, VCoShowsEverySectionOfTheDemoCompany) {
  MakeDatabase();
  Open();
  const std::string page = Page("usr_data=VCo(DEMO,1,)");
  // Head table with the name and the e-mail link, the mail form (4 x 68) sending from the profile.
  EXPECT_NE(page.find("<TD CLASS=\"td_co_Name\">AO Евдокия</TD>"), std::string::npos) << page;
  EXPECT_NE(page.find("<TEXTAREA NAME=\"dv_2\" ROWS=\"4\" COLS=\"68\">"), std::string::npos);
  EXPECT_NE(page.find("SENDMAIL($PROFILE,0,-1,co_0,dv_2,info@crafty-boulevard.host)"), std::string::npos);
  EXPECT_NE(page.find("<DIV ID=\"co_statistics\"></DIV>"), std::string::npos);
  // Not the Internet server: no statistics link.
  EXPECT_EQ(page.find("co_statistics(co,"), std::string::npos);
  // Logo, contact table, contacts, general information, business texts.
  EXPECT_NE(page.find("/pe/logo1.gif"), std::string::npos);
  EXPECT_NE(page.find("Краснопартизанская ул., 101"), std::string::npos);
  EXPECT_NE(page.find("ico_fax.png"), std::string::npos);
  EXPECT_NE(page.find(">Контактная информация</DIV>"), std::string::npos);
  EXPECT_NE(page.find(">Орлова Таисия<br>"), std::string::npos);
  EXPECT_NE(page.find(">Общая информация</DIV>"), std::string::npos);
  EXPECT_NE(page.find("Числ. работающих</TD><TD CLASS=\"PrflTDText\">76</TD>"), std::string::npos);
  EXPECT_NE(page.find(">Доп. информация</DIV><DIV CLASS=\"co_Business_prfl\">Adaptive neutral complexity"),
            std::string::npos);
  // Four trade marks: a row of three, then one and two empty cells.
  EXPECT_EQ(Count(page, "vertical-align:middle;"), 4);
  EXPECT_NE(page.find("/pe/tm4.gif\" BORDER=\"0\" VSPACE=\"0\" HSPACE=\"0\"></TD><TD>&nbsp;</TD><TD>&nbsp;</TD></TR>"),
            std::string::npos);
  // Product rubrics named by the maker's classification, open, with their products.
  EXPECT_NE(page.find(">Товары и услуги</DIV>"), std::string::npos);
  EXPECT_NE(page.find("<DIV ID=\"rb_4411000\">"), std::string::npos);
  EXPECT_NE(page.find("CLOSE_co_rub(rb_4411000,0,4411000)"), std::string::npos);
  EXPECT_NE(page.find("rub_td_RName\">Automobile Dealers</TD>"), std::string::npos);
  EXPECT_NE(page.find("rub_td_PName\">New Car Dealers</TD>"), std::string::npos);
  // The navigator of one company, above and below.
  EXPECT_EQ(Count(page, "компания<SPAN class='tEx'> &nbsp;1&nbsp;</SPAN>из<SPAN class='tEx'>&nbsp;1&nbsp;</SPAN>"), 2);
  EXPECT_NE(DayLog().find("ev=VCo;SrcBase=DEMO;id=1;"), std::string::npos) << DayLog();
  ExpectCleanPage();
}

TEST_F(ShowProfileTest, WithoutPaidEntriesOnlyTheOpenFieldsRemain) {
  MakeDatabase();
  sfs::remove(Edition() + "/pe/pe_2006.bin");
  Open();
  const std::string page = Page("usr_data=VCo(DEMO,1,)");
  EXPECT_NE(page.find(">AO Евдокия</TD>"), std::string::npos) << page;
  EXPECT_NE(page.find("info@crafty-boulevard.host"), std::string::npos);
  EXPECT_NE(page.find("ico_phone.png"), std::string::npos);
  EXPECT_NE(page.find("ico_fax.png"), std::string::npos);
  // The address falls back to the region's name.
  EXPECT_EQ(page.find("Краснопартизанская"), std::string::npos);
  EXPECT_NE(page.find("ico_address.png"), std::string::npos);
  for (const char* gone : {"Общая информация", "Контактная информация", "Товары и услуги", "/pe/tm1.gif"}) {
    EXPECT_EQ(page.find(gone), std::string::npos) << gone;
  }
}

TEST_F(ShowProfileTest, HostileCompanyTextsAreOnlyText) {
  const std::string hostile = "<img src=x onerror=alert(1)>\"',)";
  MakeDatabase({{2, hostile}, {8, hostile}, {12, "javascript:alert(1)"}, {11, "a@b.ru, evil@x.ru"}});
  Open();
  const std::string page = Page("usr_data=VCo(DEMO,1,)");
  EXPECT_EQ(page.find("<img src=x"), std::string::npos) << page;
  EXPECT_EQ(page.find("javascript:alert"), page.find(">javascript:alert(1)<") + 1) << page;
  EXPECT_EQ(page.find("href=\"javascript"), std::string::npos);
  EXPECT_EQ(page.find("HREF=\"javascript"), std::string::npos);
  EXPECT_NE(page.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
  EXPECT_NE(page.find("SENDMAIL($PROFILE,0,-1,co_0,dv_2,a@b.ru)"), std::string::npos) << page;
  EXPECT_EQ(page.find("evil@x.ru)"), std::string::npos);
  ExpectCleanPage();
}

TEST_F(ShowProfileTest, AnInvitationNamesTheCompanyOnlyUntilItsDate) {
  MakeDatabase();
  Open();
  SystemTime today{2026, 6, 1, 15, 12, 0, 0, 0};
  SetFixedSystemTime(&today);
  char past[16];
  char due[16];
  std::snprintf(past, sizeof past, "%X", 20260614);
  std::snprintf(due, sizeof due, "%X", 20260615);
  std::string page = Page(std::string("usr_data=VCo(DEMO,1,)&oc67=") + past);
  EXPECT_EQ(page.find("cF_aone_ID"), std::string::npos);
  page = Page(std::string("usr_data=VCo(DEMO,1,)&oc67=") + due);
  EXPECT_EQ(HiddenValue(page, "cF_aone_DataBase"), "DEMO") << page;
  EXPECT_EQ(HiddenValue(page, "cF_aone_ID"), "1");
  EXPECT_FALSE(Site()->invitation());
  // Not a date: nothing.
  page = Page("usr_data=VCo(DEMO,1,)&oc67=zz");
  EXPECT_EQ(page.find("cF_aone_ID"), std::string::npos);
  EXPECT_TRUE(invitation_date_valid(due, 20260615));
  EXPECT_FALSE(invitation_date_valid("-1", 0));
  EXPECT_FALSE(invitation_date_valid("", 0));
}

TEST_F(ShowProfileTest, RubricCardAndFullProfileStickers) {
  MakeDatabase();
  Open();
  ASSERT_TRUE(Site()->show_company_rubric("rb_4411000", "0", "4411000", false));
  std::string html = Sticker("rb_4411000");
  EXPECT_NE(html.find("<DIV ID=\"rb_4411000\">"), std::string::npos) << html;
  EXPECT_NE(html.find("OPEN_co_rub(rb_4411000,0,4411000)"), std::string::npos);
  EXPECT_NE(html.find("lev_open_p.png"), std::string::npos);
  EXPECT_EQ(html.find("rub_td_PName"), std::string::npos);
  ASSERT_TRUE(Site()->show_company_rubric("rb_4411000", "0", "4411000", true));
  html = Sticker("rb_4411000");
  EXPECT_NE(html.find("CLOSE_co_rub(rb_4411000,0,4411000)"), std::string::npos);
  EXPECT_EQ(Count(html, "rub_td_PName"), 1);
  // A rubric the company lacks writes nothing; a zone that is not a plain name is refused.
  ASSERT_TRUE(Site()->show_company_rubric("rb_1111000", "0", "1111000", true));
  EXPECT_EQ(Sticker("rb_1111000"), "");
  EXPECT_FALSE(Site()->show_company_rubric("../x", "0", "4411000", true));
  EXPECT_FALSE(Site()->show_company_rubric("rb_x", "zero", "4411000", true));
  // A card of the list style rewritten in place (VNBS), without its wrapping DIV.
  ASSERT_TRUE(Site()->show_company_card("co_00000000", "def_Sticker", 0, 0, false));
  html = Sticker("co_00000000");
  EXPECT_NE(html.find("VNBS_brief(def_Sticker,0,0,co_00000000)"), std::string::npos) << html;
  EXPECT_EQ(html.find("ID=\"co_00000000\""), std::string::npos);
  // The full profile after a mail was sent from it.
  ASSERT_TRUE(Site()->show_full_profile_card("co_0", "$PROFILE", 0, -1));
  html = Sticker("co_0");
  EXPECT_NE(html.find("<DIV CLASS=\"co_Profile\" ID=\"co_0\">"), std::string::npos) << html;
  EXPECT_NE(html.find("rb_4411000"), std::string::npos);
}

// A card's mail form is numbered after the card's position (VNBS_brief takes it from the
// request); a position past every list gets the card without its mail form, no number wrapped.
TEST_F(ShowProfileTest, ACardAtAPositionNoListHoldsHasNoMailForm) {
  MakeDatabase();
  Open();
  ASSERT_TRUE(Site()->show_company_card("co_00000000", "def_Sticker", 0, 5, false));
  EXPECT_NE(Sticker("co_00000000").find("tx_105"), std::string::npos);
  const int32_t far = std::numeric_limits<int32_t>::max();
  ASSERT_TRUE(Site()->show_company_card("co_00000000", "def_Sticker", 0, far, false));
  const std::string html = Sticker("co_00000000");
  EXPECT_NE(html.find("VNBS_brief(def_Sticker,0," + std::to_string(far) + ",co_00000000)"), std::string::npos)
      << html;
  EXPECT_EQ(html.find("tx_"), std::string::npos) << html;
}

TEST_F(ShowProfileTest, AListPositionShowsCompanyNOfMAndPagesThroughTheList) {
  MakeDatabase();
  Open();
  const std::string list = Page("usr_data=ALL_COMPANIES");
  const std::string name = HiddenValue(list, "CHFL");
  ASSERT_FALSE(name.empty()) << "no list: " << Log();
  std::string page = Page("usr_data=VCo(DEMO,2,1)&CHFL=" + name);
  EXPECT_NE(page.find("компания<SPAN class='tEx'> &nbsp;2&nbsp;</SPAN>из<SPAN class='tEx'>&nbsp;12&nbsp;</SPAN>"),
            std::string::npos)
      << page;
  EXPECT_EQ(HiddenValue(page, "CITM"), "1");
  EXPECT_NE(page.find("NextPg"), std::string::npos);
  // The next company of the list through the navigator's command.
  page = Page("usr_data=NextPg&ZONE=PROFILE&CLPg1=1&CHFL=" + name);
  EXPECT_NE(page.find("&nbsp;3&nbsp;</SPAN>из"), std::string::npos) << page;
}

TEST_F(ShowProfileTest, TheInternetServerAddsTheStatisticsLink) {
  MakeDatabase();
  Open();
  Site()->module()->localiser()->set_run_mode(rtMode_INET_PURE);
  const std::string page = Page("usr_data=VCo(DEMO,1,)");
  EXPECT_NE(page.find("co_statistics(co,0)"), std::string::npos) << page;
  EXPECT_NE(page.find("<TD CLASS=\"td_co_Tool\">"), std::string::npos);
  EXPECT_TRUE(BuiltInTextFits(kCoStatisticsLink));
  for (const BuiltInText& text : kCoInfoRows) EXPECT_TRUE(BuiltInTextFits(text)) << text.id;
  for (const BuiltInText& text : {kCoHdrContact, kCoHdrInfo, kCoHdrBusinessBoth, kCoHdrAddInfo, kCoHdrBusiness,
                                  kCoHdrProducts, kCoProductsLegend}) {
    EXPECT_TRUE(BuiltInTextFits(text)) << text.id;
  }
}

// A page that shows companies reads the map items of the companies it shows, never the whole map:
// each request below comes to a fresh engine over an edition whose map is 20 times what a page of
// companies needs, and must read far less of the map than the map's size.
TEST_F(ShowProfileTest, PagesOfCompaniesReadOnlyTheMapItemsTheyShow) {
  constexpr int64_t kCompanies = 400;
  std::string error;
  ASSERT_TRUE(BuildDemoDatabase(kCompanies, &error)) << error;
  const int64_t map_bytes = static_cast<int64_t>(sfs::file_size(Edition() + "/map.bin"));
  ASSERT_EQ(map_bytes, kCompanies * 32);
  struct Case {
    std::string request;
    std::string shows;  // a text of the page that tells it is the page asked for
  };
  const std::vector<Case> cases = {
      {"usr_data=HOME", "</HTML>"},
      {"usr_data=VCo(DEMO,1,)", "td_co_Name"},
      {"usr_data=VCo(DEMO,400,)", "td_co_Name"},
      {"usr_data=ALL_Cmp", "CHFL"},
      {"CMD=SEARCHNOW&SEARCHTYPE=co_Full&SearchText=511893", "fcoMsgHi"},
  };
  for (const Case& c : cases) {
    Open();
    int64_t read = 0;
    std::string page;
    {
      MapReads reads;
      page = Page(c.request);
      read = reads.bytes();
    }
    front_.stop();
    EXPECT_NE(page.find(c.shows), std::string::npos) << c.request << ": " << page.substr(0, 2000);
    EXPECT_LT(read, map_bytes / 10) << c.request << " read " << read << " of the map's " << map_bytes << " bytes";
  }
}

}  // namespace
}  // namespace site_test
