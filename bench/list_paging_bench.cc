// Times the pages of a result list through the request road: a request text of the list's
// navigator (NextPg, GoToPg to a random page, LastPg; partial answers of 16 cards) to the answer
// file written by the engine, on a 10,000-company result list of the demonstration database of a
// million companies. Each kind runs 200 pages; the counter median_ms is the median page time.
// "GoToSecond" and "GoToLast" time the second and the last page alone: the last page must cost no
// more than the second (no walk from the start of the list).
//
//   list_paging_bench [--companies=N] [benchmark flags]
//
// BRZ_BENCH_DATABASE names a database folder made by tools/brz_build_demo (holding e00000001 with at
// least N companies) to use instead of building one; BRZ_SOURCE_DIR the repository root (demo/ and
// pages/templates).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "bench/demo_bench_args.h"
#include "bench/demo_edition_fixture.h"
#include "bench/demo_program_fixture.h"
#include "site/brz9_2007.h"
#include "users/temp_list.h"

namespace {

using demo_bench::Clock;
using demo_bench::g_companies;
using demo_bench::Seconds;

constexpr int32_t kListCompanies = 10000;
constexpr int32_t kPagesARun = 200;
constexpr int32_t kPageSize = 16;
constexpr int32_t kLastPage = (kListCompanies + kPageSize - 1) / kPageSize - 1;

// The engine over the database with the result list saved.
struct Fixture {
  demo_bench::DemoDatabase data{"list_paging_bench"};
  demo_bench::DemoProgram program{data};
  engine_front& front = program.front;
  std::string list;
  std::string error;
  bool ready = false;

  Fixture() {
    if (!program.ready) {
      error = program.error;
      return;
    }
    brz9_2007* site = program.site();
    // Every hundredth company of the edition (spread over the whole map).
    brz_list_abs* result = site->new_temp_list();
    const int64_t step = std::max<int64_t>(1, g_companies / kListCompanies);
    for (int32_t i = 0; i < kListCompanies; ++i) {
      static_cast<brz9_temp_list*>(result)->add_number(static_cast<int32_t>((i * step) % g_companies));
    }
    char name[32] = {};
    if (!site->save_result_list(result, name, sizeof name)) {
      error = "the result list was not saved";
      return;
    }
    list = name;
    ready = true;
  }

  // One partial request of the list at a page; the seconds from the request text to the answer
  // file written. False when the answer does not hold 16 cards (or the last page's rest).
  bool Page(const std::string& command, int32_t page, double* seconds, double* cpu_seconds) {
    const std::string request = "procX17=brz&fun_id=brz|brz&usr_data=" + command + "&ZONE=LIST&CHFL=" + list +
                                "&CLPg0=" + std::to_string(page);
    const auto start = Clock::now();
    const std::clock_t cpu_start = std::clock();
    const std::string file = front.answer(request);
    *cpu_seconds = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
    *seconds = Seconds(start);
    const std::string answer = demo_bench::ReadWholeFile(file);
    size_t cards = 0;
    for (size_t at = answer.find("def_Sticker\\\" ID="); at != std::string::npos;
         at = answer.find("def_Sticker\\\" ID=", at + 1)) {
      ++cards;
    }
    return cards == kPageSize || (cards == kListCompanies % kPageSize && cards != 0);
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

// Runs kPagesARun pages of a kind: the request of each page from the page before (page_for),
// timed by hand; the median in milliseconds as a counter, and the median processor time of the
// process (median_cpu_ms: what a page costs when the machine is shared).
template <typename NextRequest>
void RunPages(benchmark::State& state, NextRequest next) {
  Fixture& f = Shared();
  if (!f.ready) {
    state.SkipWithError(f.error.c_str());
    return;
  }
  std::vector<double> times, cpu_times;
  int32_t page = 0;
  for (auto _ : state) {
    std::string command;
    int32_t from = page;
    next(&command, &from, &page);
    double seconds = 0, cpu_seconds = 0;
    if (!f.Page(command, from, &seconds, &cpu_seconds)) {
      state.SkipWithError(("a page without its cards: " + command).c_str());
      return;
    }
    state.SetIterationTime(seconds);
    times.push_back(seconds);
    cpu_times.push_back(cpu_seconds);
  }
  std::sort(times.begin(), times.end());
  std::sort(cpu_times.begin(), cpu_times.end());
  if (!times.empty()) {
    state.counters["median_ms"] = times[times.size() / 2] * 1000;
    state.counters["median_cpu_ms"] = cpu_times[cpu_times.size() / 2] * 1000;
  }
}

void BM_NextPg(benchmark::State& state) {
  RunPages(state, [](std::string* command, int32_t* from, int32_t* page) {
    *command = "NextPg";
    *page = *from + 1 > kLastPage ? 0 : *from + 1;
    if (*page == 0) *from = -1;  // from the last page back to the first
  });
}
BENCHMARK(BM_NextPg)->Iterations(kPagesARun)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GoToPgRandom(benchmark::State& state) {
  std::mt19937 random(20261219);
  std::uniform_int_distribution<int32_t> pick(1, kLastPage + 1);
  RunPages(state, [&](std::string* command, int32_t* /*from*/, int32_t* page) {
    *page = pick(random);
    *command = "GoToPg&GoToPg=" + std::to_string(*page);
  });
}
BENCHMARK(BM_GoToPgRandom)->Iterations(kPagesARun)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LastPg(benchmark::State& state) {
  std::mt19937 random(20261220);
  std::uniform_int_distribution<int32_t> pick(0, kLastPage);
  RunPages(state, [&](std::string* command, int32_t* from, int32_t* page) {
    *from = pick(random);
    *command = "LastPg";
    *page = kLastPage;
  });
}
BENCHMARK(BM_LastPg)->Iterations(kPagesARun)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GoToSecond(benchmark::State& state) {
  RunPages(state, [](std::string* command, int32_t* /*from*/, int32_t* page) {
    *command = "GoToPg&GoToPg=2";
    *page = 1;
  });
}
BENCHMARK(BM_GoToSecond)->Iterations(kPagesARun)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GoToLast(benchmark::State& state) {
  RunPages(state, [](std::string* command, int32_t* /*from*/, int32_t* page) {
    *command = "GoToPg&GoToPg=" + std::to_string(kLastPage + 1);
    *page = kLastPage;
  });
}
BENCHMARK(BM_GoToLast)->Iterations(kPagesARun)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return demo_bench::RunDemoBenchmarks(argc, argv); }
