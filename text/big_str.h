// Fixed-size text buffers: BigStr (up to 65,535 bytes), BigStr_ex (with a language byte), BigStr_256, BigStrDup.
// A new buffer is all zero bytes (the empty text). The text in it belongs to the holder: the buffer never cuts,
// grows or terminates it. Writers bound their writes by capacity().
#ifndef BRZ_TEXT_BIG_STR_H_
#define BRZ_TEXT_BIG_STR_H_

#include <cstddef>
#include <cstdint>

#include "platform/global_memory.h"

// A zero-filled buffer of at most 65,535 bytes, locked for its whole life.
class BigStr {
 public:
  static constexpr size_t kMaxSize = 65535;

  // A buffer of exactly size bytes, all zero. A size above kMaxSize is capped at kMaxSize (never wrapped).
  explicit BigStr(size_t size);
  ~BigStr();
  BigStr(const BigStr&) = delete;
  BigStr& operator=(const BigStr&) = delete;

  // Removes one lock of the block; true while it stays locked. The block is freed by the destructor anyway.
  bool UnLocate();
  // Adds one lock and returns the block's address (always equal to chars: blocks never move).
  char* Locate();

  // The number of bytes the buffer holds, terminating NUL included.
  size_t capacity() const { return GlobalMemSize(block); }

  GlobalMemHandle block;
  char* chars;
};

// A zero-filled buffer of a signed 32-bit size that carries the language id of its text (0 when not given).
class BigStr_ex {
 public:
  // A buffer of size bytes, all zero; a negative size gives an empty buffer of capacity 0.
  explicit BigStr_ex(int32_t size, uint8_t language = 0);
  // A buffer of length(text) + 1 bytes holding a copy of text; a null text gives the empty text.
  explicit BigStr_ex(const char* text, uint8_t language = 0);
  ~BigStr_ex();
  BigStr_ex(const BigStr_ex&) = delete;
  BigStr_ex& operator=(const BigStr_ex&) = delete;

  // The number of bytes the buffer holds, terminating NUL included.
  size_t capacity() const { return GlobalMemSize(block); }

  GlobalMemHandle block;
  uint8_t language;
  char* chars;

 protected:
  // Allocates the zero-filled, locked block of size bytes and stores the language.
  void Allocate(int32_t size, uint8_t language);
};

// A BigStr_ex of 256 bytes with language 0.
class BigStr_256 : public BigStr_ex {
 public:
  BigStr_256();
  ~BigStr_256();
};

// A new heap BigStr of length(text) + 1 bytes holding a copy of text; the caller deletes it.
// Null for a null text and for a text of more than 65,534 characters (it would not fit).
BigStr* BigStrDup(const char* text);

#endif  // BRZ_TEXT_BIG_STR_H_
