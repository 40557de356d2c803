// The objects of the one request a CGI process answers, on a region of huge pages. The
// allocator's heap of small pages faults for each 4 KB it first touches (some microseconds each
// on a virtual machine, some hundreds of times a request); the region's first two megabytes are
// one fault. The region is never given back: the process ends with its answer. Its blocks freed
// are taken again by objects of their size class, so that on small pages (a system that gives no
// huge pages) it holds about what the allocator's heap would. Beyond the region objects come from
// the allocator. Under the sanitizers, which watch every object, the allocator keeps them all.
#include <cstddef>
#include <cstdlib>
#include <new>

#include "platform/request_arena.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BRZ_REQUEST_ARENA_OFF 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define BRZ_REQUEST_ARENA_OFF 1
#endif
#endif

#ifndef BRZ_REQUEST_ARENA_OFF

namespace {

// The room reserved: only the pages touched take memory.
constexpr size_t kArenaBytes = size_t{16} << 20;
constexpr size_t kPlain = 16;
static_assert(alignof(std::max_align_t) <= kPlain);

// Made at the first object (before main) and never unmade: the objects of the region live until
// the process ends.
brz::RequestArena& Arena() {
  alignas(brz::RequestArena) static unsigned char room[sizeof(brz::RequestArena)];
  static brz::RequestArena* arena = new (room) brz::RequestArena(kArenaBytes, true);
  return *arena;
}

brz::RequestHeap& Heap() {
  alignas(brz::RequestHeap) static unsigned char room[sizeof(brz::RequestHeap)];
  static brz::RequestHeap* heap = new (room) brz::RequestHeap(&Arena());
  return *heap;
}

void* New(size_t size, size_t align) {
  void* block = align <= kPlain ? Heap().Allocate(size) : Arena().Take(size, align);
  if (block != nullptr) return block;
  if (size == 0) size = 1;
  block = align <= kPlain ? std::malloc(size) : std::aligned_alloc(align, (size + align - 1) & ~(align - 1));
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void* NewOrNull(size_t size, size_t align) noexcept {
  try {
    return New(size, align);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void Delete(void* block) noexcept {
  if (block != nullptr && !Heap().Free(block)) std::free(block);
}

// An over-aligned block of the region is never taken again.
void DeleteAligned(void* block) noexcept {
  if (block != nullptr && !Arena().Holds(block)) std::free(block);
}

}  // namespace

void* operator new(size_t size) { return New(size, kPlain); }
void* operator new[](size_t size) { return New(size, kPlain); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return NewOrNull(size, kPlain); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return NewOrNull(size, kPlain); }
void* operator new(size_t size, std::align_val_t align) { return New(size, static_cast<size_t>(align)); }
void* operator new[](size_t size, std::align_val_t align) { return New(size, static_cast<size_t>(align)); }
void* operator new(size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return NewOrNull(size, static_cast<size_t>(align));
}
void* operator new[](size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return NewOrNull(size, static_cast<size_t>(align));
}
void operator delete(void* block) noexcept { Delete(block); }
void operator delete[](void* block) noexcept { Delete(block); }
void operator delete(void* block, size_t) noexcept { Delete(block); }
void operator delete[](void* block, size_t) noexcept { Delete(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Delete(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Delete(block); }
void operator delete(void* block, std::align_val_t) noexcept { DeleteAligned(block); }
void operator delete[](void* block, std::align_val_t) noexcept { DeleteAligned(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { DeleteAligned(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { DeleteAligned(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { DeleteAligned(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { DeleteAligned(block); }

#endif  // BRZ_REQUEST_ARENA_OFF
