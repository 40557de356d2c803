// Times two or more sides of a comparison in one run: the sides take turns, round after round
// (ABAB..., the first side changing each round), so that the noise of a shared machine falls on
// all of them alike. Each side keeps its wall and processor times (the process's CPU clock); the
// table gives per side the median and the spread (lowest and highest) of both, and each side's
// median wall time over the first side's, with the load average when the run began.
#ifndef BRZ_BENCH_PAIRED_ROUNDS_H_
#define BRZ_BENCH_PAIRED_ROUNDS_H_

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace paired_rounds {

struct Side {
  std::string name;
  // One timed run; false stops the rounds (its error already said).
  std::function<bool()> run;
  // Called untimed before each run when given; false stops the rounds.
  std::function<bool()> prepare = nullptr;
  std::vector<double> wall = {};
  std::vector<double> cpu = {};
};

inline double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The middle value of a set (the upper one of an even count) and its lowest and highest; zeros
// for an empty set.
struct Spread {
  double median = 0, low = 0, high = 0;
};
inline Spread SpreadOf(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  return {values[values.size() / 2], values.front(), values.back()};
}

inline std::string LoadAverage() {
  double load[3] = {0, 0, 0};
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3) load[0] = -1;
    std::fclose(f);
  }
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %.2f %.2f", load[0], load[1], load[2]);
  return text;
}

// Runs `rounds` rounds of every side and prints the table under `title`; false when a run failed.
inline bool Run(const std::string& title, int rounds, std::vector<Side>* sides) {
  const std::string load = LoadAverage();
  for (int round = 0; round < rounds; ++round) {
    for (size_t k = 0; k < sides->size(); ++k) {
      Side& side = (*sides)[(k + static_cast<size_t>(round)) % sides->size()];
      if (side.prepare && !side.prepare()) return false;
      const double cpu_start = CpuSeconds();
      const auto wall_start = std::chrono::steady_clock::now();
      if (!side.run()) return false;
      side.wall.push_back(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count());
      side.cpu.push_back(CpuSeconds() - cpu_start);
    }
  }
  std::printf("\n%s: %d rounds, sides alternated, load at the start %s\n", title.c_str(), rounds,
              load.c_str());
  std::printf("  %-34s %10s %21s %10s %21s %8s\n", "side", "wall ms", "(spread)", "cpu ms",
              "(spread)", "x first");
  const double first = Median(sides->front().wall);
  for (const Side& side : *sides) {
    const auto [wall_low, wall_high] = std::minmax_element(side.wall.begin(), side.wall.end());
    const auto [cpu_low, cpu_high] = std::minmax_element(side.cpu.begin(), side.cpu.end());
    std::printf("  %-34s %10.2f (%9.2f - %9.2f) %10.2f (%9.2f - %9.2f) %8.2f\n", side.name.c_str(),
                Median(side.wall) * 1e3, *wall_low * 1e3, *wall_high * 1e3, Median(side.cpu) * 1e3,
                *cpu_low * 1e3, *cpu_high * 1e3, first > 0 ? Median(side.wall) / first : 0);
  }
  std::fflush(stdout);
  return true;
}

}  // namespace paired_rounds

#endif  // BRZ_BENCH_PAIRED_ROUNDS_H_
