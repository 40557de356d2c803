// The conversion of text day-log records into the binary day file (see lg2_day_file.h):
// lg2_stat_parse_abs receives the parts of one text record, lg2_stat_bin_abs builds its binary
// form in two blocks borrowed from a storage set, and brz9x_lg2 adds the application's events and
// the collection of the sources (companies, portals) named in one event's pairs.
#ifndef BRZ_USERS_LG2_STAT_BIN_H_
#define BRZ_USERS_LG2_STAT_BIN_H_

#include <cstdint>

#include "users/lg2_day_file.h"
#include "users/lg2_events.h"

class ExDBSet;
class users_module_abs;

// The receiver of a parsed text record.
class lg2_stat_parse_abs {
 public:
  explicit lg2_stat_parse_abs(users_module_abs* module) : module_(module) {}
  virtual ~lg2_stat_parse_abs() = default;

  // The "$ON" line.
  virtual bool on_record_start(int16_t year, uint8_t month, uint8_t day, uint8_t hour,
                               uint8_t minute, uint8_t second, const char* address,
                               const char* user) = 0;
  // The "$OFF" line.
  virtual bool on_record_end() = 0;
  virtual bool spare2() = 0;
  virtual bool on_event_start(const char* name) = 0;
  virtual bool on_event_value(const char* key, const char* value) = 0;
  virtual bool on_event_end() = 0;
  virtual bool spare6() = 0;

 protected:
  users_module_abs* module_;
};

class lg2_stat_bin_abs : public lg2_stat_parse_abs {
 public:
  static constexpr int32_t kPairsSize = 8192;
  static constexpr int32_t kPathSize = 260;

  // Borrows the record block and the text block from the pool (given back at destruction).
  // REQUIRES: pool and events outlive this object.
  lg2_stat_bin_abs(users_module_abs* module, ExDBSet* pool, lg2_Events_abs* events);
  ~lg2_stat_bin_abs() override;

  // Clears the record, keeps the date and time and the address (15 characters) and user (31)
  // texts, sets the four offsets to -1.
  bool on_record_start(int16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute,
                       uint8_t second, const char* address, const char* user) override;
  // Writes the address and user texts and the event positions into the text block and appends
  // the record; false when a block refuses.
  bool on_record_end() override;
  bool spare2() override { return true; }
  // The event code becomes the last code whose name equals the name (-1 when none); the pairs
  // text is emptied.
  bool on_event_start(const char* name) override;
  // Appends "<key code>=<value>" (";" between pairs; a key not in the table as it is; the pair
  // "ev" skipped). A pairs text longer than 8191 characters is cut.
  bool on_event_value(const char* key, const char* value) override;
  // Stores the event (code and pairs) in the text block and records its position; beyond 1,024
  // events "EventArray OWERFLOW!!!" is logged and the position replaces the last one.
  bool on_event_end() override;
  bool spare6() override { return true; }

  // The blocks being written (null when the pool could not lend them).
  ExDataBlock* record_block() { return records_; }
  ExDataBlock* text_block() { return texts_; }
  // Writes the day file of the records so far.
  bool save_day_file(const char* path);

 protected:
  lg2_Events_abs* events_;

 private:
  ExDBSet* pool_;
  int32_t record_index_ = -1;
  int32_t text_index_ = -1;
  ExDataBlock* records_ = nullptr;
  ExDataBlock* texts_ = nullptr;
  uint8_t record_[kLg2RecordSize] = {};
  char address_[kLg2AddressSize] = {};
  char user_[kLg2UserSize] = {};
  int32_t positions_[kLg2MaxEvents] = {};
  int32_t last_position_ = -1;
  int16_t event_code_ = -1;
  char pairs_[kPairsSize] = {};
  int32_t pairs_length_ = 0;
};

// The converter of the application: its events, and the sources named in one event's pairs.
class brz9x_lg2 : public lg2_stat_bin_abs {
 public:
  static constexpr int32_t kMaxSources = 512;
  static constexpr int32_t kSourceTextSize = 32;

  brz9x_lg2(users_module_abs* module, ExDBSet* pool);

  // Clears the source base, the company number (-1), the XFrom text and the entries.
  virtual void reset_sources();
  // "SrcBase" sets the source base, "id" the company number; with flag 0 "XFrom" sets the XFrom
  // text.
  virtual void take_pair(int32_t flag, const char* key, const char* value);
  // Adds "C" <source base>:<number> when both are set and "X" <XFrom> when set, restarts the
  // iteration and gives next_source.
  virtual bool collect_sources(char* kind, char* text);
  // The next entry's kind and text (kSourceTextSize bytes); false after the last.
  virtual bool next_source(char* kind, char* text);

 private:
  void add_source(char kind, const char* text);

  brz9_Events names_;
  char source_base_[16] = {};
  int32_t company_ = -1;
  char xfrom_[64] = {};
  struct source_entry {
    char kind;
    char text[kSourceTextSize];
  };
  source_entry sources_[kMaxSources] = {};
  int32_t last_source_ = -1;
  int32_t next_source_ = 0;
};

#endif  // BRZ_USERS_LG2_STAT_BIN_H_
