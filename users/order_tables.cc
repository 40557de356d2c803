// The order tables kept per file path, with the file's identity and stamp at the reading.
#include "users/order_tables.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/file_system.h"
#include "storage/coding.h"
#include "storage/file_functions.h"

namespace {

struct KeptTable {
  brz::fs::FileStat stamp;
  int64_t count = 0;
  std::shared_ptr<const order_ranks> ranks;  // null: the file did not hold
};

bool SameFile(const brz::fs::FileStat& a, const brz::fs::FileStat& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size && a.mtime_ns == b.mtime_ns;
}

// Reads and checks the whole table of an open file.
std::shared_ptr<const order_ranks> ReadRanks(FileHandle file, int64_t count) {
  const uint32_t size = FileGetSize(file);
  if (count <= 0 || static_cast<int64_t>(size) != 4 * count) return nullptr;
  std::string bytes(size, '\0');
  if (FileSeek(file, 0) != 0 || FileRead(file, bytes.data(), size) != static_cast<int32_t>(size)) return nullptr;
  auto ranks = std::make_shared<order_ranks>();
  ranks->rank.resize(static_cast<size_t>(count));
  ranks->company.assign(static_cast<size_t>(count), -1);
  for (int64_t n = 0; n < count; ++n) {
    const int32_t rank = DecodeInt32(bytes.data() + 4 * n);
    if (rank < 0 || rank >= count || ranks->company[static_cast<size_t>(rank)] >= 0) return nullptr;
    ranks->company[static_cast<size_t>(rank)] = static_cast<int32_t>(n);
    ranks->rank[static_cast<size_t>(n)] = rank;
  }
  return ranks;
}

}  // namespace

std::shared_ptr<const order_ranks> OrderTableRanks(const char* path, int64_t count, bool* opened) {
  static std::mutex guard;
  static std::map<std::string, KeptTable> kept;
  *opened = false;
  const FileHandle file = FileOpenExisting(path, 1, 1);
  if (file == kNoFile) return nullptr;
  *opened = true;
  brz::fs::FileStat stamp;
  const bool stamped = brz::fs::Calls().fstat(file, &stamp) == 0;
  std::lock_guard<std::mutex> lock(guard);
  auto at = kept.find(path);
  if (stamped && at != kept.end() && at->second.count == count && SameFile(at->second.stamp, stamp)) {
    FileClose(file);
    return at->second.ranks;
  }
  std::shared_ptr<const order_ranks> ranks = ReadRanks(file, count);
  FileClose(file);
  if (stamped) kept[path] = KeptTable{stamp, count, ranks};
  return ranks;
}
