// Blocks of fixed items written and read without a work file.
#include "storage/fixed_block_image.h"

#include <algorithm>
#include <cstring>

#include "storage/coding.h"
#include "storage/ex_data_block.h"

namespace {

// Pages a writer's buffer holds.
constexpr uint64_t kBufferedPages = 8;

}  // namespace

FixedBlockWriter::FixedBlockWriter(FileHandle file, uint32_t page_size, uint32_t item_size, size_t count)
    : file_(file) {
  if (file == kNoFile || item_size == 0 || item_size > page_size || page_size > kExDataBlockMaxPageSize) return;
  const uint64_t on_page = page_size / item_size;
  // A full last page stays the last page: the next page begins only with the next item.
  const uint64_t pages = count == 0 ? 1 : (count + on_page - 1) / on_page;
  const uint64_t on_last = count - (pages - 1) * on_page;
  // A work block takes no page that would end past 2^31-1 bytes.
  if (kExDataBlockHeaderSize + pages * uint64_t{page_size} > 0x7FFFFFFFu) return;
  buffer_size_ = static_cast<size_t>(kExDataBlockHeaderSize + std::min(pages, kBufferedPages) * page_size);
  buffer_.reset(new char[buffer_size_]());
  char* b = buffer_.get();
  std::memcpy(b, kExDataBlockLabel, sizeof kExDataBlockLabel);
  // The header's numbers follow the label; the reserved bytes stay zero.
  char* numbers = b + kExDataBlockLabelSize;
  EncodeFixed32(numbers, page_size);
  EncodeFixed32(numbers + 4, item_size);
  EncodeFixed32(numbers + 8, static_cast<uint32_t>(on_page));
  EncodeFixed32(numbers + 12, static_cast<uint32_t>(pages - 1));
  EncodeFixed32(numbers + 16, static_cast<uint32_t>(on_last * item_size));
  EncodeFixed32(numbers + 20, static_cast<uint32_t>(on_last));
  next_ = b + kExDataBlockHeaderSize;
  item_size_ = item_size;
  on_page_ = static_cast<uint32_t>(on_page);
  left_on_page_ = on_page_;
  page_tail_ = page_size - on_page_ * item_size;
  ok_ = true;
}

void FixedBlockWriter::flush() {
  const size_t used = static_cast<size_t>(next_ - buffer_.get());
  if (ok_ && used > 0) {
    ok_ = FileAppend(file_, buffer_.get(), static_cast<uint32_t>(used)) >= 0;
  }
  std::memset(buffer_.get(), 0, used);
  next_ = buffer_.get();
}

bool FixedBlockWriter::finish() {
  if (buffer_ != nullptr) flush();
  return ok_;
}

bool ForEachFixedPage(ExDataBlock* block, const std::function<void(const char* items, size_t count)>& items) {
  const uint32_t size = block->GetFixStep();
  if (size == 0) return false;
  const int32_t last = block->FixGetMaxUsedNum();
  const int32_t on_page = static_cast<int32_t>(std::max<uint32_t>(block->GetPageSize() / size, 1));
  for (int32_t first = 0; first <= last;) {
    // The items of one page lie one after the other in its buffer (a joined block's header is
    // checked to hold page_size / item_size items a page).
    const int32_t end = std::min(last, first + on_page - 1 - first % on_page);
    const char* from = block->FixReadAt(first);
    const char* to = block->FixReadAt(end);
    if (from == nullptr || to != from + static_cast<size_t>(end - first) * size) return false;
    items(from, static_cast<size_t>(end - first + 1));
    first = end + 1;
  }
  return true;
}
