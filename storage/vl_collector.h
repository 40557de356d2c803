// Vl_Collector: collects records of a caller's type in sorted order in a rare_array, merging a
// record into an equal one already collected; the records' texts live in a heap block. Its files
// (<folder>/<name>.$px, .$py and .$hp) exist only while it is open.
#ifndef BRZ_STORAGE_VL_COLLECTOR_H_
#define BRZ_STORAGE_VL_COLLECTOR_H_

#include <cstdint>
#include <memory>

#include "storage/ex_data_block.h"
#include "storage/rare_array.h"

// The record type a collector is opened for; it holds the record being collected.
class collector_record_type {
 public:
  virtual ~collector_record_type() = default;
  // Bytes of one stored record.
  virtual int32_t record_size() = 0;
  // Order of a stored record and the record being collected: -1 stored before it, 0 equal,
  // 1 after. The heap holds the stored records' texts.
  virtual int compare(const void* stored, ExDataBlock* heap) = 0;
  // Merges the record being collected into the equal stored one.
  virtual void merge(void* stored) = 0;
  // What vl_Locate gives after merging into the stored record.
  virtual int32_t result(const void* stored) = 0;
};

class Vl_Collector : public rare_array_receive_data {
 public:
  // Makes the array and the heap block, both closed.
  Vl_Collector();
  // Destroys the array and the heap, deleting their files.
  ~Vl_Collector() override;
  Vl_Collector(const Vl_Collector&) = delete;
  Vl_Collector& operator=(const Vl_Collector&) = delete;

  // Opens the array (folder/name.$px directory, folder/name.$py data) for records of the type's
  // size, and the heap folder/name.$hp (pages of 32768 bytes, variable items). Gives 1, or 0
  // (closed) when the array or the heap cannot be made.
  int vl_Open(collector_record_type* type, const char* folder, const char* name,
              int32_t items_per_page, int32_t dir_window);
  // Looks up the type's record being collected. New: gives -1 with the position it belongs at
  // (-1 = at the end) and its number (the counter of new records raised by 1); the caller fills
  // vl_Record() and inserts it with vl_Array()->ra_Insert at that position. Equal to a stored
  // record: merges into it, marks its page changed and gives type->result. A record that cannot
  // be read ends the search as new at the end (the sets have logged the error).
  int32_t vl_Locate(collector_record_type* type, int64_t* position, int64_t* number);
  // Closes the array and the heap (deleting their files) and frees the record buffer.
  void vl_Close();

  rare_array* vl_Array() { return array_.get(); }
  ExDataBlock* vl_Heap() { return heap_.get(); }
  // The record buffer (record-size bytes while open, else null).
  char* vl_Record() { return record_.get(); }

 private:
  // Merges into the stored record, marks its page changed and gives the type's result.
  int32_t MergeInto(collector_record_type* type, void* stored);

  std::unique_ptr<rare_array> array_;
  std::unique_ptr<ExDataBlock> heap_;
  int64_t search_count_ = 0;
  std::unique_ptr<char[]> record_;
  int64_t counter_ = -1;
  bool open_ = false;
};

#endif  // BRZ_STORAGE_VL_COLLECTOR_H_
