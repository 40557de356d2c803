// Replacing occurrences of a text inside a buffer, in place.
#include "text/str_replace.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr size_t kUnbounded = SIZE_MAX;

// Replaces the first occurrence of search at or after from. Returns the position just after the replacement,
// or null when there is none or the result would not fit; *refused tells which.
char* ReplaceFrom(char* buffer, size_t capacity, char* from, const char* search, const char* replacement,
                  bool* refused) {
  *refused = false;
  if (search == nullptr || *search == 0) return nullptr;
  char* found = std::strstr(from, search);
  if (found == nullptr) return nullptr;
  const size_t length = std::strlen(buffer);
  const size_t search_length = std::strlen(search);
  const size_t replacement_length = replacement == nullptr ? 0 : std::strlen(replacement);
  if (length - search_length + replacement_length >= capacity) {
    *refused = true;
    return nullptr;
  }
  char* tail = found + search_length;
  const size_t tail_length = length - static_cast<size_t>(tail - buffer);
  std::memmove(found + replacement_length, tail, tail_length + 1);
  if (replacement_length > 0) std::memcpy(found, replacement, replacement_length);
  return found + replacement_length;
}

}  // namespace

bool StrReplaceFirst(char* buffer, size_t capacity, const char* search, const char* replacement) {
  bool refused = false;
  return ReplaceFrom(buffer, capacity, buffer, search, replacement, &refused) != nullptr;
}

bool StrReplaceFirst(char* buffer, const char* search, const char* replacement) {
  return StrReplaceFirst(buffer, kUnbounded, search, replacement);
}

bool StrReplaceAll(char* buffer, size_t capacity, const char* search, const char* replacement) {
  bool refused = false;
  for (char* from = buffer; from != nullptr;) {
    from = ReplaceFrom(buffer, capacity, from, search, replacement, &refused);
  }
  return !refused;
}

void StrReplaceAll(char* buffer, const char* search, const char* replacement) {
  StrReplaceAll(buffer, kUnbounded, search, replacement);
}
