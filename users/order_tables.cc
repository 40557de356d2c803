// The order tables kept per file path, with the file's identity and stamp at the reading.
#include "users/order_tables.h"

#include <map>
#include <new>
#include <vector>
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

// Reads and checks the whole table of an open file: the ranks are read in place, and one bit a
// rank tells a repeated one.
std::shared_ptr<const order_ranks> ReadRanks(FileHandle file, int64_t count) {
  const uint32_t size = FileGetSize(file);
  if (count <= 0 || static_cast<int64_t>(size) != 4 * count) return nullptr;
  auto ranks = std::make_shared<order_ranks>();
  ranks->count = count;
  ranks->rank.reset(new (std::nothrow) int32_t[static_cast<size_t>(count)]);
  if (ranks->rank == nullptr) return nullptr;
  char* bytes = reinterpret_cast<char*>(ranks->rank.get());
  if (FileSeek(file, 0) != 0 || FileRead(file, bytes, size) != static_cast<int32_t>(size)) return nullptr;
  std::vector<uint64_t> seen(static_cast<size_t>((count + 63) / 64), 0);
  for (int64_t n = 0; n < count; ++n) {
    const int32_t rank = DecodeInt32(bytes + 4 * n);
    if (rank < 0 || rank >= count) return nullptr;
    uint64_t& word = seen[static_cast<size_t>(rank / 64)];
    const uint64_t bit = uint64_t{1} << (rank % 64);
    if ((word & bit) != 0) return nullptr;
    word |= bit;
    ranks->rank[static_cast<size_t>(n)] = rank;
  }
  return ranks;
}

}  // namespace

const int32_t* order_ranks::company() const {
  std::call_once(company_made_, [this] {
    company_.reset(new int32_t[static_cast<size_t>(count)]);
    for (int64_t n = 0; n < count; ++n) company_[static_cast<size_t>(rank[static_cast<size_t>(n)])] = static_cast<int32_t>(n);
  });
  return company_.get();
}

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
