// BRZDate: parsing, printing, validation and day arithmetic; the packed date-time stamp.
#include "text/brz_date.h"

#include <cstdio>
#include <cstring>

#include "text/log_file.h"

namespace {

// Keeps a date as day, month and year fields that are either all 0 or a valid date. Texts, numbers
// and the clock pass through Set(day, month, year), which widens the year and checks the whole
// before storing; the single-field setters make the same check. Moves and differences go through a
// plain day count, and the comparison operators through the yyyymmdd number. compare_date_time
// works apart from this, on the fields of two stamps.
constexpr int kMinYear = 1;
constexpr int kMaxYear = 9999;

// A year below 50 becomes 20xx, 50..99 becomes 19xx; other values stay.
int WidenYear(int year) {
  if (year >= 0 && year < 50) return year + 2000;
  if (year >= 50 && year < 100) return year + 1900;
  return year;
}

bool IsValid(int day, int month, int year) {
  if (year < kMinYear || year > kMaxYear) return false;
  if (month < 1 || month > 12) return false;
  return day >= 1 && day <= BrzDaysInMonth(month, year);
}

// Days since 1 March of year 0 in the proleptic Gregorian calendar.
int64_t DayNumber(int day, int month, int year) {
  // The counted year starts in March, so January and February belong to the year before and a leap
  // day comes last, where it shifts no other month.
  int64_t y = year - (month <= 2 ? 1 : 0);
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t year_of_era = y - era * 400;
  // Months count from March = 0, and (153 * m + 2) / 5 is the number of days before month m: April
  // (1) gives 31, May (2) gives 61.
  int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era;
}

void FromDayNumber(int64_t number, int* day, int* month, int* year) {
  int64_t era = (number >= 0 ? number : number - 146096) / 146097;
  int64_t day_of_era = number - era * 146097;
  // Takes out the leap days so that each year is 365 days long. The last day of an era, 146096,
  // gives (146096 - 100 + 4 - 1) / 365 = 399, not 400.
  int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  int64_t mp = (5 * day_of_year + 2) / 153;
  *day = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
  *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *year = static_cast<int>(year_of_era + era * 400 + (*month <= 2 ? 1 : 0));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads up to max_digits decimal digits at *p and moves *p behind them.
int ReadNumber(const char** p, int max_digits) {
  int value = 0;
  // The terminating NUL is no digit, so this stops at the end of the text; without a digit the
  // value is 0 and *p stays.
  for (int i = 0; i < max_digits && IsDigit(**p); ++i, ++*p) value = value * 10 + (**p - '0');
  return value;
}

int Compare(int a, int b) { return a > b ? 1 : (a < b ? -1 : 0); }

}  // namespace

bool BrzIsLeapYear(int year) {
  if (year == 0) return false;
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int BrzDaysInMonth(int month, int year) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2 && BrzIsLeapYear(year)) return 29;
  return kDays[month - 1];
}

BRZDate::BRZDate(unsigned short d, unsigned short m, int y) {
  if (!Set(d, m, y)) Today();
}

BRZDate::BRZDate(const char* text) {
  if (!Set(text)) Today();
}

BRZDate::BRZDate(const long number) { *this = number; }

BRZDate::BRZDate(const BRZDate& other) : day(other.day), month(other.month), year(other.year) {
  date_text[0] = 0;
}

BRZDate& BRZDate::operator=(const BRZDate& other) {
  day = other.day;
  month = other.month;
  year = other.year;
  return *this;
}

void BRZDate::SetNull() {
  day = 0;
  month = 0;
  year = 0;
  date_text[0] = 0;
}

int32_t BRZDate::Set(const char* text) {
  SetNull();
  if (text == nullptr || text[0] == 0) return 1;
  // Must come before the length check, which would refuse these 13 characters.
  if (strcmp(text, "__TODAYINIT__") == 0) {
    Today();
    return 1;
  }
  size_t length = strlen(text);
  if (length < 6 || length > 10) return 0;

  const char* p = text;
  // "1-2-07" gives 1, 2 and 7, each number ending at its separator; "01022007" has none, and the
  // digit limits 2, 2 and 4 split it.
  int d = ReadNumber(&p, 2);
  if (*p == 0) return 0;
  if (!IsDigit(*p)) ++p;
  int m = 0;
  int y = 0;
  if (*p != 0) {
    m = ReadNumber(&p, 2);
    if (*p == 0) return 0;
    if (!IsDigit(*p)) ++p;
    if (*p != 0) y = ReadNumber(&p, 4);
  }
  return Set(static_cast<unsigned short>(d), static_cast<unsigned short>(m), y);
}

int32_t BRZDate::Set(unsigned short d, unsigned short m, int y) {
  // Clearing first is what leaves the null date behind when the check below fails.
  SetNull();
  // Only three zeros mean the null date. A year of 0 with a day and month is widened: 1, 1, 0
  // becomes 1 January 2000.
  if (d == 0 && m == 0 && y == 0) return 1;
  int widened = WidenYear(y);
  if (!IsValid(d, m, widened)) {
    InvalidDate(d, m, y);
    return 0;
  }
  day = d;
  month = m;
  year = static_cast<unsigned short>(widened);
  return 1;
}

void BRZDate::Today() {
  uint16_t y = 0, m = 0, d = 0;
  Brz_GetCurDateAndTime(&y, &m, &d, nullptr, nullptr, nullptr);
  Set(d, m, y);
}

void BRZDate::Year(int new_year) {
  // The whole resulting date is checked: 29-02-2008 refuses the year 2007. A null date refuses
  // every single-field setter, since its other fields are 0; fill it with Set.
  int widened = WidenYear(new_year);
  if (!IsValid(day, month, widened)) {
    InvalidDate(day, month, new_year);
    return;
  }
  year = static_cast<unsigned short>(widened);
}

// The order of setter calls matters: 31-01-2007 refuses month 2 until the day is lowered to 28 or
// less.
void BRZDate::Month(unsigned short new_month) {
  if (!IsValid(day, new_month, year)) {
    InvalidDate(day, new_month, year);
    return;
  }
  month = new_month;
}

void BRZDate::Day(unsigned short new_day) {
  if (!IsValid(new_day, month, year)) {
    InvalidDate(new_day, month, year);
    return;
  }
  day = new_day;
}

// For the null date BrzDaysInMonth gives 0, which Day refuses, so the date stays null.
void BRZDate::SetLastDay() { Day(static_cast<unsigned short>(BrzDaysInMonth(month, year))); }

// GetShortChar prints into the same buffer, so a later call of either form overwrites the text
// returned before.
BRZDate::operator char*() {
  // The fields are kept within 2, 2 and 4 digits; the remainders only tell the compiler so.
  snprintf(date_text, sizeof(date_text), "%02u-%02u-%04u", day % 100u, month % 100u, year % 10000u);
  return date_text;
}

// Casting const away is possible because the other operator writes only date_text, which is
// mutable.
BRZDate::operator const char*() const { return static_cast<char*>(const_cast<BRZDate&>(*this)); }

const char* BRZDate::GetShortChar() const {
  if (IsNull()) return nullptr;
  snprintf(date_text, sizeof(date_text), "%04ld%02ld%02ld", static_cast<long>(year % 10000u),
           static_cast<long>(month % 100u), static_cast<long>(day % 100u));
  return date_text;
}

BRZDate::operator long() const {
  return static_cast<long>(year) * 10000 + static_cast<long>(month) * 100 + static_cast<long>(day);
}

BRZDate& BRZDate::operator=(const char* text) {
  Set(text);
  return *this;
}

BRZDate& BRZDate::operator=(const long number) {
  // Such a number has no year part; negative numbers end here too.
  if (number <= 9999) {
    SetNull();
    return *this;
  }
  long y = number / 10000;
  // 20070201 splits into day 1, month 2 and year 2007. A year that is too large is cut to 10000
  // before the narrowing to int, so it can't wrap into a valid year and Set refuses it.
  Set(static_cast<unsigned short>(number % 100), static_cast<unsigned short>(number / 100 % 100),
      static_cast<int>(y > kMaxYear ? kMaxYear + 1 : y));
  return *this;
}

int32_t BRZDate::operator-(const BRZDate& other) const {
  if (IsNull() || other.IsNull()) return 0;
  return static_cast<int32_t>(DayNumber(day, month, year) - DayNumber(other.day, other.month, other.year));
}

bool BRZDate::MoveDays(int64_t n) {
  if (IsNull()) return true;
  int64_t target = DayNumber(day, month, year) + n;
  // Checked before a field is written, so a refused move keeps the old date.
  if (target < DayNumber(1, 1, kMinYear) || target > DayNumber(31, 12, kMaxYear)) {
    InvalidDate(day, month, year);
    return false;
  }
  int d, m, y;
  FromDayNumber(target, &d, &m, &y);
  day = static_cast<unsigned short>(d);
  month = static_cast<unsigned short>(m);
  year = static_cast<unsigned short>(y);
  return true;
}

BRZDate& BRZDate::operator+=(int32_t n) {
  MoveDays(n);
  return *this;
}

BRZDate& BRZDate::operator-=(int32_t n) {
  // Negated in 64 bits because the lowest int32_t has no positive counterpart in 32 bits.
  MoveDays(-static_cast<int64_t>(n));
  return *this;
}

BRZDate& BRZDate::operator++() { return *this += 1; }

BRZDate& BRZDate::operator--() { return *this -= 1; }

int32_t BRZDate::DayOfWeek() const {
  if (IsNull()) return 0;
  // 11 February 2007 was a Sunday, so the distance from it modulo 7 is the weekday.
  BRZDate sunday(11, 2, 2007);
  int32_t d = *this - sunday;
  if (d >= 0) return d % 7;
  // The remainder of a negative number would be negative in C++. The day before the Sunday, d =
  // -1, gives 6 - 0 = 6 (Saturday); d = -7 gives 6 - 6 = 0.
  return 6 - ((-d - 1) % 7);
}

int32_t BRZDate::IsNull() const { return day == 0 && month == 0 && year == 0 ? 1 : 0; }

void BRZDate::InvalidDate(int, int, int) {}

bool operator==(const BRZDate& a, const BRZDate& b) { return static_cast<long>(a) == static_cast<long>(b); }
bool operator!=(const BRZDate& a, const BRZDate& b) { return static_cast<long>(a) != static_cast<long>(b); }
bool operator>(const BRZDate& a, const BRZDate& b) { return static_cast<long>(a) > static_cast<long>(b); }
bool operator>=(const BRZDate& a, const BRZDate& b) { return static_cast<long>(a) >= static_cast<long>(b); }
bool operator<(const BRZDate& a, const BRZDate& b) { return static_cast<long>(a) < static_cast<long>(b); }
bool operator<=(const BRZDate& a, const BRZDate& b) { return static_cast<long>(a) <= static_cast<long>(b); }

int16_t compare_date_time(const BrzDateTime* a, const BrzDateTime* b, int32_t precision) {
  int c = Compare(a->year, b->year);
  // The first differing field decides; equal fields go on to the next one unless the precision
  // ends here.
  if (c != 0 || precision == kCompareToYear) return static_cast<int16_t>(c);
  c = Compare(a->month, b->month);
  if (c != 0 || precision == kCompareToMonth) return static_cast<int16_t>(c);
  c = Compare(a->day, b->day);
  if (c != 0 || precision == kCompareToDay) return static_cast<int16_t>(c);
  c = Compare(a->hour, b->hour);
  if (c != 0) return static_cast<int16_t>(c);
  c = Compare(a->minute, b->minute);
  if (c != 0) return static_cast<int16_t>(c);
  return static_cast<int16_t>(Compare(a->second, b->second));
}
