// Times one repaint of a set-up dialog's preview, as the dialogs paint it on every keystroke of a
// number edit: the printer of the kind made over the job's layout, its sample record, and one page
// drawn at zoom 4 (the whole page) and zoom 0 (100 %) into an offscreen surface of the preview's
// size, for the default Russian envelope, label sheet (16 labels) and form. The peer, in the same
// run: the same page (the sample record; 16 of them on the sheet) printed into a PDF document by the
// same printer, as a print run does it.
//
//   report_dialog_bench [benchmark flags]
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/field_reporter.h"
#include "platform/process.h"
#include "reports/brz9_printer.h"
#include "reports/preview_dc.h"
#include "reports/print_device.h"
#include "reports/report_mission.h"
#include "reports/setup_defaults.h"
#include "storage/ex_db_set.h"

namespace {

namespace stdfs = std::filesystem;

// The preview control's size in the envelope, labels and form windows at 96 dpi.
constexpr int32_t kPreviewWidth = 440;
constexpr int32_t kPreviewHeight = 330;

std::string g_pdf_folder;

bool pdf_finder(print_device_info* out) {
  *out = print_device_info{print_device_kind::pdf_folder, g_pdf_folder, 210.0f, 297.0f};
  return true;
}

// The preview and the layouts' defaults ask the data source for its fields only.
class preview_source : public field_reporter {
 public:
  using field_reporter::field_reporter;
  bool export_to_temp(const char*, std::string*, const char*, const char*) override { return false; }
  bool has_list_name() override { return false; }
  void list_name(uint8_t* language, std::string* out) override {
    *language = 18;
    out->clear();
  }
};

struct kind_case {
  int32_t kind;
  const char* layout;
  int32_t records;  // sample records on the printed page
};
constexpr kind_case kCases[] = {
    {kPrintEnvelopes, "default_ru.env", 1},
    {kPrintLabels, "default_ru.lbl", 16},
    {kPrintForms, "default_ru.frm", 1},
};

struct Fixture {
  std::string folder;
  std::unique_ptr<ExDBSet> blocks;
  std::unique_ptr<preview_source> source;
  bool built = false;

  Fixture() {
    folder = (stdfs::temp_directory_path() / ("report_dialog_bench." + std::to_string(brz::CurrentProcessId()))).string();
    g_pdf_folder = folder + "/pdf";
    stdfs::create_directories(g_pdf_folder);
    blocks = std::make_unique<ExDBSet>(folder.c_str());
    source = std::make_unique<preview_source>(blocks.get(), folder);
    set_print_device_finder(pdf_finder);
    built = ensure_default_layouts(source.get());
  }
  ~Fixture() {
    source.reset();
    blocks.reset();
    std::error_code ignored;
    stdfs::remove_all(folder, ignored);
  }
  void EmptyPdfFolder() {
    stdfs::remove_all(g_pdf_folder);
    stdfs::create_directories(g_pdf_folder);
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

// One repaint: what the dialog's preview does for the kind, into a cleared offscreen surface.
bool Paint(report_mission* job, int32_t kind, int32_t zoom, cairo_t* cr, cairo_surface_t* surface) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  preview_dc dc(cr, kPreviewWidth, kPreviewHeight, 96);
  std::unique_ptr<brz9_PRINTER_abs> printer = make_printer(kind, job);
  printer->make_sample_record(nullptr, 18);
  const bool ok = printer->preview(&dc, brz_preview_window{kPreviewWidth, kPreviewHeight}, zoom, 0, 0);
  cairo_surface_flush(surface);
  return ok;
}

void BM_PreviewPaint(benchmark::State& state) {
  Fixture& f = Shared();
  const kind_case& c = kCases[state.range(0)];
  const int32_t zoom = static_cast<int32_t>(state.range(1));
  if (!f.built) return state.SkipWithError("the default layouts were not made");
  report_mission job(f.blocks.get(), f.folder.c_str());
  job.open_settings();
  job.select_layout(c.layout);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPreviewWidth, kPreviewHeight);
  cairo_t* cr = cairo_create(surface);
  for (auto _ : state) {
    if (!Paint(&job, c.kind, zoom, cr, surface)) state.SkipWithError("the preview failed");
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  job.close();
  state.SetLabel(std::string(c.layout) + " zoom " + std::to_string(zoom));
}
BENCHMARK(BM_PreviewPaint)
    ->ArgsProduct({{0, 1, 2}, {4, 0}})
    ->Unit(benchmark::kMillisecond);

// The peer: the same page printed into a PDF document of the folder.
void BM_PdfPage(benchmark::State& state) {
  Fixture& f = Shared();
  const kind_case& c = kCases[state.range(0)];
  if (!f.built) return state.SkipWithError("the default layouts were not made");
  report_mission job(f.blocks.get(), f.folder.c_str());
  job.open_settings();
  job.select_layout(c.layout);
  const std::string records = f.folder + "/sample.txt";
  {
    std::unique_ptr<brz9_PRINTER_abs> printer = make_printer(c.kind, &job);
    printer->make_sample_record(nullptr, 18);
    std::ofstream out(records, std::ios::binary);
    for (int32_t i = 0; i < c.records; ++i) out << printer->sample_record() << "\r\n";
  }
  for (auto _ : state) {
    state.PauseTiming();
    f.EmptyPdfFolder();
    state.ResumeTiming();
    std::unique_ptr<brz9_PRINTER_abs> printer = make_printer(c.kind, &job);
    printer->set_data_language(18);
    if (!printer->print_file(records.c_str())) state.SkipWithError("the print failed");
  }
  int64_t documents = 0;
  for (const auto& entry : stdfs::directory_iterator(g_pdf_folder)) documents += entry.is_regular_file() ? 1 : 0;
  if (documents != 1) state.SkipWithError("not one document");
  job.close();
  state.SetLabel(c.layout);
}
BENCHMARK(BM_PdfPage)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
