// The merge sort of fixed-item blocks and its comparators.
#include "storage/block_sort.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "storage/ex_db_set.h"
#include "storage/date_coding.h"

namespace {

// Copies `count` items from `from` (starting at item `from_first`) to `to` (starting at `to_first`).
// False when an item cannot be reached (a page that cannot be loaded or written back).
bool CopyItems(ExDataBlock* from, int32_t from_first, ExDataBlock* to, int32_t to_first, int32_t count,
               size_t item_size) {
  // The source and target pointers are in use together, so the two blocks must be distinct: a jump
  // in one must not disturb the item held in the other. A count of 0 touches neither and succeeds.
  for (int32_t i = 0; i < count; ++i) {
    const void* source = from->FixJumpTo(from_first + i);
    if (source == nullptr) return false;
    void* target = to->FixJumpTo(to_first + i);
    if (target == nullptr) return false;
    std::memcpy(target, source, item_size);
  }
  return true;
}

// The sort shared by both variants. take_right(left, right) says whether the right item goes first;
// report(text) receives the progress lines after the two opening lines, which the caller writes.
template <typename TakeRight, typename Opening, typename Report>
int32_t MergeSort(ExDataBlock* block, ExDataBlock* scratch1, ExDataBlock* scratch2, int32_t last_index,
                  TakeRight take_right, Opening opening, Report report) {
  const uint16_t item_size = static_cast<uint16_t>(block->GetFixStep());
  // Sums are made in 64 bits so that last_index + 1 cannot overflow. In a block of 6 items, a last
  // index of 9 gives min(10, 6) = 6 items, and -1 gives 0.
  const int64_t available = static_cast<int64_t>(block->FixGetMaxUsedNum()) + 1;
  const int32_t n = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(last_index) + 1, 0, available));

  scratch1->Reset(item_size);
  scratch2->Reset(item_size);
  // Room for n items is taken in both scratch blocks before the block itself is touched, so a
  // shortage leaves it unchanged. Scratch1 can need all n: with n = 4, the pass of width 4 has
  // left = 4 and right = 0.
  for (int32_t i = 0; i < n; ++i) {
    if (scratch1->FixGetMem() == nullptr || scratch2->FixGetMem() == nullptr) return -1;
  }
  opening();

  char line[64];
  int64_t width = 1;
  snprintf(line, sizeof(line), "Sort: Step = %ld, Max = %ld", static_cast<long>(width), static_cast<long>(n));
  report(line);
  while (width <= n) {
    // Each pass merges neighbouring sorted runs in pairs. With n = 5 and width 2, start 0 merges
    // items 0-1 with 2-3, while start 4 has left = 1 and right = 0, so item 4 keeps its place.
    for (int64_t start = 0; start < n; start += 2 * width) {
      const int32_t left = static_cast<int32_t>(std::min<int64_t>(width, n - start));
      const int32_t right = static_cast<int32_t>(std::min<int64_t>(width, n - start - left));
      const int32_t first = static_cast<int32_t>(start);
      // Both runs are copied out first, because the merge writes over the positions they occupy in
      // the block.
      if (!CopyItems(block, first, scratch1, 0, left, item_size) ||
          !CopyItems(block, first + left, scratch2, 0, right, item_size)) {
        return -1;
      }
      int32_t i = 0;
      int32_t j = 0;
      int32_t k = first;
      while (i < left && j < right) {
        const void* a = scratch1->FixJumpTo(i);
        const void* b = scratch2->FixJumpTo(j);
        if (a == nullptr || b == nullptr) return -1;
        const bool right_first = take_right(a, b);
        void* target = block->FixJumpTo(k++);
        if (target == nullptr) return -1;
        std::memcpy(target, right_first ? b : a, item_size);
        if (right_first) {
          ++j;
        } else {
          ++i;
        }
      }
      // At least one run is used up here, so at least one copy has a count of 0. Merging 3, 8 with
      // 1, 5 stops at i = 1, j = 2, k = first + 3, and the first call places the 8.
      if (!CopyItems(scratch1, i, block, k, left - i, item_size) ||
          !CopyItems(scratch2, j, block, k + (left - i), right - j, item_size)) {
        // A failure during merging can leave the block partly rearranged; a caller that must keep
        // the old order sorts a copy, as SortEntries does.
        return -1;
      }
    }
    width *= 2;
    // Written after the doubling, so the last line shows a width above n: 5 items report 1, 2, 4
    // and 8.
    snprintf(line, sizeof(line), "Sort: Step = %ld, Max = %ld", static_cast<long>(width), static_cast<long>(n));
    report(line);
  }
  return n;
}

// The result is cut to exactly 1, 0 or -1 because a plain 16-bit cast would turn 65536 into 0, and
// ExDataBlock_SortFixedEx takes the right item only on exactly 1.
int16_t Sign(int value) { return static_cast<int16_t>(value > 0 ? 1 : (value < 0 ? -1 : 0)); }

}  // namespace

int32_t sort_block_in_set(ExDataBlock* block, ExDBSet* pool, void* context, SortCompareExProc compare,
                          SortTextProc text_proc, int print) {
  const int first = pool->OcupateBlock();
  if (first < 0) return -1;
  const int second = pool->OcupateBlock();
  if (second < 0) {
    pool->FreeBlock(first);
    return -1;
  }
  const int32_t n = ExDataBlock_SortFixedEx(block, pool->Block(first), pool->Block(second),
                                            block->FixGetMaxUsedNum(), context, compare, text_proc, print);
  // Reached after a failed sort as well, so the pool gets both blocks back before -1 is passed on.
  pool->FreeBlock(second);
  pool->FreeBlock(first);
  return n;
}

int32_t ExDataBlock_SortFixedEx(ExDataBlock* block, ExDataBlock* scratch1, ExDataBlock* scratch2,
                                int32_t last_index, void* context, SortCompareExProc compare,
                                SortTextProc text_proc, int print) {
  auto report = [&](const char* text) {
    if (text_proc != nullptr) {
      text_proc(text, context);
    } else if (print) {
      printf("\n%s", text);
    }
  };
  return MergeSort(
      block, scratch1, scratch2, last_index,
      [&](const void* a, const void* b) { return compare(a, b, context) == 1; },
      [&] {
        report("resort on...");
        report("Space located...");
      },
      report);
}

int32_t ExDataBlock_SortFixed(ExDataBlock* block, ExDataBlock* scratch1, ExDataBlock* scratch2,
                              int32_t last_index, WindowHandle window, SortCompareProc compare, int print) {
  return MergeSort(
      block, scratch1, scratch2, last_index, [&](const void* a, const void* b) { return compare(a, b) == 0; },
      [&] {
        if (print) printf("\nResort on...\nSpace located...");
      },
      [&](const char* text) {
        if (print) {
          printf("\n%s", text);
        } else if (window != nullptr) {
          current_SysMessage()->ProgressMessage(window, text);
        }
      });
}

int16_t SortCompareStrings(const void* left, const void* right, void*) {
  return Sign(strcoll(static_cast<const char*>(left), static_cast<const char*>(right)));
}

int16_t SortCompareLong(const void* left, const void* right, void*) {
  const int32_t a = DecodeInt32(left);
  const int32_t b = DecodeInt32(right);
  // Compared instead of subtracted: 2000000000 - (-2000000000) does not fit in 32 bits.
  return static_cast<int16_t>(a > b ? 1 : (a < b ? -1 : 0));
}

int16_t SortCompareDateTime(const void* left, const void* right, void*) {
  const BrzDateTime a = DecodeBrzDateTime(static_cast<const char*>(left));
  const BrzDateTime b = DecodeBrzDateTime(static_cast<const char*>(right));
  return compare_date_time(&a, &b, 0);
}
