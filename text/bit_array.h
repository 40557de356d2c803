// array_of_bool: a growable array of bits in 32-bit words. Bit n is bit n mod 32 of word n / 32.
#ifndef BRZ_TEXT_BIT_ARRAY_H_
#define BRZ_TEXT_BIT_ARRAY_H_

#include <cstdint>

class array_of_bool {
 public:
  // Empty: no words, no bits.
  array_of_bool();
  virtual ~array_of_bool();
  array_of_bool(const array_of_bool&) = delete;
  array_of_bool& operator=(const array_of_bool&) = delete;

  // Frees the words; the array becomes empty.
  void release();
  // Makes room for bits bits (a negative count counts as 0), growing to exactly the words needed when there are
  // too few, and clears every allocated word. When memory is short the array stays empty.
  void resize(int32_t bits);
  // Sets every allocated word to 0.
  void clear();
  // Turns bit index on (on non-zero) or off; an index outside 0 .. bits - 1 is ignored.
  void set(int32_t index, uint8_t on);
  // 1 when bit index is on, else 0 (also for an index outside 0 .. bits - 1).
  int32_t get(int32_t index) const;

  // Read these; change them only through the operations above.
  uint32_t* word_array;  // owned; null when empty
  int32_t capacity;      // allocated words
  int32_t bits;          // the size in bits last requested
};

#endif  // BRZ_TEXT_BIT_ARRAY_H_
