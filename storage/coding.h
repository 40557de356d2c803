// Byte format of every stored file: fixed-width integers are little-endian (least significant
// byte first), packed with no padding; signed numbers are two's complement of the same width.
// These helpers are the only way stored numbers are read and written (never a struct dump).
#ifndef BRZ_STORAGE_CODING_H_
#define BRZ_STORAGE_CODING_H_

#include <cstdint>
#include <string>

// Writes a value into the first 1, 2, 4 or 8 bytes at `dst`.
inline void EncodeFixed8(void* dst, uint8_t value) { *static_cast<uint8_t*>(dst) = value; }

inline void EncodeFixed16(void* dst, uint16_t value) {
  uint8_t* b = static_cast<uint8_t*>(dst);
  b[0] = static_cast<uint8_t>(value);
  b[1] = static_cast<uint8_t>(value >> 8);
}

// The explicit forms below compile to single stores and loads on little-endian machines.
inline void EncodeFixed32(void* dst, uint32_t value) {
  uint8_t* b = static_cast<uint8_t*>(dst);
  b[0] = static_cast<uint8_t>(value);
  b[1] = static_cast<uint8_t>(value >> 8);
  b[2] = static_cast<uint8_t>(value >> 16);
  b[3] = static_cast<uint8_t>(value >> 24);
}

inline void EncodeFixed64(void* dst, uint64_t value) {
  uint8_t* b = static_cast<uint8_t*>(dst);
  b[0] = static_cast<uint8_t>(value);
  b[1] = static_cast<uint8_t>(value >> 8);
  b[2] = static_cast<uint8_t>(value >> 16);
  b[3] = static_cast<uint8_t>(value >> 24);
  b[4] = static_cast<uint8_t>(value >> 32);
  b[5] = static_cast<uint8_t>(value >> 40);
  b[6] = static_cast<uint8_t>(value >> 48);
  b[7] = static_cast<uint8_t>(value >> 56);
}

inline void EncodeInt16(void* dst, int16_t value) { EncodeFixed16(dst, static_cast<uint16_t>(value)); }
inline void EncodeInt32(void* dst, int32_t value) { EncodeFixed32(dst, static_cast<uint32_t>(value)); }
inline void EncodeInt64(void* dst, int64_t value) { EncodeFixed64(dst, static_cast<uint64_t>(value)); }

// Reads a value from the first 1, 2, 4 or 8 bytes at `src`.
inline uint8_t DecodeFixed8(const void* src) { return *static_cast<const uint8_t*>(src); }

inline uint16_t DecodeFixed16(const void* src) {
  const uint8_t* b = static_cast<const uint8_t*>(src);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

inline uint32_t DecodeFixed32(const void* src) {
  const uint8_t* b = static_cast<const uint8_t*>(src);
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

inline uint64_t DecodeFixed64(const void* src) {
  const uint8_t* b = static_cast<const uint8_t*>(src);
  return static_cast<uint64_t>(b[0]) | (static_cast<uint64_t>(b[1]) << 8) |
         (static_cast<uint64_t>(b[2]) << 16) | (static_cast<uint64_t>(b[3]) << 24) |
         (static_cast<uint64_t>(b[4]) << 32) | (static_cast<uint64_t>(b[5]) << 40) |
         (static_cast<uint64_t>(b[6]) << 48) | (static_cast<uint64_t>(b[7]) << 56);
}

inline int16_t DecodeInt16(const void* src) { return static_cast<int16_t>(DecodeFixed16(src)); }
inline int32_t DecodeInt32(const void* src) { return static_cast<int32_t>(DecodeFixed32(src)); }
inline int64_t DecodeInt64(const void* src) { return static_cast<int64_t>(DecodeFixed64(src)); }

// Appends the little-endian bytes of a value to a byte string.
inline void PutFixed16(std::string* dst, uint16_t value) {
  char b[2];
  EncodeFixed16(b, value);
  dst->append(b, 2);
}

inline void PutFixed32(std::string* dst, uint32_t value) {
  char b[4];
  EncodeFixed32(b, value);
  dst->append(b, 4);
}

inline void PutFixed64(std::string* dst, uint64_t value) {
  char b[8];
  EncodeFixed64(b, value);
  dst->append(b, 8);
}

#endif  // BRZ_STORAGE_CODING_H_
