// Tests of the request-statistics page: rows only for who may see them, the 200-row limit, the
// filter with its fallback, escaped condition texts, the month heading and the month navigator.
#include "pages/brz9j_crr_rqstat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/brz9j_scheme.h"
#include "pages/tests/scheme_fixtures.h"
#include "platform/clock.h"

namespace {

using pages_test::CheckPages;
using pages_test::SchemeTest;
using pages_test::WriteFile;

// Conditions "query <i>" (query 3 is "Bolts <&>"), each used i + 1 times; even ones have users.
class FakeConditions : public rqstat_conditions_abs {
 public:
  // With opens false, open() still records the month and year but answers false.
  explicit FakeConditions(int32_t count, bool opens = true) : count_(count), opens_(opens) {}
  bool open(int32_t month, int32_t year) override {
    opened_month = month;
    opened_year = year;
    return opens_;
  }
  // The answer is the last index, not the number: 250 conditions give 249, and the page is
  // expected to show 250 as the total.
  int32_t usage_count() override { return count_ - 1; }
  bool usage_at(int32_t i, int32_t* id, int32_t* count) override {
    if (i < 0 || i >= count_) return false;
    *id = 1000 + i;
    *count = i + 1;
    return true;
  }
  bool condition_text(int32_t id, char* buffer, size_t size, uint8_t* language) override {
    // The identifier is turned back into the index: 1003 gives 3, the one text with characters
    // that must be escaped.
    const int32_t i = id - 1000;
    const std::string text = i == 3 ? "Bolts <&>" : "query " + std::to_string(i);
    StrCheckCopy(buffer, text.c_str(), size);
    *language = 2;
    return true;
  }
  // Even identifiers answer 4 and odd ones -1, so one page holds both rows with a users link and
  // rows with a plain dash.
  int32_t find_condition_users(int32_t id) override { return (id % 2 == 0) ? 4 : -1; }
  int32_t opened_month = 0;
  int32_t opened_year = 0;

 private:
  int32_t count_;
  bool opens_;
};

class RqstatTest : public SchemeTest {
 protected:
  void SetUp() override {
    SchemeTest::SetUp();
    SystemTime day{};
    // The clock stands at 1 January 2009, so the navigator's months do not depend on the day the
    // tests run.
    day.year = 2009;
    day.month = 1;
    day.day = 1;
    SetFixedSystemTime(&day);
    // The factory reads count_ and opens_ when it is called, so a test may change them up to its
    // call of Body().
    scheme_site_->conditions_factory = [this] { return std::make_unique<FakeConditions>(count_, opens_); };
  }
  void TearDown() override {
    // The real clock comes back here; otherwise later tests in the process would run on the fixed
    // day.
    SetFixedSystemTime(nullptr);
    SchemeTest::TearDown();
  }
  // The default month differs from the fixed clock's, so the heading is seen to take the month
  // asked for and not the current one.
  std::string Body(int32_t month = 5, int32_t year = 2008) {
    brz_page_abs page((root_ + "/p.htm").c_str(), nullptr, nullptr, scheme_site_.get(), project_.get());
    brz9j_scheme scheme(&page, scheme_site_.get(), false);
    brz9j_crr_rqstat corrector(&scheme, month, year);
    RecordingSink out;
    corrector.write_stat_body(&out);
    return out.text();
  }
  // Counts the opening markup of a content row; the search goes on one character after each find,
  // so no row is counted twice.
  static size_t Rows(const std::string& text) {
    size_t n = 0;
    for (size_t at = text.find("<tr><td class='co_stat_content'"); at != std::string::npos;
         at = text.find("<tr><td class='co_stat_content'", at + 1))
      ++n;
    return n;
  }
  // More than the 200 rows a page shows without a filter, so the limit is reached.
  int32_t count_ = 250;
  bool opens_ = true;
};

TEST_F(RqstatTest, RowsOnlyForWhoOwnsAllCompaniesOrAdministers) {
  std::string text = Body();
  // Who may not see the rows still gets the header, the month and the total of 250.
  EXPECT_EQ(Rows(text), 0u);
  EXPECT_NE(text.find("class='co_stat_hdr'"), std::string::npos);
  EXPECT_NE(text.find("<span id=\"statist_rqstat_h2\">05-2008</span>"), std::string::npos) << text;
  EXPECT_NE(text.find("<span id=\"statist_rqstat_total\">250</span>"), std::string::npos);
  scheme_site_->owns_all = true;
  EXPECT_EQ(Rows(Body()), 200u);
  // Taken back before the administrator flag is set, to show that either flag alone is enough.
  scheme_site_->owns_all = false;
  scheme_site_->admin = true;
  text = Body();
  EXPECT_EQ(Rows(text), 200u);
  EXPECT_NE(text.find(">Bolts &lt;&amp;&gt;<"), std::string::npos) << "condition texts are escaped";
  // The script carries the 4 of find_condition_users(), month 5, year 2008 and identifier 1000,
  // the first even one.
  EXPECT_NE(text.find("co_statistics(users,-1,0,4,-1,5,2008,1000,0)"), std::string::npos);
  EXPECT_NE(text.find("&nbsp;5&nbsp;<a href=\"#\""), std::string::npos);
  EXPECT_NE(text.find("&nbsp;-</td>"), std::string::npos);
  WriteFile(root_ + "/rqstat.htm", "<html><head><title>t</title></head><body>" + text + "</body></html>");
  EXPECT_EQ(CheckPages({root_ + "/rqstat.htm"}), "");
}

TEST_F(RqstatTest, FilterWithItsFallback) {
  scheme_site_->admin = true;
  scheme_site_->request_texts["rqstat_kwd"] = "BOLTS";
  std::string text = Body();
  EXPECT_EQ(Rows(text), 1u) << "the filter is lower-cased like the condition texts";
  // A filter that matches nothing is dropped, and the unfiltered 200 rows come back.
  scheme_site_->request_texts["rqstat_kwd"] = "nothing like it";
  EXPECT_EQ(Rows(Body()), 200u);
  // A filter shows rows past the 200th.
  scheme_site_->request_texts["rqstat_kwd"] = "query 24";
  text = Body();
  // The ten texts from 240 on lie past the 200-row limit, so the count of 11 shows that the filter
  // runs over all conditions.
  EXPECT_EQ(Rows(text), 1u + 10u) << "query 24 and query 240..249";
}

TEST_F(RqstatTest, AConditionsFileThatDoesNotOpenGivesTheHeaderOnly) {
  scheme_site_->admin = true;
  opens_ = false;
  const std::string text = Body();
  EXPECT_EQ(Rows(text), 0u);
  // The fake still holds 250 conditions; the total is 0 because open() failed.
  EXPECT_NE(text.find("<span id=\"statist_rqstat_total\">0</span>"), std::string::npos);
}

TEST_F(RqstatTest, OnTheFirstOfJanuaryTheNavigatorStartsInDecember) {
  const std::string text = Body();
  const size_t december = text.find(">12-2008</a>");
  const size_t january = text.find(">01-2008</a>");
  const size_t previous = text.find(">12-2007</a>");
  EXPECT_NE(december, std::string::npos) << text;
  // The months run backwards within a year and the years backwards too: 12-2008, 01-2008, 12-2007,
  // down to 01-2007, with nothing of 2006.
  EXPECT_LT(december, january);
  EXPECT_LT(january, previous);
  EXPECT_NE(text.find(">01-2007</a>"), std::string::npos);
  EXPECT_EQ(text.find(">12-2006</a>"), std::string::npos);
  EXPECT_NE(text.find("view_SttPage(rqstat,B,0,12,2008)"), std::string::npos);
}

}  // namespace
