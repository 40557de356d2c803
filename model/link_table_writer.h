// link_table_writer: builds the file sets of one link table from links given in any order.
//
// The links are collected in memory by key and written out in the table's order (key, then ID):
//   - two-level tables: one ln0 item per distinct key, its range covering that key's IDs, which
//     follow each other in the ln1 set in ID order;
//   - one-level tables: one ln0 item per distinct (key, ID).
// Equal keys are combined with the table's merge_records and equal IDs of one key with its
// merge_ids (the kwd2 table ORs the field masks); any other duplicate link is written once.
// When the links held pass the writer's memory, they are written in the table's order to a run in
// the work folder and memory starts afresh; finish merges the runs while it writes the sets, so
// each set is written once, from start to end, in large blocks.
// Keywords are compared exactly while building, so the table must be made with a non-zero flag
// (the form a reader opens with flag 0 for its prefix searches).
#ifndef BRZ_MODEL_LINK_TABLE_WRITER_H_
#define BRZ_MODEL_LINK_TABLE_WRITER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/link_abs.h"
#include "model/link_groups.h"

struct link_table_summary {
  int64_t ln0_items = 0;
  int64_t ln1_items = 0;  // 0 for a one-level table
};

// Bytes of memory a writer holds links and their keys in before it writes the links to a run (the
// keys take at most half of it; past that, more).
inline constexpr int64_t kLinkWriterMemoryBytes = int64_t{256} << 20;


class link_table_writer {
 public:
  // REQUIRES: the table outlives the writer and is not open.
  explicit link_table_writer(link_abs* table, int64_t memory_bytes = kLinkWriterMemoryBytes);
  // Deletes the runs of an unfinished build.
  ~link_table_writer();
  link_table_writer(const link_table_writer&) = delete;
  link_table_writer& operator=(const link_table_writer&) = delete;

  // Starts a build: runs go to work_folder. False when the table's records cannot be made or the
  // work folder is not a folder.
  bool begin(const char* work_folder);
  // Adds one link. False when no build is running, the objects are not of the table's sizes or
  // a run cannot be written.
  bool add(link_Key_abs* key, link_ID* id);
  // Adds one link given as its stored key and ID bytes (of the table's sizes); false when no build
  // is running or a run cannot be written.
  bool add_stored(const uint8_t* key, const uint8_t* id);
  // Writes <folder>/<link_name>.ln0 (and .ln1) in the table's order, replacing any earlier sets,
  // then ends the build. False when a step fails; the sets written so far are deleted.
  bool finish(const char* folder, link_table_summary* summary);
  // Ends a build without writing.
  void abandon();

 private:
  struct run {
    std::string path;
    int64_t groups = 0;
  };
  // Writes the links held to a new run and forgets them; false when the run cannot be written.
  bool spill();
  // Deletes the runs.
  void delete_runs();
  // Merges the runs into one row of groups in the table's order; false when a run cannot be read
  // or `out` gives false.
  bool merge_runs(const link_group_out& out);

  link_abs* table_;
  int64_t memory_bytes_;
  std::string work_folder_;
  std::unique_ptr<link_groups> groups_;
  std::unique_ptr<link_group_merger> merger_;
  std::vector<run> runs_;
};

#endif  // BRZ_MODEL_LINK_TABLE_WRITER_H_
