// ExDataBlock_array_div2: the base of the saved lookup tables. A table of fixed-size records in
// one ExDataBlock, built in a block lent by an ExDBSet (then sorted, cleared of duplicates and
// saved into an open file) or joined read-only to a block saved inside such a file, and searched
// by binary search through BrzDiv2. A derived class gives the record size, the comparisons and
// its flags.
#ifndef BRZ_STORAGE_EX_DATA_BLOCK_ARRAY_DIV2_H_
#define BRZ_STORAGE_EX_DATA_BLOCK_ARRAY_DIV2_H_

#include <cstddef>
#include <cstdint>

#include "storage/file_functions.h"
#include "text/brz_div2.h"

class ExDataBlock;
class ExDBSet;

class ExDataBlock_array_div2 : public BrzDiv2 {
 public:
  // Closed: no pool, block index -1, no block, extra value 0, print flag 0.
  ExDataBlock_array_div2();
  // release().
  virtual ~ExDataBlock_array_div2();
  ExDataBlock_array_div2(const ExDataBlock_array_div2&) = delete;
  ExDataBlock_array_div2& operator=(const ExDataBlock_array_div2&) = delete;

  // Index of the last record; -1 when there is none or no block.
  int32_t LastIndex() override;
  // Record n; null when n is outside 0..LastIndex() or there is no block.
  void* GetItem(int32_t index) override;
  void* GetSearchItem(int32_t index, int32_t low, int32_t high) override;
  void* GetScanItem(int32_t index) override;
  // A joined table compares with compare_key, a table in a lent block with compare_items; both
  // get the extra value of the search. The answer is the sign of theirs (-1, 0, 1).
  int16_t Compare(const void* item, const void* key) override;
  // Gives 0.
  int32_t OnEqualItem(void* item) override;

  // Size of one record in bytes.
  virtual uint32_t item_size() = 0;
  // True when keys are unique, so that any equal record ends a search.
  virtual bool unique_keys() = 0;
  // Compares two records: -1 when `record` sorts first, 0 equal, 1 when it sorts after `other`.
  virtual int compare_items(const void* record, const void* other, int32_t extra) = 0;
  // Compares a record with a search key of a joined table, as compare_items; here compare_items.
  virtual int compare_key(const void* record, const void* key, int32_t extra);
  // True when save sorts the records first.
  virtual bool sort_on_save() = 0;
  // True when save keeps only the first of each run of equal records; here false.
  virtual bool unique_on_save();
  // Writes one record as text for debugging into `buffer` (at most size - 1 characters and NUL).
  virtual void to_text(const void* record, char* buffer, size_t size);

  // Borrows a block from the pool and empties it for records of item_size(); a block held before
  // is released first. False (table closed) when the pool lends no block or the record size does
  // not fit its pages.
  bool attach_temp(ExDBSet* pool);
  // Appends a copy of item_size() bytes of `record`; gives the new record's index, or -1 (no
  // writable block, or the block is full).
  int32_t append(const void* record);
  // Finishes a table built in a lent block: sorts it when sort_on_save(), drops equal records
  // after the first when unique_on_save(), appends the block to the open file and releases the
  // table. Gives the offset of the saved block in the file (for join_in_file), or -1 when any step
  // fails or the table is not in a lent block. The table is closed afterwards in every case.
  int32_t save(FileHandle file);
  // Releases what is held, then joins an own block to the block saved at `offset` of the open
  // file (the caller keeps and closes the file). False, table closed, when no block is saved there
  // or its records are not item_size() bytes.
  bool join_in_file(FileHandle file, int32_t offset);
  // A joined table destroys its block; a table in a lent block gives it back to its pool.
  // Afterwards there is no block, no pool and the block index is -1.
  void release();

  // Sets the extra value and searches: with unique_keys() any equal record, else the lowest equal
  // index. Writes the index found (-1 none) when `index` is given; gives the record or null.
  void* find_item(const void* key, int32_t* index, int32_t extra);
  // Sets the extra value and finds the lowest and the highest index of the records equal to the
  // key; both -1 when none is. Gives true when the key is present.
  bool equal_range(const void* key, int32_t* first, int32_t* last, int32_t extra);
  // Record n, or null.
  void* item(int32_t n) { return GetItem(n); }

  // The comparison save hands to the sort: compare_items of the table (`table`) with extra -1.
  static int16_t sort_compare(const void* left, const void* right, void* table);

  // -1 for a joined or closed table, else the index of the lent block in its pool.
  int block_index() const { return block_index_; }
  // The block holding the records; null when the table is closed.
  ExDataBlock* block() const { return block_; }
  void set_print_flag(uint8_t flag) { print_flag_ = flag; }

 protected:
  // Passed to every comparison; set by each search.
  int32_t extra_value_;
  // Print flag of the sort on save.
  uint8_t print_flag_;

 private:
  // Keeps the first of each run of equal records; false when a block fails.
  bool DropDuplicates();

  ExDBSet* pool_;
  int block_index_;
  ExDataBlock* block_;
};

#endif  // BRZ_STORAGE_EX_DATA_BLOCK_ARRAY_DIV2_H_
