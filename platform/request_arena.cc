// The region of a one-request process's memory.
#include "platform/request_arena.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstring>

namespace brz {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

}  // namespace

bool HugePagesOnAdvice() {
  std::FILE* file = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "re");
  if (file == nullptr) return false;
  char text[128] = {};
  const size_t got = std::fread(text, 1, sizeof text - 1, file);
  std::fclose(file);
  text[got] = '\0';
  return std::strstr(text, "[always]") != nullptr || std::strstr(text, "[madvise]") != nullptr;
}

RequestArena::RequestArena(size_t bytes, bool huge) {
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
    if (start < at || size > end_ - start || start > end_) return nullptr;
    if (next_.compare_exchange_weak(at, start + size, std::memory_order_relaxed)) {
      return reinterpret_cast<void*>(start);
    }
  }
}

}  // namespace brz
