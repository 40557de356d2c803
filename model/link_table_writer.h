// link_table_writer: builds the file sets of one link table from links given in any order.
//
// The links are collected as flat records (key bytes, then ID bytes) in a scratch file set,
// sorted by key and then ID, and written out:
//   - two-level tables: one ln0 item per distinct key, its range covering that key's IDs, which
//     follow each other in the ln1 set in ID order;
//   - one-level tables: one ln0 item per distinct (key, ID).
// Equal keys are combined with the table's merge_records and equal IDs of one key with its
// merge_ids (the kwd2 table ORs the field masks); any other duplicate link is written once.
// Keywords are compared exactly while building, so the table must be made with a non-zero flag
// (the form a reader opens with flag 0 for its prefix searches).
#ifndef BRZ_MODEL_LINK_TABLE_WRITER_H_
#define BRZ_MODEL_LINK_TABLE_WRITER_H_

#include <cstdint>
#include <memory>
#include <string>

#include "model/link_abs.h"

struct link_table_summary {
  int64_t ln0_items = 0;
  int64_t ln1_items = 0;  // 0 for a one-level table
};

class link_table_writer {
 public:
  // REQUIRES: the table outlives the writer and is not open.
  explicit link_table_writer(link_abs* table);
  // Deletes the scratch set of an unfinished build.
  ~link_table_writer();
  link_table_writer(const link_table_writer&) = delete;
  link_table_writer& operator=(const link_table_writer&) = delete;

  // Starts a build: the scratch set and the sort's scratch sets go to work_folder. False when the
  // table's records cannot be made or the scratch set cannot be created.
  bool begin(const char* work_folder);
  // Adds one link. False when no build is running, the objects are not of the table's sizes or
  // the scratch set cannot take it.
  bool add(link_Key_abs* key, link_ID* id);
  // Sorts the links and writes <folder>/<link_name>.ln0 (and .ln1), replacing any earlier sets,
  // then ends the build. False when a step fails; the sets written so far are deleted.
  bool finish(const char* folder, link_table_summary* summary);
  // Ends a build without writing.
  void abandon();

 private:
  class flat_set;

  link_abs* table_;
  std::string work_folder_;
  std::unique_ptr<flat_set> flat_;
  std::unique_ptr<uint8_t[]> buffer_;
};

#endif  // BRZ_MODEL_LINK_TABLE_WRITER_H_
