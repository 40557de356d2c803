// Global memory blocks on the C heap: a small header followed by the bytes of the block.
#include "platform/global_memory.h"

#include <cstdlib>
#include <new>

// Keeps each block as two heap allocations, a header and its bytes, so freeing must release both;
// the lock count is only bookkeeping and does not hold off a free.
struct GlobalMemBlock {
  size_t size;
  int locks;
  char* bytes;
};

GlobalMemHandle GlobalMemAlloc(uint32_t flags, size_t size) {
  // malloc(0) may give null, which would read as failure, so an empty block gets one real byte
  // while its recorded size stays 0.
  const size_t stored = size == 0 ? 1 : size;
  char* bytes = static_cast<char*>((flags & kGlobalMemZeroInit) ? std::calloc(stored, 1) : std::malloc(stored));
  if (bytes == nullptr) return nullptr;
  if (size == 0) bytes[0] = 0;
  GlobalMemBlock* block = new (std::nothrow) GlobalMemBlock{size, 0, bytes};
  if (block == nullptr) std::free(bytes);
  return block;
}

void* GlobalMemLock(GlobalMemHandle block) {
  if (block == nullptr) return nullptr;
  ++block->locks;
  return block->bytes;
}

bool GlobalMemUnlock(GlobalMemHandle block) {
  if (block == nullptr || block->locks == 0) return false;
  --block->locks;
  // After two locks the first unlock gives true, the second false.
  return block->locks > 0;
}

int GlobalMemLockCount(GlobalMemHandle block) { return block == nullptr ? 0 : block->locks; }

size_t GlobalMemSize(GlobalMemHandle block) { return block == nullptr ? 0 : block->size; }

GlobalMemHandle GlobalMemFree(GlobalMemHandle block) {
  if (block != nullptr) {
    std::free(block->bytes);
    delete block;
  }
  return nullptr;
}
