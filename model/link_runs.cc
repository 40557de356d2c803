// Runs of link groups: writing them to work files and reading them back.
#include "model/link_runs.h"

#include <algorithm>
#include <cstring>

#include "storage/coding.h"

// Passes groups to and from a work file through one large buffer, so small keys and counts cost no
// file call of their own. Writing goes from add through put to flush, and a failed write stays in
// ok_ until the next create; reading goes from next through get. The file records neither the key
// and ID sizes nor the number of groups, so the reader must be given the writer's.
link_run_writer::link_run_writer(size_t key_size, size_t id_size) : key_size_(key_size), id_size_(id_size) {
  buffer_.reserve(kLinkRunBufferBytes);
}

link_run_writer::~link_run_writer() { FileClose(file_); }

bool link_run_writer::create(const std::string& path) {
  FileClose(file_);
  buffer_.clear();
  file_ = FileCreate(path.c_str());
  groups_ = 0;
  ok_ = file_ != kNoFile;
  return ok_;
}

bool link_run_writer::flush() {
  if (!ok_ || buffer_.empty()) return ok_;
  ok_ = FileWrite(file_, buffer_.data(), static_cast<uint32_t>(buffer_.size())) ==
        static_cast<int32_t>(buffer_.size());
  buffer_.clear();
  return ok_;
}

bool link_run_writer::put(const void* bytes, size_t size) {
  const uint8_t* from = static_cast<const uint8_t*>(bytes);
  while (ok_ && size > 0) {
    // A full buffer is written only when another byte needs room: 1048580 bytes put into an empty
    // one copy 1048576, flush, then copy 4.
    if (buffer_.size() == kLinkRunBufferBytes && !flush()) break;
    const size_t part = std::min(size, kLinkRunBufferBytes - buffer_.size());
    buffer_.insert(buffer_.end(), from, from + part);
    from += part;
    size -= part;
  }
  return ok_;
}

bool link_run_writer::add(const uint8_t* key, const uint8_t* ids, int64_t count) {
  ++groups_;
  uint8_t size[8];
  EncodeInt64(size, count);
  return put(key, key_size_) && put(size, sizeof size) && put(ids, static_cast<size_t>(count) * id_size_);
}

bool link_run_writer::close() {
  const bool ok = file_ != kNoFile && flush();
  FileClose(file_);
  file_ = kNoFile;
  return ok;
}

link_run_reader::link_run_reader(size_t key_size, size_t id_size)
    : key_size_(key_size), id_size_(id_size), key_(key_size) {}

link_run_reader::~link_run_reader() { FileClose(file_); }

bool link_run_reader::open(const std::string& path, int64_t groups) {
  FileClose(file_);
  file_ = FileOpenExisting(path.c_str(), 1, 0);
  done_ = false;
  left_ = groups;
  // Equal positions make the first get read from the new file instead of using what the buffer
  // held before.
  at_ = filled_ = 0;
  buffer_.resize(kLinkRunBufferBytes);
  return file_ != kNoFile && next();
}

bool link_run_reader::get(void* out, size_t size) {
  uint8_t* to = static_cast<uint8_t*>(out);
  while (size > 0) {
    if (at_ == filled_) {
      const int32_t got = FileRead(file_, buffer_.data(), static_cast<uint32_t>(buffer_.size()));
      if (got <= 0) return false;
      at_ = 0;
      filled_ = static_cast<size_t>(got);
    }
    const size_t part = std::min(size, filled_ - at_);
    std::memcpy(to, buffer_.data() + at_, part);
    at_ += part;
    to += part;
    size -= part;
  }
  return true;
}

bool link_run_reader::next() {
  if (file_ == kNoFile) return false;
  // The end is known by count, not by end of file, so a file cut short gives false with done_
  // still false.
  if (left_ == 0) {
    done_ = true;
    return false;
  }
  --left_;
  uint8_t size[8];
  if (!get(key_.data(), key_size_) || !get(size, sizeof size)) return false;
  count_ = DecodeInt64(size);
  // A negative count would turn into a huge size in the resize below.
  if (count_ < 0) return false;
  ids_.resize(static_cast<size_t>(count_) * id_size_);
  return get(ids_.data(), ids_.size());
}
