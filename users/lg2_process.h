// lg2_process: the reader of one record of a binary day file (see lg2_day_file.h): its date and
// time, address and user, and its events with their key-value pairs. Everything read from the
// file is checked against the blocks before use.
#ifndef BRZ_USERS_LG2_PROCESS_H_
#define BRZ_USERS_LG2_PROCESS_H_

#include <cstddef>
#include <cstdint>
#include <memory>

#include "storage/ex_data_block.h"
#include "text/str_tok.h"
#include "users/lg2_day_file.h"
#include "users/lg2_events.h"

// Bytes of a key-name buffer given to first_pair and next_pair.
inline constexpr size_t kLg2KeyNameSize = 32;

class lg2_process {
 public:
  static constexpr int32_t kTextSize = 4096;

  // REQUIRES: events is null or outlives the reader.
  explicit lg2_process(lg2_Events_abs* events);
  lg2_process(const lg2_process&) = delete;
  lg2_process& operator=(const lg2_process&) = delete;

  // The blocks of the open day file (not owned); forgets the record read.
  void attach(ExDataBlock* records, ExDataBlock* texts);
  // Reads record index: the record, address, user and event positions. False (no events) when
  // the record is missing or its offsets, counts or texts do not lie inside the blocks.
  bool read_record(int32_t index);

  // The code of event i (its position in the text block given out when asked) and event i made
  // current; -1 for an index outside the record or an unreadable item.
  int16_t event_code(int32_t i, int32_t* position = nullptr);
  // The name of event i through the event names; null when it has none.
  const char* event_name_at(int32_t i);
  // The record's last event index (-1 none).
  int32_t last_event_index() const { return last_event_; }
  // Splits the pairs of event i at ";" and reads the first pair: the value, with the name of the
  // key's code copied into key_name (kLg2KeyNameSize bytes; left as it was for a key not in the
  // table). Null after the last pair, for a pair without "=" and for a bad event.
  const char* first_pair(int32_t i, char* key_name);
  const char* next_pair(char* key_name);

  int16_t year() const;
  uint8_t month() const { return record_[2]; }
  uint8_t day() const { return record_[3]; }
  uint8_t hour() const { return record_[4]; }
  uint8_t minute() const { return record_[5]; }
  uint8_t second() const { return record_[6]; }
  const char* address() const { return address_; }
  const char* user() const { return user_; }

 private:
  const char* read_pair(char* pair, char* key_name);

  uint8_t record_[kLg2RecordSize] = {};
  char address_[kLg2AddressSize] = {};
  char user_[kLg2UserSize] = {};
  int32_t positions_[kLg2MaxEvents] = {};
  int32_t last_event_ = -1;
  ExDataBlock* records_ = nullptr;
  ExDataBlock* texts_ = nullptr;
  lg2_Events_abs* events_;
  int32_t current_event_ = -1;
  StrTokState splitter_ = {};
  std::unique_ptr<char[]> text_;
};

#endif  // BRZ_USERS_LG2_PROCESS_H_
