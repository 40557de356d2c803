// brz9_user_trace: what one user did in one month, as a list of the day-log records of that user
// in time order, kept as a cache file in the session folder of the user who looks at it:
//   <session folder>/<user name>-<mm>-<yyyy>.$$$
// an ExDataBlock saved at offset 0 of fixed 15-byte items sorted by date-time, little-endian:
// packed date-time (7 bytes), i32 index of the record in that day's ".lgx", i32 the further value
// of the yearly index record. The cache is built from the "U" records of the month in the yearly
// index, under a temporary name and renamed, and is reused by later requests of the session (a
// cache that does not join or whose size is wrong is built again). The records themselves are
// read from the day files.
#ifndef BRZ_USERS_BRZ9_USER_TRACE_H_
#define BRZ_USERS_BRZ9_USER_TRACE_H_

#include <cstdint>
#include <string>

#include "storage/ex_data_block.h"
#include "storage/file_functions.h"
#include "text/brz_date.h"
#include "users/lg2_day_file.h"
#include "users/lg2_events.h"

class ExDBSet;
class lg2_process;
class users_module_abs;

inline constexpr uint32_t kTraceItemSize = 15;

// One item of a trace.
struct brz9_trace_item {
  BrzDateTime stamp;
  int32_t day_record;
  int32_t value;
};

class brz9_user_trace {
 public:
  // Opens the trace of the user for the month, building it first when its cache is missing or
  // unsound. A user name that is not a session user's name (so no plain file name), a month or
  // year out of range or an empty session folder give no trace. The pool lends the block the
  // cache is built in.
  // REQUIRES: module and pool outlive the trace.
  brz9_user_trace(users_module_abs* module, ExDBSet* pool, const char* session_folder,
                  const char* user, int32_t year, int32_t month);
  ~brz9_user_trace();
  brz9_user_trace(const brz9_user_trace&) = delete;
  brz9_user_trace& operator=(const brz9_user_trace&) = delete;

  // Index of the last trace item; -1 when there is no trace.
  int32_t last_item();
  // Item i; false outside the trace.
  bool item(int32_t i, brz9_trace_item* out);
  // Takes item i, opens the ".lgx" of its day when another day is open and reads the record into
  // the reader. False when the item, the day file or the record cannot be had.
  bool load_record(lg2_process* reader, int32_t i);
  // Opens the day file of a date read-only and shared; closing releases it.
  bool open_day(const BrzDateTime& date);
  void close_day();
  // The rules of the trace pages, for a record read into the reader: a record is left out when
  // one of its "Pg" events has type "DIALOG" or "SttPage", or when it has a "Pg" event of type
  // "PROFILE" and only "Pg" events; a page ends after a record (not left out) with a search, a
  // selection, a list or a company event ("TblKWSearch", "Select", "List!", "CoInList", "VCo").
  static bool record_skipped(lg2_process* reader);
  static bool record_ends_page(lg2_process* reader);
  // The item the page after the page starting at item `start` starts at: the item after the
  // first record that ends a page (records that cannot be read count as left out); -1 when the
  // trace ends first.
  int32_t next_page_start(lg2_process* reader, int32_t start);
  // The path of the cache file ("" when the name or month is refused).
  const char* cache_path() const { return path_.c_str(); }

 private:
  // Builds the cache from the yearly index; false when there is nothing to put in it.
  bool build(ExDBSet* pool, const char* user, int32_t year, int32_t month);
  // Opens the cache and joins its block; false (closed) when it is not a sound trace.
  bool open_cache();
  void close_cache();

  users_module_abs* module_;
  std::string path_;
  FileHandle file_ = kNoFile;
  ExDataBlock block_;
  bool joined_ = false;
  BrzDateTime day_ = {};
  lg2_day_file day_file_;
  brz9_Events events_;
};

#endif  // BRZ_USERS_BRZ9_USER_TRACE_H_
