// What the benchmarks over a built demonstration edition share: the edition's size and the number
// of loads (--companies=N and --loads=N, or BRZ_BENCH_COMPANIES and BRZ_BENCH_LOADS), the demo
// sources, and a main that takes those before the benchmark flags.
#ifndef BRZ_BENCH_DEMO_BENCH_ARGS_H_
#define BRZ_BENCH_DEMO_BENCH_ARGS_H_

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace demo_bench {

inline int64_t g_companies = 1000000;
inline int64_t g_loads = 100000;

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// A whole decimal number of at least 1, or 0.
inline int64_t ParseCount(const char* text) {
  if (text == nullptr || *text == '\0') return 0;
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  return (*end == '\0' && v >= 1) ? v : 0;
}

// The map indexes of the loads: g_loads random numbers below g_companies, the same every run.
inline std::vector<int64_t> RandomIndexes() {
  std::mt19937_64 random(20240601);
  std::uniform_int_distribution<int64_t> pick(0, g_companies - 1);
  std::vector<int64_t> indexes;
  indexes.reserve(static_cast<size_t>(g_loads));
  for (int64_t i = 0; i < g_loads; ++i) indexes.push_back(pick(random));
  return indexes;
}

// The readable sources of the demonstration database.
inline std::string SourceFolder() {
  if (const char* root = std::getenv("BRZ_SOURCE_DIR")) return std::string(root) + "/demo";
  return (std::filesystem::path(__FILE__).parent_path().parent_path() / "demo").string();
}

// Takes --companies=N and --loads=N (and the environment variables), and --rounds=N when rounds
// is given, out of the arguments; false (with a message) when one is not a whole number of at
// least 1.
inline bool TakeDemoArguments(int* argc, char** argv, int64_t* rounds = nullptr) {
  if (int64_t n = ParseCount(std::getenv("BRZ_BENCH_COMPANIES"))) g_companies = n;
  if (int64_t n = ParseCount(std::getenv("BRZ_BENCH_LOADS"))) g_loads = n;
  int kept = 1;
  for (int i = 1; i < *argc; ++i) {
    int64_t* target = nullptr;
    const char* value = nullptr;
    if (std::strncmp(argv[i], "--companies=", 12) == 0) {
      target = &g_companies;
      value = argv[i] + 12;
    } else if (std::strncmp(argv[i], "--loads=", 8) == 0) {
      target = &g_loads;
      value = argv[i] + 8;
    } else if (rounds != nullptr && std::strncmp(argv[i], "--rounds=", 9) == 0) {
      target = rounds;
      value = argv[i] + 9;
    }
    if (target == nullptr) {
      argv[kept++] = argv[i];
    } else if (int64_t n = ParseCount(value)) {
      *target = n;
    } else {
      std::fprintf(stderr, "%s: not a whole number of at least 1\n", argv[i]);
      return false;
    }
  }
  *argc = kept;
  return true;
}

// Takes every argument that begins with prefix out of the arguments; gives the value of the last,
// or the fallback when there is none.
inline std::string TakeArgument(int* argc, char** argv, const char* prefix, const char* fallback) {
  std::string value = fallback;
  int kept = 1;
  const size_t n = std::strlen(prefix);
  for (int i = 1; i < *argc; ++i) {
    if (std::strncmp(argv[i], prefix, n) == 0) {
      value = argv[i] + n;
    } else {
      argv[kept++] = argv[i];
    }
  }
  *argc = kept;
  return value;
}

// Takes the demo arguments, then runs the benchmarks.
inline int RunDemoBenchmarks(int argc, char** argv) {
  if (!TakeDemoArguments(&argc, argv)) return 2;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace demo_bench

#endif  // BRZ_BENCH_DEMO_BENCH_ARGS_H_
