// The read-only mapping of mapped_file.h over the file system's call table.
#include "platform/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>

#include <map>
#include <mutex>
#include <tuple>

#include "platform/file_system.h"

namespace brz::fs {

// Maps files for reading, for a single owner or shared through a process-wide table. The shared
// path checks the descriptor, looks for a live mapping under the file's identity and size, and
// maps the file only when it finds none. The table holds weak references, so it keeps no mapping
// alive by itself.
MappedFile::~MappedFile() { Unmap(); }

bool MappedFile::Map(int fd, int64_t size) {
  Unmap();
  if (fd < 0 || size < 0) return false;
  if (size > 0) {
    const void* data = Calls().map(fd, size);
    if (data == nullptr) return false;
    data_ = static_cast<const uint8_t*>(data);
  }
  // Also reached with size 0, where data_ stays null; mapped_ then tells an empty mapped file from
  // nothing mapped.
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

std::shared_ptr<const MappedFile> SharedReadOnlyMapping(int fd) {
  if (fd < 0) return nullptr;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags == -1 || (flags & O_ACCMODE) != O_RDONLY) return nullptr;
  FileStat stat;
  if (Calls().fstat(fd, &stat) != 0 || stat.is_folder) return nullptr;
  using Key = std::tuple<uint64_t, uint64_t, int64_t>;
  static std::mutex guard;
  static std::map<Key, std::weak_ptr<MappedFile>> mappings;
  const Key key{stat.device, stat.inode, stat.size};
  std::lock_guard<std::mutex> hold(guard);
  auto found = mappings.find(key);
  if (found != mappings.end()) {
    // lock() gives null once the last holder has gone; a new mapping then takes over the entry.
    if (std::shared_ptr<MappedFile> held = found->second.lock()) return held;
  }
  auto made = std::make_shared<MappedFile>();
  if (!made->Map(fd, stat.size)) return nullptr;
  // Mappings nobody holds any longer are forgotten as new ones come.
  for (auto it = mappings.begin(); it != mappings.end();) it = it->second.expired() ? mappings.erase(it) : ++it;
  mappings[key] = made;
  return made;
}

}  // namespace brz::fs
