// PDF documents of the printing device: the folder and CUPS sinks.
#include "reports/print_pdf_dc.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdio>
#include <map>

#include "platform/file_system.h"
#include "platform/user_folders.h"
#include "reports/cups_destination.h"
#include "text/log_file.h"
#include "text/temp_files.h"

namespace {

// The last number given in a folder, so that a run of many documents does not probe from 1 again.
std::map<std::string, int32_t>& last_numbers() {
  // Created at the first call and kept until the program ends, so all contexts share the numbers.
  static std::map<std::string, int32_t> numbers;
  return numbers;
}

void log_line(const std::string& text) { Brz_WriteToLogFile(text.c_str()); }

}  // namespace

print_pdf_dc::print_pdf_dc(const std::string& target, bool cups, float width_mm, float height_mm)
    : cairo_dc(width_mm, height_mm, kPrintDpi), target_(target), cups_(cups) {}

std::unique_ptr<print_pdf_dc> print_pdf_dc::to_folder(const std::string& folder, float width_mm,
                                                      float height_mm) {
  return std::unique_ptr<print_pdf_dc>(new print_pdf_dc(folder, false, width_mm, height_mm));
}

std::unique_ptr<print_pdf_dc> print_pdf_dc::to_cups(const std::string& destination,
                                                    float width_mm, float height_mm) {
  return std::unique_ptr<print_pdf_dc>(new print_pdf_dc(destination, true, width_mm, height_mm));
}

print_pdf_dc::~print_pdf_dc() {
  if (surface_ != nullptr) abandon();
}

bool print_pdf_dc::open_file(const char* name) {
  if (cups_) {
    std::string folder = brz::UserTempFolderPath();
    if (!brz::MakePrivateFolder(folder.c_str())) {
      log_line("print_pdf_dc: no private temporary folder " + folder);
      return false;
    }
    char temp[kTmpNameSize];
    if (Brz_GetTmpFileName(temp, folder.c_str())[0] == 0) return false;
    path_ = temp;
    fd_ = brz::fs::CreateExclusive(path_.c_str());
    if (fd_ < 0) log_line("print_pdf_dc: cannot create " + path_);
    return fd_ >= 0;
  }
  if (!brz::fs::IsPlainName(name)) {
    log_line(std::string("print_pdf_dc: not a plain document name: ") + name);
    return false;
  }
  // A reference into the map, so each step below is remembered for the next document of this
  // folder.
  int32_t& last = last_numbers()[target_];
  for (int32_t tries = 0; tries < kMaxNumber; ++tries) {
    // Runs from 1 to kMaxNumber and then starts at 1 again: both 0 and kMaxNumber lead to 1. With
    // the bound on tries, a number is tried at most once per document.
    last = last % kMaxNumber + 1;
    char bare[300];
    std::snprintf(bare, sizeof(bare), "%s-%04d.pdf", name, static_cast<int>(last));
    path_ = brz::fs::JoinPath(target_, bare);
    fd_ = brz::fs::CreateExclusive(path_.c_str());
    if (fd_ >= 0) return true;
    if (!brz::fs::ExistsExact(path_.c_str())) break;  // not a taken name: the folder refuses
  }
  log_line("print_pdf_dc: cannot create a document in the folder " + target_);
  // The last name tried can belong to an existing file, so it is forgotten before anything could
  // delete it.
  path_.clear();
  return false;
}

bool print_pdf_dc::write_bytes(const unsigned char* data, unsigned int length) {
  if (write_failed_) return false;
  pending_.append(reinterpret_cast<const char*>(data), length);
  // Bytes gather until kWriteBuffer is reached, then go out in one write; the last part waits for
  // the flush in end_doc.
  return pending_.size() < kWriteBuffer || flush();
}

bool print_pdf_dc::flush() {
  if (!write_failed_ && !pending_.empty() &&
      brz::fs::Write(fd_, pending_.data(), pending_.size()) < 0) {
    // The failure lasts until the next start_doc: later bytes are refused rather than written
    // after a gap.
    write_failed_ = true;
  }
  pending_.clear();
  return !write_failed_;
}

namespace {

cairo_status_t write_chunk(void* closure, const unsigned char* data, unsigned int length) {
  // False becomes a cairo error status, which stays on the surface and is found by end_doc.
  return static_cast<print_pdf_dc*>(closure)->write_bytes(data, length) ? CAIRO_STATUS_SUCCESS
                                                                        : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

bool print_pdf_dc::start_doc(const char* name) {
  // A document still open is dropped first, since its surface and file handle are about to be
  // replaced.
  if (surface_ != nullptr) abandon();
  write_failed_ = false;
  page_ended_ = false;
  pending_.clear();
  title_ = name;
  if (!open_file(name)) return false;
  // One pixel is 72 / 600 = 0.12 points, so 5000 pixels make 600 points. The same factor scales
  // the context below, which lets drawing go on in printer pixels.
  double points = 72.0 / kPrintDpi;
  // The surface keeps this object as the closure of write_chunk, so the object must stay in place
  // while the surface lives.
  surface_ = cairo_pdf_surface_create_for_stream(write_chunk, this, horz_res() * points,
                                                 vert_res() * points);
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, name);
  cr_ = cairo_create(surface_);
  cairo_scale(cr_, points, points);
  bind(cr_);
  return cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
}

bool print_pdf_dc::start_page() {
  if (surface_ == nullptr) return false;
  // Done only when a page was ended before; otherwise a blank page would precede the first one.
  if (page_ended_) cairo_show_page(cr_);
  page_ended_ = false;
  return !write_failed_;
}

bool print_pdf_dc::end_page() {
  if (surface_ == nullptr) return false;
  // The page is shown when the next one starts: the last page of a document is left to the end of
  // the document, which emits it only when something was drawn on it.
  page_ended_ = true;
  return !write_failed_;
}

void print_pdf_dc::abandon() {
  if (cr_ != nullptr) cairo_destroy(cr_);
  cr_ = nullptr;
  bind(nullptr);
  if (surface_ != nullptr) {
    write_failed_ = true;  // nothing more reaches the file
    // Finishing makes cairo send the rest of the PDF to write_chunk, so the flag has to be set
    // before it and the file closed after it.
    cairo_surface_finish(surface_);
    cairo_surface_destroy(surface_);
  }
  surface_ = nullptr;
  pending_.clear();
  if (fd_ >= 0) brz::fs::Close(fd_);
  fd_ = -1;
  if (!path_.empty()) brz::fs::Delete(path_.c_str());
  path_.clear();
}

bool print_pdf_dc::end_doc() {
  if (surface_ == nullptr) return false;
  cairo_destroy(cr_);
  cr_ = nullptr;
  bind(nullptr);
  cairo_surface_finish(surface_);
  // The finish above leaves the closing parts of the PDF in pending_, so this flush has to come
  // after it.
  bool ok = cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS && flush();
  cairo_surface_destroy(surface_);
  surface_ = nullptr;
  // Close stands first so that it runs even after a failure; its own failure fails the document
  // too.
  ok = brz::fs::Close(fd_) && ok;
  fd_ = -1;
  if (!ok) {
    log_line("print_pdf_dc: the document could not be written: " + path_);
    brz::fs::Delete(path_.c_str());
    path_.clear();
    return false;
  }
  if (cups_) {
    std::string error;
    ok = cups_submit_file(target_, path_.c_str(), title_.c_str(), &error);
    if (!ok) log_line("print_pdf_dc: CUPS refused the document: " + error);
    // The temporary file goes whether or not CUPS took the document.
    brz::fs::Delete(path_.c_str());
  } else {
    last_file_ = path_;
  }
  path_.clear();
  return ok;
}
