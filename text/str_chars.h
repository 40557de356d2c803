// Byte filling and character tests.
#ifndef BRZ_TEXT_STR_CHARS_H_
#define BRZ_TEXT_STR_CHARS_H_

#include <cstdint>

// Sets count bytes at destination to the low byte of value (count comes before value); a count <= 0 sets none.
// Returns destination.
void* MemFill(void* destination, int32_t count, int32_t value);

// True for the characters "0" to "9" only.
bool ChrIsDigit(char character);

// True when character occurs in the NUL-terminated set; NUL is never in a set, nor anything in a null set.
bool ChrInSet(char character, const char* set);

#endif  // BRZ_TEXT_STR_CHARS_H_
