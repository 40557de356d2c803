// The producer of the statistics files from the text day files of one year:
//   <root>/day_log/<yyyy-mm-dd>/<yyyy-mm-dd>.lgx   one a day file (lg2_day_file.h)
//   <root>/day_log/<yyyy>.lgy                      the yearly event index (lg2_index.h)
//   <root>/day_log/<yyyy>-<mm>.lg2_cnds            one a month with records (lg2_conds.h)
// Each file is written beside under a temporary name and renamed over the old one; the day files
// are read under a shared lock, so only whole records are seen.
// What it decides:
// - "U" records: one for every day-log record, key the record's user, number -1; the further
//   value at 48 is the record's last event index (-1 none).
// - "C" records: one for every event whose pairs name a company by SrcBase and id, key
//   "<SrcBase>:<id>", number the event's code, user the record's user; the further value at 48
//   is the event's index in its record.
// - Conditions: the Cond texts of the "TblKWSearch" events of a month, one id (from 1, in order
//   of first use) for each text and language (its Lang); the usage count is the number of
//   searches with it. A condition's users are the users that searched it, save visitors without
//   an account (names beginning with "__"). A condition found the companies of the "CoInList"
//   events that follow the search in the same user's records of the month, up to that user's
//   next "TblKWSearch" or "Select".
// - Header bytes not read by the readers: bytes 0-31 a label ("Brz day log binary file V.1",
//   "Brz day log conditions V.1"); in the conditions header i32 year at 56, month at 60 and the
//   number of conditions at 64; every other byte zero.
#ifndef BRZ_USERS_LG2_PRODUCER_H_
#define BRZ_USERS_LG2_PRODUCER_H_

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "users/lg2_index.h"

class ExDBSet;

inline constexpr char kCondsHeaderLabel[] = "Brz day log conditions V.1";

// The conditions of one month as they are collected.
struct lg2_month_conditions {
  // (text, language) of condition id i + 1.
  std::vector<std::pair<std::string, uint8_t>> texts;
  std::map<std::pair<std::string, uint8_t>, int32_t> ids;
  std::map<int32_t, int32_t> usage;
  std::set<std::pair<int32_t, std::string>> users;
  std::set<std::tuple<std::string, int32_t, int32_t>> companies;  // sign, number, condition
  // Each user's last search (condition id, 0 after a selection).
  std::map<std::string, int32_t> current;
  int32_t records = 0;
};

class lg2_producer {
 public:
  // REQUIRES: pool outlives the producer; it lends the blocks the files are built in.
  lg2_producer(const char* root, int32_t year, ExDBSet* pool);
  ~lg2_producer();

  // Converts every day file of the year that exists, then writes the yearly index and the
  // conditions of each month with records. False when the year is out of range, the day log is
  // off, or a file cannot be written (the ones written stay; an old file is never left half
  // replaced).
  bool run();
  // Converts one day file: its ".lgx", and its records into the collections. False when it
  // cannot be read or its ".lgx" cannot be written.
  bool convert_day(int32_t month, int32_t day);
  bool write_year_index();
  bool write_conditions(int32_t month);

  int32_t days() const { return days_; }
  int32_t records() const { return static_cast<int32_t>(users_.size()); }
  // Called by the day converter.
  void add_record(const lg2_index_record& record) {
    (record.kind == kLgyUser ? users_ : events_).push_back(record);
  }
  lg2_month_conditions* month(int32_t m) { return m >= 1 && m <= 12 ? &months_[m - 1] : nullptr; }

 private:
  std::string root_;
  int32_t year_;
  ExDBSet* pool_;
  int32_t days_ = 0;
  std::vector<lg2_index_record> users_;
  std::vector<lg2_index_record> events_;
  lg2_month_conditions months_[12];
};

#endif  // BRZ_USERS_LG2_PRODUCER_H_
