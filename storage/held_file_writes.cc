// The writes to a new file held in memory until one write puts them in.
#include "storage/held_file_writes.h"

#include <algorithm>
#include <cstring>

#include "platform/file_system.h"

namespace {

// One holding at most per thread, found through For; being thread-local, it is not seen by calls
// that other threads make with the same handle.
thread_local HeldFileWrites* t_held = nullptr;

// Whether `count` bytes at `at` stay within the largest file.
bool Fits(size_t at, uint32_t count) {
  // The sum is taken in 64 bits, so it cannot wrap where size_t has 32.
  return static_cast<uint64_t>(at) + count <= static_cast<uint64_t>(brz::fs::kMaxFileSize);
}

}  // namespace

HeldFileWrites::HeldFileWrites(FileHandle file) : file_(file) { t_held = this; }

HeldFileWrites::~HeldFileWrites() {
  // PutOnce may have cleared the pointer already, and it may since belong to a newer holding,
  // which must stay.
  if (t_held == this) t_held = nullptr;
}

HeldFileWrites* HeldFileWrites::For(FileHandle file) {
  return t_held != nullptr && t_held->holding_ && t_held->file_ == file ? t_held : nullptr;
}

// Once the holding has ended, nothing is written again; the result of that one write is repeated.
bool HeldFileWrites::Put() { return holding_ ? PutOnce(false) : put_whole_; }

bool HeldFileWrites::PutOnce(bool keep_position) {
  // The holding ends before anything else, so For no longer finds it and the FileWrite or
  // FileAppend that follows in Write and Append reaches the file instead of coming back here.
  holding_ = false;
  if (t_held == this) t_held = nullptr;
  // A short write counts as a failure, and the position is then not restored.
  put_whole_ = brz::fs::Write(file_, bytes_.data(), bytes_.size()) == static_cast<int64_t>(bytes_.size()) &&
               (!keep_position || brz::fs::Seek(file_, static_cast<int64_t>(position_)) ==
                                      static_cast<int64_t>(position_));
  // The swap gives the memory back; clear() could keep the capacity.
  std::string().swap(bytes_);
  return put_whole_;
}

bool HeldFileWrites::Holds(size_t at, uint32_t count) {
  // Exactly kHeldBytesMax (262144) still fits: 144 bytes at 262000 are held, 145 end the holding.
  if (at + count <= kHeldBytesMax) return true;
  PutOnce(true);
  return false;
}

int32_t HeldFileWrites::Seek(int32_t offset) {
  if (offset < 0) return -1;
  position_ = static_cast<size_t>(offset);
  return offset;
}

int32_t HeldFileWrites::SeekEnd() {
  position_ = bytes_.size();
  return static_cast<int32_t>(position_);
}

int32_t HeldFileWrites::Read(void* buffer, uint32_t count) {
  if (position_ >= bytes_.size()) return 0;
  const size_t n = std::min<size_t>(count, bytes_.size() - position_);
  std::memcpy(buffer, bytes_.data() + position_, n);
  position_ += n;
  return static_cast<int32_t>(n);
}

int32_t HeldFileWrites::Write(const void* buffer, uint32_t count) {
  if (!Fits(position_, count)) return -1;
  if (!Holds(position_, count)) return FileWrite(file_, buffer, count);
  // A write past the end leaves zeros between, as a file does.
  if (bytes_.size() < position_ + count) bytes_.resize(position_ + count, '\0');
  if (count > 0) std::memcpy(bytes_.data() + position_, buffer, count);
  position_ += count;
  return static_cast<int32_t>(count);
}

int32_t HeldFileWrites::Append(const void* buffer, uint32_t count) {
  const size_t end = bytes_.size();
  if (!Fits(end, count)) return -1;
  if (!Holds(end, count)) return FileAppend(file_, buffer, count);
  // Both limits were checked for this end, so Write takes the bytes into memory; the result is the
  // offset where they begin, not their number.
  position_ = end;
  Write(buffer, count);
  return static_cast<int32_t>(end);
}

int HeldFileWrites::Truncate() {
  bytes_.clear();
  position_ = 0;
  return 1;
}
