// FileSetProbeCache: the slots of a read-shared set's search probes.
#include "storage/file_set_probe_cache.h"

#include <new>

// Keeps items in hashed slots, one item each, to spare repeated reads. On a miss in Find, the
// caller reads into the buffer from Place and then calls Keep, which alone makes the item
// findable. Place allocates on first use and again when the item size changes. Indexes must be 0
// or more, as -1 marks a free slot.
void FileSetProbeCache::Clear() {
  if (kept_ > 0) {
    for (int32_t i = 0; i < (int32_t{1} << slot_bits_); ++i) index_[i] = -1;
  }
  kept_ = 0;
  pending_ = -1;
}

bool FileSetProbeCache::Make(int32_t item_size) {
  index_.reset();
  items_.reset();
  scratch_.reset();
  item_size_ = 0;
  kept_ = 0;
  pending_ = -1;
  // As many slots as fit the byte limit, a power of two; none for very large items.
  int32_t bits = 0;
  while ((int32_t{1} << (bits + 1)) <= kMaxSlots &&
         (int64_t{1} << (bits + 1)) * item_size <= kMaxBytes) {
    ++bits;
  }
  // For 100-byte items 2048 slots fit (204800 bytes) and 4096 do not, so bits is 11. An item
  // larger than kMaxBytes gets only the scratch buffer.
  const int32_t slots = int64_t{item_size} <= kMaxBytes ? int32_t{1} << bits : 0;
  scratch_.reset(new (std::nothrow) char[static_cast<size_t>(item_size)]);
  if (scratch_ == nullptr) return false;
  if (slots > 0) {
    index_.reset(new (std::nothrow) int64_t[static_cast<size_t>(slots)]);
    items_.reset(new (std::nothrow) char[static_cast<size_t>(slots) * static_cast<size_t>(item_size)]);
    if (index_ == nullptr || items_ == nullptr) {
      index_.reset();
      items_.reset();
    } else {
      for (int32_t i = 0; i < slots; ++i) index_[i] = -1;
    }
  }
  slot_bits_ = index_ != nullptr ? bits : 0;
  item_size_ = item_size;
  return true;
}

int32_t FileSetProbeCache::SlotOf(int64_t n) const {
  // With one slot the shift below would be by 64, which is undefined.
  if (slot_bits_ == 0) return 0;
  // Fibonacci hashing spreads the probes of every level over the slots.
  const uint64_t mixed = static_cast<uint64_t>(n) * 0x9E3779B97F4A7C15ull;
  return static_cast<int32_t>(mixed >> (64 - slot_bits_));
}

const char* FileSetProbeCache::Find(int64_t n) const {
  if (kept_ == 0 || index_ == nullptr) return nullptr;
  const int32_t slot = SlotOf(n);
  return index_[slot] == n ? items_.get() + static_cast<size_t>(slot) * item_size_ : nullptr;
}

char* FileSetProbeCache::Place(int64_t n, int32_t item_size) {
  pending_ = -1;
  if (item_size <= 0) return nullptr;
  if (item_size != item_size_ && !Make(item_size)) return nullptr;
  if (index_ != nullptr) {
    const int32_t slot = SlotOf(n);
    if (index_[slot] < 0) {
      // The slot is only promised here: if the read fails and Keep is not called, index_ stays -1
      // and Find does not return the partial bytes.
      pending_ = slot;
      return items_.get() + static_cast<size_t>(slot) * item_size_;
    }
  }
  return scratch_.get();
}

void FileSetProbeCache::Keep(int64_t n) {
  if (pending_ < 0) return;
  index_[pending_] = n;
  ++kept_;
  pending_ = -1;
}
