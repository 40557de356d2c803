// The read-only mapping of mapped_file.h over the file system's call table.
#include "platform/mapped_file.h"

#include <sys/mman.h>

#include "platform/file_system.h"

namespace brz::fs {

MappedFile::~MappedFile() { Unmap(); }

bool MappedFile::Map(int fd, int64_t size) {
  Unmap();
  if (fd < 0 || size < 0) return false;
  if (size > 0) {
    const void* data = Calls().map(fd, size);
    if (data == nullptr) return false;
    data_ = static_cast<const uint8_t*>(data);
  }
  size_ = size;
  mapped_ = true;
  return true;
}

void MappedFile::Unmap() {
  if (data_ != nullptr) Calls().unmap(data_, size_);
  data_ = nullptr;
  size_ = 0;
  mapped_ = false;
}

void MappedFile::ExpectScatteredReads() const {
  if (data_ != nullptr) ::madvise(const_cast<uint8_t*>(data_), static_cast<size_t>(size_), MADV_RANDOM);
}

}  // namespace brz::fs
