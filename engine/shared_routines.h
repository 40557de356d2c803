// Small routines the engine shares: digit grouping of numbers shown on pages, two operations on
// arrays of 32-bit integers kept with the index of their last element, and the order of the
// source-database label records.
#ifndef BRZ_ENGINE_SHARED_ROUTINES_H_
#define BRZ_ENGINE_SHARED_ROUTINES_H_

#include <cstddef>
#include <cstdint>

// Elements of an array that IntArrayAddUnique fills (last index 511 when full).
inline constexpr int32_t kIntArraySize = 512;

// Inserts an apostrophe into the number text in place before every group of three characters
// counted from the right end, never at the very start nor after a leading '+' or '-':
// "1234567" -> "1'234'567", "-1234" -> "-1'234", "123" unchanged. False (text unchanged) when the
// result does not fit in capacity bytes.
bool FormatThousands(char* text, size_t capacity);

// With a last index of 1 or more the first element moves behind the last and the others move one
// place forward; otherwise nothing happens.
void IntArrayRotateLeft(int32_t* array, int32_t last_index);

// Appends the value and raises *last_index (-1 for an empty array) unless the value is among the
// elements 0..*last_index or the array of kIntArraySize elements is full.
void IntArrayAddUnique(int32_t* array, int32_t* last_index, int32_t value);

// A row of the source-database label table: its label text and its code.
struct DbLabelRecord {
  const char* label;
  int16_t code;
};

// Compares the labels of two records byte by byte (unsigned; a null label counts as empty);
// -1, 0 or 1.
int32_t DbLabelCompare(const DbLabelRecord* a, const DbLabelRecord* b);

#endif  // BRZ_ENGINE_SHARED_ROUTINES_H_
