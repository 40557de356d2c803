// The binary day file of the day log, read by the statistics:
//   <day-log root>/day_log/<yyyy-mm-dd>/<yyyy-mm-dd>.lgx
// A 296-byte header (i32 at 32: offset of the record block, i32 at 36: offset of the text block;
// the writer here puts a label in bytes 0-31 and zeros elsewhere), then two saved ExDataBlocks:
// the records (fixed 23-byte items, one per text record) and the texts (variable items: address
// and user texts with their NUL, event-position arrays of i32, events).
// Record (little-endian, packed): i16 year at 0; u8 month, day, hour, minute, second at 2-6; i32
// address offset at 7, user offset at 11 (positions in the text block, -1 none); i32 last event
// index at 15 (-1 none); i32 event-array offset at 19 (-1 none).
// Event item: i16 event code (-1 unknown), then "<key>=<value>;<key>=<value>" with NUL, each key
// written as its decimal code of the key table (a key not in the table keeps its name).
#ifndef BRZ_USERS_LG2_DAY_FILE_H_
#define BRZ_USERS_LG2_DAY_FILE_H_

#include <cstddef>
#include <cstdint>

#include "storage/ex_data_block.h"
#include "storage/file_functions.h"

inline constexpr int32_t kLg2HeaderSize = 296;
inline constexpr int32_t kLg2RecordBlockAt = 32;
inline constexpr int32_t kLg2TextBlockAt = 36;
inline constexpr char kLg2HeaderLabel[] = "Brz day log binary file V.1";
inline constexpr uint32_t kLg2RecordSize = 23;
inline constexpr int32_t kLg2YearAt = 0;
inline constexpr int32_t kLg2MonthAt = 2;
inline constexpr int32_t kLg2AddressAt = 7;
inline constexpr int32_t kLg2UserAt = 11;
inline constexpr int32_t kLg2LastEventAt = 15;
inline constexpr int32_t kLg2EventArrayAt = 19;
inline constexpr size_t kLg2AddressSize = 16;
inline constexpr size_t kLg2UserSize = 32;
inline constexpr int32_t kLg2MaxEvents = 1024;

// Copies the NUL-terminated text at a position of a variable-item block into out (size bytes,
// cut to fit). False when the position is outside the block or no NUL ends the text within its
// page (out empty then).
bool lg2_block_text(ExDataBlock* block, int32_t position, char* out, size_t size);

// An open binary day file with its two blocks joined read-only.
class lg2_day_file {
 public:
  lg2_day_file() = default;
  ~lg2_day_file();
  lg2_day_file(const lg2_day_file&) = delete;
  lg2_day_file& operator=(const lg2_day_file&) = delete;

  // Opens the file read-only and shared, reads the header and joins both blocks. False (closed)
  // when the file is missing, shorter than the header, or its offsets or blocks are unsound (a
  // record block of another item size, a text block of fixed items).
  bool open(const char* path);
  void close();
  bool is_open() const { return file_ != kNoFile; }
  ExDataBlock* records() { return &records_; }
  ExDataBlock* texts() { return &texts_; }

 private:
  FileHandle file_ = kNoFile;
  ExDataBlock records_;
  ExDataBlock texts_;
};

// Writes a day file at path: the header, then the record block and the text block. False when
// it cannot be written.
bool lg2_save_day_file(const char* path, ExDataBlock* records, ExDataBlock* texts);

#endif  // BRZ_USERS_LG2_DAY_FILE_H_
