// FileSetProbeCache: the items a read-shared file set's binary searches read one at a time,
// kept by index. Every search over a set starts at the same middle item and halves the same
// ranges, so the first probes of one search are the first probes of the next; keeping them
// leaves a search with the last few reads near its key. A slot keeps the first item that came
// to it (no eviction): those are the probes shared most.
#ifndef BRZ_STORAGE_FILE_SET_PROBE_CACHE_H_
#define BRZ_STORAGE_FILE_SET_PROBE_CACHE_H_

#include <cstdint>
#include <memory>

class FileSetProbeCache {
 public:
  // Most slots, and most bytes of kept items.
  static constexpr int32_t kMaxSlots = 4096;
  static constexpr int64_t kMaxBytes = 256 * 1024;

  // Forgets every kept item (the memory stays for the next items of the same size).
  void Clear();
  // The kept item n; null when not kept.
  const char* Find(int64_t n) const;
  // Where item n (of item_size bytes) is to be read: its slot when that is free, else a scratch
  // buffer (valid until the next Place). Null when memory is short.
  char* Place(int64_t n, int32_t item_size);
  // After a successful read into what Place gave: the slot now holds item n (nothing when Place
  // gave the scratch buffer).
  void Keep(int64_t n);
  // Items kept.
  int32_t kept() const { return kept_; }

 private:
  // Allocates the slots and the scratch buffer for items of item_size bytes; false when short.
  bool Make(int32_t item_size);
  int32_t SlotOf(int64_t n) const;

  int32_t item_size_ = 0;
  int32_t slot_bits_ = 0;  // slots = 1 << slot_bits_, none when item_size_ is 0
  std::unique_ptr<int64_t[]> index_;  // item held by each slot; -1 free
  std::unique_ptr<char[]> items_;
  std::unique_ptr<char[]> scratch_;
  int32_t kept_ = 0;
  int32_t pending_ = -1;  // the free slot Place gave
};

#endif  // BRZ_STORAGE_FILE_SET_PROBE_CACHE_H_
