// Tests of BRZDate (parsing, printing, setters, day arithmetic, today) and the comparison of date-time stamps.
#include "text/brz_date.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/clock.h"

namespace {

// Fixes today at 15-06-2024 for the life of a test.
class BRZDateWithFixedToday : public ::testing::Test {
 protected:
  // Runs before each test of the fixture, so that every fallback to today gives 15-06-2024 on
  // whatever day the tests run.
  void SetUp() override {
    SystemTime t{};
    t.year = 2024;
    t.month = 6;
    t.day = 15;
    t.hour = 23;
    t.minute = 59;
    SetFixedSystemTime(&t);
  }
  // Undoes SetUp, so that the fixed time does not reach tests that run later in the same process.
  void TearDown() override { SetFixedSystemTime(nullptr); }
};

// Takes the printed form into a std::string, so that EXPECT_EQ compares characters and not
// pointers.
std::string Text(const BRZDate& d) { return static_cast<const char*>(d); }

TEST_F(BRZDateWithFixedToday, ParsesTexts) {
  struct Case {
    const char* text;
    int32_t result;
    const char* printed;
  };
  // Digits without separators are split by position: 120507 is day 12, month 05, year 07. A
  // two-digit year up to 49 falls in 2000 to 2049, and from 50 in 1950 to 1999. Result 0 goes with
  // the null date, but so does 1 for texts that themselves stand for no date, such as the empty
  // one.
  const Case cases[] = {
      {"11022007", 1, "11-02-2007"},
      {"11-02-2007", 1, "11-02-2007"},
      {"11.2.07", 1, "11-02-2007"},
      {"1/2/2007", 1, "01-02-2007"},
      {"29-02-2008", 1, "29-02-2008"},
      {"1-1-49", 1, "01-01-2049"},
      {"1-1-50", 1, "01-01-1950"},
      {"31.12.99", 1, "31-12-1999"},
      {"01-01-2008 12:00", 0, "00-00-0000"},  // longer than 10 characters
      {"3-4-2010xx", 1, "03-04-2010"},        // anything after the year is ignored
      {"00-00-0000", 1, "00-00-0000"},
      {"", 1, "00-00-0000"},
      {"__TODAYINIT__", 1, "15-06-2024"},
      {"12345", 0, "00-00-0000"},
      {"29-02-2007", 0, "00-00-0000"},
      {"31-04-2007", 0, "00-00-0000"},
      {"00-01-2007", 0, "00-00-0000"},
      {"12-13-2007", 0, "00-00-0000"},
      {"00-00-2007", 0, "00-00-0000"},
      {"29-02-1900", 0, "00-00-0000"},
      {"29-02-2000", 1, "29-02-2000"},
      {"120507", 1, "12-05-2007"},
      {"1234", 0, "00-00-0000"},
      {"abcdefgh", 1, "00-00-0000"},  // no digits at all reads as 0-0-0
  };
  for (const Case& c : cases) {
    // Each case starts from a real date, so a failing Set is seen to clear the date and not just
    // to leave it alone.
    BRZDate d(11, 2, 2007);
    EXPECT_EQ(d.Set(c.text), c.result) << c.text;
    EXPECT_EQ(Text(d), c.printed) << c.text;
  }
  BRZDate d(11, 2, 2007);
  // A null pointer reads like an empty text: success, with the null date.
  EXPECT_EQ(d.Set(static_cast<const char*>(nullptr)), 1);
  EXPECT_TRUE(d.IsNull());
}

TEST_F(BRZDateWithFixedToday, ConstructorsFallBackToToday) {
  // Where Set leaves the null date after an invalid text, the constructors from a text or from
  // three fields take today. An empty text and 0, 0, 0 are valid forms of the null date and stay
  // null.
  EXPECT_EQ(Text(BRZDate("29-02-2007")), "15-06-2024");
  EXPECT_EQ(Text(BRZDate(31, 4, 2007)), "15-06-2024");
  EXPECT_EQ(Text(BRZDate("29-02-2008")), "29-02-2008");
  EXPECT_EQ(Text(BRZDate(7, 3, 8)), "07-03-2008");
  EXPECT_TRUE(BRZDate("").IsNull());
  EXPECT_TRUE(BRZDate(0, 0, 0).IsNull());
  // The number form behaves as assignment: an invalid number gives the null date, not today.
  EXPECT_EQ(Text(BRZDate(20080229L)), "29-02-2008");
  EXPECT_TRUE(BRZDate(20070229L).IsNull());
  // Read as year, month and day digits, 9999 is year 0, month 99, day 99.
  EXPECT_TRUE(BRZDate(9999L).IsNull());

  BRZDate today(0, 0, 0);
  today.Today();
  EXPECT_EQ(Text(today), "15-06-2024");
  BRZDate copy(today);
  EXPECT_EQ(copy, today);
}

TEST(BRZDate, PrintsAndNumbers) {
  BRZDate d(5, 7, 2009);
  EXPECT_EQ(Text(d), "05-07-2009");
  EXPECT_STREQ(d.GetShortChar(), "20090705");
  EXPECT_EQ(static_cast<long>(d), 20090705L);

  BRZDate null_date(0, 0, 0);
  EXPECT_EQ(Text(null_date), "00-00-0000");
  // For the null date GetShortChar gives a null pointer, while the text conversion prints zeros,
  // so callers of GetShortChar must check before using the result.
  EXPECT_EQ(null_date.GetShortChar(), nullptr);
  EXPECT_EQ(static_cast<long>(null_date), 0L);
  EXPECT_EQ(null_date.IsNull(), 1);
  EXPECT_EQ(d.IsNull(), 0);

  d = 20071231L;
  EXPECT_EQ(Text(d), "31-12-2007");
  d = 71231L;  // year 7 is widened as a two-digit year
  EXPECT_EQ(Text(d), "31-12-2007");
  d = 9999L;
  EXPECT_TRUE(d.IsNull());
  // A real date is put back first, so that the null date checked next comes from the assignment of
  // the overlong year and not from the one before it.
  d = 20071231L;
  d = 123450101L;  // year beyond four digits
  EXPECT_TRUE(d.IsNull());
  d = "3.3.03";
  EXPECT_EQ(Text(d), "03-03-2003");
}

TEST(BRZDate, FieldSettersKeepTheDateValid) {
  BRZDate d(29, 2, 2008);
  // A setter refuses a value that would make the whole date invalid and keeps the old fields; it
  // does not move the day to the end of the month.
  d.Year(2007);  // 29 February does not exist in 2007
  EXPECT_EQ(Text(d), "29-02-2008");
  // 12 widens to 2012 and 96 to 1996, both leap years, so day 29 can stay.
  d.Year(12);
  EXPECT_EQ(Text(d), "29-02-2012");
  d.Year(96);
  EXPECT_EQ(Text(d), "29-02-1996");
  d.Year(10000);
  EXPECT_EQ(Text(d), "29-02-1996");
  d.Month(4);
  EXPECT_EQ(Text(d), "29-04-1996");
  d.Day(31);  // April has 30 days
  EXPECT_EQ(Text(d), "29-04-1996");
  d.Month(13);
  d.Day(0);
  EXPECT_EQ(Text(d), "29-04-1996");
  d.SetLastDay();
  EXPECT_EQ(Text(d), "30-04-1996");
  // 30 February does not exist, so the month stays 4. The day has to go down to 1 before the month
  // can change, and SetLastDay then finds 29, as 1996 is a leap year.
  d.Month(2);
  EXPECT_EQ(Text(d), "30-04-1996");
  d.Day(1);
  d.Month(2);
  d.SetLastDay();
  EXPECT_EQ(Text(d), "29-02-1996");
  EXPECT_EQ(d.Day(), 29);
  EXPECT_EQ(d.Month(), 2);
  EXPECT_EQ(d.Year(), 1996);

  BRZDate null_date(0, 0, 0);
  // Neither call turns the null date into a real one, since a year alone gives no valid day and
  // month.
  null_date.SetLastDay();
  null_date.Year(2007);
  EXPECT_TRUE(null_date.IsNull());
}

TEST(BRZDate, MovesByDays) {
  struct Case {
    const char* from;
    int32_t n;
    const char* to;
  };
  // February 2008 has 29 days, so 29 days from 31-01-2008 reach 29-02 and the 30th reaches 01-03.
  // The year 2100 is divisible by 100 but not by 400, so its 28 February is followed by 1 March.
  const Case cases[] = {
      {"31-01-2008", 30, "01-03-2008"}, {"01-03-2008", -1, "29-02-2008"}, {"28-02-2007", 1, "01-03-2007"},
      {"31-12-2007", 1, "01-01-2008"},  {"01-01-2008", -1, "31-12-2007"}, {"15-06-2024", 0, "15-06-2024"},
      {"01-01-2000", 366, "01-01-2001"}, {"01-01-2001", 365, "01-01-2002"}, {"28-02-2100", 1, "01-03-2100"},
  };
  for (const Case& c : cases) {
    BRZDate d(c.from);
    d += c.n;
    EXPECT_EQ(Text(d), c.to) << c.from << " += " << c.n;
    // Each move is also undone with -=, so both directions must agree over the same month and year
    // ends.
    BRZDate back(c.to);
    back -= c.n;
    EXPECT_EQ(Text(back), c.from) << c.to << " -= " << c.n;
  }
  BRZDate d("01-03-2008");
  --d;
  EXPECT_EQ(Text(d), "29-02-2008");
  ++d;
  EXPECT_EQ(Text(d), "01-03-2008");

  BRZDate null_date(0, 0, 0);
  // The null date has no day to count from, so moves leave it null.
  null_date += 10;
  --null_date;
  EXPECT_TRUE(null_date.IsNull());

  // A move out of the years 1..9999 changes nothing, even for the largest counts.
  BRZDate last(31, 12, 9999);
  ++last;
  EXPECT_EQ(Text(last), "31-12-9999");
  BRZDate first(1, 1, 2000);
  // INT32_MIN has no positive counterpart in int32_t, so subtracting it cannot be done by negating
  // the count in that type.
  first -= INT32_MIN;
  first += INT32_MIN;
  EXPECT_EQ(Text(first), "01-01-2000");
}

TEST(BRZDate, CountsDaysBetween) {
  EXPECT_EQ(BRZDate("01-01-2008") - BRZDate("31-12-2007"), 1);
  EXPECT_EQ(BRZDate("31-12-2007") - BRZDate("01-01-2008"), -1);
  EXPECT_EQ(BRZDate("01-03-2008") - BRZDate("01-02-2008"), 29);
  // Ten years of 365 days plus the leap days of 2000, 2004 and 2008 give 3650 + 3.
  EXPECT_EQ(BRZDate("01-01-2010") - BRZDate("01-01-2000"), 3653);
  EXPECT_EQ(BRZDate("11-02-2007") - BRZDate("11-02-2007"), 0);
  // A null date on either side gives 0, the same as two equal dates; only IsNull tells these cases
  // apart.
  EXPECT_EQ(BRZDate("11-02-2007") - BRZDate(0, 0, 0), 0);
  EXPECT_EQ(BRZDate(0, 0, 0) - BRZDate("11-02-2007"), 0);

  // Moving forward by n and counting back gives n, across month ends and leap days.
  for (const char* start : {"28-01-2007", "27-02-2008", "30-12-1999", "31-08-2023"}) {
    // The largest n reached is 798, so each start is carried over more than two years.
    for (int32_t n = 0; n <= 800; n += 7) {
      BRZDate s(start);
      BRZDate d(s);
      d += n;
      EXPECT_EQ(d - s, n) << start << " + " << n;
      d -= n;
      EXPECT_EQ(d, s) << start << " + " << n;
    }
  }
}

TEST(BRZDate, DayOfWeek) {
  struct Case {
    const char* date;
    int32_t day_of_week;
  };
  // Days count from 0 for Sunday to 6 for Saturday; 11-02-2007 was a Sunday.
  const Case cases[] = {
      {"11-02-2007", 0}, {"12-02-2007", 1}, {"10-02-2007", 6}, {"04-02-2007", 0},
      {"03-02-2007", 6}, {"01-01-2000", 6}, {"15-06-2024", 6}, {"01-01-2024", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(BRZDate(c.date).DayOfWeek(), c.day_of_week) << c.date;
  // The null date gives 0 as well, which cannot be told from a Sunday by the result.
  EXPECT_EQ(BRZDate(0, 0, 0).DayOfWeek(), 0);
}

TEST(BRZDate, ComparesAsNumbers) {
  BRZDate a("31-12-2007");
  BRZDate b("01-01-2008");
  BRZDate null_date(0, 0, 0);
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(a <= b);
  EXPECT_TRUE(b > a);
  EXPECT_TRUE(b >= a);
  EXPECT_TRUE(a != b);
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a <= BRZDate(a));
  EXPECT_TRUE(a >= BRZDate(a));
  // The null date compares as the number 0, so it sorts before real dates.
  EXPECT_TRUE(null_date < a);
}

TEST(BrzDateTime, ComparesToAPrecision) {
  const BrzDateTime base{2008, 3, 15, 10, 20, 30};
  struct Case {
    BrzDateTime other;
    int16_t to_year, to_month, to_day, to_second;
  };
  // The first field that differs, from the year down to the chosen precision, decides the sign.
  // Against 28-02-2008 the years are equal, so the result is 0 to the year but 1 from the month
  // on, whatever the later fields hold.
  const Case cases[] = {
      {{2008, 3, 15, 10, 20, 30}, 0, 0, 0, 0},  {{2008, 3, 15, 10, 20, 29}, 0, 0, 0, 1},
      {{2008, 3, 15, 10, 20, 31}, 0, 0, 0, -1}, {{2008, 3, 15, 9, 59, 59}, 0, 0, 0, 1},
      {{2008, 3, 16, 0, 0, 0}, 0, 0, -1, -1},   {{2008, 2, 28, 23, 0, 0}, 0, 1, 1, 1},
      {{2009, 1, 1, 0, 0, 0}, -1, -1, -1, -1},  {{2007, 12, 31, 23, 59, 59}, 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compare_date_time(&base, &c.other, kCompareToYear), c.to_year);
    EXPECT_EQ(compare_date_time(&base, &c.other, kCompareToMonth), c.to_month);
    EXPECT_EQ(compare_date_time(&base, &c.other, kCompareToDay), c.to_day);
    // Precision 0 compares all six fields, down to the second.
    EXPECT_EQ(compare_date_time(&base, &c.other, 0), c.to_second);
    // Swapping the two stamps must flip the sign and leave 0 as it is.
    EXPECT_EQ(compare_date_time(&c.other, &base, 0), -c.to_second);
  }
}


}  // namespace
