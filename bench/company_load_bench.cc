// Builds a demonstration database of a million companies once, in a temporary folder, then times
// opening its edition and loading 100,000 random companies (fixed seed) into a company record:
// once through the company map and the container stream directly, once through the database
// context. Every load is checked to give the company of its number, and a few loaded records are
// checked to carry a name.
//
//   company_load_bench [--companies=N] [--loads=N] [benchmark flags]
//
// The environment variables BRZ_BENCH_COMPANIES and BRZ_BENCH_LOADS set the same (a flag wins),
// BRZ_SOURCE_DIR the repository root whose demo/ holds the sources (default: beside this file).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/demo_bench_args.h"
#include "engine/editions.h"
#include "model/atom_environment.h"
#include "model/company_container.h"
#include "model/company_map.h"
#include "model/demo_edition_builder.h"
#include "model/zeq_company.h"
#include "model/zeq_database.h"
#include "storage/ex_data_block.h"
#include "storage/ex_db_set.h"
#include "storage/fa_priv_ini_file.h"
#include "text/log_file.h"

namespace {

namespace stdfs = std::filesystem;
using demo_bench::Clock;
using demo_bench::g_companies;
using demo_bench::g_loads;
using demo_bench::Seconds;
using demo_bench::SourceFolder;

// The setup section whose "folder" key names the database folder.
constexpr char kSection[] = "DATABASE";
// Data language of the context (Russian).
constexpr uint8_t kDataLanguage = 18;

// The built database, the numbers to load and the log, made once and removed at the end.
struct Fixture {
  stdfs::path folder;
  std::string database;
  std::string edition;
  std::string error;
  demo_edition_summary summary;
  double build_seconds = 0;
  bool built = false;
  std::vector<int64_t> indexes;  // map indexes to load

  Fixture() {
    folder = stdfs::temp_directory_path() /
             ("company_load_bench_" + std::to_string(Clock::now().time_since_epoch().count()));
    stdfs::create_directories(folder / "work");
    Brz_SetLogFile((folder / "run.log").string().c_str());
    Brz_SetLogFileON(1);
    database = (folder / "db").string();
    edition = database + "/" + kDemoEditionFolder;

    demo_edition_options options;
    options.sources = SourceFolder();
    options.database = database;
    options.companies = g_companies;
    const auto start = Clock::now();
    built = build_demo_edition(options, &summary, &error);
    build_seconds = Seconds(start);
    std::fprintf(stderr, "built %lld companies in %d container(s) in %.1f s%s%s\n",
                 static_cast<long long>(summary.companies), static_cast<int>(summary.containers),
                 build_seconds, built ? "" : ": ", error.c_str());

    indexes = demo_bench::RandomIndexes();
  }
  ~Fixture() {
    Brz_SetLogFile(nullptr);
    stdfs::remove_all(folder);
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

// The shared fixture, or null after marking the state skipped.
Fixture* Built(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.built) {
    state.SkipWithError(("the database could not be built: " + f.error).c_str());
    return nullptr;
  }
  state.counters["companies"] = static_cast<double>(f.summary.companies);
  state.counters["build_s"] = f.build_seconds;
  return &f;
}

// The last line of the bench's log, for the message of a failed open.
std::string LastLogLine(const Fixture& f) {
  std::ifstream in(f.folder / "run.log", std::ios::binary);
  std::string line, last = "(log empty)";
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) last = line;
  }
  return last;
}

// The company number and a name of the record loaded from map index n; false with a message when
// they are not those of company n + 1.
bool CheckRecord(zeq_company* record, atoms_environment_abs* environment, int64_t n,
                 std::string* message) {
  if (std::strcmp(record->Sign->SrcBase, kDemoSourceLabel) != 0 || record->Sign->ID != n + 1) {
    *message = "index " + std::to_string(n) + " loaded " + record->Sign->SrcBase + " " +
               std::to_string(record->Sign->ID);
    return false;
  }
  const char* language = record->NatLang->get_value(nullptr);
  const char* name =
      language != nullptr ? record->Name->find_text(environment->lang_id(language), nullptr) : nullptr;
  if (name == nullptr || *name == '\0') {
    *message = "company " + std::to_string(n + 1) + " has no name in its own language";
    return false;
  }
  return true;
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

// Checks the first, the last and a few chosen companies; false after marking the state.
bool CheckSamples(benchmark::State& state, const Fixture& f, zeq_company* record,
                  atoms_environment_abs* environment, zeq_container* stream, zeq_map* map) {
  std::vector<int64_t> samples = {0, g_companies - 1};
  for (size_t i = 0; i < f.indexes.size() && i < 8; ++i) samples.push_back(f.indexes[i]);
  for (int64_t n : samples) {
    std::string message;
    if (map->find(kDemoSourceLabel, static_cast<int32_t>(n + 1)) != n) {
      state.SkipWithError(("the map does not find company " + std::to_string(n + 1)).c_str());
      return false;
    }
    if (!read_company_at(record, stream, map, n) || !CheckRecord(record, environment, n, &message)) {
      state.SkipWithError(message.empty() ? "a sample company did not load" : message.c_str());
      return false;
    }
  }
  return true;
}

// The map and the container stream of the edition folder, with a record over its own store.
struct DirectEdition {
  explicit DirectEdition(const Fixture& f) {
    store.Create(nullptr, 32768, (f.folder / "work" / "direct.$$$").string().c_str());
    environment = std::make_unique<zeq_atoms_environment>(&store, true);
    record = std::make_unique<zeq_company>(environment.get());
  }
  bool Open(const Fixture& f) {
    return map.open(f.edition.c_str()) && stream.set_folder(f.edition.c_str());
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
    const bool ok = map->open(f->edition.c_str()) && stream->set_folder(f->edition.c_str()) &&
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
  DirectEdition e(*f);
  if (!e.Open(*f)) {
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
BENCHMARK(BM_LoadDirect)->Unit(benchmark::kMillisecond);

// The database context over the built database, its folder given by the setup file.
struct ContextEdition {
  explicit ContextEdition(const Fixture& f) : pool((f.folder / "work").string().c_str()) {
    const std::string path = (f.folder / "setup.ini").string();
    std::ofstream(path, std::ios::binary) << "[" << kSection << "]\r\nfolder=" << f.database << "\r\n";
    setup.Load(path.c_str());
  }
  // Opens as a database is opened: the editions manager, its current edition, "brz9.bin", then
  // the company map and the container stream. The edition is chosen for its folder only: the
  // record the editions manager reads there ("db$info.bin") is not part of this edition.
  bool Open() {
    db = std::make_unique<zeq_database>(nullptr, &pool, &setup, kDataLanguage, kSection);
    brz_editions_mgr* editions = db->get_editions();
    editions->set_current_folder(editions->cur_edition_short(), nullptr);
    return editions->cur_edition_folder()[0] != '\0' &&
           db->open_info(nullptr, editions->cur_edition_folder()) && db->get_map() != nullptr &&
           db->get_container() != nullptr;
  }

  ExDBSet pool;
  fa_PrivIniFile setup;
  std::unique_ptr<zeq_database> db;
};

void BM_OpenContext(benchmark::State& state) {
  Fixture* f = Built(state);
  if (f == nullptr) return;
  ContextEdition c(*f);
  for (auto _ : state) {
    const auto start = Clock::now();
    const bool ok = c.Open() && c.db->get_map()->record_at(0) != nullptr;
    state.SetIterationTime(Seconds(start));
    if (!ok) {
      state.SkipWithError(("the database context could not open the edition: " + LastLogLine(*f)).c_str());
      return;
    }
    c.db.reset();
  }
}
BENCHMARK(BM_OpenContext)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LoadContext(benchmark::State& state) {
  Fixture* f = Built(state);
  if (f == nullptr) return;
  ContextEdition c(*f);
  if (!c.Open()) {
    state.SkipWithError(("the database context could not open the edition: " + LastLogLine(*f)).c_str());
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

}  // namespace

int main(int argc, char** argv) { return demo_bench::RunDemoBenchmarks(argc, argv); }
