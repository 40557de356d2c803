// zeq_company_cache: the container bytes of one edition held in memory, so that reading a company
// by map index costs no file access once its bytes have been read. A company's position
// (container number and offset) is its own map item, read by index (the map is never read whole);
// container files are read in place through read-only mappings, made at a container's first use
// (a company is then one run of bytes, and only the pages of the file that are read are brought
// in); a container that cannot be mapped is read in pages of 64 KB on demand, kept while the cache
// holds less than its byte budget (beyond it the oldest pages make room). A process that reads its
// companies without mappings (ReadsWithoutMapping, storage/mapping_rule.h) reads pages of 4 KB
// the same way, and holds 16 of them at most: a card or a profile wants one or two, read again at
// once for the rest of the record, and a page made room for lends its memory to the next one (a
// process that answers one request would pay a fault for every page of fresh memory). The files
// are only read, never changed.
//
// Reading a company:  read_company_cached(record, cache, n)  (the same tree as read_company_at).
#ifndef BRZ_MODEL_COMPANY_CACHE_H_
#define BRZ_MODEL_COMPANY_CACHE_H_

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <utility>

#include "html/local_html_file.h"
#include "model/company_container.h"
#include "model/zeq_company_decoder.h"
#include "platform/mapped_file.h"
#include "storage/file_functions.h"

class zeq_company;
class zeq_map;

inline constexpr int32_t kCompanyCachePageBytes = 65536;
// The page of a process that reads its companies without mappings.
inline constexpr int32_t kCompanyReadPageBytes = 4096;
inline constexpr int64_t kCompanyReadBudget = 16 * kCompanyReadPageBytes;
// Default budget of cached container bytes.
inline constexpr int64_t kCompanyCacheBudget = int64_t{1} << 30;

class zeq_company_cache : public bbe_InStream_runs {
 public:
  // Over the containers of the folder and the map (not owned); nothing read yet.
  zeq_company_cache(const char* folder, zeq_map* map, int64_t budget_bytes = kCompanyCacheBudget);
  ~zeq_company_cache() override;
  zeq_company_cache(const zeq_company_cache&) = delete;
  zeq_company_cache& operator=(const zeq_company_cache&) = delete;

  // The container position of map index n (its map item alone); false outside the map or when
  // its item cannot be read.
  bool position_of(int64_t n, bbe_InStream_position* out);
  // Reading restarts at the position; nothing to read afterwards when the container number is
  // outside 0..31, its file cannot be opened or the offset lies outside it.
  void set_position(const bbe_InStream_position& position) override;
  // The next byte (a NUL byte reads as a blank); false at the end of the container.
  bool get_char(char* c) override {
    if (cursor_ == end_ && !next_page()) return false;
    const char byte = static_cast<char>(*cursor_++);
    *c = byte == '\0' ? ' ' : byte;
    return true;
  }
  // The unread bytes of the current page (the reader takes them without a call per byte).
  bool run(const char** begin, const char** end) override {
    if (cursor_ == end_ && !next_page()) return false;
    *begin = reinterpret_cast<const char*>(cursor_);
    *end = reinterpret_cast<const char*>(end_);
    return true;
  }
  void consume(size_t n) override {
    cursor_ += n < static_cast<size_t>(end_ - cursor_) ? n : static_cast<size_t>(end_ - cursor_);
  }

  // Bytes of container pages held (a mapped container holds none).
  int64_t cached_bytes() const { return cached_bytes_; }

 private:
  struct container_file {
    FileHandle handle = kNoFile;  // kNoFile once mapped
    int64_t size = -1;            // -1: not opened yet
    brz::fs::MappedFile view;
    // When not mapped: the pages read, by number, of page_bytes each.
    std::unordered_map<int64_t, std::unique_ptr<uint8_t[]>> pages;
    int32_t page_bytes = kCompanyCachePageBytes;
  };
  // The page holding the offset of the container, read when not held; null when it cannot be.
  const uint8_t* page(int32_t container, int64_t offset);
  bool open_container(int32_t container);

  char folder_[kContainerPathSize] = {};
  zeq_map* map_;
  int64_t budget_;
  container_file files_[kContainerCount];
  std::deque<std::pair<int32_t, int64_t>> page_order_;  // (container, page) in reading order
  int64_t cached_bytes_ = 0;
  // Reads on into the next page; false at the end of the container or when it cannot be read.
  bool next_page();

  // The reading position: the container, the offset of the next page to read, and the bytes of
  // the current page not read yet.
  int32_t container_ = -1;
  int64_t offset_ = 0;
  const uint8_t* cursor_ = nullptr;
  const uint8_t* end_ = nullptr;
};

// Reads the company at map index n into the record: reset, then one tree from the cached bytes.
// False when n is not in the map or no tree could be read. With `wanted`, only those parts where
// the decoder reads the tree (read_company_runs); *partial says whether any part was passed over.
bool read_company_cached(zeq_company* record, zeq_company_cache* cache, int64_t n,
                         const company_parts* wanted = nullptr, bool* partial = nullptr);
// Reads only the sign of company n (the first part of the usual tree) into the record's Sign; the
// rest of the record is left as it was. False when the sign cannot be read that way (n outside
// the map, a tree of another beginning, a sign across two cache pages): read_company_cached then
// reads the company.
bool read_company_sign_cached(zeq_company* record, zeq_company_cache* cache, int64_t n);

#endif  // BRZ_MODEL_COMPANY_CACHE_H_
