// MappedFile: the bytes of a whole file read in place through a read-only mapping, so that a
// reader at a known position costs no system call. The file is read, never changed; a file that
// is cut shorter while mapped must not be read (editions are replaced by new files, never cut).
#ifndef BRZ_PLATFORM_MAPPED_FILE_H_
#define BRZ_PLATFORM_MAPPED_FILE_H_

#include <cstdint>
#include <memory>

namespace brz::fs {

class MappedFile {
 public:
  MappedFile() = default;
  // Unmap().
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Maps the first `size` bytes of the open file (the handle may be closed afterwards). An empty
  // file maps as no bytes. False (nothing mapped) when size is negative or the mapping fails.
  bool Map(int fd, int64_t size);
  // Gives the mapping back; nothing mapped afterwards.
  void Unmap();
  // Tells the system that the bytes are read at scattered places: a read of a page not in memory
  // brings in that page alone, not its neighbours as well. Only a hint (nothing when unmapped).
  void ExpectScatteredReads() const;

  bool mapped() const { return mapped_; }
  // The mapped bytes (null when none) and their number.
  const uint8_t* data() const { return data_; }
  int64_t size() const { return size_; }

 private:
  const uint8_t* data_ = nullptr;
  int64_t size_ = 0;
  bool mapped_ = false;
};

// A mapping of the whole file open as `fd`, shared by every caller in the process that asks for
// the same file (device and file number) at the same size; it goes when its last holder lets it
// go. Null when the handle is not open for reading only (a file this process may write or cut is
// read through its handle) or the file cannot be mapped. A file grown since gets a new mapping of
// its new size; older holders keep theirs.
std::shared_ptr<const MappedFile> SharedReadOnlyMapping(int fd);

}  // namespace brz::fs

#endif  // BRZ_PLATFORM_MAPPED_FILE_H_
