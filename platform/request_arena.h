// A region of memory that hands out blocks one after the other and takes none back: the memory
// of a process that answers one request and ends, for which giving each block back on its own is
// work that the end of the process does for all of them at once. The region can lie on huge pages
// (two megabytes a page fault, where small pages fault every 4 KB they are first touched).
#ifndef BRZ_PLATFORM_REQUEST_ARENA_H_
#define BRZ_PLATFORM_REQUEST_ARENA_H_

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace brz {

class RequestArena {
 public:
  // Reserves `bytes` (rounded up to whole huge pages), on huge pages when `huge`; only the pages
  // touched take memory. Unusable (every Take null) when the room cannot be reserved or huge
  // pages are asked for and refused.
  RequestArena(size_t bytes, bool huge);
  // The room is given back with the process (an arena lives as long as what it handed out).
  RequestArena(const RequestArena&) = delete;
  RequestArena& operator=(const RequestArena&) = delete;

  bool usable() const { return end_ != 0; }
  // `size` bytes (at least one) aligned to `align` (a power of two), never handed out before;
  // null when the room left is too small. Safe from several threads at once.
  void* Take(size_t size, size_t align);
  // Whether the block lies in the room.
  bool Holds(const void* block) const {
    const uintptr_t at = reinterpret_cast<uintptr_t>(block);
    return at >= begin_ && at < end_;
  }

 private:
  uintptr_t begin_ = 0;
  uintptr_t end_ = 0;
  std::atomic<uintptr_t> next_{0};
};

// The objects of a one-request process on a RequestArena: a block given back goes to the blocks
// of its size class (16-byte steps up to 512 bytes, then powers of two up to a megabyte) and the
// next block of that class takes it, so that the region holds about what lives at once rather
// than all that was ever made. Larger blocks are never taken again. Each block has 16 bytes
// before it that name its class.
class RequestHeap {
 public:
  explicit RequestHeap(RequestArena* arena) : arena_(arena) {}
  RequestHeap(const RequestHeap&) = delete;
  RequestHeap& operator=(const RequestHeap&) = delete;

  // `size` bytes aligned to 16; null when the arena has no room left.
  void* Allocate(size_t size);
  // Takes the block back when it is one of this heap's (true); false, and nothing done, else.
  bool Free(void* block);
  bool Holds(const void* block) const { return arena_->Holds(block); }

  // The number of size classes, and the class of a size (kClasses for sizes never taken again).
  static constexpr int kClasses = 32 + 11;
  static int ClassOf(size_t size);
  // The bytes a block of the class holds.
  static size_t ClassSize(int size_class);

 private:
  RequestArena* arena_;
  std::atomic_flag busy_ = ATOMIC_FLAG_INIT;
  void* free_[kClasses] = {};
};

}  // namespace brz

#endif  // BRZ_PLATFORM_REQUEST_ARENA_H_
