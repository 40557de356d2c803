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

// Kept per path as given. `at_path`: the path names the mapped file as written (not only in
// another case), so that a status query of the path tells whether the file there is still it.
struct KeptTable {
  brz::fs::FileStat stamp;
  bool at_path = false;
  std::shared_ptr<const brz::fs::MappedFile> view;
  bool placing_made = false;
  std::shared_ptr<const std::vector<int32_t>> placing;  // company of each rank; null: does not hold
  int64_t lists = 0;  // lists served
  bool identity_known = false;
  bool identity = false;  // each company its own rank
};

// Whether each company of the table is its own rank (a table in company-number order): then the
// ranks of a list are its companies, read without touching the table. Found by one pass over the
// table when a kept table serves its second list, so that a process that re-sorts one list (a
// CGI request) does not pay for the pass.
bool ServesAsIdentity(KeptTable* table, int64_t size) {
  if (++table->lists < 2) return false;
  if (!table->identity_known) {
    const uint8_t* ranks = table->view->data();
    bool identity = true;
    for (int64_t n = 0; n < size / 4 && identity; ++n) identity = DecodeInt32(ranks + 4 * n) == n;
    table->identity = identity;
    table->identity_known = true;
  }
  return table->identity;
}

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

std::mutex& KeptGuard() {
  static std::mutex guard;
  return guard;
}

// REQUIRES: KeptGuard() held.
std::map<std::string, KeptTable>& Kept() {
  static std::map<std::string, KeptTable> kept;
  return kept;
}

// With `placing`, the company of each rank of the table (made once for a kept mapping).
void GivePlacing(KeptTable* table, int64_t size, std::shared_ptr<const std::vector<int32_t>>* placing) {
  if (placing == nullptr) return;
  if (!table->placing_made) table->placing = MakePlacing(table->view->data(), size / 4);
  table->placing_made = true;
  *placing = table->placing;
}

// The kept mapping of the path, without opening the file, when the file the path names as
// written is the one it was made of (its identity, size and time unchanged) and holds `size`
// bytes; null otherwise (the file is then opened as the first time). *identity tells whether each
// company is its own rank (ServesAsIdentity).
std::shared_ptr<const brz::fs::MappedFile> KeptAtPath(const char* path, int64_t size,
                                                      std::shared_ptr<const std::vector<int32_t>>* placing,
                                                      bool* identity) {
  std::lock_guard<std::mutex> lock(KeptGuard());
  auto at = Kept().find(path);
  if (at == Kept().end() || !at->second.at_path || at->second.stamp.size != size) return nullptr;
  brz::fs::FileStat now;
  if (brz::fs::Calls().stat(path, &now) != 0 || !SameFile(at->second.stamp, now)) return nullptr;
  GivePlacing(&at->second, size, placing);
  *identity = ServesAsIdentity(&at->second, size);
  return at->second.view;
}

// The kept mapping of the file when it is unchanged; else, when `make`, a new one (kept when the
// file could be stamped); null when there is none or the mapping fails. With `placing`, also the
// company of each rank (made once for a kept mapping). *identity as for KeptAtPath.
std::shared_ptr<const brz::fs::MappedFile> TableView(const char* path, FileHandle file, int64_t size, bool make,
                                                     std::shared_ptr<const std::vector<int32_t>>* placing,
                                                     bool* identity) {
  std::mutex& guard = KeptGuard();
  std::map<std::string, KeptTable>& kept = Kept();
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
    brz::fs::FileStat named;
    made.at_path = stamped && brz::fs::Calls().stat(path, &named) == 0 && SameFile(stamp, named);
    if (stamped) table = &(kept[path] = made);
  }
  GivePlacing(table, size, placing);
  *identity = table != &made && ServesAsIdentity(table, size);
  return table->view;
}

// The ranks of the companies from a whole table in memory; the companies themselves from a table
// where each company is its own rank.
void RanksFrom(const uint8_t* table, bool identity, const std::vector<int32_t>& companies,
               std::vector<int32_t>* ranks) {
  if (identity) {
    *ranks = companies;
    return;
  }
  ranks->reserve(companies.size());
  for (const int32_t company : companies) ranks->push_back(DecodeInt32(table + 4 * int64_t{company}));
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
  if (count > 0) {
    bool identity = false;
    const std::shared_ptr<const brz::fs::MappedFile> view =
        KeptAtPath(path, 4 * count, place ? placing : nullptr, &identity);
    if (view != nullptr) {
      *opened = true;
      RanksFrom(view->data(), identity, companies, ranks);
      return true;
    }
  }
  *opened = false;
  const FileHandle file = FileOpenExisting(path, 1, 1);
  if (file == kNoFile) return false;
  *opened = true;
  const int64_t size = FileGetSize(file);
  bool read = count > 0 && size == 4 * count;
  if (read) {
    ranks->reserve(companies.size());
    bool identity = false;
    const std::shared_ptr<const brz::fs::MappedFile> view = TableView(
        path, file, size, place || companies.size() > kOrderRanksReadOneByOne, place ? placing : nullptr, &identity);
    if (view != nullptr) {
      RanksFrom(view->data(), identity, companies, ranks);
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
