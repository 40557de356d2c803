// BRZDate: a calendar date with a null value, its text forms (dd-mm-yyyy and yyyymmdd) and day
// arithmetic; the packed 7-byte date-time stamp of sorted records and its comparison to a precision.
#ifndef BRZ_TEXT_BRZ_DATE_H_
#define BRZ_TEXT_BRZ_DATE_H_

#include <cstdint>

// A Gregorian date, or the null date (day, month and year all 0) meaning "no date".
// Every date other than the null date is valid, with a year from 1 to 9999.
class BRZDate {
 public:
  // Set(day, month, year); today's date when that fails.
  BRZDate(unsigned short day, unsigned short month, int year);
  // Set(text); today's date when that fails (a null or empty text gives the null date).
  explicit BRZDate(const char* text);
  // As operator=(number): yyyymmdd, or the null date for 9999 or less.
  explicit BRZDate(const long number);
  // Copies day, month and year.
  BRZDate(const BRZDate& other);
  BRZDate& operator=(const BRZDate& other);

  // Parses "ddmmyyyy", "d-m-yy", "dd.mm.yyyy", ... (one separator of any kind between the parts).
  // Gives 1 on success, for a null or empty text (null date) and for "__TODAYINIT__" (today);
  // 0 for an invalid text, leaving the null date.
  int32_t Set(const char* text);
  // 0, 0, 0 gives the null date and 1. A year below 50 becomes 20xx, 50..99 becomes 19xx. A valid date
  // is stored (1); an invalid one leaves the null date, calls InvalidDate and gives 0.
  int32_t Set(unsigned short day, unsigned short month, int year);
  // Sets today's date in UTC.
  void Today();

  unsigned short Year() const { return year; }
  unsigned short Month() const { return month; }
  unsigned short Day() const { return day; }
  // Each setter stores its field (the year widened as in Set) when the date stays valid;
  // else it calls InvalidDate and changes nothing.
  void Year(int new_year);
  void Month(unsigned short new_month);
  void Day(unsigned short new_day);
  // Sets the day to the last day of the current month.
  void SetLastDay();

  // "dd-mm-yyyy" ("00-00-0000" for the null date), printed into this date's own buffer.
  operator char*();
  operator const char*() const;
  // "yyyymmdd" in this date's own buffer; null for the null date.
  const char* GetShortChar() const;
  // The number yyyymmdd; 0 for the null date.
  operator long() const;

  BRZDate& operator=(const char* text);
  // A number above 9999 is read as yyyymmdd and set with Set(day, month, year); else the null date.
  BRZDate& operator=(const long number);

  // Days from other to this date (negative when this date is earlier); 0 when either is null.
  int32_t operator-(const BRZDate& other) const;
  // Move the date n days forward (+=) or back (-=); a null date stays null. A move that would leave
  // the years 1..9999 calls InvalidDate and changes nothing.
  BRZDate& operator+=(int32_t n);
  BRZDate& operator-=(int32_t n);
  BRZDate& operator++();
  BRZDate& operator--();

  // 0 = Sunday, 1 = Monday, ..., 6 = Saturday; 0 for the null date.
  int32_t DayOfWeek() const;
  // 1 for the null date, else 0.
  int32_t IsNull() const;
  // Called when a setter is given an invalid date; does nothing.
  void InvalidDate(int day, int month, int year);

 private:
  void SetNull();
  // Moves by a count of days; false (nothing changed) when the result leaves the stored range.
  bool MoveDays(int64_t n);

  unsigned short day;
  unsigned short month;
  unsigned short year;
  mutable char date_text[14];
};

// Order by the yyyymmdd number, so the null date sorts before every date.
bool operator==(const BRZDate& a, const BRZDate& b);
bool operator!=(const BRZDate& a, const BRZDate& b);
bool operator>(const BRZDate& a, const BRZDate& b);
bool operator>=(const BRZDate& a, const BRZDate& b);
bool operator<(const BRZDate& a, const BRZDate& b);
bool operator<=(const BRZDate& a, const BRZDate& b);

// True when the year is a leap year (year 0 counts as not leap).
bool BrzIsLeapYear(int year);
// Days of the month in the year; 0 for a month outside 1..12.
int BrzDaysInMonth(int month, int year);

// A date-time stamp; storage/date_coding.h reads and writes its 7 stored bytes.
struct BrzDateTime {
  int16_t year;
  int8_t month;
  int8_t day;
  int8_t hour;
  int8_t minute;
  int8_t second;
};

constexpr int kBrzDateTimeSize = 7;
// Precisions of compare_date_time; any other value compares down to the second.
constexpr int32_t kCompareToYear = 1001;
constexpr int32_t kCompareToMonth = 1002;
constexpr int32_t kCompareToDay = 1003;

// 1 when a is later than b, -1 when earlier, 0 when equal down to the precision
// (year, month, day, hour, minute, second, in that order).
// REQUIRES: a and b are not null.
int16_t compare_date_time(const BrzDateTime* a, const BrzDateTime* b, int32_t precision);

#endif  // BRZ_TEXT_BRZ_DATE_H_
