// The 64-bit FNV-1a hash of a text: small and quick, for choosing among a few file names and for
// telling a kept file's body from a garbled one (no defence against a crafted text).
#ifndef BRZ_TEXT_FNV1A_HASH_H_
#define BRZ_TEXT_FNV1A_HASH_H_

#include <cstdint>
#include <string_view>

inline uint64_t Fnv1aHash(std::string_view text) {
  uint64_t hash = 14695981039346656037ull;
  for (const char c : text) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

#endif  // BRZ_TEXT_FNV1A_HASH_H_
