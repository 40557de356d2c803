// Times the company facade on the demonstration database of a million companies, side by side
// with SQLite holding the same fields of the same companies (one row a company, the company
// number as primary key, read by a prepared SELECT by id):
//   - random loads through brz9_co_info::load (and SQLite look-ups of the same numbers, and the
//     same loads through the container stream without the facade's cache); a load reads the
//     company's sign and leaves the rest of the record to its first getter, so the same loads
//     are also timed with the whole record read (BM_FacadeLoadWhole);
//   - the facade side of a profile page: one company loaded and every getter the profile calls;
//   - the facade side of a 50-company list page: 50 companies loaded and every getter a result
//     card calls (and 50 SQLite look-ups);
//   - the profile page of one company written through the engine's request road ("VCo").
// Every load is checked to give the company of its number. Ratios are facade time / SQLite time.
//
//   company_profile_bench [--companies=N] [--loads=N] [benchmark flags]
//
// BRZ_BENCH_DATABASE names a database folder made by tools/brz_build_demo to use instead of
// building one (it must hold at least N companies); BRZ_BENCH_COMPANIES and BRZ_BENCH_LOADS set
// the counts (a flag wins); BRZ_SOURCE_DIR the repository root whose demo/ holds the sources.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/company_texts_peer.h"
#include "bench/demo_bench_args.h"
#include "bench/demo_edition_fixture.h"
#include "bench/demo_program_fixture.h"
#include "model/co_info.h"
#include "model/co_info_host.h"
#include "model/company_container.h"
#include "model/zeq_company.h"
#include "model/zeq_database.h"

namespace {

using demo_bench::Clock;
using demo_bench::g_companies;
using demo_bench::g_loads;
using demo_bench::Seconds;

constexpr int32_t kListPage = 50;
using demo_bench::kDataLanguage;

using demo_bench::CardTexts;
using demo_bench::CompanyTexts;
using demo_bench::Edition;
using demo_bench::Peer;
using demo_bench::ProfileTexts;

struct Fixture {
  demo_bench::DemoDatabase data{"company_profile_bench"};
  std::string error;
  bool ready = false;
  std::vector<int64_t> indexes;
  std::unique_ptr<Edition> edition;
  Peer peer;

  Fixture() {
    if (!data.ready) {
      error = "the database could not be built: " + data.error;
      return;
    }
    edition = std::make_unique<Edition>(data);
    if (!edition->Open()) {
      error = "the database could not be opened: " + data.last_log_line();
      return;
    }
    indexes = demo_bench::RandomIndexes();
    zeq_company record(edition->db->atoms());
    if (!demo_bench::CheckLoads(&record, edition->db->atoms(), edition->db->get_container(),
                                edition->db->get_map(), indexes, &error)) {
      return;
    }
    const auto start = Clock::now();
    if (!peer.Make((data.folder / "peer.sqlite").string(), edition.get(), g_companies, &error)) return;
    std::fprintf(stderr, "made the SQLite table of %lld companies in %.1f s\n",
                 static_cast<long long>(g_companies), Seconds(start));
    ready = true;
  }
  ~Fixture() {
    peer.Close();
    edition.reset();
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

Fixture* Ready(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.ready) {
    state.SkipWithError(f.error.c_str());
    return nullptr;
  }
  return &f;
}

void Rate(benchmark::State& state, size_t count) {
  state.counters["loads_per_s"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_FacadeLoad(benchmark::State& state) {
  Fixture* f = Ready(state);
  if (f == nullptr) return;
  int64_t wrong = 0;
  for (auto _ : state) {
    for (int64_t n : f->indexes) wrong += f->edition->Load(n) ? 0 : 1;
  }
  if (wrong != 0) state.SkipWithError((std::to_string(wrong) + " loads gave another company").c_str());
  Rate(state, f->indexes.size());
}
BENCHMARK(BM_FacadeLoad)->Unit(benchmark::kMillisecond);

void BM_FacadeLoadWhole(benchmark::State& state) {
  Fixture* f = Ready(state);
  if (f == nullptr) return;
  int64_t wrong = 0;
  for (auto _ : state) {
    for (int64_t n : f->indexes) wrong += f->edition->LoadWhole(n) ? 0 : 1;
  }
  if (wrong != 0) state.SkipWithError((std::to_string(wrong) + " loads gave another company").c_str());
  Rate(state, f->indexes.size());
}
BENCHMARK(BM_FacadeLoadWhole)->Unit(benchmark::kMillisecond);

// The same loads read through the container stream and the map's file window (no cache, no
// paid-entry question): where the facade's load stood before its cache.
void BM_ContainerLoad(benchmark::State& state) {
  Fixture* f = Ready(state);
  if (f == nullptr) return;
  zeq_database* db = f->edition->db;
  zeq_company* record = f->edition->facade->record();
  int64_t wrong = 0;
  for (auto _ : state) {
    for (int64_t n : f->indexes) {
      const bool ok = read_company_at(record, db->get_container(), db->get_map(), n);
      wrong += (ok && record->Sign->ID == n + 1) ? 0 : 1;
    }
  }
  if (wrong != 0) state.SkipWithError((std::to_string(wrong) + " loads gave another company").c_str());
  Rate(state, f->indexes.size());
}
BENCHMARK(BM_ContainerLoad)->Unit(benchmark::kMillisecond);

void BM_SqliteLoad(benchmark::State& state) {
  Fixture* f = Ready(state);
  if (f == nullptr) return;
  int64_t wrong = 0;
  CompanyTexts t;
  for (auto _ : state) {
    for (int64_t n : f->indexes) wrong += f->peer.Look(n + 1, &t) ? 0 : 1;
  }
  if (wrong != 0) state.SkipWithError((std::to_string(wrong) + " look-ups failed").c_str());
  Rate(state, f->indexes.size());
}
BENCHMARK(BM_SqliteLoad)->Unit(benchmark::kMillisecond);

// One page's work a repetition: `count` companies from the random numbers, in turn.
template <typename Work>
void Pages(benchmark::State& state, Fixture* f, size_t count, Work work) {
  size_t at = 0;
  int64_t wrong = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < count; ++i) {
      wrong += work(f->indexes[at]) ? 0 : 1;
      at = (at + 1) % f->indexes.size();
    }
  }
  if (wrong != 0) state.SkipWithError((std::to_string(wrong) + " companies were wrong").c_str());
}

void BM_FacadeProfile(benchmark::State& state) {
  Fixture* f = Ready(state);
  if (f == nullptr) return;
  CompanyTexts t;
  Pages(state, f, 1, [&](int64_t n) {
    if (!f->edition->Load(n)) return false;
    ProfileTexts(f->edition->facade.get(), &t);
    return true;
  });
}
BENCHMARK(BM_FacadeProfile)->Unit(benchmark::kMicrosecond);

void BM_SqliteProfile(benchmark::State& state) {
  Fixture* f = Ready(state);
  if (f == nullptr) return;
  CompanyTexts t;
  Pages(state, f, 1, [&](int64_t n) { return f->peer.Look(n + 1, &t); });
}
BENCHMARK(BM_SqliteProfile)->Unit(benchmark::kMicrosecond);

void BM_FacadeList50(benchmark::State& state) {
  Fixture* f = Ready(state);
  if (f == nullptr) return;
  CompanyTexts t;
  Pages(state, f, kListPage, [&](int64_t n) {
    if (!f->edition->Load(n)) return false;
    CardTexts(f->edition->facade.get(), &t);
    return true;
  });
}
BENCHMARK(BM_FacadeList50)->Unit(benchmark::kMicrosecond);

void BM_SqliteList50(benchmark::State& state) {
  Fixture* f = Ready(state);
  if (f == nullptr) return;
  CompanyTexts t;
  Pages(state, f, kListPage, [&](int64_t n) { return f->peer.Look(n + 1, &t); });
}
BENCHMARK(BM_SqliteList50)->Unit(benchmark::kMicrosecond);

// The profile page of one company through the request road: the request text "VCo" to the answer
// file written by the engine (the engine over the same database, started on first use). Each page
// is checked to show the company: its head table and, when it has one, its first e-mail address.
void BM_ProfilePage(benchmark::State& state) {
  Fixture* f = Ready(state);
  if (f == nullptr) return;
  static demo_bench::DemoProgram program(f->data);
  if (!program.ready) {
    state.SkipWithError(program.error.c_str());
    return;
  }
  CompanyTexts t;
  size_t at = 0;
  for (auto _ : state) {
    const int64_t n = f->indexes[at];
    at = (at + 1) % f->indexes.size();
    const std::string file = program.front.answer("usr_data=VCo(" + std::string(kDemoSourceLabel) + "," +
                                                  std::to_string(n + 1) + ",)");
    state.PauseTiming();
    const std::string page = demo_bench::ReadWholeFile(file);
    bool right = page.find("td_co_Name") != std::string::npos && f->peer.Look(n + 1, &t);
    const std::string email = t.email.substr(0, t.email.find_first_of(",; "));
    if (right && !email.empty()) right = page.find(email) != std::string::npos;
    state.ResumeTiming();
    if (!right) {
      state.SkipWithError(("the page of company " + std::to_string(n + 1) + " does not show it").c_str());
      return;
    }
  }
}
BENCHMARK(BM_ProfilePage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return demo_bench::RunDemoBenchmarks(argc, argv); }
