// The process clock over clock_gettime: CLOCK_MONOTONIC for ticks, CLOCK_REALTIME for UTC time.
#include "platform/clock.h"

#include <time.h>

#include <atomic>
#include <mutex>

namespace {

std::atomic<bool> g_tick_fixed{false};
std::atomic<uint32_t> g_fixed_ticks{0};

std::mutex g_time_mutex;
bool g_time_fixed = false;
SystemTime g_fixed_time{};

}  // namespace

uint32_t GetTickCount() {
  if (g_tick_fixed.load()) return g_fixed_ticks.load();
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

void GetSystemTime(SystemTime* out) {
  {
    std::lock_guard<std::mutex> lock(g_time_mutex);
    if (g_time_fixed) {
      *out = g_fixed_time;
      return;
    }
  }
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  SystemTimeOfSeconds(ts.tv_sec, static_cast<uint16_t>(ts.tv_nsec / 1000000), out);
}

// The days are counted into the date here: the C library's conversion would first read the
// system's time zone file, which a UTC time never needs.
void SystemTimeOfSeconds(int64_t seconds, uint16_t milliseconds, SystemTime* out) {
  constexpr int64_t kDay = 86400;
  int64_t days = seconds / kDay;
  int64_t rest = seconds % kDay;
  if (rest < 0) {
    rest += kDay;
    --days;
  }
  // 1970-01-01 was a Thursday.
  const int64_t weekday = (days % 7 + 11) % 7;
  // Years of 400 (146097 days) counted from 0000-03-01, so that a leap day ends its year.
  const int64_t from_march = days + 719468;
  const int64_t era = (from_march >= 0 ? from_march : from_march - 146096) / 146097;
  const int64_t day_of_era = from_march - era * 146097;
  const int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const int64_t month_from_march = (5 * day_of_year + 2) / 153;
  const int64_t day = day_of_year - (153 * month_from_march + 2) / 5 + 1;
  const int64_t month = month_from_march < 10 ? month_from_march + 3 : month_from_march - 9;
  const int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  out->year = static_cast<uint16_t>(year);
  out->month = static_cast<uint16_t>(month);
  out->day_of_week = static_cast<uint16_t>(weekday);
  out->day = static_cast<uint16_t>(day);
  out->hour = static_cast<uint16_t>(rest / 3600);
  out->minute = static_cast<uint16_t>(rest % 3600 / 60);
  out->second = static_cast<uint16_t>(rest % 60);
  out->milliseconds = milliseconds;
}

void SetFixedTickCount(const uint32_t* ticks) {
  if (ticks != nullptr) g_fixed_ticks.store(*ticks);
  g_tick_fixed.store(ticks != nullptr);
}

void SetFixedSystemTime(const SystemTime* time) {
  std::lock_guard<std::mutex> lock(g_time_mutex);
  g_time_fixed = time != nullptr;
  if (time != nullptr) g_fixed_time = *time;
}
