// Times the statistics of the day log, side by side with their peers:
//   - recording N day-log records (lg2_stat: one locked append a record) from one process and
//     from two processes at once, against appending the same bytes with plain stdio writes and no
//     lock;
//   - the producer (lg2_producer) over a year of N records: the day files' ".lgx", the yearly
//     index and the month's conditions;
//   - the data of the company table page (every month of this year and the last: the company's
//     users, its three event counts and its searches), of a users page, and of the first trace
//     page over a trace of N records (cache built, and cache kept), each beside SQLite answering
//     the same counts and ranges over the same index records (one table, an index on kind, key,
//     number and time);
//   - the range counts alone (one count a month of one event code), ours and SQLite's.
// Each figure is one timed run over data made in a temporary folder; ratios are ours / SQLite's.
//
//   statistics_bench [--records=N] [benchmark flags]      (N default 100000)
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/process.h"
#include "storage/ex_db_set.h"
#include "text/str_copy.h"
#include "users/brz9_statistics2.h"
#include "users/brz9_user_trace.h"
#include "users/lg2_events.h"
#include "users/lg2_index.h"
#include "users/lg2_process.h"
#include "users/lg2_producer.h"
#include "users/lg2_stat.h"
#include "users/user_services.h"

namespace {

namespace stdfs = std::filesystem;
using Clock = std::chrono::steady_clock;

int64_t g_records = 100000;
std::string g_self;
std::string g_root;  // the benchmark's folder

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// The module of the statistics readers: only the day-log root.
class BenchModule : public users_module_abs {
 public:
  explicit BenchModule(std::string root) : root_(std::move(root)) {}
  const char* users_folder() override { return root_.c_str(); }
  const char* day_temp_folder() override { return root_.c_str(); }
  bool log_folder(char* buffer) override { return Copy(buffer); }
  bool day_log_folder(char* buffer) override { return Copy(buffer); }
  const char* module_name() override { return "brz9"; }
  talk3* talk_tables() override { return nullptr; }
  void fatal_error(const char*) override {}
  void log_missing_talk(const char*, uint8_t, const char*) override {}
  void add_error_message(uint8_t, const char*) override {}
  int32_t setup_long(const char*, const char*, int32_t value) override { return value; }
  bool user_setting(const char*, char*, size_t) override { return false; }
  uint32_t installation_number() override { return 1; }
  ConvertText_abs* text_converter() override { return nullptr; }

 private:
  bool Copy(char* buffer) {
    StrCheckCopy(buffer, root_.c_str(), kUsersBufferSize);
    return true;
  }
  std::string root_;
};

class RecordWriter : public lg2_stat {
 public:
  bool accept_address(const char*) override { return true; }
};

brz9_Events g_events;

// Record r of the year data: user, events (code and key-value pairs).
struct bench_event {
  int32_t code;
  std::vector<std::pair<int32_t, std::string>> values;
};

std::string UserOf(int64_t r) {
  char name[32];
  if (r % 10 == 9) {
    std::snprintf(name, sizeof name, "__%08llx", static_cast<unsigned long long>(r % 4096));
  } else {
    std::snprintf(name, sizeof name, "user%04lld", static_cast<long long>(r % 1000));
  }
  return name;
}

// Every record shows a page and a company of 200 (one in ten is AB:7, the company of the table);
// one in ten begins with a search, one in twenty ends with an advert of AB:7.
std::vector<bench_event> EventsOf(int64_t r) {
  const std::string company = std::to_string(r % 10 == 0 ? 7 : r % 200);
  std::vector<bench_event> events = {{kEvPg, {{kLgKeyType, "LIST"}, {kLgKeyZone, "LST"}}}};
  if (r % 10 == 3) {
    events.push_back({kEvTblKWSearch,
                      {{kLgKeyType, "PS"}, {kLgKeyLang, "ru"}, {kLgKeyCond, "word " + std::to_string(r % 300)},
                       {kLgKeyStatus, "ok"}}});
  }
  events.push_back({r % 3 == 0 ? kEvVCo : kEvCoInList, {{kLgKeySrcBase, "AB"}, {kLgKeyId, company}}});
  if (r % 20 == 0) events.push_back({kEvAdvView, {{kLgKeySrcBase, "AB"}, {kLgKeyId, "7"}}});
  return events;
}

void WriteRecord(const std::string& root, const std::string& user, const std::vector<bench_event>& events) {
  RecordWriter writer;
  writer.open_session_log(user.c_str(), &g_events);
  for (const bench_event& event : events) {
    writer.put_event(event.code);
    for (const auto& [key, value] : event.values) writer.put_value(key, value.c_str());
    writer.end_event();
  }
  writer.close_session_log(root.c_str());
}

// The same bytes as one record of WriteRecord, appended with stdio and no lock.
void AppendPlain(const std::string& file, const std::string& user, const std::vector<bench_event>& events) {
  std::string text = "$ON 2026-01-01[00:00:00] ? " + user + "\r\n";
  for (const bench_event& event : events) {
    text += std::string(" ev=") + g_events.event_name(event.code) + ";";
    for (const auto& [key, value] : event.values) text += std::string(lg2_key_name(key)) + "=" + value + ";";
    text += "\r\n";
  }
  text += "$OFF [00:00:00]\r\n";
  std::FILE* f = std::fopen(file.c_str(), "ab");
  if (f == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

// The child of the two-process runs: n records into the root, locked (lg2) or plain.
int WriterChild(const std::string& root, int64_t n, bool plain) {
  const std::string file = root + "/plain.lg2";
  for (int64_t r = 0; r < n; ++r) {
    if (plain) {
      AppendPlain(file, UserOf(r), EventsOf(r));
    } else {
      WriteRecord(root, UserOf(r), EventsOf(r));
    }
  }
  return 0;
}

double RunWriters(const std::string& root, int64_t each, int32_t processes, bool plain) {
  stdfs::remove_all(root);
  stdfs::create_directories(root);
  const auto start = Clock::now();
  std::vector<int32_t> children;
  for (int32_t p = 0; p < processes; ++p) {
    brz::SpawnRequest request;
    request.argv = {g_self, "--stat-writer", root, std::to_string(each), plain ? "plain" : "lg2"};
    children.push_back(brz::SpawnProcess(request, nullptr));
  }
  for (int32_t pid : children) brz::WaitProcess(pid, -1, nullptr);
  return Seconds(start);
}

// Counts the whole records ("$ON" lines) of the text files below a folder.
int64_t CountRecords(const std::string& root) {
  int64_t n = 0;
  for (const auto& entry : stdfs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::FILE* f = std::fopen(entry.path().c_str(), "rb");
    char line[4096];
    while (f != nullptr && std::fgets(line, sizeof line, f) != nullptr) n += std::strncmp(line, "$ON ", 4) == 0;
    if (f != nullptr) std::fclose(f);
  }
  return n;
}

void BM_RecordDayLog(benchmark::State& state) {
  const int32_t processes = static_cast<int32_t>(state.range(0));
  const bool plain = state.range(1) != 0;
  const std::string root = g_root + "/record";
  double seconds = 0;
  for (auto _ : state) {
    seconds = RunWriters(root, g_records / processes, processes, plain);
    state.SetIterationTime(seconds);
  }
  const int64_t written = CountRecords(root);
  state.counters["records"] = static_cast<double>(written);
  state.counters["us_per_record"] = seconds * 1e6 / static_cast<double>(g_records);
  if (written != g_records / processes * processes) state.SkipWithError("records lost");
}

// The year 2007 of g_records records (about 274 a day) and a December 2006 of g_records records
// of one user, written with the system's writer at fixed times.
void WriteYearData(const std::string& root) {
  SystemTime time{};
  for (int64_t r = 0; r < g_records; ++r) {
    const int64_t second = r * (365LL * 86400 / g_records);
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int32_t month = 1;
    int64_t rest = second / 86400;  // the day of the year from 0
    while (month < 12 && rest >= kDays[month - 1]) {
      rest -= kDays[month - 1];
      ++month;
    }
    time = {2007, static_cast<uint16_t>(month), 0, static_cast<uint16_t>(rest + 1),
            static_cast<uint16_t>(second / 3600 % 24), static_cast<uint16_t>(second / 60 % 60),
            static_cast<uint16_t>(second % 60), 0};
    SetFixedSystemTime(&time);
    WriteRecord(root, UserOf(r), EventsOf(r));
  }
  for (int64_t r = 0; r < g_records; ++r) {
    const int64_t second = r * (31LL * 86400 / g_records);
    time = {2006, 12, 0, static_cast<uint16_t>(second / 86400 + 1), static_cast<uint16_t>(second / 3600 % 24),
            static_cast<uint16_t>(second / 60 % 60), static_cast<uint16_t>(second % 60), 0};
    SetFixedSystemTime(&time);
    std::vector<bench_event> events = {{kEvHtmSwap, {}}};
    if (r % 10 == 9) events.push_back({kEvVCo, {{kLgKeySrcBase, "AB"}, {kLgKeyId, "7"}}});
    WriteRecord(root, "tracer", events);
  }
  SetFixedSystemTime(nullptr);
}

std::string DataRoot() { return g_root + "/data"; }

void BM_Producer(benchmark::State& state) {
  for (auto _ : state) {
    ExDBSet pool((DataRoot() + "/day_log").c_str());
    lg2_producer producer(DataRoot().c_str(), 2007, &pool);
    const auto start = Clock::now();
    const bool ok = producer.run();
    state.SetIterationTime(Seconds(start));
    state.counters["records"] = producer.records();
    state.counters["days"] = producer.days();
    if (!ok) state.SkipWithError("the producer failed");
  }
}

// The peer: the index records of both years in one SQLite table.
class SqlitePeer {
 public:
  SqlitePeer() {
    sqlite3_open(":memory:", &db_);
    sqlite3_exec(db_,
                 "CREATE TABLE lgy(kind INTEGER, key TEXT, number INTEGER, ts INTEGER, day_record INTEGER,"
                 " value INTEGER, user TEXT)",
                 nullptr, nullptr, nullptr);
    BenchModule module(DataRoot());
    lg2_info info(&module);
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = Prepare("INSERT INTO lgy VALUES(?,?,?,?,?,?,?)");
    for (int32_t year : {2006, 2007}) {
      if (!info.open_year(year)) continue;
      lg2_index_record record;
      for (int64_t i = 0; info.read_record(i, &record); ++i) {
        sqlite3_bind_int(insert, 1, record.kind);
        sqlite3_bind_text(insert, 2, record.key, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 3, record.number);
        sqlite3_bind_int64(insert, 4, Stamp(record.stamp));
        sqlite3_bind_int(insert, 5, record.day_record);
        sqlite3_bind_int(insert, 6, record.value);
        sqlite3_bind_text(insert, 7, record.user, -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
        ++rows_;
      }
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "CREATE INDEX lgy_order ON lgy(kind, key, number, ts)", nullptr, nullptr, nullptr);
    count_ = Prepare("SELECT count(*) FROM lgy WHERE kind=67 AND key=? AND number=? AND ts BETWEEN ? AND ?");
    users_ = Prepare(
        "SELECT user, max(ts) AS last FROM lgy WHERE kind=67 AND key=? AND number BETWEEN 0 AND 18 AND ts"
        " BETWEEN ? AND ? AND user<>'' AND substr(user,1,2)<>'__' GROUP BY user ORDER BY last DESC");
    trace_ = Prepare(
        "SELECT ts, day_record, value FROM lgy WHERE kind=85 AND key=? AND number=-1 AND ts BETWEEN ? AND ?"
        " ORDER BY ts");
  }
  ~SqlitePeer() {
    sqlite3_finalize(count_);
    sqlite3_finalize(users_);
    sqlite3_finalize(trace_);
    sqlite3_close(db_);
  }

  static int64_t Stamp(const BrzDateTime& t) {
    return ((((t.year * 100LL + t.month) * 100 + t.day) * 100 + t.hour) * 100 + t.minute) * 100 + t.second;
  }
  static int64_t MonthFrom(int32_t year, int32_t month) { return (year * 100LL + month) * 100000000LL; }
  static int64_t MonthTo(int32_t year, int32_t month) { return MonthFrom(year, month) + 99999999LL; }

  int64_t count(const char* key, int32_t code, int32_t year, int32_t month) {
    sqlite3_bind_text(count_, 1, key, -1, SQLITE_STATIC);
    sqlite3_bind_int(count_, 2, code);
    sqlite3_bind_int64(count_, 3, MonthFrom(year, month));
    sqlite3_bind_int64(count_, 4, MonthTo(year, month));
    sqlite3_step(count_);
    const int64_t n = sqlite3_column_int64(count_, 0);
    sqlite3_reset(count_);
    return n;
  }
  // The users of the month, newest first; the number of them.
  int64_t users(const char* key, int32_t year, int32_t month, std::vector<std::string>* first_page) {
    sqlite3_bind_text(users_, 1, key, -1, SQLITE_STATIC);
    sqlite3_bind_int64(users_, 2, MonthFrom(year, month));
    sqlite3_bind_int64(users_, 3, MonthTo(year, month));
    int64_t n = 0;
    while (sqlite3_step(users_) == SQLITE_ROW) {
      if (first_page != nullptr && n < kStatUsersPage) {
        first_page->emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(users_, 0)));
      }
      ++n;
    }
    sqlite3_reset(users_);
    return n;
  }
  int64_t trace(const char* user, int32_t year, int32_t month) {
    sqlite3_bind_text(trace_, 1, user, -1, SQLITE_STATIC);
    sqlite3_bind_int64(trace_, 2, MonthFrom(year, month));
    sqlite3_bind_int64(trace_, 3, MonthTo(year, month));
    int64_t n = 0;
    int64_t sum = 0;
    while (sqlite3_step(trace_) == SQLITE_ROW) {
      sum += sqlite3_column_int(trace_, 1);
      ++n;
    }
    sqlite3_reset(trace_);
    benchmark::DoNotOptimize(sum);
    return n;
  }
  int64_t rows() const { return rows_; }

 private:
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
    return statement;
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt* count_ = nullptr;
  sqlite3_stmt* users_ = nullptr;
  sqlite3_stmt* trace_ = nullptr;
  int64_t rows_ = 0;
};

// Made on first use, after the producer has written the index it copies.
SqlitePeer* Peer() {
  static std::unique_ptr<SqlitePeer> peer = [] {
    auto made = std::make_unique<SqlitePeer>();
    std::fprintf(stderr, "SQLite holds %lld index records\n", static_cast<long long>(made->rows()));
    return made;
  }();
  return peer.get();
}
constexpr char kCompanyKey[] = "AB:7";
// The table's clock: 15 January 2008, so that it shows January 2008 and the twelve months of 2007.
const SystemTime kTableDay = {2008, 1, 2, 15, 12, 0, 0, 0};

// The data of the company table: per month the users, the three counts and the searches.
int64_t OurCompanyTable(BenchModule* module) {
  brz9_statistics2 stats(module, nullptr, "AB", 7, 7, -1);
  int64_t sum = 0;
  for (const brz9_stat_month& m : stat_table_months()) {
    stats.load(true, m.year, m.month);
    sum += stats.users_last() + 1 + stats.count_events(kEvCoInList) + stats.count_events(kEvVCo) +
           stats.count_events(kEvAdvView) + stats.company_conditions() + 1;
  }
  return sum;
}

int64_t PeerCompanyTable() {
  int64_t sum = 0;
  for (const brz9_stat_month& m : stat_table_months()) {
    sum += Peer()->users(kCompanyKey, m.year, m.month, nullptr);
    for (int32_t code : {kEvCoInList, kEvVCo, kEvAdvView}) sum += Peer()->count(kCompanyKey, code, m.year, m.month);
  }
  return sum;
}

void BM_CompanyTable(benchmark::State& state) {
  BenchModule module(DataRoot());
  SetFixedSystemTime(&kTableDay);
  const bool peer = state.range(0) != 0;
  int64_t sum = 0;
  Peer();  // made before the timing
  for (auto _ : state) sum = peer ? PeerCompanyTable() : OurCompanyTable(&module);
  SetFixedSystemTime(nullptr);
  state.counters["checksum"] = static_cast<double>(sum);
}

void BM_UsersPage(benchmark::State& state) {
  BenchModule module(DataRoot());
  const bool peer = state.range(0) != 0;
  int64_t users = 0;
  Peer();  // made before the timing
  for (auto _ : state) {
    if (peer) {
      std::vector<std::string> page;
      users = Peer()->users(kCompanyKey, 2007, 12, &page);
    } else {
      brz9_statistics2 stats(&module, nullptr, "AB", 7, 7, -1);
      stats.load(true, 2007, 12);
      users = stats.users_last() + 1;
      for (int32_t i = 0; i < kStatUsersPage; ++i) benchmark::DoNotOptimize(stats.user_at(i));
    }
  }
  state.counters["users"] = static_cast<double>(users);
}

void BM_RangeCounts(benchmark::State& state) {
  BenchModule module(DataRoot());
  const bool peer = state.range(0) != 0;
  int64_t sum = 0;
  lg2_info info(&module);
  Peer();  // made before the timing
  for (auto _ : state) {
    sum = 0;
    for (int32_t month = 1; month <= 12; ++month) {
      if (peer) {
        sum += Peer()->count(kCompanyKey, kEvVCo, 2007, month);
        continue;
      }
      int64_t first = -1;
      int64_t last = -1;
      if (info.open_year(2007) &&
          info.find_range(&first, &last, month, -1, month, 255, kLgyCompany, kCompanyKey, kEvVCo)) {
        sum += last - first + 1;
      }
    }
  }
  state.counters["counted"] = static_cast<double>(sum);
}

// The first trace page: the trace opened (its cache built when `cold`) and records read until
// one ends the page.
void BM_FirstTracePage(benchmark::State& state) {
  BenchModule module(DataRoot());
  const int32_t mode = static_cast<int32_t>(state.range(0));  // 0 cold, 1 cache kept, 2 SQLite
  const std::string session = g_root + "/session";
  stdfs::create_directories(session);
  ExDBSet pool(session.c_str());
  int64_t items = 0;
  Peer();  // made before the timing
  for (auto _ : state) {
    if (mode == 2) {
      items = Peer()->trace("tracer", 2006, 12);
      continue;
    }
    if (mode == 0) {
      state.PauseTiming();
      stdfs::remove(session + "/tracer-12-2006.$$$");
      state.ResumeTiming();
    }
    brz9_user_trace trace(&module, &pool, session.c_str(), "tracer", 2006, 12);
    lg2_process reader(&g_events);
    items = trace.last_item() + 1;
    for (int32_t i = 0; i <= trace.last_item(); ++i) {
      if (!trace.load_record(&reader, i) || brz9_user_trace::record_skipped(&reader)) continue;
      if (brz9_user_trace::record_ends_page(&reader)) break;
    }
  }
  state.counters["trace_items"] = static_cast<double>(items);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--stat-writer") == 0) {
    return WriterChild(argv[2], std::atoll(argv[3]), std::strcmp(argv[4], "plain") == 0);
  }
  g_self = stdfs::canonical("/proc/self/exe").string();
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--records=", 10) == 0) {
      g_records = std::max<int64_t>(1000, std::atoll(argv[i] + 10));
    } else {
      args.push_back(argv[i]);
    }
  }
  g_root = (stdfs::temp_directory_path() / ("brz_stat_bench_" + std::to_string(brz::CurrentProcessId()))).string();
  stdfs::remove_all(g_root);
  stdfs::create_directories(DataRoot());
  std::fprintf(stderr, "writing %lld records of 2007 and a trace of %lld records ...\n",
               static_cast<long long>(g_records), static_cast<long long>(g_records));
  WriteYearData(DataRoot());
  {
    ExDBSet pool((DataRoot() + "/day_log").c_str());
    lg2_producer trace_year(DataRoot().c_str(), 2006, &pool);
    trace_year.run();
  }

  benchmark::RegisterBenchmark("record/lg2/one_process", BM_RecordDayLog)->Args({1, 0})->UseManualTime()
      ->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("record/lg2/two_processes", BM_RecordDayLog)->Args({2, 0})->UseManualTime()
      ->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("record/plain/one_process", BM_RecordDayLog)->Args({1, 1})->UseManualTime()
      ->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("record/plain/two_processes", BM_RecordDayLog)->Args({2, 1})->UseManualTime()
      ->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("producer/year", BM_Producer)->UseManualTime()->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  // The pages read what the producer wrote (they run after it).
  benchmark::RegisterBenchmark("company_table/ours", BM_CompanyTable)->Arg(0)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("company_table/sqlite", BM_CompanyTable)->Arg(1)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("users_page/ours", BM_UsersPage)->Arg(0)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("users_page/sqlite", BM_UsersPage)->Arg(1)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("range_counts_12_months/ours", BM_RangeCounts)->Arg(0)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("range_counts_12_months/sqlite", BM_RangeCounts)->Arg(1)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("first_trace_page/ours_cache_built", BM_FirstTracePage)->Arg(0)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("first_trace_page/ours_cache_kept", BM_FirstTracePage)->Arg(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("first_trace_page/sqlite_range", BM_FirstTracePage)->Arg(2)
      ->Unit(benchmark::kMillisecond);
  int bench_argc = static_cast<int>(args.size());
  benchmark::Initialize(&bench_argc, args.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  stdfs::remove_all(g_root);
  return 0;
}
