// The day log and the statistics files of any bytes: a day of records written by the system's own
// writer and turned into statistics files, then one of them (the first byte chooses: the text day
// file, its binary ".lgx", the year's ".lgy" index or the month's conditions) replaced. A text day
// file is converted again; then every file is read as the statistics pages read it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_users.h"
#include "platform/clock.h"
#include "storage/ex_db_set.h"
#include "users/lg2_conds.h"
#include "users/lg2_day_file.h"
#include "users/lg2_events.h"
#include "users/lg2_index.h"
#include "users/lg2_process.h"
#include "users/lg2_producer.h"

namespace {

namespace stdfs = std::filesystem;

// Builds one fixed day log for the process and keeps the bytes of its four statistics files, so
// that a non-empty input starts from the same state. The order of the file list matters: position
// 0 is the text whose change calls for a new conversion, position 1 the binary read back record by
// record. The readers of the index and the conditions find their files through the module and the
// date kept here, and return early when the open fails.
struct DayLog {
  DayLog() : module(brz_fuzz::Folder("day_log")), pool(brz_fuzz::Folder("day_log").c_str()) {
    brz_fuzz::WriteDayOfRecords(module.day_log(), &names);
    SystemTime now;
    GetSystemTime(&now);
    // The date is kept for the whole run, so later conversions and reads ask for the same year and
    // month even if the clock moves on.
    year = now.year;
    month = now.month;
    day = now.day;
    if (!Produce()) {
      std::fprintf(stderr, "the statistics of the day log were not produced\n");
      std::abort();
    }
    // The suffix order fixes the positions in the list. The first match of a suffix ends its
    // search, so four entries mean one file of each kind.
    for (const char* suffix : {".lg2", ".lgx", ".lgy", ".lg2_cnds"}) {
      for (const auto& entry : stdfs::recursive_directory_iterator(module.day_log())) {
        const std::string name = entry.path().string();
        if (entry.is_regular_file() && name.size() > std::strlen(suffix) &&
            name.compare(name.size() - std::strlen(suffix), std::strlen(suffix), suffix) == 0) {
          files.push_back(name);
          break;
        }
      }
    }
    if (files.size() != 4) {
      std::fprintf(stderr, "the day log lacks a file\n");
      std::abort();
    }
    for (const std::string& file : files) pristine.keep(file);
  }
  bool Produce() {
    lg2_producer producer(module.day_log().c_str(), year, &pool);
    return producer.run();
  }
  brz_fuzz::UsersModule module;
  ExDBSet pool;
  brz9_Events names;
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  std::vector<std::string> files;
  brz_fuzz::PristineFiles pristine;
};

void ReadDayFile(const std::string& path) {
  lg2_day_file file;
  if (!file.open(path.c_str())) return;
  brz9_Events names;
  lg2_process reader(&names);
  reader.attach(file.records(), file.texts());
  const int32_t last = file.records()->FixGetMaxUsedNum();
  // The last number is itself a record, hence the inclusive test; the cap bounds the walk when
  // damaged bytes give a huge number.
  for (int32_t r = 0; r <= last && r < 10000; ++r) {
    if (!reader.read_record(r)) continue;
    for (int32_t e = 0; e <= reader.last_event_index(); ++e) {
      reader.event_code(e);
      reader.event_name_at(e);
      char key[kLg2KeyNameSize];
      for (const char* value = reader.first_pair(e, key); value != nullptr; value = reader.next_pair(key)) {
      }
    }
  }
}

void ReadIndex(DayLog* log) {
  lg2_info index(&log->module);
  if (!index.open_year(log->year)) return;
  int64_t first = -1;
  int64_t last = -1;
  lg2_index_record record;
  // Asks for the profile event of company 5 in base AB, which the written day contains.
  if (index.find_range(&first, &last, 1, -1, 12, -1, kLgyCompany, "AB:5", kEvVCo)) {
    // At most 1000 records are read: a range of 20 to 5000 stops after 1019.
    for (int64_t at = first; at <= last && at < first + 1000; ++at) index.read_record(at, &record);
  }
  index.find_range(&first, &last, log->month, log->day, log->month, log->day, kLgyUser, "ivan", -1);
}

void ReadConditions(DayLog* log) {
  lg2_conds conditions(&log->module);
  if (!conditions.open(log->month, log->year)) return;
  const int32_t usages = conditions.usage_count();
  // The index equal to the count is asked for too, so a count of 0 still makes one pass.
  for (int32_t i = 0; i <= usages && i < 1000; ++i) {
    int32_t count = 0;
    const int32_t id = conditions.usage_at(i, &count);
    uint8_t language = 0;
    char text[256];
    conditions.condition_text(&language, text, sizeof text, id);
    // This call must come before the loop below, which passes only an index and no condition id.
    const int32_t users = conditions.find_condition_users(id);
    char name[kCondsUserSize];
    for (int32_t u = 0; u <= users && u < 1000; ++u) conditions.condition_user_at(name, u);
  }
  lg2_company company = {"AB", 5};
  const int32_t found = conditions.company_condition_count(company);
  for (int32_t i = 0; i <= found && i < 1000; ++i) conditions.company_condition_at(i);
  const int32_t own = conditions.user_condition_count("ivan");
  for (int32_t i = 0; i <= own && i < 1000; ++i) conditions.user_condition_at(i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DayLog* log = new DayLog;
  if (size == 0) return 0;
  // Undoes the previous input, including files that a new conversion may have rewritten.
  log->pristine.restore();
  // With four files, a first byte of 6 gives 2, the year's index.
  const size_t choice = data[0] % log->files.size();
  const stdfs::path file = log->files[choice];
  brz_fuzz::WriteInput(file.parent_path().string(), file.filename().string().c_str(), data + 1, size - 1);
  if (choice == 0) log->Produce();
  ReadDayFile(log->files[1]);
  ReadIndex(log);
  ReadConditions(log);
  return 0;
}
