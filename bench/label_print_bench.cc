// Builds a demonstration edition of 10,000 companies once (--companies=N for another size), then
// times printing all of them on the default Russian label sheet into a PDF folder (16 labels a
// sheet, each sheet a document), beside the peer: the same texts and frames drawn at the same
// positions by a bare cairo + Pango loop, one PDF surface per sheet. Also the whole print run of the
// reporter from the database (the export of the companies into the print file included). Each run
// is checked to give one document a sheet.
//
//   label_print_bench [--companies=N] [benchmark flags]
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/demo_bench_args.h"
#include "bench/demo_edition_fixture.h"
#include "bench/field_reporter.h"
#include "model/co_info.h"
#include "model/tests/quiet_co_info_host.h"
#include "model/zeq_database.h"
#include "platform/sys_message.h"
#include "reports/brz9_printer.h"
#include "reports/brz9rep_data_order.h"
#include "reports/company_export.h"
#include "reports/export_captions.h"
#include "reports/export_list.h"
#include "reports/print_device.h"
#include "reports/recording_dc.h"
#include "reports/report_mission.h"
#include "reports/reporter.h"
#include "reports/setup_defaults.h"
#include "storage/ex_db_set.h"

namespace {

namespace stdfs = std::filesystem;
using demo_bench::g_companies;

constexpr int32_t kLabelsASheet = 16;

// The finder functions receive nothing but the output record, so the folder reaches them through
// this variable; the Fixture constructor sets it before any printing.
std::string g_pdf_folder;

bool pdf_finder(print_device_info* out) {
  *out = print_device_info{print_device_kind::pdf_folder, g_pdf_folder, 210.0f, 297.0f};
  return true;
}

// Gives the same 210 by 297 mm page as pdf_finder, so that the recorded positions are those of the
// PDF sheets.
bool recording_finder(print_device_info* out) {
  *out = print_device_info{print_device_kind::recording, "", 210.0f, 297.0f};
  return true;
}

class silent_progress : public SysMessage {
 public:
  void PROGRESS_BAR_SET_pos(int) override {}
};

// Position and company number are the same here, running from 0 to g_companies - 1, so the edition
// must hold at least that many companies.
class whole_map_list : public export_list_source_abs {
 public:
  int32_t item_count() override { return static_cast<int32_t>(g_companies); }
  int32_t company_at(int32_t position) override { return position; }
  bool marked_at(int32_t) override { return false; }
};

// The reporter over the opened edition: the site's data source without the site (every field of
// the database, Russian captions, the whole map as the list, the export through the facade).
class bench_reporter : public field_reporter, public export_site_abs {
 public:
  bench_reporter(ExDBSet* blocks, const std::string& folder, zeq_database* db)
      : field_reporter(blocks, folder), facade_(&host_, db, db->get_pe()) {}

  bool export_to_temp(const char* temp_folder, std::string* path, const char* export_settings,
                      const char* range_settings) override {
    zeq_export_setup settings;
    zeq_exp_setup_diapasone range;
    settings.parse(export_settings);
    range.parse(range_settings);
    *path = (stdfs::path(temp_folder) / "print.txt").string();
    // PrintFile later prints from this path, so it outlives the call; it is set before the export
    // and stays set even when the export fails.
    last_export = *path;
    return export_companies_to_file(this, *path, settings, range).done;
  }
  bool has_list_name() override { return true; }
  void list_name(uint8_t* language, std::string* out) override {
    *language = 18;
    *out = "list";
  }
  uint8_t output_language() override { return 18; }

  // Fills list_, which next_export_company then steps through, so it has to run before the first
  // company is asked for.
  int32_t build_export_list(const zeq_exp_setup_diapasone& range) override {
    return list_.build(&list_of_, range, 6, nullptr);
  }
  int32_t next_export_company() override { return list_.next(); }
  // Hands out the one facade_ for every company: each load reuses the same object, so a caller
  // must finish with one company before loading the next. Null means that the load failed.
  brz9_co_info* load_export_company(int32_t number) override {
    return facade_.load(number, -1, -1, 0, 17) ? &facade_ : nullptr;
  }
  uint8_t export_language() override { return 18; }
  void export_field_caption(int32_t field, uint8_t* language, std::string* caption) override {
    *caption = ExportFieldCaption(nullptr, field, language);
  }

  std::string last_export;

 private:
  // Declared before facade_, which is constructed with its address; members are destroyed in
  // reverse, so the host also outlives the facade.
  company_test::quiet_co_info_host host_;
  brz9_co_info facade_;
  whole_map_list list_of_;
  export_list list_;
};

// The member order matters: the reporter holds pointers to blocks and to the database of context,
// and being declared after them it is destroyed first.
struct Fixture {
  demo_bench::DemoDatabase data{"label_print_bench"};
  demo_bench::DemoContext context{data};
  std::unique_ptr<ExDBSet> blocks;
  std::unique_ptr<bench_reporter> reporter;
  silent_progress quiet;
  std::string folder;
  std::string error;
  // True only after the edition opened, the default layouts were made and one whole print run
  // succeeded; Built refuses the benchmarks otherwise.
  bool built = false;

  Fixture() {
    if (!data.ready || !context.Open()) {
      error = data.ready ? "the edition does not open: " + data.last_log_line() : data.error;
      return;
    }
    folder = (data.folder / "reports").string();
    g_pdf_folder = (data.folder / "pdf").string();
    stdfs::create_directories(folder);
    stdfs::create_directories(g_pdf_folder);
    blocks = std::make_unique<ExDBSet>(folder.c_str());
    reporter = std::make_unique<bench_reporter>(blocks.get(), folder, context.db.get());
    set_current_SysMessage(&quiet);
    // The layouts come first because the run prints with them. The run itself is part of the
    // set-up: it exports the print file whose path PrintFile takes from last_export.
    built = ensure_default_layouts(reporter.get()) && WholeRun();
    if (!built && error.empty()) error = "the print run failed";
  }

  // The reporter's print run of the whole list on labels.
  bool WholeRun() {
    EmptyPdfFolder();
    // Set on every run, because BM_BareCairoLoop switches the finder to the recording device for a
    // while.
    set_print_device_finder(pdf_finder);
    report_mission job(blocks.get(), folder.c_str());
    job.open_settings();
    job.settings().set_long("what_print", kPrintLabels);
    job.settings().set_text("diapasone", "exp_diap(31)");
    // The result is kept rather than returned at once, so that the job is closed after a failed
    // run too.
    const bool ok = reporter->run_print(nullptr, &job);
    job.close();
    return ok;
  }
  // The labels printer alone on the run's print file.
  bool PrintFile() {
    report_mission job(blocks.get(), folder.c_str());
    job.open_settings();
    job.select_layout("default_ru.lbl");
    std::unique_ptr<brz9_PRINTER_abs> printer = make_printer(kPrintLabels, &job);
    printer->set_data_language(18);
    // Needs a completed WholeRun, which leaves the exported file and its path; no export happens
    // here, so only the printer is measured.
    const bool ok = printer->print_file(reporter->last_export.c_str());
    job.close();
    return ok;
  }
  void EmptyPdfFolder() {
    stdfs::remove_all(g_pdf_folder);
    stdfs::create_directories(g_pdf_folder);
  }
  // Counts every regular file whatever its name, so the figure is right only if the folder was
  // emptied before the run.
  int64_t Documents() const {
    int64_t n = 0;
    for (const auto& entry : stdfs::directory_iterator(g_pdf_folder)) n += entry.is_regular_file() ? 1 : 0;
    return n;
  }
};

Fixture& Shared() {
  // Built at the first call and then shared, so all the benchmarks use one edition and one print
  // file.
  static Fixture fixture;
  return fixture;
}

// Returns null after marking the benchmark as skipped; the caller must then return without
// touching the fixture.
Fixture* Built(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.built) {
    state.SkipWithError(("the print run is not ready: " + f.error).c_str());
    return nullptr;
  }
  state.counters["companies"] = static_cast<double>(g_companies);
  return &f;
}

void CheckDocuments(benchmark::State& state, const Fixture& f) {
  // Rounds up, so a partly filled last sheet counts: 10,000 companies give 10,015 / 16 = 625
  // sheets, and 17 give 32 / 16 = 2.
  const int64_t sheets = (g_companies + kLabelsASheet - 1) / kLabelsASheet;
  state.counters["documents"] = static_cast<double>(f.Documents());
  if (f.Documents() != sheets) state.SkipWithError("not one document a sheet");
}

void BM_LabelPrinter(benchmark::State& state) {
  Fixture* f = Built(state);
  if (f == nullptr) return;
  set_print_device_finder(pdf_finder);
  for (auto _ : state) {
    // Deleting the documents of the run before is kept out of the measured time, here and in the
    // cairo loop.
    state.PauseTiming();
    f->EmptyPdfFolder();
    state.ResumeTiming();
    if (!f->PrintFile()) state.SkipWithError("the printer failed");
  }
  CheckDocuments(state, *f);
}
BENCHMARK(BM_LabelPrinter)->Unit(benchmark::kMillisecond)->Iterations(1);

// The peer: the printer's texts and frames, recorded once, drawn by a bare cairo + Pango loop.
void BM_BareCairoLoop(benchmark::State& state) {
  Fixture* f = Built(state);
  if (f == nullptr) return;
  // Documents left from an earlier recording would be drawn as well and spoil the count of sheets.
  print_recording().clear();
  set_print_device_finder(recording_finder);
  if (!f->PrintFile()) {
    state.SkipWithError("the recording failed");
    return;
  }
  set_print_device_finder(pdf_finder);
  // Turns recorded millimetres into print dots: 25.4 mm become kPrintDpi dots, which the
  // cairo_scale below brings to 72 points, one inch on the PDF page.
  const double k = kPrintDpi / 25.4;
  for (auto _ : state) {
    state.PauseTiming();
    f->EmptyPdfFolder();
    state.ResumeTiming();
    PangoFontDescription* font = pango_font_description_from_string("Liberation Sans");
    // An absolute size is in drawing units, here print dots, so the font is 80 dots high whatever
    // resolution Pango assumes. Every text uses it.
    pango_font_description_set_absolute_size(font, 80 * PANGO_SCALE);
    int n = 0;
    for (const recorded_document& document : print_recording()) {
      char name[64];
      // The number rises with each document, from /bare-0001.pdf on; a repeated name would
      // overwrite a sheet and leave the count short.
      std::snprintf(name, sizeof name, "/bare-%.4d.pdf", ++n);
      // The surface is measured in points: 210 / 25.4 * 72 is about 595.3 and 297 / 25.4 * 72
      // about 841.9.
      cairo_surface_t* surface = cairo_pdf_surface_create((g_pdf_folder + name).c_str(), 595.3, 841.9);
      cairo_t* cr = cairo_create(surface);
      cairo_scale(cr, 72.0 / kPrintDpi, 72.0 / kPrintDpi);
      // Made after the scaling, because Pango sets the layout up for the transformation cairo has
      // at that moment.
      PangoLayout* layout = pango_cairo_create_layout(cr);
      pango_layout_set_font_description(layout, font);
      for (const recorded_page& page : document.pages) {
        for (const recorded_item& item : page.items) {
          if (item.kind == recorded_item::text) {
            pango_layout_set_text(layout, item.content.data(), static_cast<int>(item.content.size()));
            cairo_move_to(cr, item.x1 * k, item.y1 * k);
            pango_cairo_show_layout(cr, layout);
          } else {
            // Any item that is not text is drawn as a frame from its two corners; the line is one
            // print dot wide.
            cairo_rectangle(cr, item.x1 * k, item.y1 * k, (item.x2 - item.x1) * k, (item.y2 - item.y1) * k);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
          }
        }
        cairo_show_page(cr);
      }
      g_object_unref(layout);
      cairo_destroy(cr);
      // Dropping the last reference finishes the PDF file, so the writing falls inside the
      // measured time; cr holds a reference too and goes first.
      cairo_surface_destroy(surface);
    }
    pango_font_description_free(font);
  }
  CheckDocuments(state, *f);
}
BENCHMARK(BM_BareCairoLoop)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WholePrintRun(benchmark::State& state) {
  Fixture* f = Built(state);
  if (f == nullptr) return;
  for (auto _ : state) {
    // WholeRun empties the folder itself, so unlike in the other two benchmarks that deletion is
    // part of the time.
    if (!f->WholeRun()) state.SkipWithError("the print run failed");
  }
  CheckDocuments(state, *f);
}
BENCHMARK(BM_WholePrintRun)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  // Set before the arguments are read, so that --companies can replace it.
  g_companies = 10000;
  return demo_bench::RunDemoBenchmarks(argc, argv);
}
