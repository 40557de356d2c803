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

// The site as the facade sees it: no statistics, fixed scripts, the installed run mode.
class BenchHost : public brz9_co_info_host {
 public:
  void stat_event(int32_t) override {}
  void stat_value(int32_t, const char*) override {}
  void stat_long(int32_t, int32_t) override {}
  void stat_end() override {}
  void command_script(std::string* out, const char* command, bool) override {
    out->assign("f.usr_data.value='");
    out->append(command);
    out->append("';f.submit();");
  }
  int32_t next_element_number() override { return ++elements_; }
  int32_t run_mode() override { return 6; }
  bool to_page_utf8(const char*, std::string*) override { return false; }
  bool user_registered() override { return true; }
  int32_t current_geo() override { return -1; }
  bool field_caption(int32_t, uint8_t*, std::string*) override { return false; }
  bool search_mode_caption(int32_t, uint8_t*, std::string*, bool) override { return false; }

 private:
  int32_t elements_ = 0;
};

// The texts of one company that a page shows, as the SQLite table holds them.
struct CompanyTexts {
  std::string name, legal_form, address, region, locality, phones, faxes, email, www,
      description, business, contacts, products;
};

// The getters a result-list card calls.
void CardTexts(brz9_co_info* f, CompanyTexts* t) {
  uint8_t language = kDataLanguage;
  std::string script;
  f->get_name(&language, &t->name, &script, true, ", ");
  language = kDataLanguage;
  f->get_legal_form(&language, &t->legal_form, false);
  language = kDataLanguage;
  f->get_address(&language, &t->address);
  language = kDataLanguage;
  f->get_region(&language, &t->region);
  language = kDataLanguage;
  f->get_locality(&language, &t->locality);
  f->phone_numbers(kDataLanguage, &t->phones);
  f->fax_numbers(kDataLanguage, &t->faxes);
  f->get_email(&t->email);
  std::string address, link;
  uint8_t flag = 0;
  t->www.clear();
  for (bool more = f->first_www(&address, &link, &flag); more; more = f->next_www(&address, &link, &flag)) {
    t->www += address;
  }
  uint8_t cut = 0;
  language = kDataLanguage;
  f->get_description(&language, &t->description, &script, "LIST", "", true, &cut);
  language = kDataLanguage;
  f->get_nature_of_business(&language, &t->business, &script, "LIST", "", true, &cut);
  std::string path;
  int32_t width = 0, height = 0;
  f->get_logo(&path, &width, &height, &script);
}

// The getters a profile page calls beyond the card's.
void ProfileTexts(brz9_co_info* f, CompanyTexts* t) {
  CardTexts(f, t);
  std::string text;
  uint8_t language = kDataLanguage;
  f->get_description(&language, &t->description, nullptr, "", "", false, nullptr);
  for (auto getter : {&brz9_co_info::get_trade_names, &brz9_co_info::get_postal_address,
                      &brz9_co_info::get_employees, &brz9_co_info::get_capital,
                      &brz9_co_info::get_turnover, &brz9_co_info::get_branches,
                      &brz9_co_info::get_member_of, &brz9_co_info::get_parent_company,
                      &brz9_co_info::get_export_zone, &brz9_co_info::get_import_zone,
                      &brz9_co_info::get_office_hours, &brz9_co_info::get_quality,
                      &brz9_co_info::get_representatives, &brz9_co_info::get_partners,
                      &brz9_co_info::get_banks}) {
    language = kDataLanguage;
    (f->*getter)(&language, &text);
  }
  f->get_founded(&text);
  f->get_inn(&text);
  std::string name, title, calls;
  uint8_t l1 = kDataLanguage, l2 = kDataLanguage, l3 = kDataLanguage;
  t->contacts.clear();
  for (bool more = f->first_contact(&l1, &name, &l2, &title, &l3, &calls); more;
       more = f->next_contact(&l1, &name, &l2, &title, &l3, &calls)) {
    t->contacts += name + " " + title + " " + calls + "\n";
  }
  t->products.clear();
  co_product_line line;
  for (bool more = f->first_product(&line); more; more = f->next_product(&line)) {
    language = kDataLanguage;
    if (f->product_name(line, &language, &text)) t->products += text + "\n";
  }
  std::string path;
  int32_t width = 0, height = 0;
  for (bool more = f->first_trademark(&path, &width, &height); more;
       more = f->next_trademark(&path, &width, &height)) {
  }
}

// The database, opened as a database context, with the facade over it.
struct Edition {
  explicit Edition(const demo_bench::DemoDatabase& data) : context(data) {}
  bool Open() {
    if (!context.Open()) return false;
    db = context.db.get();
    facade = std::make_unique<brz9_co_info>(&host, db, db->get_pe());
    return true;
  }
  // Loads map index n; false when it is not company n + 1.
  bool Load(int64_t n) {
    return facade->load(static_cast<int32_t>(n), -1, 0, 0, -1) &&
           facade->company_sign()->ID == n + 1;
  }
  // The same, with the whole record read and checked.
  bool LoadWhole(int64_t n) { return Load(n) && facade->record()->Sign->ID == n + 1; }

  demo_bench::DemoContext context;
  BenchHost host;
  zeq_database* db = nullptr;
  std::unique_ptr<brz9_co_info> facade;
};

// The SQLite peer: a table of the same texts, made from the same edition.
struct Peer {
  ~Peer() { Close(); }
  void Close() {
    if (select != nullptr) sqlite3_finalize(select);
    if (db != nullptr) sqlite3_close(db);
    select = nullptr;
    db = nullptr;
  }
  bool Make(const std::string& path, Edition* edition, int64_t companies, std::string* error) {
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return Fail(error);
    if (sqlite3_exec(db,
                     // The same memory budget as the facade's cache (1 GiB).
                     "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
                     "PRAGMA cache_size=-1048576; PRAGMA mmap_size=1073741824;"
                     "CREATE TABLE company(id INTEGER PRIMARY KEY, name TEXT, legal_form TEXT,"
                     " address TEXT, region TEXT, locality TEXT, phones TEXT, faxes TEXT,"
                     " email TEXT, www TEXT, description TEXT, business TEXT, contacts TEXT,"
                     " products TEXT); BEGIN;",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
      return Fail(error);
    }
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO company VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1,
                           &insert, nullptr) != SQLITE_OK) {
      return Fail(error);
    }
    CompanyTexts t;
    for (int64_t n = 0; n < companies; ++n) {
      if (!edition->Load(n)) {
        sqlite3_finalize(insert);
        *error = "company " + std::to_string(n + 1) + " did not load";
        return false;
      }
      ProfileTexts(edition->facade.get(), &t);
      sqlite3_bind_int64(insert, 1, n + 1);
      int column = 2;
      for (const std::string* s : {&t.name, &t.legal_form, &t.address, &t.region, &t.locality,
                                   &t.phones, &t.faxes, &t.email, &t.www, &t.description,
                                   &t.business, &t.contacts, &t.products}) {
        sqlite3_bind_text(insert, column++, s->c_str(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
      }
      if (sqlite3_step(insert) != SQLITE_DONE) {
        sqlite3_finalize(insert);
        return Fail(error);
      }
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    if (sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK) return Fail(error);
    return sqlite3_prepare_v2(db, "SELECT * FROM company WHERE id=?", -1, &select, nullptr) == SQLITE_OK ||
           Fail(error);
  }
  // Reads every column of company number id; false when the row is not that company.
  bool Look(int64_t id, CompanyTexts* t) {
    sqlite3_bind_int64(select, 1, id);
    bool ok = sqlite3_step(select) == SQLITE_ROW && sqlite3_column_int64(select, 0) == id;
    if (ok) {
      int column = 1;
      for (std::string* s : {&t->name, &t->legal_form, &t->address, &t->region, &t->locality,
                             &t->phones, &t->faxes, &t->email, &t->www, &t->description,
                             &t->business, &t->contacts, &t->products}) {
        const unsigned char* text = sqlite3_column_text(select, column);
        s->assign(text != nullptr ? reinterpret_cast<const char*>(text) : "",
                  static_cast<size_t>(sqlite3_column_bytes(select, column)));
        ++column;
      }
    }
    sqlite3_reset(select);
    return ok;
  }
  bool Fail(std::string* error) {
    *error = std::string("sqlite: ") + (db != nullptr ? sqlite3_errmsg(db) : "cannot open");
    return false;
  }

  sqlite3* db = nullptr;
  sqlite3_stmt* select = nullptr;
};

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
