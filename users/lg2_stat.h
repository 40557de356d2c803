// lg2_stat: the writer of one day-log record, the text of one request kept in a 16 KB buffer and
// appended to the day's file when the request ends:
//   <day-log root>/day_log/<yyyy-mm-dd>/<yyyy-mm-dd>.lg2 (code page 1251, lines ended by CR LF)
//   "$ON <yyyy-mm-dd>[<hh:mm:ss>] <address> <user>"   (REMOTE_ADDR or "?"; the user or "__NoUser")
//   " ev=<event>;<key>=<value>;..."                    (one line an event)
//   "$OFF [<hh:mm:ss>]"
// Dates and times are UTC. In every text written, ";" becomes "^" in values and CR and LF become
// blanks, so a record keeps its lines. A root that is empty or begins with "#" switches the day
// log off.
#ifndef BRZ_USERS_LG2_STAT_H_
#define BRZ_USERS_LG2_STAT_H_

#include <cstdint>

#include "users/lg2_events.h"

class lg2_stat {
 public:
  static constexpr int32_t kBufferSize = 16384;
  // Most characters a record holds; the rest is dropped.
  static constexpr int32_t kMaxChars = 16382;
  static constexpr int32_t kAddressSize = 16;

  lg2_stat();
  virtual ~lg2_stat();
  lg2_stat(const lg2_stat&) = delete;
  lg2_stat& operator=(const lg2_stat&) = delete;

  // Decides whether the record of a caller's address is written.
  virtual bool accept_address(const char* address) = 0;

  // True when the root names a day-log folder: not empty and not beginning with "#".
  static bool day_log_on(const char* root);

  // Starts a record (a record still open is dropped): the "$ON" line with today's UTC date and
  // time, the caller's address and the user name (null: "__NoUser"); keeps the event names.
  void open_session_log(const char* user_name, lg2_Events_abs* events);
  // With an open record and a name for the code: ends an open event line and starts
  // " ev=<name>;".
  void put_event(int32_t code);
  // While an event line is open: appends "<key name>=<text>;" (a key not in the table is written
  // "<null>"), ";" in the text written as "^".
  void put_value(int32_t key, const char* text);
  // As above, and every ";" of the caller's text itself becomes "^".
  void put_value(int32_t key, char* text);
  // put_value with the number in decimal.
  void put_long(int32_t key, int32_t number);
  // Ends an open event line with CR LF.
  void end_event();
  // Ends the record with "$OFF [<time>]" and appends it, in one write, to the day file of its
  // start date under the root (the folders made when missing; a record the file refuses goes to
  // the log file). Nothing is written without an
  // open record, for an address that accept_address refuses or for a root that is off; the
  // record is released in every case.
  void close_session_log(const char* root);

  bool record_open() const { return buffer_ != nullptr; }
  bool event_open() const { return event_open_ != 0; }
  // The record so far ("" when none is open).
  const char* record_text() const { return buffer_ != nullptr ? buffer_ : ""; }
  const char* remote_address() const { return address_; }

 protected:
  // Appends characters one by one (CR and LF as blanks); null is written as "<null>".
  void append_text(const char* text);
  // The name of a key code; null when absent.
  static const char* key_name(int32_t code);

 private:
  void append_char(char c);
  void append_value(const char* text);
  void append_line_end();
  void release();

  char* buffer_ = nullptr;
  int32_t last_index_ = -1;
  char date_[32] = {};
  char time_[32] = {};
  char address_[kAddressSize] = "0.0.0.0";
  uint8_t event_open_ = 0;
  lg2_Events_abs* events_ = nullptr;
};

// Appends bytes to the file at path in one write at its end, creating it when missing and
// holding it exclusively meanwhile (other writers and the readers of the day file wait for their
// turn). What a writer that died in its write left of its record is taken back first, as a
// write that fails in part is. False when it cannot be opened, locked or written;
// close_session_log then puts the record whole into the log file. *opened (when given) tells
// whether the file could be opened.
bool lg2_append_to_file(const char* path, const char* bytes, int32_t length, bool* opened = nullptr);

#endif  // BRZ_USERS_LG2_STAT_H_
