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
  time_t seconds = ts.tv_sec;
  tm parts{};
  gmtime_r(&seconds, &parts);
  out->year = static_cast<uint16_t>(parts.tm_year + 1900);
  out->month = static_cast<uint16_t>(parts.tm_mon + 1);
  out->day_of_week = static_cast<uint16_t>(parts.tm_wday);
  out->day = static_cast<uint16_t>(parts.tm_mday);
  out->hour = static_cast<uint16_t>(parts.tm_hour);
  out->minute = static_cast<uint16_t>(parts.tm_min);
  out->second = static_cast<uint16_t>(parts.tm_sec);
  out->milliseconds = static_cast<uint16_t>(ts.tv_nsec / 1000000);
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
