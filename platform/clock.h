// The process clock: a millisecond tick count from the monotonic clock and the current date and
// time in UTC, with a seam through which tests fix either one.
#ifndef BRZ_PLATFORM_CLOCK_H_
#define BRZ_PLATFORM_CLOCK_H_

#include <cstdint>

// A broken-down UTC date and time.
struct SystemTime {
  uint16_t year;          // e.g. 2024
  uint16_t month;         // 1..12
  uint16_t day_of_week;   // 0 = Sunday .. 6 = Saturday
  uint16_t day;           // 1..31
  uint16_t hour;          // 0..23
  uint16_t minute;        // 0..59
  uint16_t second;        // 0..59 (60 on a leap second)
  uint16_t milliseconds;  // 0..999
};

// Milliseconds since an arbitrary fixed point (the monotonic clock); wraps after 2^32 ms.
uint32_t GetTickCount();

// Fills *out with the current date and time in UTC. REQUIRES: out != nullptr.
void GetSystemTime(SystemTime* out);

// The UTC date and time `seconds` after 1970-01-01 00:00:00 (before it when negative), with the
// given milliseconds, by the proleptic Gregorian calendar. Years outside 0..65535 are not kept.
// REQUIRES: out != nullptr.
void SystemTimeOfSeconds(int64_t seconds, uint16_t milliseconds, SystemTime* out);

// Test seams. While a fixed value is set, the functions above give it instead of the system's
// clock; null returns to the system's clock. The value is copied.
void SetFixedTickCount(const uint32_t* ticks);
void SetFixedSystemTime(const SystemTime* time);

#endif  // BRZ_PLATFORM_CLOCK_H_
