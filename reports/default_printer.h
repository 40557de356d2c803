// default_printer: the printer a job prints on (print_device.h chooses it): the device found,
// its paper, the device context of the document being printed, and whether anything failed.
#ifndef BRZ_REPORTS_DEFAULT_PRINTER_H_
#define BRZ_REPORTS_DEFAULT_PRINTER_H_

#include <cstdint>
#include <memory>
#include <string>

#include "reports/print_dc.h"
#include "reports/print_device.h"

// Bytes of the job's copy of the device entry.
inline constexpr size_t kDeviceTextSize = 80;

class default_printer {
 public:
  default_printer() = default;
  default_printer(const default_printer&) = delete;
  default_printer& operator=(const default_printer&) = delete;

  // Clears the record and finds the device; its entry goes into device_text (kDeviceTextSize
  // bytes, cut). When a context can be made for it, device_text is cleared, the paper size kept,
  // valid set; true. Else false.
  bool read_default(char* device_text);
  // Makes the context, logs "CreateDC >>>", the device, the driver, the port and "CreateDC <<<",
  // and starts a document "PrintItem" with a page. Gives the context, or null (after deleting it)
  // when either start fails.
  print_dc* page_Start();
  // Ends the page and starts the next one while a context is open; gives whether one was open.
  bool page_Break();
  // Ends the page and the document (logging the original system's lines) and deletes the context;
  // false when ending the page or the document (a write, a submission) failed.
  bool page_Stop();
  // Width in millimetres of the UTF-8 text in the font on this printer; 10 without a context.
  float text_width_mm(const brz_font_record& font, const char* text);

  print_dc* dc() const { return dc_.get(); }
  bool valid() const { return valid_ != 0; }
  float paper_width() const { return paper_width_; }
  float paper_height() const { return paper_height_; }
  const print_device_info& device() const { return device_; }
  // True after a page start, page break or end of document failed, until the next read_default.
  bool failed() const { return failed_; }
  // Documents made since read_default.
  int32_t documents() const { return documents_; }

 private:
  std::unique_ptr<print_dc> dc_;
  uint8_t valid_ = 0;
  float paper_width_ = 0;
  float paper_height_ = 0;
  print_device_info device_;
  bool failed_ = false;
  int32_t documents_ = 0;
};

// The cell height in pixels of a font of `points` (negative as stored) at `logpixels` per inch:
// |points x logpixels / 72|, rounded as the platform's multiply-divide.
int32_t font_cell_pixels(int32_t points, int32_t logpixels);

#endif  // BRZ_REPORTS_DEFAULT_PRINTER_H_
