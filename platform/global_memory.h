// Global memory blocks: zero-filled heap blocks reached through a handle and locked to get their address.
// A block never moves, so every lock of it returns the same address; locks are counted.
#ifndef BRZ_PLATFORM_GLOBAL_MEMORY_H_
#define BRZ_PLATFORM_GLOBAL_MEMORY_H_

#include <cstddef>
#include <cstdint>

// Flags of GlobalMemAlloc.
constexpr uint32_t kGlobalMemMoveable = 0x0002;  // accepted for compatibility; blocks never move
constexpr uint32_t kGlobalMemZeroInit = 0x0040;  // fill the new block with zero bytes

struct GlobalMemBlock;
using GlobalMemHandle = GlobalMemBlock*;

// Allocates a block of size bytes, unlocked. Null when memory is short.
// A block of 0 bytes still locks to a valid address holding one zero byte.
GlobalMemHandle GlobalMemAlloc(uint32_t flags, size_t size);

// Adds one lock and returns the block's address; null for a null handle.
void* GlobalMemLock(GlobalMemHandle block);

// Removes one lock. True while the block stays locked, false once it is unlocked (or was not locked).
bool GlobalMemUnlock(GlobalMemHandle block);

// The number of locks the block holds; 0 for a null handle.
int GlobalMemLockCount(GlobalMemHandle block);

// The size asked for at allocation; 0 for a null handle.
size_t GlobalMemSize(GlobalMemHandle block);

// Frees the block, locked or not. Returns null; a null handle is ignored.
GlobalMemHandle GlobalMemFree(GlobalMemHandle block);

#endif  // BRZ_PLATFORM_GLOBAL_MEMORY_H_
