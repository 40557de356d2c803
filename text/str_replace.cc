// Replacing occurrences of a text inside a buffer, in place.
#include "text/str_replace.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr size_t kUnbounded = SIZE_MAX;

// Replaces the first occurrence of search at or after from. Returns where the next search starts, or null when
// there is none or the result would not fit; *refused tells which.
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
  if (replacement_length < search_length) {
    // The text before found holds no occurrence, so the next one starts at most search_length - 1 bytes before
    // the replacement: searching from there finds what a search from the start would, and the text shrinks.
    const size_t back = search_length - 1;
    return static_cast<size_t>(found - buffer) > back ? found - back : buffer;
  }
  // A replacement as long or longer: go on with the occurrences that do not lie inside it. The distance to the
  // end of the text shrinks at every step, so the replacing ends even when the replacement holds the search.
  return found + replacement_length - search_length + 1;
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
