// Blocks of fixed items without a work file: a saved ExDataBlock written straight into a file from
// items appended in memory (the bytes ExDataBlock::Save writes for a work block that received the
// same items through FixGetMem), through a buffer of a few pages; and the items of a block walked
// page by page.
#ifndef BRZ_STORAGE_FIXED_BLOCK_IMAGE_H_
#define BRZ_STORAGE_FIXED_BLOCK_IMAGE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "storage/file_functions.h"

class ExDataBlock;

// Writes the saved block (ex_data_block.h) of a known number of items at the end of an open file:
// the header, then every page but the last whole (its items, zeros behind them), then the items of
// the last page.
class FixedBlockWriter {
 public:
  // For `count` items of item_size bytes in pages of page_size bytes. Not ok, and nothing written,
  // when the sizes are unusable (item_size 0 or above page_size, page_size above
  // kExDataBlockMaxPageSize) or the block would pass 2^31-1 bytes.
  FixedBlockWriter(FileHandle file, uint32_t page_size, uint32_t item_size, size_t count);
  FixedBlockWriter(const FixedBlockWriter&) = delete;
  FixedBlockWriter& operator=(const FixedBlockWriter&) = delete;

  // False once the sizes were refused or a write failed.
  bool ok() const { return ok_; }
  // The place of the next item (item_size bytes, zero), valid until the next call. REQUIRES:
  // fewer than `count` items appended.
  char* append() {
    const uint32_t skip = left_on_page_ == 0 ? page_tail_ : 0;
    if (static_cast<size_t>(next_ - buffer_.get()) + skip + item_size_ > buffer_size_) flush();
    if (left_on_page_ == 0) {
      next_ += skip;
      left_on_page_ = on_page_;
    }
    --left_on_page_;
    char* at = next_;
    next_ += item_size_;
    return at;
  }
  // Writes what is buffered; true when the whole block was written. REQUIRES: `count` items
  // appended.
  bool finish();

 private:
  // Writes the buffer up to the next item and empties it.
  void flush();

  FileHandle file_;
  bool ok_ = false;
  std::unique_ptr<char[]> buffer_;
  size_t buffer_size_ = 0;
  char* next_ = nullptr;
  uint32_t item_size_ = 0;
  uint32_t on_page_ = 0;
  uint32_t left_on_page_ = 0;
  uint32_t page_tail_ = 0;  // the bytes of a full page behind its items
};

// Gives the items of a block of fixed items to `items`, page by page (the items of a page one
// after the other, and their number), in item order; false for a block of variable items or when
// a page cannot be read (then some pages may have been given).
bool ForEachFixedPage(ExDataBlock* block, const std::function<void(const char* items, size_t count)>& items);

#endif  // BRZ_STORAGE_FIXED_BLOCK_IMAGE_H_
