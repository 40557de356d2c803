// LargeBlock: a zero-filled block of many megabytes taken straight from the system, which the
// system is asked to back with large pages where it can: a table read at random places then
// misses the address cache far less often than one of small pages. Its bytes are taken as they
// are first touched; the block is given back whole when it goes.
#ifndef BRZ_PLATFORM_LARGE_BLOCK_H_
#define BRZ_PLATFORM_LARGE_BLOCK_H_

#include <cstddef>
#include <cstdint>

namespace brz {

class LargeBlock {
 public:
  LargeBlock() = default;
  // Release().
  ~LargeBlock();
  LargeBlock(LargeBlock&& other) noexcept;
  LargeBlock& operator=(LargeBlock&& other) noexcept;
  LargeBlock(const LargeBlock&) = delete;
  LargeBlock& operator=(const LargeBlock&) = delete;

  // Gives back the block held and takes a new one of `size` zero bytes; false (no block) when the
  // system gives none. A size of 0 holds no block and succeeds.
  bool Allocate(size_t size);
  // Gives the block back; no block afterwards.
  void Release();

  uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace brz

#endif  // BRZ_PLATFORM_LARGE_BLOCK_H_
