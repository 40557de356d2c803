// The parts of a session's state saved in session.bin one after the other with no header:
// session_data_abs is one part, session_data_sys the first one, the start time of the user object
// (six little-endian u16: year, month, day, hour, minute, second; 12 bytes).
#ifndef BRZ_USERS_SESSION_DATA_H_
#define BRZ_USERS_SESSION_DATA_H_

#include <cstdint>

class session_data_abs {
 public:
  virtual ~session_data_abs() = default;
  // The number of bytes of the part.
  virtual int32_t size() = 0;
  // The address of the part's bytes: flag 0 to write them out, 1 to read them in.
  virtual uint8_t* data(int32_t flag) = 0;
};

class session_data_sys : public session_data_abs {
 public:
  static constexpr int32_t kSize = 12;

  // The current UTC date and time.
  session_data_sys();

  int32_t size() override { return kSize; }
  uint8_t* data(int32_t /*flag*/) override { return bytes_; }

  // Sets all six values to the current UTC time.
  void set_now();
  uint16_t year() const { return value(0); }
  uint16_t month() const { return value(1); }
  uint16_t day() const { return value(2); }
  uint16_t hour() const { return value(3); }
  uint16_t minute() const { return value(4); }
  uint16_t second() const { return value(5); }
  void set(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute,
           uint16_t second);

 private:
  uint16_t value(int i) const;
  uint8_t bytes_[kSize];
};

#endif  // BRZ_USERS_SESSION_DATA_H_
