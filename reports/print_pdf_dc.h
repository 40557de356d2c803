// print_pdf_dc: the printing device whose documents are PDF files: kept in a folder as
// "<name>-NNNN.pdf" (the next free number, created exclusively, never overwriting), or rendered
// into a temporary file and submitted to a CUPS destination. A document that fails (a write, the
// PDF, the submission) leaves no file behind and ends with false. A document's last page is not
// emitted when nothing was drawn on it.
#ifndef BRZ_REPORTS_PRINT_PDF_DC_H_
#define BRZ_REPORTS_PRINT_PDF_DC_H_

#include <memory>
#include <string>

#include "reports/cairo_dc.h"

typedef struct _cairo_surface cairo_surface_t;

class print_pdf_dc : public cairo_dc {
 public:
  // Highest document number of a folder.
  static constexpr int32_t kMaxNumber = 9999;

  // Documents kept in `folder`.
  static std::unique_ptr<print_pdf_dc> to_folder(const std::string& folder, float width_mm,
                                                 float height_mm);
  // Documents submitted to the CUPS destination.
  static std::unique_ptr<print_pdf_dc> to_cups(const std::string& destination, float width_mm,
                                               float height_mm);
  ~print_pdf_dc() override;

  bool start_doc(const char* name) override;
  bool start_page() override;
  bool end_page() override;
  bool end_doc() override;

  // The path of the last document kept in the folder ("" when none).
  const std::string& last_file() const { return last_file_; }

  // Writes bytes of the document being made (kept until the buffer is full or the document
  // ends); false once a write failed.
  bool write_bytes(const unsigned char* data, unsigned int length);

 private:
  print_pdf_dc(const std::string& target, bool cups, float width_mm, float height_mm);
  // Opens the file of a new document; false (logged) when none can be made.
  bool open_file(const char* name);
  // Drops the document being made: its file is deleted.
  void abandon();
  // Writes the kept bytes to the file; false once a write failed.
  bool flush();

  static constexpr size_t kWriteBuffer = 64 * 1024;

  std::string target_;
  bool cups_;
  int fd_ = -1;
  std::string path_;
  std::string last_file_;
  std::string title_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  std::string pending_;
  bool write_failed_ = false;
  bool page_ended_ = false;
};

#endif  // BRZ_REPORTS_PRINT_PDF_DC_H_
