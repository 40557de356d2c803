// The reporter's settings file "reporter.ini" or a layout file of any bytes (the first byte
// chooses which, and the layout's kind): opened by a print job as a print run opens it, the layout
// checked, the keys the printers read taken, the export settings' text parsed, a key changed and
// committed; opened again, the key must hold what was committed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_support.h"
#include "reports/brz_font_text.h"
#include "reports/export_settings.h"
#include "reports/layout_checker.h"
#include "reports/print_device.h"
#include "reports/report_mission.h"
#include "storage/ex_db_set.h"

namespace {

bool PdfFolder(print_device_info* out) {
  *out = print_device_info{print_device_kind::pdf_folder, brz_fuzz::Folder("report_settings") + "/prints", 210.0f,
                           297.0f};
  return true;
}

constexpr const char* kLayoutNames[] = {"fz.lbl", "fz.frm", "fz.adr", "fz.pst"};

}  // namespace

// fontconfig (asked for the fonts of the layouts) keeps its configuration for the life of the
// process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string& folder = brz_fuzz::Folder("report_settings");
  static ExDBSet* blocks = [&folder] {
    set_print_device_finder(PdfFolder);
    return new ExDBSet(folder.c_str());
  }();
  const bool settings_file = (data[0] & 1) != 0;
  const char* layout_name = kLayoutNames[(data[0] >> 1) % 4];
  // Each input starts in an empty folder of the job.
  const std::string job_folder = folder + "/job";
  std::error_code ignored;
  std::filesystem::remove_all(job_folder, ignored);
  std::filesystem::create_directories(job_folder, ignored);
  brz_fuzz::WriteInput(job_folder, settings_file ? kReporterSettingsFile : layout_name, data + 1, size - 1);
  {
    report_mission job(blocks, job_folder.c_str());
    if (!job.open_settings()) return 0;
    layout_fault fault;
    const bool passed = check_layout(&job, layout_name, &fault);
    if (!passed && fault.file.empty()) std::abort();
    rep_params_container& layout = job.layout();
    if (layout.is_open()) {
      for (const char* key : {"labl_cols", "labl_rows", "lines", "labl_wdt", "sndr_left", "vdist_par"}) {
        layout.get_long(key, 1);
        layout.get_float(key, 1.0f);
      }
      for (const char* key : {"font", "font_hdr"}) {
        const std::string text = layout.get_string(key, 256, "");
        brz_font_record font;
        BrzFontText::parse(text.c_str(), &font);
      }
    }
    rep_params_container& settings = job.settings();
    const std::string setup = settings.get_string("exp_setup", 8192, "");
    zeq_export_setup exported;
    exported.parse(setup.c_str());
    std::string again;
    exported.serialize(&again);
    settings.set_long("fuzz_key", 12345);
    if (!job.commit()) return 0;
    if (job.settings().get_long("fuzz_key", 0) != 12345) std::abort();
    job.close();
  }
  return 0;
}
