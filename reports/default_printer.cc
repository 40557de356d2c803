// The default printer's documents and pages.
#include "reports/default_printer.h"

#include <cstdlib>
#include <cstring>

#include "text/log_file.h"

// Carries one printer through a job: finding it, opening a document, turning pages, closing and
// measuring text. read_default has to succeed first, because page_Start refuses without valid_;
// page_Break and page_Stop then work on the context that page_Start leaves in dc_. A failed start,
// break or stop sets failed_, which stays set until read_default clears it.
int32_t font_cell_pixels(int32_t points, int32_t logpixels) {
  int64_t product = static_cast<int64_t>(points) * logpixels;
  // Adding 36, half of 72, rounds to the nearest pixel: -10 points at 300 per inch give (3000 +
  // 36) / 72 = 42.
  int64_t rounded = (std::llabs(product) + 36) / 72;
  return static_cast<int32_t>(rounded);
}

bool default_printer::read_default(char* device_text) {
  dc_.reset();
  valid_ = 0;
  paper_width_ = paper_height_ = 0;
  failed_ = false;
  documents_ = 0;
  device_ = print_device_info{};
  device_text[0] = 0;
  if (!find_print_device(&device_)) return false;
  std::string entry = device_.device_entry();
  std::strncpy(device_text, entry.c_str(), kDeviceTextSize - 1);
  // strncpy writes no terminating zero when the entry fills the room, so the last byte is set by
  // hand.
  device_text[kDeviceTextSize - 1] = 0;
  std::unique_ptr<print_dc> dc = make_print_dc(device_);
  if (dc == nullptr) return false;
  // The entry stays in device_text only when a device was found but no context could be made for
  // it.
  device_text[0] = 0;
  paper_width_ = dc->horz_size_mm();
  paper_height_ = dc->vert_size_mm();
  valid_ = 1;
  return true;
}

print_dc* default_printer::page_Start() {
  if (!valid()) return nullptr;
  std::string entry = device_.device_entry();
  size_t first = entry.find(',');
  size_t second = entry.find(',', first + 1);
  Brz_WriteToLogFile("CreateDC >>>");
  Brz_WriteToLogFile(entry.substr(0, first).c_str());
  Brz_WriteToLogFile(entry.substr(first + 1, second - first - 1).c_str());
  Brz_WriteToLogFile(entry.substr(second + 1).c_str());
  Brz_WriteToLogFile("CreateDC <<<");
  dc_ = make_print_dc(device_);
  if (dc_ == nullptr || !dc_->start_doc("PrintItem")) {
    dc_.reset();
    failed_ = true;
    return nullptr;
  }
  ++documents_;
  if (!dc_->start_page()) {
    // The document is already open here, so it is ended before its context goes.
    dc_->end_doc();
    dc_.reset();
    failed_ = true;
    return nullptr;
  }
  return dc_.get();
}

bool default_printer::page_Break() {
  if (dc_ == nullptr) return false;
  // A failed page shows in failed_ alone; the result still says that a context was open.
  if (!dc_->end_page() || !dc_->start_page()) failed_ = true;
  return true;
}

bool default_printer::page_Stop() {
  Brz_WriteToLogFile(">>> default_printer::page_Stop");
  bool ok = false;
  if (dc_ != nullptr && dc_->end_page()) {
    Brz_WriteToLogFile("page_Stop #pt1");
    ok = dc_->end_doc();
    if (!ok) Brz_WriteToLogFile("EndDoc error!!!");
  } else if (dc_ != nullptr) {
    // The page failed, but the document is still closed; ok stays false.
    dc_->end_doc();
  }
  Brz_WriteToLogFile("page_Stop #pt2");
  dc_.reset();
  Brz_WriteToLogFile("<<< default_printer::page_Stop");
  if (!ok) failed_ = true;
  return ok;
}

float default_printer::text_width_mm(const brz_font_record& font, const char* text) {
  std::unique_ptr<print_dc> measuring;
  print_dc* dc = dc_.get();
  if (dc == nullptr && valid()) {
    // Outside a document a context is made just for measuring and goes when the method returns.
    measuring = make_print_dc(device_);
    dc = measuring.get();
  }
  if (dc == nullptr) return 10.0f;
  dc->select_font(font, font_cell_pixels(font.height, dc->logpixels_y()));
  int32_t width = 0, height = 0;
  dc->text_extent(text, static_cast<int32_t>(std::strlen(text)), &width, &height);
  return width * (dc->horz_size_mm() / dc->horz_res());
}
