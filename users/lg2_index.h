// The yearly event index of the day log, read by the statistics:
//   <day-log root>/day_log/<yyyy>.lgy
// a file set (see storage/file_set_array.h) of 84-byte records, little-endian and packed:
//   u8 kind at 0 ("C" a company event, "U" a user record); key[32] at 1 ("C": "<sign>:<number>"
//   of the company, "U": the user name); i32 number at 33 ("C": the event code, "U": -1); packed
//   date-time of the day-log record at 37 (7 bytes); i32 index of the record in that day's
//   ".lgx" at 44; i32 further value at 48 (carried into the user trace); user[32] at 52 ("C").
// Sorted by kind (unsigned), key (bytes), number (signed) and date-time (to the second).
// lg2_index is the file set; lg2_info opens the year's file and finds the records of one kind,
// key and number within a range of dates.
#ifndef BRZ_USERS_LG2_INDEX_H_
#define BRZ_USERS_LG2_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <array>
#include <memory>
#include <vector>

#include "storage/file_set_array_div2.h"
#include "text/brz_date.h"

class users_module_abs;

inline constexpr int32_t kLgyRecordSize = 84;
inline constexpr uint8_t kLgyCompany = 'C';
inline constexpr uint8_t kLgyUser = 'U';
inline constexpr size_t kLgyKeySize = 32;
inline constexpr size_t kLgyUserSize = 32;

// One record of the yearly index; texts zero-terminated (at most 31 characters).
struct lg2_index_record {
  uint8_t kind = 0;
  char key[kLgyKeySize] = {};
  int32_t number = -1;
  BrzDateTime stamp = {};
  int32_t day_record = -1;
  int32_t value = 0;
  char user[kLgyUserSize] = {};
};

// Writes the 84 stored bytes of a record.
void lg2_encode_record(const lg2_index_record& record, char* out);
// Reads a record from 84 stored bytes; texts without a NUL in their 32 bytes are cut at 31.
lg2_index_record lg2_decode_record(const char* bytes);
// Copies a stored text field of `size` bytes into out (size bytes): up to its NUL, or its first
// size - 1 bytes when it has none.
void lg2_copy_stored_text(char* out, const char* stored, size_t size);
// Writes text into a stored field of `size` bytes: cut at size - 1, the rest zeros.
void lg2_store_text(char* field, const char* text, size_t size);
// Order of two stored records: kind, key, number, then the date-time to the precision
// (kCompareToMonth, kCompareToDay, else the second): -1, 0 or 1.
int lg2_compare_records(const char* left, const char* right, int32_t precision);
// True for a month (1-12) and year (1-9999) that may name a statistics file.
bool lg2_month_valid(int32_t month, int32_t year);

// A search of lg2_index: every record from `from` to `to` (stored records) at the precision.
struct lg2_index_range {
  char from[kLgyRecordSize];
  char to[kLgyRecordSize];
  int32_t precision;
};

class lg2_index : public FileSet_array_div2 {
 public:
  int32_t item_size() override { return kLgyRecordSize; }
  // The sort order, to the second.
  int compare(const void* left, const void* right, void* extra) override;
  // With an lg2_index_range as the key: -1 for a record before its start, 1 after its end, 0
  // inside, so that fsa_FindFirst and fsa_FindLast give the first and last record of the range.
  int compare_key(const void* item, const void* key, void* extra) override;
};

class lg2_info {
 public:
  // REQUIRES: module outlives the reader.
  explicit lg2_info(users_module_abs* module);
  ~lg2_info();
  lg2_info(const lg2_info&) = delete;
  lg2_info& operator=(const lg2_info&) = delete;

  // Opens <day-log root>/day_log/<yyyy>.lgy read-only (another year open is closed first); true
  // when it is open. False for the day log off, a year outside 1-9999 or a missing file.
  bool open_year(int32_t year);
  void close();
  // The year open; -1 when none.
  int32_t year() const { return year_; }
  // The positions of the first record not before (year, month from, day from) and of the last
  // not after (year, month to, day to) among the records of that kind, key and number; the dates
  // compare to the day when day from is not -1, else to the month. False when there is none.
  bool find_range(int64_t* first, int64_t* last, int32_t month_from, int32_t day_from,
                  int32_t month_to, int32_t day_to, uint8_t kind, const char* key, int32_t number);
  // Reads record `position`; false outside the index.
  bool read_record(int64_t position, lg2_index_record* out);

 private:
  // Records a search reads a window at a time; every kFenceStep-th record is a fence post.
  static constexpr int64_t kFenceStep = 256;
  // Fence post j (the record at j * kFenceStep), read once and kept while the year is open; null
  // when it cannot be read.
  const char* fence(int64_t j);
  // The first position whose record is not before the range (`last` false), or the last whose
  // record is not after it (`last` true); -1 when there is none. The fence posts narrow the
  // search to one window, searched in memory.
  int64_t bound(const lg2_index_range& range, bool last);

  users_module_abs* module_;
  std::unique_ptr<lg2_index> index_;
  int32_t year_ = -1;
  std::vector<std::array<char, kLgyRecordSize>> fence_;
  std::vector<bool> fence_read_;
};

#endif  // BRZ_USERS_LG2_INDEX_H_
