// The start-time part of session.bin.
#include "users/session_data.h"

#include "storage/coding.h"
#include "text/log_file.h"

// Holds a start time as six 16-bit values in a fixed byte layout: the constructor and set_now read
// the clock and pass through set, which alone writes the bytes that value decodes and data hands
// out.
session_data_sys::session_data_sys() { set_now(); }

void session_data_sys::set_now() {
  uint16_t v[6] = {};
  Brz_GetCurDateAndTime(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
  set(v[0], v[1], v[2], v[3], v[4], v[5]);
}

void session_data_sys::set(uint16_t year, uint16_t month, uint16_t day, uint16_t hour,
                           uint16_t minute, uint16_t second) {
  const uint16_t v[6] = {year, month, day, hour, minute, second};
  for (int i = 0; i < 6; ++i) EncodeFixed16(bytes_ + 2 * i, v[i]);
}

uint16_t session_data_sys::value(int i) const { return DecodeFixed16(bytes_ + 2 * i); }
