// One file of a small demonstration edition replaced by any bytes (the first byte chooses which
// file), then the database opened as a database is opened: every part asked for (map, container,
// company cache, registrator, link tables, geography, products, ranges, languages, paid entries)
// and every company loaded through the facade.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/editions.h"
#include "fuzz/fuzz_support.h"
#include "model/co_info.h"
#include "model/demo_edition_builder.h"
#include "model/tests/quiet_co_info_host.h"
#include "model/zeq_database.h"
#include "storage/ex_db_set.h"
#include "storage/fa_priv_ini_file.h"

namespace {

namespace stdfs = std::filesystem;

constexpr int64_t kCompanies = 4;

std::string ReadAll(const stdfs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The edition built once, its files in name order with their first bytes kept.
struct Edition {
  Edition() {
    const std::string& folder = brz_fuzz::Folder("edition_file");
    database = folder + "/db";
    const char* sources = std::getenv("BRZ_SOURCE_DIR");
    demo_edition_options options;
    options.sources = std::string(sources != nullptr ? sources : ".") + "/demo";
    options.database = database;
    options.companies = kCompanies;
    demo_edition_summary summary;
    std::string error;
    if (!build_demo_edition(options, &summary, &error)) {
      std::fprintf(stderr, "the demonstration edition was not built (set BRZ_SOURCE_DIR): %s\n", error.c_str());
      std::abort();
    }
    const stdfs::path edition = stdfs::path(database) / kDemoEditionFolder;
    for (const auto& entry : stdfs::recursive_directory_iterator(edition)) {
      if (entry.is_regular_file()) files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) pristine[file] = ReadAll(file);
    stdfs::create_directories(folder + "/work");
    work = folder + "/work";
    setup = folder + "/setup.ini";
    std::ofstream(setup, std::ios::binary) << "[DATABASE]\r\nfolder=" << database << "\r\n";
  }
  std::string database;
  std::string work;
  std::string setup;
  std::vector<std::string> files;
  std::map<std::string, std::string> pristine;
  std::string changed;
};

void Restore(Edition* edition) {
  if (edition->changed.empty()) return;
  std::ofstream(edition->changed, std::ios::binary | std::ios::trunc) << edition->pristine[edition->changed];
  edition->changed.clear();
}

// The edition is built before the first input, so that its time does not count against it.
Edition* TheEdition() {
  static Edition* edition = new Edition;
  return edition;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TheEdition();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Edition* edition = TheEdition();
  if (size == 0) return 0;
  Restore(edition);
  edition->changed = edition->files[data[0] % edition->files.size()];
  brz_fuzz::WriteInput(stdfs::path(edition->changed).parent_path().string(),
                       stdfs::path(edition->changed).filename().string().c_str(), data + 1, size - 1);
  ExDBSet pool(edition->work.c_str());
  fa_PrivIniFile setup;
  setup.Load(edition->setup.c_str());
  zeq_database db(nullptr, &pool, &setup, 18, "DATABASE");
  brz_editions_mgr* editions = db.get_editions();
  editions->set_current_folder(kDemoEditionFolder, nullptr);
  if (editions->cur_edition_folder()[0] == '\0' || !db.open_info(nullptr, editions->cur_edition_folder())) return 0;
  db.get_registrator();
  db.get_main_link();
  db.get_kwd1_link();
  db.get_kwd2_link();
  db.get_rlv_link();
  db.get_products();
  db.get_geo();
  db.get_empl();
  db.get_cptl();
  db.get_turn();
  db.get_langs();
  if (db.get_map() == nullptr || db.get_container() == nullptr) return 0;
  company_test::quiet_co_info_host host;
  brz9_co_info facade(&host, &db, db.get_pe());
  for (int32_t i = 0; i < kCompanies + 1; ++i) {
    if (facade.load(i, -1, i, 0, 0)) facade.record();  // a load reads the sign; this the rest
  }
  db.close_parts();
  return 0;
}
