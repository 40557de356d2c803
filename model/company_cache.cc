// The in-memory company map and container pages of company_cache.h.
#include "model/company_cache.h"

#include <algorithm>
#include <cstring>

#include "model/company_map.h"
#include "model/zeq_company.h"
#include "model/zeq_company_decoder.h"
#include "platform/file_system.h"
#include "storage/mapping_rule.h"

// Serves the bytes of company records from container files and keeps what it has read. The map
// turns a company number into a container and offset, set_position opens that container if needed,
// and the decoder then takes runs that next_page supplies from a mapping or a held page. There is
// one reading position, so a new set_position ends the reading before it. The budget is raised
// where necessary to hold at least one page.
zeq_company_cache::zeq_company_cache(const char* folder, zeq_map* map, int64_t budget_bytes)
    : map_(map),
      budget_(ReadsWithoutMapping() ? std::clamp<int64_t>(budget_bytes, kCompanyReadPageBytes, kCompanyReadBudget)
                                    : std::max<int64_t>(budget_bytes, kCompanyCachePageBytes)) {
  // The strict comparison leaves room for the terminator; a folder that does not fit leaves
  // folder_ empty.
  if (folder != nullptr && std::strlen(folder) < sizeof folder_) std::strcpy(folder_, folder);
}

zeq_company_cache::~zeq_company_cache() {
  for (container_file& f : files_) FileClose(f.handle);
}

bool zeq_company_cache::position_of(int64_t n, bbe_InStream_position* out) {
  const char* item = map_ != nullptr ? map_->record_at(n) : nullptr;
  if (item == nullptr) return false;
  const zeq_map_record r = zeq_map_record::decode(item);
  out->container = r.container;
  out->offset = r.offset;
  return true;
}

bool zeq_company_cache::open_container(int32_t container) {
  container_file& f = files_[container];
  // The size tells whether opening was tried. It becomes 0 before any step can fail, so a
  // container that failed answers false here and is not tried again.
  if (f.size >= 0) return f.handle != kNoFile || f.view.mapped();
  f.size = 0;
  char path[kContainerPathSize];
  if (!container_file_name(path, folder_, container)) return false;
  f.handle = FileOpenExisting(path, 1, 1);
  if (f.handle == kNoFile) return false;
  f.size = FileGetSize(f.handle);
  if (ReadsWithoutMapping()) {
    f.page_bytes = kCompanyReadPageBytes;
  } else if (f.view.Map(f.handle, f.size)) {
    // A company is read where it lies: a card or a profile wants its own pages only.
    f.view.ExpectScatteredReads();
    // The mapping outlives the handle, so from now on a mapped container is known by its view.
    FileClose(f.handle);
    f.handle = kNoFile;
  }
  return true;
}

const uint8_t* zeq_company_cache::page(int32_t container, int64_t offset) {
  container_file& f = files_[container];
  const int64_t n = offset / f.page_bytes;
  if (offset < 0 || offset >= f.size) return nullptr;
  if (const auto held = f.pages.find(n); held != f.pages.end()) return held->second.get();
  std::unique_ptr<uint8_t[]> bytes;
  // Pages leave in the order they were read; a hit above does not renew a page. With a budget of
  // 65,536 and pages of 4,096, 16 are held and the 17th drops the first. Each entry of page_order_
  // must have its page in the container's table, because the lookup result is used unchecked.
  while (cached_bytes_ + f.page_bytes > budget_ && !page_order_.empty()) {
    const auto [c, p] = page_order_.front();
    page_order_.pop_front();
    const auto gone = files_[c].pages.find(p);
    if (files_[c].page_bytes == f.page_bytes && !bytes) bytes = std::move(gone->second);
    files_[c].pages.erase(gone);
    cached_bytes_ -= files_[c].page_bytes;
  }
  const int64_t start = n * f.page_bytes;
  const uint32_t length = static_cast<uint32_t>(std::min<int64_t>(f.page_bytes, f.size - start));
  // Only the bytes read are ever looked at (a page's end is the container's): the rest of the
  // buffer stays as it is, and the page costs one positioned read.
  if (!bytes) bytes = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(f.page_bytes));
  // The page is entered in the table, the order and the byte sum only after a full read, so the
  // three always agree.
  if (brz::fs::ReadAt(f.handle, bytes.get(), length, start) != static_cast<int64_t>(length)) return nullptr;
  const uint8_t* held = bytes.get();
  f.pages.emplace(n, std::move(bytes));
  page_order_.emplace_back(container, n);
  cached_bytes_ += f.page_bytes;
  return held;
}

void zeq_company_cache::set_position(const bbe_InStream_position& position) {
  // Cleared first, so each early return below leaves nothing to read.
  container_ = -1;
  cursor_ = end_ = nullptr;
  if (position.container < 0 || position.container >= kContainerCount) return;
  if (!open_container(position.container)) return;
  if (position.offset < 0 || position.offset >= files_[position.container].size) return;
  container_ = position.container;
  offset_ = position.offset;
}

bool zeq_company_cache::next_page() {
  if (container_ < 0 || offset_ >= files_[container_].size) return false;
  const container_file& f = files_[container_];
  if (f.view.mapped()) {
    // The rest of the container is one run.
    cursor_ = f.view.data() + offset_;
    end_ = f.view.data() + f.size;
    offset_ = f.size;
    return true;
  }
  const uint8_t* bytes = page(container_, offset_);
  if (bytes == nullptr) {
    container_ = -1;
    return false;
  }
  // The position may lie inside a page. With 64 KB pages, offset 70,000 gives start 65,536 and a
  // cursor 4,464 bytes into the page; offset_ moves to 131,072 or the container's end if that is
  // nearer.
  const int64_t start = offset_ - offset_ % f.page_bytes;
  const int64_t end = std::min<int64_t>(start + f.page_bytes, f.size);
  cursor_ = bytes + (offset_ - start);
  end_ = bytes + (end - start);
  offset_ = end;
  return true;
}

bool read_company_cached(zeq_company* record, zeq_company_cache* cache, int64_t n,
                         const company_parts* wanted, bool* partial) {
  // Comes before the lookup, so a number outside the map leaves a reset record, not the previous
  // company.
  record->reset();
  if (partial != nullptr) *partial = false;
  bbe_InStream_position where;
  if (!cache->position_of(n, &where)) return false;
  cache->set_position(where);
  return read_company_runs(record, cache, where, wanted, partial);
}

bool read_company_sign_cached(zeq_company* record, zeq_company_cache* cache, int64_t n) {
  bbe_InStream_position where;
  if (!cache->position_of(n, &where)) return false;
  cache->set_position(where);
  const char* begin = nullptr;
  const char* end = nullptr;
  // Only the first run is offered to the decoder, and the record is not reset, so its other parts
  // remain.
  if (!cache->run(&begin, &end)) return false;
  return record->decoder()->decode_sign(begin, end) == company_decode_result::decoded;
}
