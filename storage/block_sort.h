// Stable bottom-up merge sort of the fixed items of a block, in place, through two scratch blocks;
// the item comparators used with it.
#ifndef BRZ_STORAGE_BLOCK_SORT_H_
#define BRZ_STORAGE_BLOCK_SORT_H_

#include <cstdint>

#include "platform/sys_message.h"

class ExDataBlock;
class ExDBSet;

// Compares a left and a right item with the caller's context: 1 takes the right item first, any
// other answer the left one. A comparator that answers 1 when left is greater sorts ascending
// and keeps equal items in their order.
using SortCompareExProc = int16_t (*)(const void* left, const void* right, void* context);
// Compares a left and a right item: non-zero takes the left item first, 0 the right one.
// Answer non-zero when left is not greater than right for an ascending, stable sort.
using SortCompareProc = int16_t (*)(const void* left, const void* right);
// Receives each progress line of a sort, with the sort's context.
using SortTextProc = void (*)(const char* text, void* context);

// Borrows two scratch blocks from the pool, sorts all the items of the block with
// ExDataBlock_SortFixedEx and gives the scratch blocks back. Gives the number of items, or -1
// (nothing sorted) when the pool lends no block.
int32_t sort_block_in_set(ExDataBlock* block, ExDBSet* pool, void* context, SortCompareExProc compare,
                          SortTextProc text_proc, int print);

// Sorts items 0..last_index of a fixed-item block in place. Progress lines ("resort on...",
// "Space located...", then "Sort: Step = %ld, Max = %ld" for each run width) go to text_proc when
// given; else, with print set, to standard output after a new line; else nowhere.
// A last index beyond the block's last item is taken as its last item. Gives the number of items
// sorted; -1 when a scratch block cannot hold them (block unchanged) or a page of a block cannot
// be loaded or written back during the sort.
// REQUIRES: block, scratch1 and scratch2 are distinct writable blocks.
int32_t ExDataBlock_SortFixedEx(ExDataBlock* block, ExDataBlock* scratch1, ExDataBlock* scratch2,
                                int32_t last_index, void* context, SortCompareExProc compare,
                                SortTextProc text_proc, int print);

// The same sort with a two-item comparator (non-zero: left first). With print set the progress
// lines go to standard output ("\nResort on...", "\nSpace located...", then the step lines);
// else the step lines go to the window through the current SysMessage, when a window is given.
int32_t ExDataBlock_SortFixed(ExDataBlock* block, ExDataBlock* scratch1, ExDataBlock* scratch2,
                              int32_t last_index, WindowHandle window, SortCompareProc compare, int print);

// Items that begin with NUL-terminated texts, in the collation of the process locale: 1, -1 or 0.
int16_t SortCompareStrings(const void* left, const void* right, void* context);
// Items that begin with a stored signed 32-bit number: 1 when left is greater, -1 smaller, 0 equal.
int16_t SortCompareLong(const void* left, const void* right, void* context);
// Items that begin with a stored date-time stamp, compared to the second: 1 when left is later.
int16_t SortCompareDateTime(const void* left, const void* right, void* context);

#endif  // BRZ_STORAGE_BLOCK_SORT_H_
