// Vl_Collector: opening, the sorted lookup with merging, closing.
#include "storage/vl_collector.h"

#include <cstdio>
#include <new>

namespace {

// Finds by binary search where a record belongs among the sorted ones, or merges it into its
// equal. After a successful vl_Open the caller pairs each vl_Locate that reports a new record with
// its own insert, since the lookup inserts nothing. The array and heap objects live as long as the
// collector; vl_Close closes them and frees the record buffer, so the collector can be opened
// again.
constexpr uint32_t kHeapPageSize = 32768;

}  // namespace

Vl_Collector::Vl_Collector() : array_(new rare_array), heap_(new ExDataBlock) {}

Vl_Collector::~Vl_Collector() { vl_Close(); }

int Vl_Collector::vl_Open(collector_record_type* type, const char* folder, const char* name,
                          int32_t items_per_page, int32_t dir_window) {
  vl_Close();
  if (type == nullptr || folder == nullptr || name == nullptr) return 0;
  const int32_t size = type->record_size();
  if (!array_->ra_Open(folder, name, "$px", "$py", size, items_per_page, dir_window)) return 0;
  char heap_name[kFileSetPathSize];
  const int length = std::snprintf(heap_name, sizeof heap_name, "%s/%s.$hp", folder, name);
  if (length < 0 || length >= static_cast<int>(sizeof heap_name) ||
      heap_->Create(nullptr, kHeapPageSize, heap_name) == 0) {
    array_->ra_Close();
    return 0;
  }
  record_.reset(new (std::nothrow) char[static_cast<size_t>(size)]());
  if (record_ == nullptr) {
    vl_Close();
    return 0;
  }
  // Raised before use, so the first new record gets number 0.
  counter_ = -1;
  open_ = true;
  return 1;
}

void Vl_Collector::vl_Close() {
  array_->ra_Close();
  heap_->FreeAndCloseAll(1);
  record_.reset();
  open_ = false;
}

int32_t Vl_Collector::MergeInto(collector_record_type* type, void* stored) {
  // The call names no page, so it relies on the ra_Get that just fetched `stored`; no other array
  // read may come between.
  array_->fsa_SetChanged();
  type->merge(stored);
  return type->result(stored);
}

int32_t Vl_Collector::vl_Locate(collector_record_type* type, int64_t* position,
                                int64_t* number) {
  *position = -1;
  search_count_ = array_->ra_LastIndex() + 1;
  int64_t low = 0;
  // The end itself is a candidate, so high starts at the count. Each round tests the gap between
  // records m - 1 and m: with 10, 20, 30 stored and 25 sought, m = 1 moves low to 2, then 20 < 25
  // < 30 gives position 2.
  int64_t high = search_count_;
  while (open_ && type != nullptr && search_count_ > 0 && low <= high) {
    const int64_t m = low + (high - low) / 2;
    if (m > 0) {
      void* before = array_->ra_Get(m - 1);
      if (before == nullptr) break;
      const int order = type->compare(before, heap_.get());
      if (order == 0) return MergeInto(type, before);
      if (order > 0) {
        high = m - 1;
        continue;
      }
    }
    if (m == search_count_) break;  // it belongs at the end
    void* at = array_->ra_Get(m);
    if (at == nullptr) break;
    const int order = type->compare(at, heap_.get());
    if (order == 0) return MergeInto(type, at);
    if (order < 0) {
      low = m + 1;
      continue;
    }
    *position = m;
    break;
  }
  *number = ++counter_;
  // The number is used up even if the caller never inserts the record.
  return -1;
}
