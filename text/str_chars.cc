// Byte filling and character tests.
#include "text/str_chars.h"

#include <cstring>

// Fills bytes and tests single characters.
void* MemFill(void* destination, int32_t count, int32_t value) {
  // A negative count would turn into a huge size_t.
  if (count > 0) std::memset(destination, static_cast<unsigned char>(value & 0xFF), static_cast<size_t>(count));
  return destination;
}

bool ChrIsDigit(char character) { return character >= '0' && character <= '9'; }

bool ChrInSet(char character, const char* set) {
  // strchr would also match the set's terminating NUL.
  if (character == 0 || set == nullptr) return false;
  return std::strchr(set, character) != nullptr;
}
