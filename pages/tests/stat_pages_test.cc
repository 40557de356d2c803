// Tests of the statistics pages over a day log written with the system's own writer and indexed by
// its producer: the owner's company table on a fixed clock, refusals without user data, the users
// page with its privacy rule and links, the searches page with escaped condition texts, the user's
// searches, the trace pages and their paging, names that must not reach a path, damaged indexes.
#include "pages/stat_pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "html/tests/test_sinks.h"
#include "pages/crr_stt_co.h"
#include "pages/tests/scheme_fixtures.h"
#include "users/brz9_statistics2.h"
#include "users/tests/stat_fixture.h"

namespace {

namespace sfs = std::filesystem;
using pages_test::CheckPages;
using pages_test::SchemeTest;
using users_test::CompanyEvent;
using users_test::FixedClock;
using users_test::PageEvent;
using users_test::Sandbox;
using users_test::SearchEvent;
using users_test::StatDayLog;
using users_test::StatEvent;

// Recorded below as a search text of alice. Pages that show it must carry the escaped form, and
// the raw form must be absent.
constexpr char kXss[] = "<img src=x onerror=alert(1)>";
// The quote, comma and closing bracket would each break a co_statistics(...) link if written as
// they are, so links must carry this name as a%27b%2Cc%29.
constexpr char kOddUser[] = "a'b,c)";

// The site as the statistics pages see it: map index 3 is AB:5, 4 is AB:6.
class FakeStatSite : public stat_pages_site_abs {
 public:
  // Both pointers are borrowed, so the base and the log must outlive this object. TearDown keeps
  // to that by destroying the site first.
  FakeStatSite(brz_abs2* base, StatDayLog* log, std::string session)
      : base_(base), log_(log), session_(std::move(session)) {}

  brz_abs2* site_base() override { return base_; }
  users_module_abs* users_module() override { return &log_->module; }
  ExDBSet* block_pool() override { return &log_->pool; }
  const char* session_folder() override { return session_.c_str(); }
  const char* viewer_name() override { return "viewer"; }
  bool viewer_owns_all_companies() override { return owns_all; }
  // AB:6 is never owned through this method. Only owns_all could open it, which lets a test ask
  // for map index 4 as a company that is not the viewer's.
  bool viewer_owns_company(const char* sign, int32_t number) override {
    return owns_ab5 && std::string(sign) == "AB" && number == 5;
  }
  bool company_sign(int32_t index, char* sign, size_t size, int32_t* number) override {
    if (index != 3 && index != 4) return false;
    StrCheckCopy(sign, "AB", size);
    *number = index == 3 ? 5 : 6;
    return true;
  }
  // The caption is handed over as finished HTML, with its ampersand already escaped. The trace
  // test expects exactly "Pipes &amp; Co", so a page that escaped it again would fail.
  bool company_caption(const char* sign, int32_t number, std::string* html) override {
    if (std::string(sign) != "AB" || number != 5) return false;
    *html = "Pipes &amp; Co";
    return true;
  }
  // The sign is ignored and only the number is compared. With the default of -1 no company of the
  // log is the current one.
  bool is_current_company(const char*, int32_t number) override { return number == current; }
  void search_mode_caption(const char* subtype, uint8_t* language, char* out, size_t size) override {
    StrCheckCopy(out, (std::string("mode ") + subtype).c_str(), size);
    *language = 2;
  }
  bool region_name(const char* code, char* out, size_t size, uint8_t* language) override {
    StrCheckCopy(out, (std::string("region ") + code).c_str(), size);
    *language = 2;
    return true;
  }
  // Only names registered through UserIni have a file. For the others the method returns false,
  // which is how the users page comes to show UNKNOWN for a'b,c).
  bool user_ini_path(const char* name, char* path, size_t size) override {
    auto it = ini_files.find(name);
    if (it == ini_files.end()) return false;
    StrCheckCopy(path, it->second.c_str(), size);
    return true;
  }
  // A field that was not set reads as an empty string, never as null. The pointer leads into the
  // map, so it holds only until that field is changed or the map is cleared.
  const char* request_field(const char* name) override {
    auto it = fields.find(name);
    return it != fields.end() ? it->second.c_str() : "";
  }

  bool owns_all = false;
  bool owns_ab5 = true;
  int32_t current = -1;
  std::map<std::string, std::string> ini_files;
  std::map<std::string, std::string> fields;

 private:
  brz_abs2* base_;
  StatDayLog* log_;
  std::string session_;
};

class StatPagesTest : public SchemeTest {
 protected:
  // The order matters: all records are written first, then Produce builds the indexes of each year
  // from them, and only then is the site made over the finished log. The clock stands at 15
  // January 2008, so January 2008 is the current month in every test.
  void SetUp() override {
    SchemeTest::SetUp();
    log_ = std::make_unique<StatDayLog>(box_);
    // December 2007: alice searches and sees AB:5 on two days, bob lists it, a visitor and an
    // empty name see it, carol sees AB:6; a dialog-only record of alice is not traced.
    log_->Record(2007, 12, 3, 9, 0, "alice", {SearchEvent(kXss), CompanyEvent(kEvCoInList, "AB", 5)});
    log_->Record(2007, 12, 3, 9, 1, "alice", {PageEvent("DIALOG")});
    log_->Record(2007, 12, 3, 9, 2, "alice", {PageEvent("LIST"), CompanyEvent(kEvVCo, "AB", 5)});
    log_->Record(2007, 12, 9, 9, 0, "bob", {SearchEvent("valves"), CompanyEvent(kEvCoInList, "AB", 5)});
    log_->Record(2007, 12, 20, 9, 0, "alice", {{kEvNewSession, {}}, CompanyEvent(kEvVCo, "AB", 5)});
    log_->Record(2007, 12, 21, 9, 0, "__0000abcd", {CompanyEvent(kEvVCo, "AB", 5)});
    log_->Record(2007, 12, 21, 9, 5, "", {CompanyEvent(kEvVCo, "AB", 5)});
    log_->Record(2007, 12, 22, 9, 0, "carol", {CompanyEvent(kEvVCo, "AB", 6)});
    log_->Record(2007, 12, 23, 9, 0, kOddUser, {CompanyEvent(kEvCoInList, "AB", 5)});
    // September and January records carry no search, so their searches column has nothing to
    // count, unlike December with its two searches.
    log_->Record(2007, 9, 1, 9, 0, "dave", {CompanyEvent(kEvAdvView, "AB", 5), CompanyEvent(kEvVCo, "AB", 5)});
    log_->Record(2008, 1, 14, 9, 0, "erin", {CompanyEvent(kEvAdvView, "AB", 5), CompanyEvent(kEvAdvView, "AB", 5)});
    ASSERT_TRUE(log_->Produce(2007));
    ASSERT_TRUE(log_->Produce(2008));
    session_ = box_.path("session");
    sfs::create_directories(session_);
    site_ = std::make_unique<FakeStatSite>(scheme_site_.get(), log_.get(), session_);
    clock_ = std::make_unique<FixedClock>(2008, 1, 15, 12, 0, 0);
  }
  // Members go in the reverse order of their making: the site holds raw pointers to the log and to
  // scheme_site_, so it must be gone before the log is released and before the base class tears
  // down.
  void TearDown() override {
    clock_.reset();
    site_.reset();
    log_.reset();
    SchemeTest::TearDown();
  }

  // Expects the page name to be a known one. A test of an unknown name has to call
  // write_statistics_page itself, because the false result would fail here.
  std::string Page(const std::vector<std::string>& arguments) {
    RecordingSink out;
    EXPECT_TRUE(write_statistics_page(site_.get(), arguments, &out));
    return out.text();
  }
  // The page checked by tools/check-page (markup and every script through node).
  void ExpectChecked(const std::string& name, const std::string& body) {
    // The body is only a fragment, so it is wrapped into a whole document with a form around it
    // before the checker reads it. CheckPages gives an empty string when it has no complaint.
    const std::string path = root_ + "/" + name + ".htm";
    pages_test::WriteFile(path, "<html><head><meta charset=\"utf-8\"><title>t</title></head><body><form>" +
                                    body + "</form></body></html>");
    EXPECT_EQ(CheckPages({path}), "") << body;
  }
  // The file is numbered by the size of the map and not named after the user, so a name with any
  // characters can be registered. Register each name once per test: a repeated name does not
  // enlarge the map, and the numbering relies on that growth.
  void UserIni(const std::string& name, const std::string& lines) {
    const std::string path = box_.path("ini_" + std::to_string(site_->ini_files.size()) + ".ini");
    pages_test::WriteFile(path, "[USER]\r\nName=" + name + "\r\n" + lines);
    site_->ini_files[name] = path;
  }
  // The search goes on one character after the start of a match, so overlapping matches count too:
  // "aa" is found twice in "aaa".
  static size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  // Each part is looked for from one character after the start of the previous match, so a part
  // listed twice needs two separate places. The distance between parts is not limited: a match may
  // come from a later table row, which is why the tests list several neighbouring cells together.
  static bool InOrder(const std::string& text, const std::vector<std::string>& parts) {
    size_t at = 0;
    for (const std::string& part : parts) {
      at = text.find(part, at);
      if (at == std::string::npos) return false;
      ++at;
    }
    return true;
  }

  Sandbox box_;
  std::unique_ptr<StatDayLog> log_;
  std::string session_;
  std::unique_ptr<FakeStatSite> site_;
  std::unique_ptr<FixedClock> clock_;
};

TEST_F(StatPagesTest, OwnersCompanyTableRunsFromThisMonthToLastYearsJanuary) {
  const std::string text = Page({"co", "3"});
  // Months run backwards from the clock's month. November 2007 has no record and still has its
  // row, and the last January is that of 2007, where the table ends.
  EXPECT_TRUE(InOrder(text, {"id=\"statist_info\"", "<b>2008</b>", ">январь<", ">ИТОГО<", "<b>2007</b>",
                             ">декабрь<", ">ноябрь<", ">сентябрь<", ">январь<", "id=\"close_statist\""}))
      << text;
  // The year 2007 has no total row; the single one belongs to 2008.
  EXPECT_EQ(Count(text, ">ИТОГО<"), 1u);
  EXPECT_EQ(text.find("statist_info_na"), std::string::npos);
  // December 2007: the search that found it, alice, bob and a'b,c) as users, 3 listings and
  // 4 views (visitors' views count; they are not users); adverts up to September 2007 are "-".
  EXPECT_NE(text.find("co_statistics(conds,3,0,19,1,12,2007,-1,0)"), std::string::npos) << text;
  // The users link asks for items 0 to 4 of map index 3 in December 2007. The conds link above
  // asks for items 0 to 19.
  EXPECT_NE(text.find("co_statistics(users,3,0,4,2,12,2007,-1,0)"), std::string::npos);
  // The two searches are those of alice and bob. Listings come from alice, bob and a'b,c), making
  // 3. Views are alice on the 3rd and the 20th, the visitor and the empty name, making 4. The view
  // of AB:6 by carol is not counted.
  EXPECT_TRUE(InOrder(text, {">декабрь<", ">2&nbsp;<a", "показать", ">3&nbsp;<a", ">3/4<", ">0<"}));
  // Only dave acts in September: one user, no listing and one view, hence 0/1. His advert view
  // does not appear as a number.
  EXPECT_TRUE(InOrder(text, {">сентябрь<", ">-<", ">1&nbsp;<a", ">0/1<", ">-<"}));
  // Both advert views of erin fall in January 2008, so she is one user with 0/0 and 2 adverts.
  // January is the only month of 2008 so far, so the total row repeats its figures.
  EXPECT_TRUE(InOrder(text, {"<b>2008</b>", ">январь<", ">-<", ">1&nbsp;<a", ">0/0<", ">2<", ">ИТОГО<",
                             ">0/0<", ">2<"}));
  ExpectChecked("co", text);
}

// Refusal is not an error for the caller: the page is still written and the call still returns
// true, but the only content is the information block, the refusal block and the closing block.
// The user's ini file is registered so that there is contact data that could leak.
TEST_F(StatPagesTest, WhoMayNotSeeGetsOnlyTheInformationBlocks) {
  UserIni("alice", "Company=Alice Ltd\r\n");
  site_->owns_ab5 = false;
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"co", "3"},
                                             {"users", "3", "0", "4", "1", "12", "2007"},
                                             {"conds", "3", "0", "19", "0", "12", "2007"},
                                             {"users", "-1", "0", "4", "-1", "12", "2007", "1"},
                                             {"u_trace", "alice", "12", "2007", "3"},
                                             {"u_conds", "alice", "12", "2007", "3"}}) {
    const std::string text = Page(arguments);
    EXPECT_TRUE(InOrder(text, {"id=\"statist_info\"", "id=\"statist_info_na\"", "id=\"close_statist\""}))
        << arguments[0];
    // The list covers a user name, contact data, both search texts and the markup ids of the user
    // and trace rows. The name must not even be echoed from the request.
    for (const char* data : {"alice", "Alice Ltd", "&lt;img", "valves", "co_one_user", "u_trace_time"}) {
      EXPECT_EQ(text.find(data), std::string::npos) << arguments[0] << ": " << data;
    }
  }
  // The owner of AB:5 may not follow a user of another company, nor a search that did not find his.
  site_->owns_ab5 = true;
  // In December carol saw only AB:6, so nothing ties her to the viewer's company.
  EXPECT_NE(Page({"u_trace", "carol", "12", "2007", "3"}).find("statist_info_na"), std::string::npos);
  // Map index 4 is AB:6, which the viewer does not own, although alice herself is a user of AB:5.
  EXPECT_NE(Page({"u_trace", "alice", "12", "2007", "4"}).find("statist_info_na"), std::string::npos);
  // The last argument names a search, and 999 is not the number of one that found AB:5.
  EXPECT_NE(Page({"users", "3", "0", "4", "-1", "12", "2007", "999"}).find("statist_info_na"),
            std::string::npos);
  // The counterpart of the refusals above: the same viewer and user with map index 3 are let
  // through, so those refusals come from the changed argument.
  EXPECT_EQ(Page({"u_trace", "alice", "12", "2007", "3"}).find("statist_info_na"), std::string::npos);
  RecordingSink out;
  // An unknown page name is the one case here that returns false, and nothing may have been
  // written by then.
  EXPECT_FALSE(write_statistics_page(site_.get(), {"other", "3"}, &out));
  EXPECT_EQ(out.text(), "");
}

TEST_F(StatPagesTest, UsersPageShowsEachUserOnceWithContactDataUnlessRefused) {
  // OpenMyData=0 is what hides alice's data. The ini file of bob lacks that line, so his data is
  // shown, and its angle brackets and ampersand must come out escaped.
  UserIni("alice", "OpenMyData=0\r\nCompany=Alice Ltd\r\nFullAddress=Main St 1\r\nPhone=555\r\n");
  UserIni("bob", "Salutation=Bob <Smith>\r\nCompany=Bob & Sons\r\nRegion=RU:RU\r\nPhone=777\r\n");
  // Items 0 to 4 are asked for, and December has three users, so all of them fit on one page.
  std::string text = Page({"users", "3", "0", "4", "2", "12", "2007"});
  EXPECT_EQ(Count(text, "id=\"co_one_user\""), 3u);
  EXPECT_TRUE(InOrder(text, {">12-2007<", "Internet (a'b,c))", "UNKNOWN", "Internet (alice)",
                             "пользователь отказался от демонстрации данных", "Internet (bob)",
                             "Bob &lt;Smith&gt;", "Bob &amp; Sons", "region RU<", ">777<"}))
      << text;
  // The first three are alice's refused data. The visitor is no user, and carol never met AB:5.
  for (const char* hidden : {"Alice Ltd", "Main St 1", ">555<", "__0000abcd", "carol"}) {
    EXPECT_EQ(text.find(hidden), std::string::npos) << hidden;
  }
  EXPECT_NE(text.find("co_statistics(u_trace,alice,12,2007,3)"), std::string::npos);
  EXPECT_NE(text.find("co_statistics(u_conds,bob,12,2007,3)"), std::string::npos);
  // Each of the three special characters is percent-encoded, so the link keeps five arguments: the
  // comma in the name cannot start another one and the bracket cannot end the call.
  EXPECT_NE(text.find("co_statistics(u_trace,a%27b%2Cc%29,12,2007,3)"), std::string::npos);
  ExpectChecked("users", text);

  // A page from item 3 links back to items 0-4; the users of a search hide the searches link.
  text = Page({"users", "3", "3", "7", "2", "12", "2007"});
  EXPECT_NE(text.find("co_statistics(users,3,0,4,2,12,2007,-1,0)"), std::string::npos) << text;
  // Search numbers come from the index, so the test reads one through a second statistics object
  // over the same log instead of writing a number down. The object is made for AB:5 at map index
  // 3.
  brz9_statistics2 stats(&log_->module, nullptr, "AB", 5, 3, -1);
  ASSERT_TRUE(stats.load(true, 2007, 12));
  // The value 1 goes with two searches: the searches page shows two rows for the same month.
  ASSERT_EQ(stats.company_conditions(), 1);
  const std::string condition = std::to_string(stats.condition_at(0));
  text = Page({"users", "3", "0", "4", "-1", "12", "2007", condition});
  // Each of the two searches was made by one user, so the list narrows from three users to one.
  EXPECT_EQ(Count(text, "id=\"co_one_user\""), 1u);
  EXPECT_NE(text.find("<a style=\"display:none;\" id=\"a_one_user_rqsts\""), std::string::npos) << text;
}

TEST_F(StatPagesTest, SearchesPagesEscapeTheConditionTexts) {
  std::string text = Page({"conds", "3", "0", "19", "1", "12", "2007"});
  // The two rows are the markup text searched by alice and the "valves" of bob.
  EXPECT_EQ(Count(text, "id=\"txt_one_co_cond\""), 2u) << text;
  EXPECT_NE(text.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos) << text;
  EXPECT_EQ(text.find(kXss), std::string::npos);
  EXPECT_NE(text.find("&nbsp;1&nbsp;"), std::string::npos);
  // Only the start of the link is compared, because the search number that follows -1,12,2007 is
  // taken from the index.
  EXPECT_NE(text.find("co_statistics(users,3,0,4,-1,12,2007,"), std::string::npos);
  ExpectChecked("conds", text);

  text = Page({"u_conds", "alice", "12", "2007", "3"});
  EXPECT_TRUE(InOrder(text, {"class='one_usr_cond_hdr'", "все запросы выбранного пользователя",
                             "class='one_usr_cond'", "&lt;img src=x", "id=\"close_statist\""}))
      << text;
  EXPECT_EQ(text.find(kXss), std::string::npos);
  // The search for valves was made by bob, so it has no place among the searches of alice.
  EXPECT_EQ(text.find("valves"), std::string::npos);
}

TEST_F(StatPagesTest, TracePagesEndAfterASearchListOrCompanyAndGoOnAfterIt) {
  // alice: [0] search + listing (ends the page), [1] dialog (skipped), [2] list page + view,
  // [3] new session + view.
  brz9_statistics2 stats(&log_->module, scheme_site_.get(), "AB", 5, 3, -1);
  // The same arguments as in the page's request: user, month, year and map index. The corrector
  // below is given the user's name separately.
  stats.set_arguments({"u_trace", "alice", "12", "2007", "3"});
  // Writes one trace page from the given start and reports where the next begins. A new corrector
  // is made for each page, so the position travels only through the utrace_start field.
  // next_start() is read after the block is written, since writing is what moves it.
  auto page = [&](const char* start, int32_t* next) {
    site_->fields["utrace_start"] = start;
    crr_sttCo_utrace corrector(site_.get(), &stats, "alice");
    RecordingSink out;
    stat_write_block(site_.get(), "u_trace_block", &corrector, &out);
    *next = corrector.next_start();
    return out.text();
  };
  int32_t next = 0;
  std::string text = page("", &next);
  // An empty start field means record 0. That record holds a listing, so the page ends right after
  // it.
  EXPECT_EQ(next, 1);
  EXPECT_EQ(Count(text, "id=\"one_u_trace_time\""), 1u);
  EXPECT_TRUE(InOrder(text, {">12-2007<", ">03-12-2007 [09:00:00]<", "поиск по словам",
                             "&lt;img src=x onerror=alert(1)&gt; (по товарам и услугам)",
                             "id=\"u_trace_record_ok\"", "id=\"u_trace_record_LstCo\"", "Pipes &amp; Co",
                             "co_statistics(u_trace,alice,12,2007,3)"}))
      << text;
  text = page("1", &next);
  // Starting at 1, the dialog record is passed over, record 2 is shown, and its company view ends
  // the page. The next start is therefore 3 and not 2.
  EXPECT_EQ(next, 3);
  EXPECT_EQ(text.find("[09:01:00]"), std::string::npos) << "a dialog-only record is left out";
  EXPECT_TRUE(InOrder(text, {"[09:02:00]", "страница", "Список компаний", "id=\"u_trace_record_VCo\""}))
      << text;
  // Makes AB:5 the viewer's current company for the last page. Its view must still appear.
  site_->current = 5;
  text = page("3", &next);
  // Record 3 is the last one, and -1 says that no page follows.
  EXPECT_EQ(next, -1);
  EXPECT_TRUE(InOrder(text, {"20-12-2007 [09:00:00]", "начало работы", "id=\"u_trace_record_VCo\""}));
  // A start far past the last record must give an empty trace, not a read outside the records.
  EXPECT_EQ(page("10000000", &next).find("u_trace_time"), std::string::npos);

  // Through the page entry, with a user whose name needs encoding.
  site_->fields.clear();
  // The name arrives encoded, is decoded to find the records, and is encoded once more for the
  // links. Encoding the undecoded name would give %2527 in place of %27.
  text = Page({"u_trace", "a%27b%2Cc%29", "12", "2007", "3"});
  EXPECT_NE(text.find("u_trace_record_LstCo"), std::string::npos) << text;
  EXPECT_NE(text.find("co_statistics(u_trace,a%27b%2Cc%29,12,2007,3)"), std::string::npos);
  ExpectChecked("trace", text);
}

TEST_F(StatPagesTest, NamesThatAreNoUserNamesReachNoPath) {
  // Every company is open to this viewer, so a refusal in the loop below must come from the name
  // and not from missing ownership.
  site_->owns_all = true;
  // An encoded slash, a plain slash, an encoded ".." and an encoded zero byte: the check has to
  // hold for the decoded name.
  for (const char* name : {"..%2F..%2Fx", "../../x", "%2E%2E", "a%00b"}) {
    EXPECT_NE(Page({"u_trace", name, "12", "2007", "3"}).find("statist_info_na"), std::string::npos)
        << name;
  }
  for (const std::vector<std::string>& month : std::vector<std::vector<std::string>>{
           {"u_trace", "alice", "13", "2007"}, {"u_trace", "alice", "0", "2007"}, {"u_trace", "alice", "12", "-5"}}) {
    // Months 13 and 0 and a negative year must end in an empty trace, even for an existing user.
    EXPECT_EQ(Page(month).find("u_trace_time"), std::string::npos) << month[2] << "-" << month[3];
  }
  // A name used as part of a path could leave an entry "x" in the sandbox, or a folder below the
  // session folder. Files directly in the session folder are allowed.
  EXPECT_EQ(users_test::TreeOf(box_.path()).count("x"), 0u);
  for (const std::string& file : users_test::TreeOf(session_)) {
    EXPECT_EQ(file.find('/'), std::string::npos) << file;
  }
}

TEST_F(StatPagesTest, DamagedIndexesGiveEmptyListsAndDashes) {
  site_->owns_all = true;
  const std::string lgy = log_->DayLogFile("2007.lgy");
  const std::string conds = log_->DayLogFile("2007-12.lg2_cnds");
  const std::string lgx = log_->DayLogFile("2007-12-03/2007-12-03.lgx");
  // Makes sure that the damage below hits files the producer really wrote; otherwise the empty
  // pages would prove nothing.
  ASSERT_TRUE(sfs::exists(lgy) && sfs::exists(conds) && sfs::exists(lgx));
  // Header offsets and counts past the end, the rest cut.
  for (const std::string& file : {conds, lgx}) {
    std::string bytes = users_test::ReadFile(file);
    // Overwrites six 32-bit header fields, at offsets 32 to 52. The value lies 15 below the
    // largest signed 32-bit number, so adding even a small size to it would overflow.
    for (size_t at = 32; at < 56; at += 4) bytes.replace(at, 4, users_test::Le32(0x7ffffff0));
    bytes.resize(bytes.size() / 2);
    pages_test::WriteFile(file, bytes);
  }
  EXPECT_EQ(Count(Page({"conds", "3", "0", "19", "1", "12", "2007"}), "id=\"txt_one_co_cond\""), 0u);
  EXPECT_EQ(Page({"u_conds", "alice", "12", "2007", "3"}).find("class='one_usr_cond'"), std::string::npos);
  std::string text = Page({"u_trace", "alice", "12", "2007", "3"});
  EXPECT_EQ(text.find("03-12-2007"), std::string::npos) << "the damaged day shows nothing";
  // Each day has its own index: only 3 December is lost, and the record of the 20th must still be
  // shown.
  EXPECT_NE(text.find("20-12-2007 [09:00:00]"), std::string::npos) << text;
  // The searches cell falls back to a dash, while 3 users and 3/4 stay, because those figures are
  // read from the yearly index, which is still whole.
  EXPECT_TRUE(InOrder(Page({"co", "3"}), {">декабрь<", ">-<", ">3&nbsp;<a", ">3/4<"}));

  // A yearly index whose records are out of step and cut inside a record.
  std::string bytes = users_test::ReadFile(lgy);
  // Dropping 7 bytes shifts the start of every record, and keeping about half of the rest ends the
  // file early. Now users, listings and views fall back too.
  pages_test::WriteFile(lgy, bytes.substr(7, bytes.size() / 2));
  text = Page({"co", "3"});
  EXPECT_TRUE(InOrder(text, {">декабрь<", ">-<", " - ", ">0/0<"})) << text;
  EXPECT_EQ(Count(Page({"users", "3", "0", "4", "2", "12", "2007"}), "id=\"co_one_user\""), 0u);
}

}  // namespace
