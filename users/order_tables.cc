// The order tables' mappings kept per file path, with the file's identity and stamp at the
// mapping, and the reading of ranks by position.
#include "users/order_tables.h"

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
};

bool SameFile(const brz::fs::FileStat& a, const brz::fs::FileStat& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size && a.mtime_ns == b.mtime_ns;
}

// The kept mapping of the file when it is unchanged; else, when `make`, a new one (kept when the
// file could be stamped); null when there is none or the mapping fails.
std::shared_ptr<const brz::fs::MappedFile> TableView(const char* path, FileHandle file, int64_t size, bool make) {
  static std::mutex guard;
  static std::map<std::string, KeptTable> kept;
  brz::fs::FileStat stamp;
  const bool stamped = brz::fs::Calls().fstat(file, &stamp) == 0;
  std::lock_guard<std::mutex> lock(guard);
  auto at = kept.find(path);
  if (stamped && at != kept.end() && SameFile(at->second.stamp, stamp)) return at->second.view;
  if (!make) return nullptr;
  auto view = std::make_shared<brz::fs::MappedFile>();
  if (!view->Map(file, size)) return nullptr;
  if (stamped) kept[path] = KeptTable{stamp, view};
  return view;
}

bool ReadOneByOne(FileHandle file, const std::vector<int32_t>& companies, std::vector<int32_t>* ranks) {
  for (const int32_t company : companies) {
    char bytes[4];
    if (FileSeek(file, 4 * company) != 4 * company || FileRead(file, bytes, 4) != 4) return false;
    ranks->push_back(DecodeInt32(bytes));
  }
  return true;
}

}  // namespace

bool OrderTableRanks(const char* path, int64_t count, const std::vector<int32_t>& companies,
                     std::vector<int32_t>* ranks, bool* opened) {
  ranks->clear();
  *opened = false;
  const FileHandle file = FileOpenExisting(path, 1, 1);
  if (file == kNoFile) return false;
  *opened = true;
  const int64_t size = FileGetSize(file);
  bool read = count > 0 && size == 4 * count;
  if (read) {
    ranks->reserve(companies.size());
    const std::shared_ptr<const brz::fs::MappedFile> view =
        TableView(path, file, size, companies.size() > kOrderRanksReadOneByOne);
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
