// Digit grouping, integer-array helpers and the label order.
#include "engine/shared_routines.h"

#include <cstring>

bool FormatThousands(char* text, size_t capacity) {
  if (text == nullptr) return false;
  const size_t length = std::strlen(text);
  const size_t sign = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  const size_t digits = length - sign;
  // One mark per full group of three, less one when the groups come out even: 7 digits give 6 / 3
  // = 2 marks, 6 give 1 and 3 give none.
  const size_t marks = digits > 0 ? (digits - 1) / 3 : 0;
  if (marks == 0) return true;
  if (length + marks + 1 > capacity) return false;
  // From the right end: copy each character to its new place, a mark after every third one.
  size_t to = length + marks;
  text[to] = '\0';
  size_t count = 0;
  // Going from the right, each write lands at or behind the character being read, so nothing
  // unread is overwritten. "1234" moves 4, 3 and 2 to places 4, 3 and 2, puts the mark at 1 and
  // leaves 1 at 0.
  for (size_t from = length; from > sign; --from) {
    text[--to] = text[from - 1];
    if (++count % 3 == 0 && from - 1 > sign) text[--to] = '\'';
  }
  return true;
}

void IntArrayRotateLeft(int32_t* array, int32_t last_index) {
  if (array == nullptr || last_index < 1) return;
  const int32_t first = array[0];
  std::memmove(array, array + 1, static_cast<size_t>(last_index) * sizeof(int32_t));
  array[last_index] = first;
}

void IntArrayAddUnique(int32_t* array, int32_t* last_index, int32_t value) {
  if (array == nullptr || last_index == nullptr || *last_index >= kIntArraySize - 1) return;
  for (int32_t i = 0; i <= *last_index; ++i) {
    if (array[i] == value) return;
  }
  // With -1 for an empty array the search loop is skipped and the value lands at index 0.
  array[++*last_index] = value;
}

int32_t DbLabelCompare(const DbLabelRecord* a, const DbLabelRecord* b) {
  const char* x = a != nullptr && a->label != nullptr ? a->label : "";
  const char* y = b != nullptr && b->label != nullptr ? b->label : "";
  const int r = std::strcmp(x, y);
  // strcmp promises only the sign of its result, so it is reduced to -1, 0 or 1.
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}
