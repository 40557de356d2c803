// Comparisons of 32-bit values in which 0xFFFFFFFF stands for "no value", and the three set
// operations on value lists. A value list is a block of fixed 4-byte items holding u32 values
// (little-endian) in ascending order without repeats.
#ifndef BRZ_STORAGE_NUMBER_LISTS_H_
#define BRZ_STORAGE_NUMBER_LISTS_H_

#include <cstdint>

class ExDataBlock;

// The value that stands for "no value"; it is below every other value and equal to itself.
inline constexpr uint32_t kNoValue = 0xFFFFFFFFu;
// Size of one item of a value list.
inline constexpr uint32_t kValueItemSize = 4;

// 1 when a > b (a < b, a = b, a >= b, a <= b), else 0, with kNoValue below every other value.
int dw_MORE(uint32_t a, uint32_t b);
int dw_LOWER(uint32_t a, uint32_t b);
int dw_EQ(uint32_t a, uint32_t b);
int dw_MOREEQ(uint32_t a, uint32_t b);
int dw_LOWEREQ(uint32_t a, uint32_t b);
// 1 when a > b, -1 when a < b, 0 when equal, with kNoValue below every other value.
int CompareDWORD(uint32_t a, uint32_t b);

// The set operations on value lists a and b, whose values compare here as plain unsigned numbers.
// The result is reset to 4-byte items first and receives an ascending list without repeats.
// Each gives 1, or 0 when the result cannot be reset or an item cannot be read or appended (the
// result is then incomplete).
// REQUIRES: result is a writable block distinct from a and b.
// Union of a and b.
int dw_BOOL_Add(ExDataBlock* a, ExDataBlock* b, ExDataBlock* result);
// Intersection of a and b.
int dw_BOOL_Limit(ExDataBlock* a, ExDataBlock* b, ExDataBlock* result);
// The values of a that are not in b.
int dw_BOOL_Exclude(ExDataBlock* a, ExDataBlock* b, ExDataBlock* result);

// Value n of a value list into *value; false when the list has no item n or it cannot be read.
bool GetListValue(ExDataBlock* list, int32_t n, uint32_t* value);
// Appends a value to a value list; false when the block refuses the item.
bool AppendListValue(ExDataBlock* list, uint32_t value);

#endif  // BRZ_STORAGE_NUMBER_LISTS_H_
