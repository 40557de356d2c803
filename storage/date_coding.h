// The stored form of a date-time stamp: 7 bytes, the year (i16, little-endian), then month, day,
// hour, minute and second, one signed byte each.
#ifndef BRZ_STORAGE_DATE_CODING_H_
#define BRZ_STORAGE_DATE_CODING_H_

#include "text/brz_date.h"

// Writes the 7 stored bytes of the stamp to dst.
void EncodeBrzDateTime(char* dst, const BrzDateTime& stamp);
// Reads a stamp from 7 stored bytes.
BrzDateTime DecodeBrzDateTime(const char* src);

#endif  // BRZ_STORAGE_DATE_CODING_H_
