// array_of_bool: bits in 32-bit words.
#include "text/bit_array.h"

#include <cstring>
#include <new>

// Stores bits in an owned block of 32-bit words that is replaced only when a resize needs more
// words. set and get check an index against bits alone, so bits must never promise more than the
// block holds.
array_of_bool::array_of_bool() : word_array(nullptr), capacity(0), bits(0) {}

array_of_bool::~array_of_bool() { delete[] word_array; }

void array_of_bool::release() {
  delete[] word_array;
  word_array = nullptr;
  capacity = 0;
  bits = 0;
}

void array_of_bool::resize(int32_t new_bits) {
  if (new_bits < 0) new_bits = 0;
  // Rounds up without adding 31 first, which could overflow: 33 bits give 1 + 1 = 2 words.
  const int32_t words = new_bits / 32 + (new_bits % 32 != 0 ? 1 : 0);
  if (words > capacity) {
    release();
    word_array = new (std::nothrow) uint32_t[static_cast<size_t>(words)];
    if (word_array == nullptr) return;
    capacity = words;
  }
  bits = new_bits;
  clear();
}

void array_of_bool::clear() {
  if (capacity > 0) std::memset(word_array, 0, static_cast<size_t>(capacity) * sizeof(uint32_t));
}

void array_of_bool::set(int32_t index, uint8_t on) {
  if (index < 0 || index >= bits) return;
  const uint32_t mask = uint32_t{1} << (index % 32);
  if (on != 0) {
    word_array[index / 32] |= mask;
  } else {
    word_array[index / 32] &= ~mask;
  }
}

int32_t array_of_bool::get(int32_t index) const {
  if (index < 0 || index >= bits) return 0;
  return (word_array[index / 32] >> (index % 32)) & 1;
}
