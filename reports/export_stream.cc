// The export's file stream and its line-break filter.
#include "reports/export_stream.h"

#include "platform/file_system.h"

namespace fs = brz::fs;

export_file_stream::export_file_stream(const std::string& path) : path_(path) {
  fd_ = fs::CreateUnnamedBeside(path.c_str());
  if (fd_ < 0) {
    temporary_ = fs::TempNameBeside(path);
    fd_ = fs::CreateExclusive(temporary_.c_str());
    if (fd_ < 0) temporary_.clear();
  }
  if (fd_ >= 0) buffer_.reserve(kBufferSize);
}

export_file_stream::~export_file_stream() { abandon(); }

bool export_file_stream::put(char c) {
  if (fd_ < 0 || failed_) return false;
  if (buffer_.size() == kBufferSize && !flush()) return false;
  buffer_.push_back(c);
  return true;
}

bool export_file_stream::flush() {
  if (fd_ < 0 || failed_) return false;
  if (!buffer_.empty() && fs::Write(fd_, buffer_.data(), buffer_.size()) != static_cast<int64_t>(buffer_.size())) {
    failed_ = true;
    return false;
  }
  buffer_.clear();
  return true;
}

bool export_file_stream::commit() {
  if (fd_ < 0) return false;
  bool done = flush();
  if (temporary_.empty()) {
    done = done && fs::NameUnnamed(fd_, path_.c_str());
    done = fs::Close(fd_) && done;
  } else {
    done = fs::Close(fd_) && done;
    done = done && fs::Rename(temporary_.c_str(), path_.c_str());
    if (!done) fs::RemoveEntry(temporary_.c_str());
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
    low_ = byte;
    return true;
  }
  have_low_ = false;
  return put_unit(static_cast<uint16_t>(low_ | (byte << 8)));
}

bool export_value_filter::put_unit(uint16_t unit) {
  const bool cr = unit == '\r';
  const bool lf = unit == '\n';
  if (lf && after_cr_) {
    after_cr_ = false;
    return true;
  }
  after_cr_ = cr;
  if (cr || lf) unit = ' ';
  if (encoding_ != 2) return out_->put(static_cast<char>(unit));
  return out_->put(static_cast<char>(unit & 0xFF)) && out_->put(static_cast<char>(unit >> 8));
}
