// The order tables' mappings kept per file path, with the file's identity and stamp at the
// mapping, and the reading of ranks by position.
#include "users/order_tables.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/file_system.h"
#include "platform/mapped_file.h"
#include "storage/coding.h"
#include "storage/file_functions.h"

namespace {

struct KeptTable {
  brz::fs::FileStat stamp;
  std::shared_ptr<const brz::fs::MappedFile> view;
  bool placing_made = false;
  std::shared_ptr<const std::vector<int32_t>> placing;  // company of each rank; null: does not hold
};

// The company of each rank of a whole table of count ranks; null when a rank lies outside or repeats.
std::shared_ptr<const std::vector<int32_t>> MakePlacing(const uint8_t* table, int64_t count) {
  auto placing = std::make_shared<std::vector<int32_t>>(static_cast<size_t>(count), -1);
  for (int64_t n = 0; n < count; ++n) {
    const int32_t rank = DecodeInt32(table + 4 * n);
    if (rank < 0 || rank >= count || (*placing)[static_cast<size_t>(rank)] >= 0) return nullptr;
    (*placing)[static_cast<size_t>(rank)] = static_cast<int32_t>(n);
  }
  return placing;
}

bool SameFile(const brz::fs::FileStat& a, const brz::fs::FileStat& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size && a.mtime_ns == b.mtime_ns;
}

// The kept mapping of the file when it is unchanged; else, when `make`, a new one (kept when the
// file could be stamped); null when there is none or the mapping fails. With `placing`, also the
// company of each rank (made once for a kept mapping).
std::shared_ptr<const brz::fs::MappedFile> TableView(const char* path, FileHandle file, int64_t size, bool make,
                                                     std::shared_ptr<const std::vector<int32_t>>* placing) {
  static std::mutex guard;
  static std::map<std::string, KeptTable> kept;
  brz::fs::FileStat stamp;
  const bool stamped = brz::fs::Calls().fstat(file, &stamp) == 0;
  std::lock_guard<std::mutex> lock(guard);
  auto at = kept.find(path);
  KeptTable made;
  KeptTable* table = &made;
  if (stamped && at != kept.end() && SameFile(at->second.stamp, stamp)) {
    table = &at->second;
  } else {
    if (!make) return nullptr;
    auto view = std::make_shared<brz::fs::MappedFile>();
    if (!view->Map(file, size)) return nullptr;
    made.stamp = stamp;
    made.view = view;
    if (stamped) table = &(kept[path] = made);
  }
  if (placing != nullptr) {
    if (!table->placing_made) table->placing = MakePlacing(table->view->data(), size / 4);
    table->placing_made = true;
    *placing = table->placing;
  }
  return table->view;
}

// One positioned read a rank.
bool ReadOneByOne(FileHandle file, const std::vector<int32_t>& companies, std::vector<int32_t>* ranks) {
  for (const int32_t company : companies) {
    char bytes[4];
    if (brz::fs::ReadAt(file, bytes, 4, 4 * int64_t{company}) != 4) return false;
    ranks->push_back(DecodeInt32(bytes));
  }
  return true;
}

}  // namespace

bool OrderTableRanks(const char* path, int64_t count, const std::vector<int32_t>& companies,
                     std::vector<int32_t>* ranks, bool* opened,
                     std::shared_ptr<const std::vector<int32_t>>* placing) {
  ranks->clear();
  if (placing != nullptr) placing->reset();
  const bool place = placing != nullptr && static_cast<int64_t>(companies.size()) > count / 16;
  *opened = false;
  const FileHandle file = FileOpenExisting(path, 1, 1);
  if (file == kNoFile) return false;
  *opened = true;
  const int64_t size = FileGetSize(file);
  bool read = count > 0 && size == 4 * count;
  if (read) {
    ranks->reserve(companies.size());
    const std::shared_ptr<const brz::fs::MappedFile> view =
        TableView(path, file, size, place || companies.size() > kOrderRanksReadOneByOne, place ? placing : nullptr);
    if (view != nullptr) {
      const uint8_t* table = view->data();
      for (const int32_t company : companies) ranks->push_back(DecodeInt32(table + 4 * int64_t{company}));
    } else {
      read = ReadOneByOne(file, companies, ranks);
    }
  }
  FileClose(file);
  return read;
}

void SortRankKeys(std::vector<uint64_t>* keys, int bits) {
  constexpr size_t kRadixFrom = 4096;
  constexpr int kDigitBits = 11;
  constexpr size_t kDigits = size_t{1} << kDigitBits;
  if (keys->size() < kRadixFrom) {
    std::sort(keys->begin(), keys->end());
    return;
  }
  std::vector<uint64_t> other(keys->size());
  std::vector<size_t> start(kDigits + 1);
  for (int shift = 0; shift < bits; shift += kDigitBits) {
    auto digit = [shift](uint64_t key) { return static_cast<size_t>(key >> (32 + shift)) & (kDigits - 1); };
    std::fill(start.begin(), start.end(), 0);
    for (const uint64_t key : *keys) ++start[digit(key) + 1];
    for (size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
    for (const uint64_t key : *keys) other[start[digit(key)]++] = key;
    keys->swap(other);
  }
}
