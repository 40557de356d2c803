// The region of a one-request process's memory.
#include "platform/request_arena.h"

#include <sys/mman.h>

#include <cstdint>

namespace brz {

namespace {

// Carves one anonymous mapping into blocks by moving an atomic mark forward, and keeps a free list
// per size class on top of it. For a recycled size, allocation tries the list of its class first
// and goes to the arena only when that list is empty. A freed block finds its list through the
// class in its header. The arena works without a lock, while one spin flag guards all the lists of
// a heap.
constexpr size_t kHugePage = size_t{2} << 20;

}  // namespace

RequestArena::RequestArena(size_t bytes, bool huge) {
  // Rounds up by adding and masking: 3 MB becomes 4 MB. A size so large that the sum wraps ends as
  // zero, like zero itself, and leaves the arena unusable.
  bytes = (bytes + kHugePage - 1) & ~(kHugePage - 1);
  if (bytes == 0) return;
  // One huge page more, for the start to move to a huge page's boundary.
  void* room = mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (room == MAP_FAILED) return;
  const uintptr_t start = (reinterpret_cast<uintptr_t>(room) + kHugePage - 1) & ~(kHugePage - 1);
  if (huge && madvise(reinterpret_cast<void*>(start), bytes, MADV_HUGEPAGE) != 0) {
    munmap(room, bytes + kHugePage);
    return;
  }
  begin_ = start;
  end_ = start + bytes;
  next_.store(start, std::memory_order_relaxed);
}

void* RequestArena::Take(size_t size, size_t align) {
  if (end_ == 0 || align == 0 || (align & (align - 1)) != 0) return nullptr;
  if (size == 0) size = 1;
  uintptr_t at = next_.load(std::memory_order_relaxed);
  for (;;) {
    const uintptr_t start = (at + align - 1) & ~(align - 1);
    // A start below the mark means the rounding wrapped. Comparing size with the room left avoids
    // a sum that could overflow.
    if (start < at || start > end_ || size > end_ - start) return nullptr;
    // A failed exchange reloads the mark into at, so the next turn aligns again from where another
    // thread left it.
    if (next_.compare_exchange_weak(at, start + size, std::memory_order_relaxed)) {
      return reinterpret_cast<void*>(start);
    }
  }
}

namespace {

constexpr size_t kHeader = 16;
constexpr size_t kSmallStep = 16;
constexpr size_t kSmallMost = 512;
constexpr int kSmallClasses = 32;
constexpr size_t kLargestRecycled = size_t{1} << 20;

// What stands before a block: its class.
struct BlockHeader {
  uint32_t size_class;
  uint32_t unused[3];
};
static_assert(sizeof(BlockHeader) == kHeader);

}  // namespace

int RequestHeap::ClassOf(size_t size) {
  // Sizes 1 to 16 give class 0, 17 gives 1 and 512 gives 31.
  if (size <= kSmallMost) return size == 0 ? 0 : static_cast<int>((size - 1) / kSmallStep);
  if (size > kLargestRecycled) return kClasses;
  int size_class = kSmallClasses;
  // 513 gives class 32 (1024 bytes), 1025 gives 33, and a full megabyte gives 42, the last class.
  for (size_t bytes = kSmallMost * 2; bytes < size; bytes *= 2) ++size_class;
  return size_class;
}

size_t RequestHeap::ClassSize(int size_class) {
  if (size_class < kSmallClasses) return (static_cast<size_t>(size_class) + 1) * kSmallStep;
  return kSmallMost << (size_class - kSmallClasses + 1);
}

void* RequestHeap::Allocate(size_t size) {
  const int size_class = ClassOf(size);
  if (size_class < kClasses) {
    while (busy_.test_and_set(std::memory_order_acquire)) {
    }
    void* block = free_[size_class];
    // A free block keeps the pointer to the next one in its own first bytes; the smallest class,
    // 16 bytes, has room for it.
    if (block != nullptr) free_[size_class] = *static_cast<void**>(block);
    busy_.clear(std::memory_order_release);
    if (block != nullptr) return block;
  }
  const size_t bytes = size_class < kClasses ? ClassSize(size_class) : size;
  if (bytes > SIZE_MAX - kHeader) return nullptr;
  auto* header = static_cast<BlockHeader*>(arena_->Take(kHeader + bytes, kHeader));
  if (header == nullptr) return nullptr;
  header->size_class = static_cast<uint32_t>(size_class);
  return header + 1;
}

bool RequestHeap::Free(void* block) {
  if (block == nullptr || !arena_->Holds(block)) return false;
  // The header survives recycling because the list link is written after it, so the block must be
  // exactly the pointer Allocate gave.
  const int size_class = static_cast<int>((static_cast<BlockHeader*>(block) - 1)->size_class);
  if (size_class >= kClasses) return true;
  while (busy_.test_and_set(std::memory_order_acquire)) {
  }
  *static_cast<void**>(block) = free_[size_class];
  free_[size_class] = block;
  busy_.clear(std::memory_order_release);
  return true;
}

}  // namespace brz
