// LargeBlock over an anonymous private mapping, advised for transparent large pages.
#include "platform/large_block.h"

#include <sys/mman.h>

#include <utility>

namespace brz {

namespace {

// The large page size of the x86-64 and arm64 systems we run on; blocks are rounded up to it so
// that their last part is backed by a large page too.
constexpr size_t kLargePage = size_t{2} << 20;

size_t Rounded(size_t size) { return (size + kLargePage - 1) / kLargePage * kLargePage; }

}  // namespace

LargeBlock::~LargeBlock() { Release(); }

LargeBlock::LargeBlock(LargeBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

LargeBlock& LargeBlock::operator=(LargeBlock&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

bool LargeBlock::Allocate(size_t size) {
  Release();
  if (size == 0) return true;
  const size_t mapped = Rounded(size);
  // A large page more, so that the block can start on a large page's border; the parts before
  // and after the block are given back at once.
  void* at = mmap(nullptr, mapped + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) return false;
  uint8_t* const first = static_cast<uint8_t*>(at);
  uint8_t* const start = first + (kLargePage - reinterpret_cast<uintptr_t>(first) % kLargePage) % kLargePage;
  if (start > first) munmap(first, static_cast<size_t>(start - first));
  if (start + mapped < first + mapped + kLargePage)
    munmap(start + mapped, static_cast<size_t>(first + mapped + kLargePage - (start + mapped)));
  // Only advice: where the system has no large pages the block works on small ones.
  madvise(start, mapped, MADV_HUGEPAGE);
  data_ = start;
  size_ = size;
  return true;
}

void LargeBlock::Release() {
  if (data_ == nullptr) return;
  munmap(data_, Rounded(size_));
  data_ = nullptr;
  size_ = 0;
}

}  // namespace brz
