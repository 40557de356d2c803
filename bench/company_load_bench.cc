// Opens the edition of a demonstration database (built once in a temporary folder, or the one
// BRZ_BENCH_DATABASE names) and times opening it and loading 100,000 random companies (fixed
// seed) into a company record: once through the company map and the container stream directly,
// once through the database context, and once decoded from the container bytes held in memory. Every load is checked to give the company of its number, and
// a few loaded records are checked to carry a name.
//
// The peer in the same run is SQLite by id (bench/company_texts_peer.h: the texts of the same
// companies, 1 GiB of cache and a mapped file, made once from the edition): the direct loads and
// the SQLite look-ups of the same numbers take turns for --rounds rounds (default 5), and the end
// gives each side's median and spread (lowest..highest) of loads a second, wall and CPU time a
// load, and the ratio of the medians.
//
// Before the first round each side makes one pass over the same numbers, left out of the summary
// (the "/warm-up" lines): it reads every page of the containers, the map and the SQLite file that
// the rounds read, so that the rounds compare warm pages against warm pages, whatever the page
// cache of the machine held when the run began.
//
//   company_load_bench [--companies=N] [--loads=N] [--rounds=R] [benchmark flags]
//
// The environment variables BRZ_BENCH_COMPANIES and BRZ_BENCH_LOADS set the same (a flag wins),
// BRZ_SOURCE_DIR the repository root whose demo/ holds the sources (default: beside this file).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/company_texts_peer.h"
#include "bench/demo_bench_args.h"
#include "bench/demo_edition_fixture.h"
#include "model/atom_environment.h"
#include "model/co_info.h"
#include "model/company_container.h"
#include "model/company_map.h"
#include "model/zeq_company.h"
#include "model/zeq_company_decoder.h"
#include "model/zeq_database.h"
#include "storage/ex_data_block.h"

namespace {

using demo_bench::Clock;
using demo_bench::DemoContext;
using demo_bench::DemoDatabase;
using demo_bench::g_companies;
using demo_bench::Seconds;

// The database and the numbers to load, made once.
struct Fixture {
  DemoDatabase data{"company_load_bench"};
  std::vector<int64_t> indexes = demo_bench::RandomIndexes();  // map indexes to load
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

// The shared fixture, or null after marking the state skipped.
Fixture* Built(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.data.ready) {
    state.SkipWithError(("the database could not be built: " + f.data.error).c_str());
    return nullptr;
  }
  state.counters["companies"] = static_cast<double>(g_companies);
  if (f.data.build_seconds > 0) state.counters["build_s"] = f.data.build_seconds;
  return &f;
}

// Loads every chosen company; gives the number of loads that failed or gave another company.
int64_t LoadAll(const std::vector<int64_t>& indexes, zeq_company* record, zeq_container* stream,
                zeq_map* map) {
  int64_t wrong = 0;
  for (int64_t n : indexes) {
    const bool ok = read_company_at(record, stream, map, n);
    wrong += (!ok || record->Sign->ID != n + 1) ? 1 : 0;
  }
  return wrong;
}

// The load check; false after marking the state.
bool CheckSamples(benchmark::State& state, const Fixture& f, zeq_company* record,
                  atoms_environment_abs* environment, zeq_container* stream, zeq_map* map) {
  std::string message;
  if (demo_bench::CheckLoads(record, environment, stream, map, f.indexes, &message)) return true;
  state.SkipWithError(message.c_str());
  return false;
}

// The map and the container stream of the edition folder, with a record over its own store.
struct DirectEdition {
  explicit DirectEdition(const Fixture& f) {
    store.Create(nullptr, 32768, (f.data.work() + "/direct.$$$").c_str());
    environment = std::make_unique<zeq_atoms_environment>(&store, true);
    record = std::make_unique<zeq_company>(environment.get());
  }
  bool Open(const Fixture& f) {
    return map.open(f.data.edition.c_str()) && stream.set_folder(f.data.edition.c_str());
  }

  ExDataBlock store;
  std::unique_ptr<zeq_atoms_environment> environment;
  std::unique_ptr<zeq_company> record;
  zeq_map map;
  zeq_container stream;
};

void BM_OpenDirect(benchmark::State& state) {
  Fixture* f = Built(state);
  if (f == nullptr) return;
  for (auto _ : state) {
    const auto start = Clock::now();
    auto map = std::make_unique<zeq_map>();
    auto stream = std::make_unique<zeq_container>();
    const bool ok = map->open(f->data.edition.c_str()) && stream->set_folder(f->data.edition.c_str()) &&
                    map->record_at(0) != nullptr;
    state.SetIterationTime(Seconds(start));
    if (!ok) {
      state.SkipWithError("the edition could not be opened");
      return;
    }
  }
}
BENCHMARK(BM_OpenDirect)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LoadDirect(benchmark::State& state) {
  Fixture* f = Built(state);
  if (f == nullptr) return;
  // Opened once and kept from round to round, as the SQLite peer keeps its connection (and its
  // mapped file): the warm-up pass pays for the first reading of each page.
  static DirectEdition e(*f);
  static const bool opened = e.Open(*f);
  if (!opened) {
    state.SkipWithError("the edition could not be opened");
    return;
  }
  if (!CheckSamples(state, *f, e.record.get(), e.environment.get(), &e.stream, &e.map)) return;
  int64_t wrong = 0;
  for (auto _ : state) wrong += LoadAll(f->indexes, e.record.get(), &e.stream, &e.map);
  if (wrong != 0) {
    state.SkipWithError((std::to_string(wrong) + " loads failed or gave another company").c_str());
    return;
  }
  state.counters["loads"] = static_cast<double>(f->indexes.size());
  state.counters["loads_per_s"] = benchmark::Counter(
      static_cast<double>(f->indexes.size()), benchmark::Counter::kIsIterationInvariantRate);
}

// The SQLite peer over the same companies, made on its first use.
struct PeerFixture {
  std::unique_ptr<demo_bench::Edition> edition;
  demo_bench::Peer peer;
  std::string error;
  bool ready = false;

  explicit PeerFixture(const Fixture& f) {
    if (!f.data.ready) {
      error = "the database could not be built: " + f.data.error;
      return;
    }
    edition = std::make_unique<demo_bench::Edition>(f.data);
    if (!edition->Open()) {
      error = "the database could not be opened: " + f.data.last_log_line();
      return;
    }
    const auto start = Clock::now();
    if (!peer.Make((f.data.folder / "peer.sqlite").string(), edition.get(), g_companies, &error)) return;
    std::fprintf(stderr, "made the SQLite table of %lld companies in %.1f s\n",
                 static_cast<long long>(g_companies), Seconds(start));
    edition.reset();
    ready = true;
  }
};

void BM_SqliteLoad(benchmark::State& state) {
  Fixture* f = Built(state);
  if (f == nullptr) return;
  static PeerFixture p(*f);
  if (!p.ready) {
    state.SkipWithError(p.error.c_str());
    return;
  }
  demo_bench::CompanyTexts t;
  int64_t wrong = 0;
  for (auto _ : state) {
    for (int64_t n : f->indexes) wrong += p.peer.Look(n + 1, &t) ? 0 : 1;
  }
  if (wrong != 0) {
    state.SkipWithError((std::to_string(wrong) + " look-ups failed").c_str());
    return;
  }
  state.counters["loads"] = static_cast<double>(f->indexes.size());
  state.counters["loads_per_s"] = benchmark::Counter(
      static_cast<double>(f->indexes.size()), benchmark::Counter::kIsIterationInvariantRate);
}

// The same companies decoded from their bytes in memory (the containers read whole first) into a
// record over a store in memory: the one-pass decoder and the record's reset alone, without file
// or cache.
void BM_DecodeInMemory(benchmark::State& state) {
  Fixture* f = Built(state);
  if (f == nullptr) return;
  DirectEdition e(*f);
  if (!e.Open(*f)) {
    state.SkipWithError("the edition could not be opened");
    return;
  }
  std::vector<std::string> containers;
  std::vector<zeq_map_record> where;
  for (int64_t n : f->indexes) {
    const zeq_map_record m = zeq_map_record::decode(e.map.record_at(n));
    while (static_cast<int32_t>(containers.size()) <= m.container) {
      char path[kContainerPathSize];
      container_file_name(path, f->data.edition.c_str(), static_cast<int32_t>(containers.size()));
      std::ifstream in(path, std::ios::binary);
      containers.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    where.push_back(m);
  }
  // A record over a store in memory pages, as the company facade keeps one.
  zeq_memory_atoms_environment store(kCoInfoStorePage);
  zeq_company kept(&store);
  zeq_company* record = &kept;
  int64_t wrong = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < where.size(); ++i) {
      const std::string& bytes = containers[static_cast<size_t>(where[i].container)];
      record->reset();
      size_t used = 0;
      const bool ok = record->decoder()->decode(bytes.data() + where[i].offset, bytes.data() + bytes.size(),
                                                &used) == company_decode_result::decoded;
      wrong += (!ok || record->Sign->ID != f->indexes[i] + 1) ? 1 : 0;
    }
  }
  if (wrong != 0) {
    state.SkipWithError((std::to_string(wrong) + " companies did not decode as themselves").c_str());
    return;
  }
  state.counters["loads_per_s"] = benchmark::Counter(
      static_cast<double>(f->indexes.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DecodeInMemory)->Unit(benchmark::kMillisecond);

void BM_OpenContext(benchmark::State& state) {
  Fixture* f = Built(state);
  if (f == nullptr) return;
  DemoContext c(f->data);
  for (auto _ : state) {
    const auto start = Clock::now();
    const bool ok = c.Open() && c.db->get_map()->record_at(0) != nullptr;
    state.SetIterationTime(Seconds(start));
    if (!ok) {
      state.SkipWithError(("the database context could not open the edition: " + f->data.last_log_line()).c_str());
      return;
    }
    c.db.reset();
  }
}
BENCHMARK(BM_OpenContext)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LoadContext(benchmark::State& state) {
  Fixture* f = Built(state);
  if (f == nullptr) return;
  DemoContext c(f->data);
  if (!c.Open()) {
    state.SkipWithError(("the database context could not open the edition: " + f->data.last_log_line()).c_str());
    return;
  }
  zeq_company record(c.db->atoms());
  if (!CheckSamples(state, *f, &record, c.db->atoms(), c.db->get_container(), c.db->get_map()))
    return;
  int64_t wrong = 0;
  for (auto _ : state) {
    for (int64_t n : f->indexes) {
      const bool ok = read_company_at(&record, c.db->get_container(), c.db->get_map(), n);
      wrong += (!ok || record.Sign->ID != n + 1) ? 1 : 0;
    }
  }
  if (wrong != 0) {
    state.SkipWithError((std::to_string(wrong) + " loads failed or gave another company").c_str());
    return;
  }
  state.counters["loads"] = static_cast<double>(f->indexes.size());
  state.counters["loads_per_s"] = benchmark::Counter(
      static_cast<double>(f->indexes.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LoadContext)->Unit(benchmark::kMillisecond);

// The console report, and each side's rounds kept for the summary: per name before "/round:",
// loads a second, wall and CPU microseconds a load.
class RoundsReporter : public benchmark::ConsoleReporter {
 public:
  struct Round {
    double loads_per_s, wall_us, cpu_us;
  };
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const std::string name = run.benchmark_name();
      const size_t cut = name.find("/round:");
      const auto loads = run.counters.find("loads");
      if (run.error_occurred || cut == std::string::npos || loads == run.counters.end() ||
          run.iterations == 0) {
        continue;
      }
      const double per = static_cast<double>(run.iterations) * loads->second.value;
      rounds_[name.substr(0, cut)].push_back(
          {per / run.real_accumulated_time, run.real_accumulated_time / per * 1e6,
           run.cpu_accumulated_time / per * 1e6});
    }
  }
  // Median and spread of each side, and the ratio of the medians of loads a second.
  void Summary() const {
    std::map<std::string, double> medians;
    std::printf("\nrounds: median (lowest..highest)\n");
    for (const auto& [name, rounds] : rounds_) {
      std::vector<double> rate, wall, cpu;
      for (const Round& r : rounds) {
        rate.push_back(r.loads_per_s);
        wall.push_back(r.wall_us);
        cpu.push_back(r.cpu_us);
      }
      for (std::vector<double>* v : {&rate, &wall, &cpu}) std::sort(v->begin(), v->end());
      medians[name] = Median(rate);
      std::printf("%-16s %zu rounds: %.0f loads/s (%.0f..%.0f), wall %.2f us a load (%.2f..%.2f), "
                  "CPU %.2f us (%.2f..%.2f)\n",
                  name.c_str(), rounds.size(), Median(rate), rate.front(), rate.back(), Median(wall),
                  wall.front(), wall.back(), Median(cpu), cpu.front(), cpu.back());
    }
    const auto direct = medians.find("BM_LoadDirect");
    const auto sqlite = medians.find("BM_SqliteLoad");
    if (direct != medians.end() && sqlite != medians.end() && sqlite->second > 0) {
      std::printf("direct loads / SQLite by id: %.2fx\n", direct->second / sqlite->second);
    }
  }

 private:
  static double Median(const std::vector<double>& sorted) {
    const size_t n = sorted.size();
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  }
  std::map<std::string, std::vector<Round>> rounds_;
};

}  // namespace

int main(int argc, char** argv) {
  int64_t rounds = 5;
  if (!demo_bench::TakeDemoArguments(&argc, argv, &rounds)) return 2;
  // One unmeasured pass of each side first, then the two sides take turns, round after round,
  // so that the machine's load falls on both.
  benchmark::RegisterBenchmark("BM_LoadDirect/warm-up", BM_LoadDirect)->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_SqliteLoad/warm-up", BM_SqliteLoad)->Iterations(1)->Unit(benchmark::kMillisecond);
  for (int64_t r = 1; r <= rounds; ++r) {
    const std::string round = "/round:" + std::to_string(r);
    benchmark::RegisterBenchmark(("BM_LoadDirect" + round).c_str(), BM_LoadDirect)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_SqliteLoad" + round).c_str(), BM_SqliteLoad)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RoundsReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Summary();
  benchmark::Shutdown();
  return 0;
}
