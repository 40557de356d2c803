// FileSet_array_div2: a file set kept sorted by the derived class's comparison, with binary
// search over 64-bit indexes, iteration over equal keys and the external merge sort through two
// scratch sets (FileSet_array_clone) in a scratch folder.
#ifndef BRZ_STORAGE_FILE_SET_ARRAY_DIV2_H_
#define BRZ_STORAGE_FILE_SET_ARRAY_DIV2_H_

#include <cstdint>

#include "storage/file_set_array.h"
#include "storage/file_set_merge_sort.h"

class FileSet_array_div2 : public FileSet_array {
 public:
  // True when any match may end a search; false here.
  virtual bool unique_keys();
  // Order of an item and a search key: -1 item before key, 0 equal, 1 after; compare here.
  virtual int compare_key(const void* item, const void* key, void* extra);
  // During fsa_ForEach, non-zero ends the run of matching items; compare_key here.
  virtual int match_key(const void* item, const void* key, void* extra);
  // Called per item by fsa_ForEach; 0 stops the walk. 0 here.
  virtual int on_item(int64_t index, void* item, void* extra);

  // The lowest index of an item matching the key (any matching index with unique keys), -1 when
  // none or when compare_key answers other than -1, 0, 1.
  int64_t fsa_FindFirst(const void* key, void* extra);
  // The highest index of an item matching the key, -1 when none.
  int64_t fsa_FindLast(const void* key, void* extra);
  // Both ends of the items matching the key in one search: *first as fsa_FindFirst gives it,
  // *last as fsa_FindLast, the second end sought only between the first and the lowest item
  // the first search found after the key. False (both -1) when none or a read fails.
  bool fsa_FindRange(const void* key, void* extra, int64_t* first, int64_t* last);
  // With a key: from fsa_FindFirst on, on_item for each item until match_key is non-zero or
  // on_item gives 0. Without a key: on_item for every item from index 0 until it gives 0.
  void fsa_ForEach(void* extra, const void* key);
  // Sorts the set by compare (extra: the set) through two scratch sets made with temporary names
  // in the folder and deleted after. False when a scratch set cannot be created or the sort fails.
  bool fsa_Sort(const char* scratch_folder);
  // FileSetMergeSort with the default memory.
  bool fsa_MergeSort(FileSet_array* scratch1, FileSet_array* scratch2, void* extra,
                     FileSetCompare compare);

 private:
  // fsa_FindFirst over [low, high]; *above (when given) gets the highest index that may still
  // match: one below the lowest item found after the key, else high.
  int64_t FindFirstIn(const void* key, void* extra, int64_t low, int64_t high, int64_t* above);
  // fsa_FindLast over [low, high].
  int64_t FindLastIn(const void* key, void* extra, int64_t low, int64_t high);
};

// A scratch set that answers item_size, max_file_bytes, max_files and window_items with the
// values of the set it serves.
class FileSet_array_clone : public FileSet_array {
 public:
  // REQUIRES: served outlives the clone.
  explicit FileSet_array_clone(FileSet_array* served);

  int32_t item_size() override { return served_->item_size(); }
  int64_t max_file_bytes() override { return served_->max_file_bytes(); }
  int32_t max_files() override { return served_->max_files(); }
  int32_t window_items() override { return served_->window_items(); }

 private:
  FileSet_array* served_;
};

#endif  // BRZ_STORAGE_FILE_SET_ARRAY_DIV2_H_
