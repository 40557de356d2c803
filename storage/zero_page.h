// ZeroPage: a zero-filled page buffer of a data block, kept for reuse within the process.
//
// A buffer taken is zero over its whole size. A buffer given back is cleared over the bytes its
// user may have made non-zero and kept, by size, for the next buffer of that size. New buffers
// of up to kZeroPagePooledMax bytes are carved from large zero-filled blocks that the system
// backs lazily: a part of a buffer that is never written is never touched, so a block that reads
// a short last page into a large page buffer costs no more than the bytes read. Larger buffers
// are taken and given back one by one.
#ifndef BRZ_STORAGE_ZERO_PAGE_H_
#define BRZ_STORAGE_ZERO_PAGE_H_

#include <cstddef>
#include <cstdint>

// Largest buffer kept for reuse.
inline constexpr uint32_t kZeroPagePooledMax = 256u << 10;

class ZeroPage {
 public:
  ZeroPage() = default;
  // reset().
  ~ZeroPage() { reset(); }
  ZeroPage(ZeroPage&& other) noexcept : data_(other.data_), size_(other.size_), used_(other.used_) {
    other.data_ = nullptr;
    other.size_ = 0;
    other.used_ = 0;
  }
  ZeroPage& operator=(ZeroPage&& other) noexcept;
  ZeroPage(const ZeroPage&) = delete;
  ZeroPage& operator=(const ZeroPage&) = delete;

  // A buffer of `size` zero bytes; empty (no buffer) for size 0 or when memory is short.
  static ZeroPage Take(uint32_t size);

  char* get() const { return data_; }
  uint32_t size() const { return size_; }
  uint32_t used() const { return used_; }
  explicit operator bool() const { return data_ != nullptr; }
  bool operator==(std::nullptr_t) const { return data_ == nullptr; }

  // Bytes at the start of the buffer that may be non-zero when it is given back (all of them
  // unless told less): every byte behind them must be zero.
  void set_used(uint32_t used) { used_ = used < size_ ? used : size_; }
  // Gives the buffer back (cleared over its used bytes); empty afterwards.
  void reset();

 private:
  ZeroPage(char* data, uint32_t size) : data_(data), size_(size), used_(size) {}

  char* data_ = nullptr;
  uint32_t size_ = 0;
  uint32_t used_ = 0;
};

#endif  // BRZ_STORAGE_ZERO_PAGE_H_
