// On a demonstration database of a million companies (built once in a temporary folder, or the
// one BRZ_BENCH_DATABASE names), times exporting all of them into a tab-separated file
// ("nm|pscod|adr|phns|eml", one row a company) with a progress receiver installed, in ANSI and in
// UTF-16LE, beside the bare loads of the same companies through the company map and container
// stream (the loop of company_load_bench) and, in turns with the exports (bench/paired_rounds.h:
// median and spread, wall and processor time), through the company facade the export itself
// uses. The export reads every company whole, so its figure is over the facade's whole-record
// loads; its ratio over the sign-only loads is shown beside it. Each export is checked untimed to
// hold one row a company, and the receiver to have seen the whole total.
//
//   company_export_bench [--companies=N] [benchmark flags]
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/demo_bench_args.h"
#include "bench/demo_edition_fixture.h"
#include "bench/paired_rounds.h"
#include "model/atom_environment.h"
#include "model/co_info.h"
#include "model/tests/quiet_co_info_host.h"
#include "model/company_container.h"
#include "model/company_map.h"
#include "model/zeq_company.h"
#include "model/zeq_database.h"
#include "platform/sys_message.h"
#include "reports/company_export.h"
#include "reports/export_captions.h"
#include "reports/export_list.h"
#include "storage/ex_data_block.h"

namespace {

namespace stdfs = std::filesystem;
using demo_bench::g_companies;

// Counts what the export tells the receiver.
class counting_progress : public SysMessage {
 public:
  void PROGRESS_BAR_SET_pos(int percentage) override {
    ++displays;
    last = percentage;
  }
  int64_t displays = 0;
  int last = -1;
};

class whole_map_list : public export_list_source_abs {
 public:
  int32_t item_count() override { return static_cast<int32_t>(g_companies); }
  int32_t company_at(int32_t position) override { return position; }
  bool marked_at(int32_t) override { return false; }
};

// The database opened as a database context with a facade, and the export's site over it.
struct Fixture : export_site_abs {
  demo_bench::DemoDatabase data{"company_export_bench"};
  demo_bench::DemoContext context{data};
  std::string error;
  bool built = false;
  zeq_database* db = nullptr;
  company_test::quiet_co_info_host host;
  std::unique_ptr<brz9_co_info> facade;
  whole_map_list list_of;
  export_list list;

  Fixture() {
    if (!data.ready) {
      error = data.error;
      return;
    }
    if (!context.Open()) {
      error = "the edition does not open: " + data.last_log_line();
      return;
    }
    db = context.db.get();
    facade = std::make_unique<brz9_co_info>(&host, db, db->get_pe());
    zeq_company record(db->atoms());
    built = demo_bench::CheckLoads(&record, db->atoms(), db->get_container(), db->get_map(),
                                   demo_bench::RandomIndexes(), &error);
  }
  ~Fixture() override { facade.reset(); }

  int32_t build_export_list(const zeq_exp_setup_diapasone& range) override {
    return list.build(&list_of, range, 6, nullptr);
  }
  int32_t next_export_company() override { return list.next(); }
  brz9_co_info* load_export_company(int32_t number) override {
    return facade->load(number, -1, -1, 0, 17) ? facade.get() : nullptr;
  }
  uint8_t export_language() override { return 18; }
  void export_field_caption(int32_t field, uint8_t* language, std::string* caption) override {
    *caption = ExportFieldCaption(nullptr, field, language);
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

Fixture* Built(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.built) {
    state.SkipWithError(("the database is not ready: " + f.error).c_str());
    return nullptr;
  }
  state.counters["companies"] = static_cast<double>(g_companies);
  return &f;
}

// Lines (CR LF) of a file.
int64_t CountRows(const stdfs::path& path, bool utf16) {
  std::ifstream in(path, std::ios::binary);
  int64_t rows = 0;
  char previous = 0;
  char c = 0;
  while (in.get(c)) {
    if (utf16 ? (previous == '\n' && c == 0) : c == '\n') ++rows;
    previous = c;
  }
  return rows;
}

void BM_BareLoadDirect(benchmark::State& state) {
  Fixture* f = Built(state);
  if (f == nullptr) return;
  ExDataBlock store;
  store.Create(nullptr, 32768, (f->data.work() + "/direct.$$$").c_str());
  zeq_atoms_environment environment(&store, true);
  zeq_company record(&environment);
  zeq_map map;
  zeq_container stream;
  if (!map.open(f->data.edition.c_str()) || !stream.set_folder(f->data.edition.c_str())) {
    state.SkipWithError("the edition could not be opened");
    return;
  }
  for (auto _ : state) {
    int64_t wrong = 0;
    for (int64_t n = 0; n < g_companies; ++n) {
      wrong += (!read_company_at(&record, &stream, &map, n) || record.Sign->ID != n + 1) ? 1 : 0;
    }
    if (wrong != 0) state.SkipWithError("a load gave another company");
  }
  state.counters["companies_per_s"] =
      benchmark::Counter(static_cast<double>(g_companies), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BareLoadDirect)->Unit(benchmark::kMillisecond)->Iterations(1);

// Takes every byte and keeps none.
class null_stream : public bbe_OutStream_abs {
 public:
  bool put(char) override { return true; }
};

// One export of the whole list into the work folder's export.txt; false (with the error given)
// when it did not write every company or the progress did not end at 100 %.
bool ExportOnce(Fixture* f, benchmark::State& state, int32_t text_code) {
  zeq_export_setup settings;
  settings.layout_type = 1;
  settings.fields = "nm|pscod|adr|phns|eml";
  settings.text_code = text_code;
  zeq_exp_setup_diapasone range;
  range.kind = zeq_exp_setup_diapasone::kWholeList;
  const stdfs::path path = f->data.folder / "work" / "export.txt";
  counting_progress progress;
  set_current_SysMessage(&progress);
  const export_outcome outcome = export_companies_to_file(f, path.string(), settings, range);
  set_current_SysMessage(nullptr);
  if (!outcome.done || outcome.companies != g_companies) {
    state.SkipWithError("the export did not write every company");
    return false;
  }
  if (progress.last != 100 || progress.displays > 101) {
    state.SkipWithError("the progress did not end at 100 %");
    return false;
  }
  return true;
}

// The rows of the last export, checked untimed.
bool ExportChecked(Fixture* f, benchmark::State& state, int32_t text_code) {
  const stdfs::path path = f->data.folder / "work" / "export.txt";
  const bool rows = CountRows(path, text_code == 2) == g_companies;
  if (!rows) state.SkipWithError("the file does not hold one row a company");
  state.counters[text_code == 2 ? "utf16_MB" : "ansi_MB"] = static_cast<double>(stdfs::file_size(path)) / 1e6;
  stdfs::remove(path);
  return rows;
}

// The exports in ANSI and UTF-16LE beside the facade's loads of the same companies, in turns:
// the loads as the export's site makes them (the sign only, the rest read when a field asks for
// it) and the loads with the record read whole (the name written to nowhere).
void BM_ExportBesideFacadeLoads(benchmark::State& state) {
  Fixture* f = Built(state);
  if (f == nullptr) return;
  null_stream nowhere;
  int64_t failed = 0;
  int32_t checked_code = 0;
  auto check_before = [&](int32_t code) {
    return [&, code] {
      if (checked_code != 0 && !ExportChecked(f, state, checked_code)) return false;
      checked_code = code;
      return true;
    };
  };
  for (auto _ : state) {
    std::vector<paired_rounds::Side> sides = {
        {"facade loads", [&] {
           for (int64_t n = 0; n < g_companies; ++n)
             failed += f->facade->load(static_cast<int32_t>(n), -1, -1, 0, 17) ? 0 : 1;
           return failed == 0;
         }},
        {"facade loads, record read whole", [&] {
           for (int64_t n = 0; n < g_companies; ++n) {
             failed += f->facade->load(static_cast<int32_t>(n), -1, -1, 0, 17) ? 0 : 1;
             f->facade->export_field(&nowhere, 18, 1, false, 9999999, 0);
           }
           return failed == 0;
         }},
        {"export ANSI", [&] { return ExportOnce(f, state, 1); }, check_before(1)},
        {"export UTF-16LE", [&] { return ExportOnce(f, state, 2); }, check_before(2)},
    };
    if (!paired_rounds::Run(std::to_string(g_companies) + " companies exported and loaded", 3, &sides)) break;
    if (failed != 0) state.SkipWithError("a load failed");
    if (checked_code != 0 && !ExportChecked(f, state, checked_code)) break;
    // The export loads whole companies: its peer is the whole-record load; the sign-only load is
    // shown beside it.
    const double whole = paired_rounds::Median(sides[1].wall);
    const double signs = paired_rounds::Median(sides[0].wall);
    const double ansi = paired_rounds::Median(sides[2].wall);
    const double utf16 = paired_rounds::Median(sides[3].wall);
    std::printf("  export ANSI %.2fx the whole-record facade loads, UTF-16LE %.2fx (goal <= 2)\n", ansi / whole,
                utf16 / whole);
    std::printf("  export ANSI %.2fx the sign-only facade loads, UTF-16LE %.2fx\n", ansi / signs, utf16 / signs);
    state.counters["ansi_x_whole_loads"] = ansi / whole;
    state.counters["utf16_x_whole_loads"] = utf16 / whole;
    state.counters["ansi_x_sign_loads"] = ansi / signs;
    state.counters["utf16_x_sign_loads"] = utf16 / signs;
  }
}
BENCHMARK(BM_ExportBesideFacadeLoads)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return demo_bench::RunDemoBenchmarks(argc, argv); }
