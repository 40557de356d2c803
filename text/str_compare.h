// Comparison of texts as unsigned bytes, with prefix modes for searching sorted tables.
#ifndef BRZ_TEXT_STR_COMPARE_H_
#define BRZ_TEXT_STR_COMPARE_H_

#include <cstdint>

// 1 when a sorts after b, -1 when before, 0 when equal. Mode 0: plain comparison. Mode 1: a also counts as
// equal when it starts with b. Any other mode: equal when either text starts with the other.
int16_t StrCompareEx(const char* a, const char* b, int16_t mode);

#endif  // BRZ_TEXT_STR_COMPARE_H_
