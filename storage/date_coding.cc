// The stored form of a date-time stamp.
#include "storage/date_coding.h"

#include "storage/coding.h"

// Converts a date-time stamp to and from its 7 stored bytes, field by field at fixed offsets, so
// the layout of the struct in memory has no effect on the file; both functions must keep the same
// offsets.
void EncodeBrzDateTime(char* dst, const BrzDateTime& stamp) {
  EncodeInt16(dst, stamp.year);
  EncodeFixed8(dst + 2, static_cast<uint8_t>(stamp.month));
  EncodeFixed8(dst + 3, static_cast<uint8_t>(stamp.day));
  EncodeFixed8(dst + 4, static_cast<uint8_t>(stamp.hour));
  EncodeFixed8(dst + 5, static_cast<uint8_t>(stamp.minute));
  EncodeFixed8(dst + 6, static_cast<uint8_t>(stamp.second));
}

BrzDateTime DecodeBrzDateTime(const char* src) {
  BrzDateTime stamp;
  stamp.year = DecodeInt16(src);
  // The int8_t cast restores the sign: a stored FF comes back as -1, not 255.
  stamp.month = static_cast<int8_t>(DecodeFixed8(src + 2));
  stamp.day = static_cast<int8_t>(DecodeFixed8(src + 3));
  stamp.hour = static_cast<int8_t>(DecodeFixed8(src + 4));
  stamp.minute = static_cast<int8_t>(DecodeFixed8(src + 5));
  stamp.second = static_cast<int8_t>(DecodeFixed8(src + 6));
  return stamp;
}
