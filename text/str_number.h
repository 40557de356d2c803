// Decimal number conversions.
#ifndef BRZ_TEXT_STR_NUMBER_H_
#define BRZ_TEXT_STR_NUMBER_H_

#include <cstddef>
#include <cstdint>

// Bytes that always hold the decimal text of a 64-bit unsigned value, NUL included.
constexpr size_t kUInt64TextSize = 21;

// Reads optional leading white space, an optional sign and decimal digits up to the first non-digit.
// 0 when there are no digits or text is null; a value beyond the 32-bit range gives INT32_MAX or INT32_MIN.
int32_t text_to_long(const char* text);

// Writes value in decimal (no sign, no leading zeros, "0" for zero) and returns out.
// REQUIRES: out holds kUInt64TextSize bytes.
char* UInt64ToStr(char* out, uint64_t value);

// As above into a buffer of capacity bytes; when the digits do not fit, out gets the empty text (capacity > 0).
char* UInt64ToStr(char* out, size_t capacity, uint64_t value);

#endif  // BRZ_TEXT_STR_NUMBER_H_
