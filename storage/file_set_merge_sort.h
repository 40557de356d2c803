// The external merge sort of a file set: a stable bottom-up merge over 64-bit indexes, runs of
// width 1, 2, 4 ... Runs narrower than the sort's memory are merged in memory, an aligned piece of
// the set at a time; wider runs are merged pair by pair, streaming between the set and the first
// scratch set so that the last such pass writes into the set. When the right run of the last
// pass fits the memory, that pass merges in place from the end of the set. Every pass reads and
// writes each item once; a set that fits the memory is read and written once.
#ifndef BRZ_STORAGE_FILE_SET_MERGE_SORT_H_
#define BRZ_STORAGE_FILE_SET_MERGE_SORT_H_

#include <cstdint>

#include "storage/file_set_array.h"

// Order of two items for the sort (left, right, extra): 1 takes the right item first, any other
// answer the left one, so equal items keep their order.
using FileSetCompare = int (*)(const void* left, const void* right, void* extra);

// Bytes of each of the sort's two memory buffers (at most; a smaller set takes what it needs).
inline constexpr int64_t kFileSetSortMemoryBytes = int64_t{128} << 20;

// Sorts `set` by `compare` (set->compare when null), both called with `extra`. Logs ">>> resort",
// "buf #1 is ready...", "buf #2 is ready...", "sort: step = w, max = n" for w = 1, 2, 4 ... up to
// the first power of two at least n, and "<<< resort". `memory_items` (rounded down to a power of
// two) is the number of items merged in memory at a time. When an item of a set cannot be read,
// that set logs "fatal: fsa_Jmp" and the process ends with exit code -1. Gives false (after a
// log line) when a scratch set cannot be resized, memory is short or items cannot be written (the
// set keeps its items unless writing into the set itself failed).
// REQUIRES: set, scratch1 and scratch2 are open, the scratch sets writable with the set's item size.
bool FileSetMergeSort(FileSet_array* set, FileSet_array* scratch1, FileSet_array* scratch2,
                      void* extra, FileSetCompare compare, int64_t memory_items);

// The memory_items that kFileSetSortMemoryBytes gives for items of `item_size` bytes.
int64_t FileSetSortMemoryItems(int32_t item_size);

#endif  // BRZ_STORAGE_FILE_SET_MERGE_SORT_H_
