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
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "bench/demo_bench_args.h"
#include "model/demo_edition_builder.h"
#include "site/brz9_2007.h"
#include "site/brz9_2007_main.h"
#include "site/engine_front.h"
#include "users/temp_list.h"

namespace {

namespace stdfs = std::filesystem;
using demo_bench::Clock;
using demo_bench::g_companies;
using demo_bench::Seconds;

constexpr int32_t kListCompanies = 10000;
constexpr int32_t kPagesARun = 200;
constexpr int32_t kPageSize = 16;
constexpr int32_t kLastPage = (kListCompanies + kPageSize - 1) / kPageSize - 1;

std::string SourceRoot() {
  if (const char* root = std::getenv("BRZ_SOURCE_DIR")) return root;
  return stdfs::path(__FILE__).parent_path().parent_path().string();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The program folder: the setup file of the template, the template set, the working folders and
// the database; the engine started on it with the edition open and the result list saved.
struct Fixture {
  stdfs::path folder;
  engine_front front;
  std::string list;
  std::string error;
  bool ready = false;

  Fixture() {
    folder = stdfs::temp_directory_path() /
             ("list_paging_bench_" + std::to_string(Clock::now().time_since_epoch().count()));
    const std::string program = (folder / "program").string();
    std::string setup = ReadFile(SourceRoot() + "/site/program/brz9x.ini.in");
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"@PROGRAM_FOLDER@", program},
                                     std::pair<std::string, std::string>{"@HOME_URL@", "brazenhall.invalid"}}) {
      for (size_t at = setup.find(key); at != std::string::npos; at = setup.find(key, at + value.size())) {
        setup.replace(at, key.size(), value);
      }
    }
    for (const char* sub : {"temp", "users/admin", "users/reg", "users/temp", "users/archive", "day_temp",
                            "day_log", "log", "fatal", "talk", "run"}) {
      stdfs::create_directories(folder / "program" / sub);
    }
    stdfs::permissions(folder / "program" / "run", stdfs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (folder / "program" / "run").c_str(), 1);
    std::ofstream(folder / "program" / "brz9x.ini", std::ios::binary) << setup;
    const stdfs::path templates = SourceRoot() + "/pages/templates";
    for (const auto& entry : stdfs::recursive_directory_iterator(templates)) {
      if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
      const stdfs::path target = folder / "program" / stdfs::relative(entry.path(), templates);
      stdfs::create_directories(target.parent_path());
      stdfs::copy_file(entry.path(), target, stdfs::copy_options::overwrite_existing);
    }
    if (const char* given = std::getenv("BRZ_BENCH_DATABASE")) {
      stdfs::create_directory_symlink(given, folder / "program" / "db");
    } else {
      demo_edition_options options;
      options.sources = SourceRoot() + "/demo";
      options.database = (folder / "program" / "db").string();
      options.companies = g_companies;
      demo_edition_summary summary;
      const auto start = Clock::now();
      if (!build_demo_edition(options, &summary, &error)) return;
      std::fprintf(stderr, "built %lld companies in %.1f s\n", static_cast<long long>(summary.companies),
                   Seconds(start));
    }
    engine_start_options start;
    start.program_folder = program;
    start.probe_drive = false;
    start.drive = brz::DriveKind::kFixed;
    if (!front.start(start)) {
      error = "the engine did not start: " + front.reason();
      return;
    }
    front.answer("usr_data=OPENDB(disk,e00000001)");
    brz9_2007* site = front.application()->site_object();
    if (!site->is_db_open()) {
      error = "the edition did not open";
      return;
    }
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
  ~Fixture() {
    front.stop();
    stdfs::remove_all(folder);
  }

  // One partial request of the list at a page; the seconds from the request text to the answer
  // file written. False when the answer does not hold 16 cards (or the last page's rest).
  bool Page(const std::string& command, int32_t page, double* seconds) {
    const std::string request = "procX17=brz&fun_id=brz|brz&usr_data=" + command + "&ZONE=LIST&CHFL=" + list +
                                "&CLPg0=" + std::to_string(page);
    const auto start = Clock::now();
    const std::string file = front.answer(request);
    *seconds = Seconds(start);
    const std::string answer = ReadFile(file);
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
// timed by hand; the median in milliseconds as a counter.
template <typename NextRequest>
void RunPages(benchmark::State& state, NextRequest next) {
  Fixture& f = Shared();
  if (!f.ready) {
    state.SkipWithError(f.error.c_str());
    return;
  }
  std::vector<double> times;
  int32_t page = 0;
  for (auto _ : state) {
    std::string command;
    int32_t from = page;
    next(&command, &from, &page);
    double seconds = 0;
    if (!f.Page(command, from, &seconds)) {
      state.SkipWithError(("a page without its cards: " + command).c_str());
      return;
    }
    state.SetIterationTime(seconds);
    times.push_back(seconds);
  }
  std::sort(times.begin(), times.end());
  if (!times.empty()) state.counters["median_ms"] = times[times.size() / 2] * 1000;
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
