// The page stream: file, standard output or deferred records replayed at the end of the page.
#include "html/html_sream.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "html/element_writers.h"
#include "html/font_styles.h"
#include "html/java_manager.h"
#include "html/written_page.h"
#include "platform/file_system.h"
#include "text/log_file.h"

namespace {

// Deletions tried when a page file cannot be created.
constexpr int kDeleteTries = 31;
// Records shown by log_state.
constexpr size_t kLoggedRecords = 4;
// Bytes held for a page file at first: most pages fit without growing it.
constexpr size_t kPageReserve = 64 * 1024;

}  // namespace

HTML_Sream::HTML_Sream(ConvertText_abs* converter, const char* css_base, const char* css_folder,
                       const char* css_file, UNIPAGE* page)
    : page_(page),
      fnt_style_mgr_(std::make_unique<htm_FntStyleMgr>(css_base, css_folder, css_file)),
      java_manager_(std::make_unique<java_Manager>(blank_picture_address(css_base).c_str())),
      blank_picture_(blank_picture_address(css_base)),
      converter_(converter) {}

HTML_Sream::~HTML_Sream() {
  fnt_style_mgr_.reset();
  java_manager_.reset();
  if (has_file()) close_file();
}

bool HTML_Sream::open(const char* name, bool deferred, HtmlDeferredCallback callback) {
  if (name != nullptr && name[0] != '\0' && PagesHeldInMemory()) {
    // The page is only held: nothing but its own process's sender reads it.
    in_memory_ = true;
    file_name_ = name;
    page_bytes_.reserve(kPageReserve);
  } else if (name != nullptr && name[0] != '\0') {
    // Page files are named by the engine: a new name is made as it stands (no look for the name
    // in another case through the folder, which grows by a file a page). An existing one (the
    // swap file, rewritten for every page) is written over and cut to its new length at the
    // end: truncating it first would free its blocks only to allocate them again.
    int64_t old_size = 0;
    FileHandle file = brz::fs::CreateExclusive(name);
    if (file == kNoFile) file = brz::fs::CreateInPlace(name, &old_size);
    if (file == kNoFile) {
      for (int i = 0; i < kDeleteTries && FileExists(name); ++i) FileDelete(name);
      file = FileCreate(name);
    }
    if (file == kNoFile) {
      std::fputs("\nFile creation error!\n", stdout);
      std::printf("\n%s\n", name);
      std::fflush(stdout);
      Brz_WriteToLogFile("File creation error!");
      Brz_WriteToLogFile(name);
      return false;
    }
    file_ = file;
    file_name_ = name;
    file_old_size_ = old_size;
    page_bytes_.reserve(kPageReserve);
  }
  callback_ = callback;
  if (deferred) {
    deferred_ = 1;
    deferred_texts_.reserve(kPageReserve);
  }
  return true;
}

void HTML_Sream::put_bytes(const char* text, uint32_t length) {
  if (length == 0) return;
  if (has_file()) {
    page_bytes_.append(text, length);
  } else {
    std::fwrite(text, 1, length, stdout);
  }
}

void HTML_Sream::close_file() {
  if (in_memory_) {
    in_memory_ = false;
    KeepWrittenPage(file_name_, &page_bytes_);
    std::string().swap(page_bytes_);
    return;
  }
  const int64_t length = static_cast<int64_t>(page_bytes_.size());
  int64_t written = 0;
  if (length > 0) {
    if (length <= INT32_MAX &&
        FileWrite(file_, page_bytes_.data(), static_cast<uint32_t>(length)) == static_cast<int32_t>(length)) {
      written = length;
    } else {
      Brz_WriteToLogFile("HTML_Sream: the page file cannot be written");
    }
  }
  // What is left of the file's old bytes behind the new page goes.
  bool whole = written == length;
  if (file_old_size_ > written && !brz::fs::Truncate(file_, written)) {
    Brz_WriteToLogFile("HTML_Sream: the page file cannot be cut to its length");
    whole = false;
  }
  FileClose(file_);
  file_ = kNoFile;
  if (whole) KeepWrittenPage(file_name_, &page_bytes_);
  std::string().swap(page_bytes_);
}

void HTML_Sream::write(const char* text, int32_t deferred_id) {
  if (text == nullptr) text = "";
  write_bytes(text, std::strlen(text), deferred_id);
}

void HTML_Sream::write_bytes(const char* text, size_t size, int32_t deferred_id) {
  if (ended_) return;
  const uint32_t length = static_cast<uint32_t>(size);
  if (deferred_ == 0) {
    put_bytes(text, length);
    return;
  }
  records_.push_back({deferred_id, static_cast<uint32_t>(deferred_texts_.size()), length});
  deferred_texts_.append(text, length);
  deferred_texts_.push_back('\0');
}

void HTML_Sream::write_text(OutputSream* stream, const char* text) {
  if (stream != nullptr) stream->write(text, kPlainText);
}

void HTML_Sream::write_and_off() {
  Brz_WriteToLogFile(">>> HTML_Sream::write_and_off");
  if (deferred_ != 0) {
    deferred_ = 0;
    if (!has_file()) {
      put_bytes("Content-type: text/html", 23);
      put_bytes("\n\n", 2);
    }
    // The replay puts about the deferred bytes: the page grows once.
    page_bytes_.reserve(page_bytes_.size() + deferred_texts_.size());
    for (const DeferredRecord& record : records_) {
      const bool handled = record.id != kPlainText && callback_ != nullptr && callback_(record.id, this, page_) != 0;
      if (!handled) put_bytes(deferred_texts_.data() + record.at, record.length);
    }
    std::vector<DeferredRecord>().swap(records_);
    std::string().swap(deferred_texts_);
  }
  if (has_file()) {
    close_file();
  } else {
    std::fflush(stdout);
  }
  ended_ = true;
  Brz_WriteToLogFile("<<< HTML_Sream::write_and_off");
}

void HTML_Sream::log_state(const char* label) {
  std::string line = "HTML_Sream ";
  line += label != nullptr ? label : "";
  line += ": ";
  for (size_t i = 0; i < records_.size() && i < kLoggedRecords; ++i) {
    char part[48];
    std::snprintf(part, sizeof(part), " { %" PRId32 ", %" PRIu32 " }", records_[i].id, records_[i].at);
    line += part;
  }
  Brz_WriteToLogFile(line.c_str());
}
