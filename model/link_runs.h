// Runs of link groups in work files: the groups of the links collected in memory written out in
// the table's order when the memory is full, and read back for the merge that writes the table.
// A run is a row of groups, each its key bytes, its count of IDs (8 bytes) and the IDs. Both
// ends move the bytes through a buffer of kLinkRunBufferBytes.
#ifndef BRZ_MODEL_LINK_RUNS_H_
#define BRZ_MODEL_LINK_RUNS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "storage/file_functions.h"

inline constexpr size_t kLinkRunBufferBytes = size_t{1} << 20;

class link_run_writer {
 public:
  link_run_writer(size_t key_size, size_t id_size);
  // Closes a run still open, leaving its file.
  ~link_run_writer();
  link_run_writer(const link_run_writer&) = delete;
  link_run_writer& operator=(const link_run_writer&) = delete;

  // Creates the file; false when it cannot be made.
  bool create(const std::string& path);
  // Adds a group; false when the file does not take it.
  bool add(const uint8_t* key, const uint8_t* ids, int64_t count);
  // Writes what is buffered and closes the file; false when writing failed at any point.
  bool close();
  // Groups added since create.
  int64_t groups() const { return groups_; }

 private:
  bool put(const void* bytes, size_t size);
  bool flush();

  size_t key_size_;
  size_t id_size_;
  FileHandle file_ = kNoFile;
  bool ok_ = true;
  int64_t groups_ = 0;
  std::vector<uint8_t> buffer_;
};

class link_run_reader {
 public:
  link_run_reader(size_t key_size, size_t id_size);
  ~link_run_reader();
  link_run_reader(const link_run_reader&) = delete;
  link_run_reader& operator=(const link_run_reader&) = delete;

  // Opens the run of `groups` groups and reads the first; false when it cannot be opened or read
  // (or has no group: then done()).
  bool open(const std::string& path, int64_t groups);
  // Reads the next group; false after the last (then done()) or when reading fails.
  bool next();
  bool done() const { return done_; }
  // The present group.
  const uint8_t* key() const { return key_.data(); }
  const uint8_t* ids() const { return ids_.data(); }
  int64_t count() const { return count_; }

 private:
  // Copies the next `size` bytes of the file; false when the file ends before them.
  bool get(void* out, size_t size);

  size_t key_size_;
  size_t id_size_;
  FileHandle file_ = kNoFile;
  bool done_ = false;
  int64_t left_ = 0;  // groups not yet read
  std::vector<uint8_t> buffer_;
  size_t at_ = 0;
  size_t filled_ = 0;
  std::vector<uint8_t> key_;
  std::vector<uint8_t> ids_;
  int64_t count_ = 0;
};

#endif  // BRZ_MODEL_LINK_RUNS_H_
