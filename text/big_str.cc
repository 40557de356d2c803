// The text buffers: zero-filled global memory blocks, locked from construction to destruction.
#include "text/big_str.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Allocates and locks a zero-filled block. A buffer is the base of every text path: without memory for it the
// process cannot go on, so a failed allocation ends it with a message.
GlobalMemHandle AllocateLockedBlock(size_t size, char** chars) {
  GlobalMemHandle block = GlobalMemAlloc(kGlobalMemMoveable | kGlobalMemZeroInit, size);
  if (block == nullptr) {
    std::fprintf(stderr, "Out of memory: a text buffer of %zu bytes could not be allocated\n", size);
    std::abort();
  }
  *chars = static_cast<char*>(GlobalMemLock(block));
  return block;
}

void ReleaseBlock(GlobalMemHandle block) {
  GlobalMemUnlock(block);
  GlobalMemFree(block);
}

}  // namespace

BigStr::BigStr(size_t size) : block(nullptr), chars(nullptr) {
  block = AllocateLockedBlock(size > kMaxSize ? kMaxSize : size, &chars);
}

BigStr::~BigStr() { ReleaseBlock(block); }

bool BigStr::UnLocate() { return GlobalMemUnlock(block); }

char* BigStr::Locate() { return static_cast<char*>(GlobalMemLock(block)); }

BigStr_ex::BigStr_ex(int32_t size, uint8_t language) : block(nullptr), language(0), chars(nullptr) {
  Allocate(size, language);
}

BigStr_ex::BigStr_ex(const char* text, uint8_t language) : block(nullptr), language(0), chars(nullptr) {
  const size_t length = text == nullptr ? 0 : std::strlen(text);
  if (length >= static_cast<size_t>(INT32_MAX)) {
    Allocate(1, language);  // longer than any buffer of this kind: refused, the buffer holds the empty text
    return;
  }
  Allocate(static_cast<int32_t>(length + 1), language);
  if (length > 0) std::memcpy(chars, text, length);
}

BigStr_ex::~BigStr_ex() { ReleaseBlock(block); }

void BigStr_ex::Allocate(int32_t size, uint8_t new_language) {
  block = AllocateLockedBlock(size < 0 ? 0 : static_cast<size_t>(size), &chars);
  language = new_language;
}

BigStr_256::BigStr_256() : BigStr_ex(256, 0) {}

BigStr_256::~BigStr_256() = default;

BigStr* BigStrDup(const char* text) {
  if (text == nullptr) return nullptr;
  const size_t length = std::strlen(text);
  if (length + 1 > BigStr::kMaxSize) return nullptr;
  BigStr* copy = new (std::nothrow) BigStr(length + 1);
  if (copy == nullptr) return nullptr;
  std::memcpy(copy->chars, text, length + 1);
  return copy;
}
