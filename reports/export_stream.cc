// The export's file stream and its line-break filter.
#include "reports/export_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/file_system.h"

namespace fs = brz::fs;

// Writes an export so that its file gets its final name only on commit, and offers a filter that
// turns line breaks inside a value into spaces. The stream tries an unnamed file first and falls
// back on a temporary name beside the path; bytes gather in a buffer until it is full or commit
// flushes it. Whatever isn't committed is dropped by the destructor. The filter passes bytes on to
// its output unchanged except between begin_value and end_value.
export_file_stream::export_file_stream(const std::string& path) : path_(path) {
  fd_ = fs::CreateUnnamedBeside(path.c_str());
  if (fd_ < 0) {
    temporary_ = fs::TempNameBeside(path);
    fd_ = fs::CreateExclusive(temporary_.c_str());
    if (fd_ < 0) temporary_.clear();
  }
  if (fd_ >= 0) buffer_ = std::make_unique<char[]>(kBufferSize);
}

export_file_stream::~export_file_stream() { abandon(); }

bool export_file_stream::put(char c) {
  if (fd_ < 0 || failed_) return false;
  if (used_ == kBufferSize && !flush()) return false;
  buffer_[used_++] = c;
  return true;
}

bool export_file_stream::put_bytes(const char* bytes, size_t n) {
  if (fd_ < 0 || failed_) return false;
  while (n > 0) {
    if (used_ == kBufferSize && !flush()) return false;
    // Takes what still fits, so a run longer than the buffer goes through in several rounds.
    const size_t k = std::min(n, kBufferSize - used_);
    std::memcpy(buffer_.get() + used_, bytes, k);
    used_ += k;
    bytes += k;
    n -= k;
  }
  return true;
}

bool export_file_stream::flush() {
  if (fd_ < 0 || failed_) return false;
  // A short write counts as a failure; failed_ then makes later puts and the commit return false.
  if (used_ > 0 && fs::Write(fd_, buffer_.get(), used_) != static_cast<int64_t>(used_)) {
    failed_ = true;
    return false;
  }
  used_ = 0;
  return true;
}

bool export_file_stream::commit() {
  if (fd_ < 0) return false;
  bool done = flush();
  if (temporary_.empty()) {
    done = done && fs::NameUnnamed(fd_, path_.c_str());
    // Close stands first so that it runs even when an earlier step failed.
    done = fs::Close(fd_) && done;
  } else {
    done = fs::Close(fd_) && done;
    done = done && fs::Rename(temporary_.c_str(), path_.c_str());
    if (!done) fs::RemoveEntry(temporary_.c_str());
    // With the name cleared and fd_ at -1, the destructor's abandon finds nothing to do.
    temporary_.clear();
  }
  fd_ = -1;
  return done;
}

void export_file_stream::abandon() {
  if (fd_ >= 0) {
    fs::Close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    fs::RemoveEntry(temporary_.c_str());
    temporary_.clear();
  }
}

void export_value_filter::begin_value(bool flatten_breaks) {
  flatten_ = flatten_breaks;
  // Otherwise a CR ending one value would swallow an LF that starts the next.
  after_cr_ = false;
  have_low_ = false;
}

void export_value_filter::end_value() {
  flatten_ = false;
  after_cr_ = false;
  have_low_ = false;
}

bool export_value_filter::put(char c) {
  if (!flatten_) return out_->put(c);
  const uint8_t byte = static_cast<uint8_t>(c);
  if (encoding_ != 2) return put_unit(byte);
  if (!have_low_) {
    have_low_ = true;
    // In encoding 2 the low byte waits for its high byte: 0D then 04 is the single unit 040D, not
    // a CR.
    low_ = byte;
    return true;
  }
  have_low_ = false;
  return put_unit(static_cast<uint16_t>(low_ | (byte << 8)));
}

bool export_value_filter::put_bytes(const char* bytes, size_t n) {
  if (!flatten_) return out_->put_bytes(bytes, n);
  // Bytes without a line break, that do not follow a CR, pass whole.
  bool breaks = after_cr_;
  if (encoding_ != 2) {
    breaks = breaks || std::memchr(bytes, '\r', n) != nullptr || std::memchr(bytes, '\n', n) != nullptr;
  } else {
    // A waiting low byte or an odd count would put the pairs out of step, so such runs go the slow
    // way.
    breaks = breaks || have_low_ || n % 2 != 0;
    for (size_t i = 0; i < n && !breaks; i += 2) {
      breaks = (bytes[i] == '\r' || bytes[i] == '\n') && bytes[i + 1] == 0;
    }
  }
  if (!breaks) return out_->put_bytes(bytes, n);
  // The base version is named outright; a plain put_bytes would call this method again without
  // end.
  return bbe_OutStream_abs::put_bytes(bytes, n);
}

bool export_value_filter::put_unit(uint16_t unit) {
  const bool cr = unit == '\r';
  const bool lf = unit == '\n';
  // The CR has already been written as a space, so CR LF gives one space, while two LFs give two.
  if (lf && after_cr_) {
    after_cr_ = false;
    return true;
  }
  after_cr_ = cr;
  if (cr || lf) unit = ' ';
  if (encoding_ != 2) return out_->put(static_cast<char>(unit));
  return out_->put(static_cast<char>(unit & 0xFF)) && out_->put(static_cast<char>(unit >> 8));
}
