// The page stream: file, standard output or deferred records replayed at the end of the page.
#include "html/html_sream.h"

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "html/element_writers.h"
#include "html/font_styles.h"
#include "html/java_manager.h"
#include "platform/file_system.h"
#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "text/log_file.h"

namespace {

// The id of a record that continues the text of the record before it (written or skipped with it).
constexpr int32_t kContinuation = INT32_MIN;
// Deletions tried when a page file cannot be created.
constexpr int kDeleteTries = 31;
// Records shown by log_state.
constexpr int32_t kLoggedRecords = 4;
// Bytes the file buffer gathers before it is written.
constexpr size_t kFileBufferSize = 64 * 1024;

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
  if (file_ != kNoFile) close_file();
}

bool HTML_Sream::open(const char* name, ExDataBlock* records, ExDataBlock* strings,
                      HtmlDeferredCallback callback) {
  if (name != nullptr && name[0] != '\0') {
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
    file_old_size_ = old_size;
    file_buffer_.reserve(kFileBufferSize);
  }
  callback_ = callback;
  if (records != nullptr && strings != nullptr) {
    if (records->Reset(kDeferredRecordSize) != 0 || strings->Reset(0) != 0 ||
        strings->GetPageSize() < 2) {
      Brz_WriteToLogFile("HTML_Sream::open: the deferred blocks cannot be emptied");
      if (file_ != kNoFile) close_file();
      return false;
    }
    records_ = records;
    strings_ = strings;
    deferred_ = 1;
  }
  return true;
}

void HTML_Sream::put_bytes(const char* text, uint32_t length) {
  if (length == 0) return;
  if (file_ != kNoFile) {
    file_buffer_.append(text, length);
    if (file_buffer_.size() >= kFileBufferSize) flush_file();
  } else {
    std::fwrite(text, 1, length, stdout);
  }
}

void HTML_Sream::flush_file() {
  if (!file_failed_ && !file_buffer_.empty()) {
    if (FileWrite(file_, file_buffer_.data(), static_cast<uint32_t>(file_buffer_.size())) ==
        static_cast<int32_t>(file_buffer_.size())) {
      file_written_ += static_cast<int64_t>(file_buffer_.size());
    } else {
      file_failed_ = true;
      Brz_WriteToLogFile("HTML_Sream: the page file cannot be written");
    }
  }
  file_buffer_.clear();
}

void HTML_Sream::close_file() {
  flush_file();
  // What is left of the file's old bytes behind the new page goes.
  if (file_old_size_ > file_written_ && !brz::fs::Truncate(file_, file_written_))
    Brz_WriteToLogFile("HTML_Sream: the page file cannot be cut to its length");
  FileClose(file_);
  file_ = kNoFile;
}

bool HTML_Sream::add_record(int32_t id, const char* text, uint32_t length) {
  // A text longer than a page of the string block goes into several records.
  const uint32_t piece_max = strings_->GetPageSize() - 1;
  uint32_t done = 0;
  int32_t record_id = id;
  do {
    const uint32_t n = std::min(length - done, piece_max);
    const int32_t at = strings_->GetMem(n + 1);
    if (at < 0) return false;
    char* stored = strings_->CurItemPtr();
    std::memcpy(stored, text + done, n);
    stored[n] = '\0';
    char* record = records_->FixGetMem();
    if (record == nullptr) return false;
    EncodeInt32(record, record_id);
    EncodeInt32(record + 4, at);
    done += n;
    record_id = kContinuation;
  } while (done < length);
  return true;
}

void HTML_Sream::write(const char* text, int32_t deferred_id) {
  if (ended_) return;
  if (text == nullptr) text = "";
  const uint32_t length = static_cast<uint32_t>(std::strlen(text));
  if (deferred_ == 0) {
    put_bytes(text, length);
    return;
  }
  if (!add_record(deferred_id, text, length)) {
    char line[96];
    std::snprintf(line, sizeof(line), "HTML_Sream: deferred text of %" PRIu32 " bytes lost", length);
    Brz_WriteToLogFile(line);
  }
}

void HTML_Sream::write_text(OutputSream* stream, const char* text) {
  if (stream != nullptr) stream->write(text, kPlainText);
}

void HTML_Sream::write_and_off() {
  Brz_WriteToLogFile(">>> HTML_Sream::write_and_off");
  if (deferred_ != 0) {
    deferred_ = 0;
    if (file_ == kNoFile) {
      put_bytes("Content-type: text/html", 23);
      put_bytes("\n\n", 2);
    }
    const int32_t last = records_->FixGetMaxUsedNum();
    bool written = true;
    for (int32_t i = 0; i <= last; ++i) {
      const char* record = records_->FixReadAt(i);
      if (record == nullptr) {
        Brz_WriteToLogFile("HTML_Sream::write_and_off: a deferred record cannot be read");
        break;
      }
      const int32_t id = DecodeInt32(record);
      const int32_t at = DecodeInt32(record + 4);
      if (id != kContinuation) {
        written = id == kPlainText || callback_ == nullptr || callback_(id, this, page_) == 0;
      }
      if (!written) continue;
      const char* text = strings_->ReadAt(at);
      if (text != nullptr) put_bytes(text, static_cast<uint32_t>(std::strlen(text)));
    }
  }
  if (file_ != kNoFile) {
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
  if (records_ != nullptr) {
    const int32_t last = std::min(records_->FixGetMaxUsedNum(), kLoggedRecords - 1);
    for (int32_t i = 0; i <= last; ++i) {
      const char* record = records_->FixReadAt(i);
      if (record == nullptr) break;
      char part[48];
      std::snprintf(part, sizeof(part), " { %" PRId32 ", %" PRId32 " }", DecodeInt32(record),
                    DecodeInt32(record + 4));
      line += part;
    }
  }
  Brz_WriteToLogFile(line.c_str());
}
