// The demonstration database the benchmarks over a built edition read, and its load check.
//
// BRZ_BENCH_DATABASE names a database folder made by tools/brz_build_demo to use as it stands (it
// must hold at least --companies companies); without it a database of --companies companies is
// built in the benchmark's own temporary folder (named after the program and the process id),
// which also holds the work files and the run log and is removed at the end.
#ifndef BRZ_BENCH_DEMO_EDITION_FIXTURE_H_
#define BRZ_BENCH_DEMO_EDITION_FIXTURE_H_

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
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
#include "platform/process.h"
#include "storage/ex_db_set.h"
#include "storage/fa_priv_ini_file.h"
#include "text/log_file.h"

namespace demo_bench {

namespace stdfs = std::filesystem;

// The setup section whose "folder" key names the database folder, and the context's data
// language (Russian).
inline constexpr char kDatabaseSection[] = "DATABASE";
inline constexpr uint8_t kDataLanguage = 18;

// The database of a benchmark program: given or built, with the bench's temporary folder.
struct DemoDatabase {
  stdfs::path folder;    // temporary: work/, run.log, setup.ini
  std::string database;  // the database folder
  std::string edition;   // its edition folder
  std::string error;
  double build_seconds = 0;  // 0 when given
  bool ready = false;

  explicit DemoDatabase(const char* program) {
    folder = stdfs::temp_directory_path() / (std::string(program) + "_" + std::to_string(brz::CurrentProcessId()));
    stdfs::create_directories(folder / "work");
    Brz_SetLogFile((folder / "run.log").string().c_str());
    Brz_SetLogFileON(1);
    if (const char* given = std::getenv("BRZ_BENCH_DATABASE")) {
      database = given;
    } else {
      database = (folder / "db").string();
      demo_edition_options options;
      options.sources = SourceFolder();
      options.database = database;
      options.companies = g_companies;
      demo_edition_summary summary;
      const auto start = Clock::now();
      if (!build_demo_edition(options, &summary, &error)) return;
      build_seconds = Seconds(start);
      std::fprintf(stderr, "built %lld companies in %.1f s\n", static_cast<long long>(summary.companies),
                   build_seconds);
    }
    edition = database + "/" + kDemoEditionFolder;
    const std::string setup = (folder / "setup.ini").string();
    std::ofstream(setup, std::ios::binary) << "[" << kDatabaseSection << "]\r\nfolder=" << database << "\r\n";
    ready = true;
  }
  ~DemoDatabase() {
    Brz_SetLogFile(nullptr);
    stdfs::remove_all(folder);
  }
  DemoDatabase(const DemoDatabase&) = delete;
  DemoDatabase& operator=(const DemoDatabase&) = delete;

  std::string work() const { return (folder / "work").string(); }
  // The last line of the run log, for the message of a failed open.
  std::string last_log_line() const {
    std::ifstream in(folder / "run.log", std::ios::binary);
    std::string line, last = "(log empty)";
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) last = line;
    }
    return last;
  }
};

// The database opened as a database is opened: the editions manager, its current edition,
// "brz9.bin", then the company map and the container stream.
struct DemoContext {
  explicit DemoContext(const DemoDatabase& d) : pool(d.work().c_str()) {
    setup.Load((d.folder / "setup.ini").string().c_str());
  }
  bool Open() {
    db = std::make_unique<zeq_database>(nullptr, &pool, &setup, kDataLanguage, kDatabaseSection);
    brz_editions_mgr* editions = db->get_editions();
    editions->set_current_folder(kDemoEditionFolder, nullptr);
    return editions->cur_edition_folder()[0] != '\0' && db->open_info(nullptr, editions->cur_edition_folder()) &&
           db->get_map() != nullptr && db->get_container() != nullptr;
  }

  ExDBSet pool;
  fa_PrivIniFile setup;
  std::unique_ptr<zeq_database> db;
};

// True when the record loaded from map index n is company n + 1 with a name in its own language;
// else false with a message.
inline bool CheckRecord(zeq_company* record, atoms_environment_abs* environment, int64_t n,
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

// The load check: the map holds at least g_companies companies, and the first, the last and the
// first few of `indexes` are found by their sign and load as themselves. False with a message.
inline bool CheckLoads(zeq_company* record, atoms_environment_abs* environment, zeq_container* stream,
                       zeq_map* map, const std::vector<int64_t>& indexes, std::string* message) {
  if (map->fsa_LastIndex() + 1 < g_companies) {
    *message = "the map holds " + std::to_string(map->fsa_LastIndex() + 1) + " companies, fewer than " +
               std::to_string(g_companies);
    return false;
  }
  std::vector<int64_t> samples = {0, g_companies - 1};
  for (size_t i = 0; i < indexes.size() && i < 8; ++i) samples.push_back(indexes[i]);
  for (int64_t n : samples) {
    if (map->find(kDemoSourceLabel, static_cast<int32_t>(n + 1)) != n) {
      *message = "the map does not find company " + std::to_string(n + 1);
      return false;
    }
    if (!read_company_at(record, stream, map, n)) {
      *message = "company " + std::to_string(n + 1) + " did not load";
      return false;
    }
    if (!CheckRecord(record, environment, n, message)) return false;
  }
  return true;
}

}  // namespace demo_bench

#endif  // BRZ_BENCH_DEMO_EDITION_FIXTURE_H_
