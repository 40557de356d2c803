// Tests of the statistics queries: a company's users of a month, the months of the company table
// on a fixed clock, the rights of the pages, and the commands with their arguments.
#include "users/brz9_statistics2.h"

#include <gtest/gtest.h>

#include "users/brz9_2007_user.h"
#include "users/tests/stat_fixture.h"

namespace {

using users_test::CompanyEvent;
using users_test::FixedClock;
using users_test::PageEvent;
using users_test::Sandbox;
using users_test::SearchEvent;
using users_test::StatDayLog;

// Builds the same small log for each test: the constructor records visits, searches and adverts
// for December 2007, September 2007 and January 2008, then produces the index of both years, and
// the tests query it through log_.module. Almost all events belong to company AB:5; carol's view
// of AB:6 is there to show that another company's events stay out. The expected counts in the
// tests are sums over these records, so a record added here can change several of them.
class StatisticsTest : public ::testing::Test {
 protected:
  StatisticsTest() : log_(box_) {
    log_.Record(2007, 12, 3, 9, 0, "alice",
                {SearchEvent("pipes"), CompanyEvent(kEvCoInList, "AB", 5)});
    log_.Record(2007, 12, 3, 9, 1, "alice", {CompanyEvent(kEvVCo, "AB", 5)});
    log_.Record(2007, 12, 9, 9, 0, "bob", {CompanyEvent(kEvCoInList, "AB", 5)});
    log_.Record(2007, 12, 20, 9, 0, "alice", {CompanyEvent(kEvVCo, "AB", 5)});  // a later day
    log_.Record(2007, 12, 21, 9, 0, "__0000abcd", {CompanyEvent(kEvVCo, "AB", 5)});
    log_.Record(2007, 12, 21, 9, 5, "", {CompanyEvent(kEvVCo, "AB", 5)});
    log_.Record(2007, 12, 22, 9, 0, "carol", {CompanyEvent(kEvVCo, "AB", 6)});
    log_.Record(2007, 9, 1, 9, 0, "dave",
                {CompanyEvent(kEvAdvView, "AB", 5), CompanyEvent(kEvVCo, "AB", 5)});
    log_.Record(2008, 1, 14, 9, 0, "erin",
                {CompanyEvent(kEvAdvView, "AB", 5), CompanyEvent(kEvAdvView, "AB", 5)});
    // Produced once for each year that has records, after all of them are recorded. These are
    // EXPECT checks because the ASSERT macros return from the function, which a constructor does
    // not allow.
    EXPECT_TRUE(log_.Produce(2007));
    EXPECT_TRUE(log_.Produce(2008));
  }

  // Declared before log_, which is constructed from it; members are destroyed in reverse order, so
  // the sandbox also outlives the log.
  Sandbox box_;
  StatDayLog log_;
};

TEST_F(StatisticsTest, UsersOfACompanyMonthOnceEachNewestFirstWithoutVisitors) {
  // The arguments after the two pointers are the company's sign, number and index, then a
  // condition index, where -1 means no restriction to one search.
  brz9_statistics2 stats(&log_.module, nullptr, "AB", 5, 3, -1);
  ASSERT_TRUE(stats.load(true, 2007, 12));
  // users_last() is the index of the last user, not a count: 1 means two users and -1 means none.
  // Alice has three records for this company in December but one entry, and her latest day, 20,
  // puts her before bob with day 9. The visitor and the empty name of day 21 are newer than both,
  // yet take no place in the list.
  ASSERT_EQ(stats.users_last(), 1);
  EXPECT_STREQ(stats.user_at(0)->name, "alice");
  EXPECT_EQ(stats.user_at(0)->last_seen.day, 20);
  EXPECT_STREQ(stats.user_at(1)->name, "bob");
  EXPECT_EQ(stats.user_at(2), nullptr);
  EXPECT_FALSE(stats.has_user("__0000abcd"));
  // Alice on days 3 and 20 plus the two views of day 21 make 4; carol's view on day 22 is of AB:6
  // and is not among them.
  EXPECT_EQ(stats.count_events(kEvVCo), 4);  // visitors' views count, they are not listed
  EXPECT_EQ(stats.count_events(kEvCoInList), 2);
  EXPECT_EQ(stats.count_events(kEvAdvView), 0);
  EXPECT_EQ(stats.company_conditions(), 0);  // one search found it
  uint8_t language = 0;
  char text[32];
  ASSERT_TRUE(stats.condition_text(&language, text, sizeof text, stats.condition_at(0)));
  EXPECT_STREQ(text, "pipes");

  // The users of that condition.
  brz9_statistics2 by_condition(&log_.module, nullptr, "AB", 5, 3, stats.condition_at(0));
  // Only alice's record of 3 December holds the search for pipes together with the company, so
  // bob, who saw AB:5 without searching, drops out.
  ASSERT_TRUE(by_condition.load(false, 2007, 12));
  ASSERT_EQ(by_condition.users_last(), 0);
  EXPECT_STREQ(by_condition.user_at(0)->name, "alice");

  // A month outside 1 to 12 fails and also drops the result loaded before: the two users of
  // December are gone afterwards.
  EXPECT_FALSE(stats.load(true, 2007, 13));
  EXPECT_EQ(stats.users_last(), -1);
  // Without a company sign the load still succeeds and gives an empty result, unlike the bad month
  // above.
  brz9_statistics2 none(&log_.module, nullptr, nullptr, 5, 3, -1);
  ASSERT_TRUE(none.load(true, 2007, 12));
  EXPECT_EQ(none.users_last(), -1);
  EXPECT_EQ(none.count_events(kEvVCo), 0);
  EXPECT_EQ(none.company_conditions(), -1);
}

TEST_F(StatisticsTest, CompanyTableMonthsOnTheFifteenthOfJanuary2008) {
  FixedClock clock(2008, 1, 15, 12, 0, 0);
  const std::vector<brz9_stat_month> months = stat_table_months();
  // The current month and the twelve before it, newest first: January 2008, then December to
  // January 2007, where index i holds month 13 - i.
  ASSERT_EQ(months.size(), 13u);
  EXPECT_EQ(months[0].year, 2008);
  EXPECT_EQ(months[0].month, 1);
  for (int i = 1; i <= 12; ++i) {
    EXPECT_EQ(months[i].year, 2007);
    EXPECT_EQ(months[i].month, 13 - i);
  }
  brz9_statistics2 stats(&log_.module, nullptr, "AB", 5, 3, -1);
  struct Row {
    int32_t users_last, conditions, lists, views, adverts;
  };
  std::vector<Row> rows;
  // One object is loaded for all the months in turn, so each load has to replace the result of the
  // one before. November, with no records, comes right after December and must not show December's
  // users.
  for (const brz9_stat_month& m : months) {
    ASSERT_TRUE(stats.load(true, m.year, m.month));
    rows.push_back({stats.users_last(), stats.company_conditions(), stats.count_events(kEvCoInList),
                    stats.count_events(kEvVCo), stats.count_events(kEvAdvView)});
  }
  EXPECT_EQ(rows[0].users_last, 0);  // erin
  // Both adverts sit in a single record of erin's; events are counted, not records.
  EXPECT_EQ(rows[0].adverts, 2);
  EXPECT_EQ(rows[0].conditions, -1);  // no search that month
  EXPECT_EQ(rows[1].users_last, 1);   // December 2007
  EXPECT_EQ(rows[1].views, 4);
  // Row 0 is January 2008, so row 4 is September 2007.
  EXPECT_EQ(rows[4].users_last, 0);  // September 2007: dave
  EXPECT_EQ(rows[4].adverts, 1);
  EXPECT_EQ(rows[2].users_last, -1);  // November 2007: nothing
  EXPECT_EQ(rows[2].conditions, -1);
  // The arguments are month, then year, the reverse of load(). The adverts count from October 2007
  // on; count_events() does not apply this limit itself, as the September row above still has 1.
  EXPECT_TRUE(stat_adverts_counted(1, 2008));
  EXPECT_TRUE(stat_adverts_counted(10, 2007));
  EXPECT_FALSE(stat_adverts_counted(9, 2007));

  // The table never goes back before January 2007, so in March 2007 it has three months instead of
  // thirteen.
  clock.Set(2007, 3, 5, 0, 0, 0);
  EXPECT_EQ(stat_table_months().size(), 3u);  // 2007: March to January only
}

TEST_F(StatisticsTest, RightsOfThePages) {
  FixedClock clock(2007, 12, 28, 12, 0, 0);
  brz9_2007_user viewer(&log_.module);
  int32_t code = -1;
  ASSERT_TRUE(viewer.login_local_user(&code));
  // The last day of the right, as day-month-year. It is set before the stranger's checks, so those
  // fail for want of a company and not because of the date.
  viewer.SetString(nullptr, "own_before", "31-12-2007");
  // Asks about December 2007 with a new object each time and without calling load() first, so
  // allowed() must find the users of the month by itself.
  auto allowed = [&](const char* sign, int32_t number, int32_t index, const char* kind,
                     const char* user) {
    brz9_statistics2 stats(&log_.module, nullptr, sign, number, index, -1);
    return stats.allowed(&viewer, kind, user, 2007, 12);
  };
  // A stranger: nothing.
  for (const char* kind : {"co", "users", "conds", "u_trace", "u_conds"}) {
    EXPECT_FALSE(allowed("AB", 5, 3, kind, "alice")) << kind;
  }
  // The owner of AB:5: its pages, and the traces of its users of the month only.
  viewer.SetString(nullptr, "own_Base", "AB");
  viewer.SetLong(nullptr, "own_ID", 5);
  EXPECT_TRUE(allowed("AB", 5, 3, "co", nullptr));
  EXPECT_TRUE(allowed("AB", 5, 3, "users", nullptr));
  EXPECT_TRUE(allowed("AB", 5, 3, "conds", nullptr));
  EXPECT_FALSE(allowed("AB", 6, 4, "users", nullptr));
  EXPECT_FALSE(
      allowed("AB", 5, -1, "users", nullptr));  // the request statistics: all companies only
  // Bob and alice both have events of AB:5 in December 2007, and that is what opens their traces
  // to the company's owner.
  EXPECT_TRUE(allowed("AB", 5, 3, "u_trace", "bob"));
  EXPECT_TRUE(allowed("AB", 5, 3, "u_conds", "alice"));
  EXPECT_FALSE(allowed("AB", 5, 3, "u_trace", "carol"));  // a user of AB:6
  EXPECT_FALSE(allowed("AB", 6, 4, "u_trace", "carol"));
  // A name that could lead out of a folder is refused. The owner of all companies is held to the
  // same rule below, with a/b.
  EXPECT_FALSE(allowed("AB", 5, 3, "u_trace", "../../x"));
  EXPECT_FALSE(allowed("AB", 5, 3, "bogus", nullptr));
  // An owner of all companies: every page, also without a company.
  viewer.SetString(nullptr, "own_Base", "ALL");
  // The base ALL together with the number -2 gives the right to all companies.
  viewer.SetLong(nullptr, "own_ID", -2);
  EXPECT_TRUE(allowed("AB", 5, -1, "users", nullptr));
  EXPECT_TRUE(allowed("AB", 6, 4, "u_trace", "carol"));
  EXPECT_TRUE(allowed(nullptr, -1, -1, "u_trace", "carol"));
  EXPECT_FALSE(allowed(nullptr, -1, -1, "u_trace", "a/b"));
  // The right ends after its day.
  clock.Set(2008, 1, 1, 0, 0, 0);
  // The viewer still holds the right to all companies here, so only the date can refuse: it is the
  // first second after 31-12-2007.
  EXPECT_FALSE(allowed("AB", 5, 3, "co", nullptr));
  EXPECT_FALSE(brz9_statistics2(&log_.module, nullptr, "AB", 5, 3, -1)
                   .allowed(nullptr, "co", nullptr, 2007, 12));
}

TEST(StatisticsCommandsTest, ArgumentsAndCommands) {
  brz9_statistics_cmds cmds(nullptr);
  cmds.set_arguments({"users", "3", "5", "9", "12", "12", "2007"});
  EXPECT_STREQ(cmds.kind(), "users");
  // Argument 0 is the kind, so the seven values fill indexes 0 to 6. Arguments 7 and 8 may be
  // missing and then read as -1 and 0.
  EXPECT_EQ(cmds.argument(1), 3);
  EXPECT_EQ(cmds.argument(4), 12);
  EXPECT_EQ(cmds.argument(7), -1);
  EXPECT_EQ(cmds.argument(8), 0);
  cmds.set_arguments({"users", "3", "5", "9", "12", "12", "2007", "17", "1"});
  EXPECT_EQ(cmds.argument(7), 17);
  EXPECT_EQ(cmds.argument(8), 1);

  ASSERT_TRUE(cmds.command("users", 3, 0, 4, 12, 12, 2007, -1, 0));
  EXPECT_STREQ(cmds.command_text(), "co_statistics(users,3,0,4,12,12,2007,-1,0)");
  EXPECT_STREQ(cmds.script(), "");

  // A user name that could split the arguments or end a quote travels encoded and comes back.
  ASSERT_TRUE(cmds.user_command("u_trace", "a'b,c)", 12, 2007, 3));
  // The quote, the comma and the closing bracket are part of the command's own syntax; as %27, %2C
  // and %29 they cannot end the name early.
  EXPECT_STREQ(cmds.command_text(), "co_statistics(u_trace,a%27b%2Cc%29,12,2007,3)");
  cmds.set_arguments({"u_trace", "a%27b%2Cc%29", "12", "2007", "3"});
  char name[kLgyUserSize];
  ASSERT_TRUE(cmds.user_argument(name));
  EXPECT_STREQ(name, "a'b,c)");
  EXPECT_EQ(cmds.user_month(), 12);
  EXPECT_EQ(cmds.user_year(), 2007);
  EXPECT_EQ(cmds.user_company(), 3);
  // The name is checked after decoding: ..%2F..%2Fx has no slash until it becomes ../../x. A name
  // starting with two underscores, like the visitor's in the fixture, is refused as well. The
  // company argument is left out here and reads as -1.
  for (const char* bad : {"..%2F..%2Fx", "a%2Fb", "%2E%2E", "", "__ab"}) {
    cmds.set_arguments({"u_trace", bad, "12", "2007"});
    EXPECT_FALSE(cmds.user_argument(name)) << bad;
    EXPECT_EQ(cmds.user_company(), -1);
  }
  char encoded[8];
  // The seven characters and their terminator would just fit in 8 bytes, but the encoded spaces
  // take more room. A text that does not fit leaves an empty string, not a shortened name that
  // could pass for another user.
  EXPECT_FALSE(stat_encode_argument(encoded, sizeof encoded, "a b c d"));
  EXPECT_STREQ(encoded, "");
}

TEST(StatisticsCommandsTest, PagesClampToTheList) {
  struct Case {
    int32_t first, last, list_last, page, want_first, want_last;
    // Both ends of a range are inclusive. 10..14 in a list ending at 12 becomes 10..12, 50..90
    // becomes the last entry alone, and 3..1000000 with a page of 5 is cut to 3..7. A range
    // shorter than a page, 2..2, is not widened. An empty list gives 0..-1, over which a loop runs
    // no times.
    bool any;
  } const cases[] = {
      {0, 4, 12, 5, 0, 4, true},     {-3, 4, 12, 5, 0, 4, true},      {10, 14, 12, 5, 10, 12, true},
      {50, 90, 12, 5, 12, 12, true}, {3, 1000000, 12, 5, 3, 7, true}, {0, 19, 3, 20, 0, 3, true},
      {2, 2, 12, 5, 2, 2, true},     {0, 4, -1, 5, 0, -1, false},
  };
  for (const Case& c : cases) {
    // Copies, because the function changes both ends in place.
    int32_t first = c.first;
    int32_t last = c.last;
    EXPECT_EQ(stat_clamp_page(&first, &last, c.list_last, c.page), c.any);
    EXPECT_EQ(first, c.want_first) << c.first << ".." << c.last;
    EXPECT_EQ(last, c.want_last) << c.first << ".." << c.last;
  }
}

}  // namespace
