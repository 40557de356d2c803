// zeq_sparse_array: a work array of the searches, one item a company of the open edition, that
// holds only the runs of items a search wrote. The runs are short (64 items) and packed together,
// so a search that writes a few thousand companies scattered over a large edition touches a few
// hundred pages of memory, not every page of an array as large as the edition. Items never
// written read as zero.
#ifndef BRZ_PAGES_ZEQ_SPARSE_ARRAY_H_
#define BRZ_PAGES_ZEQ_SPARSE_ARRAY_H_

#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "pages/zeq_zeroed_array.h"

template <typename T>
class zeq_sparse_array {
  static_assert(std::is_trivial_v<T>, "the items begin as zero bytes");

 public:
  static constexpr size_t kRunItems = 64;
  static constexpr size_t kBlockRuns = 256;

  // Size items, all zero; what was held before is given back.
  void reset(size_t size) {
    runs_.reset((size + kRunItems - 1) / kRunItems);
    blocks_.clear();
    used_in_block_ = kBlockRuns;
    size_ = size;
  }
  size_t size() const { return size_; }
  // REQUIRES: i < size().
  T operator[](size_t i) const {
    const T* run = runs_[i / kRunItems];
    return run != nullptr ? run[i % kRunItems] : T{};
  }
  // The item for writing (its run is made when it has none). REQUIRES: i < size().
  T& operator[](size_t i) {
    T*& run = runs_[i / kRunItems];
    if (run == nullptr) run = new_run();
    return run[i % kRunItems];
  }
  // Sets every item to zero (the runs stay, for the next search).
  void zero() {
    for (size_t b = 0; b < blocks_.size(); ++b) {
      const size_t runs = b + 1 == blocks_.size() ? used_in_block_ : kBlockRuns;
      std::memset(static_cast<void*>(blocks_[b].get()), 0, runs * kRunItems * sizeof(T));
    }
  }

 private:
  T* new_run() {
    if (used_in_block_ == kBlockRuns) {
      blocks_.push_back(std::make_unique<T[]>(kBlockRuns * kRunItems));
      used_in_block_ = 0;
    }
    return blocks_.back().get() + kRunItems * used_in_block_++;
  }

  zeq_zeroed_array<T*> runs_;
  std::vector<std::unique_ptr<T[]>> blocks_;
  size_t used_in_block_ = kBlockRuns;
  size_t size_ = 0;
};

#endif  // BRZ_PAGES_ZEQ_SPARSE_ARRAY_H_
