// The name of a file a program keeps beside its templates for texts it made: one of 16 names of a
// stem, chosen by the FNV-1a hash of the key it is kept under ("region_script_07.kept"), so that a
// folder holds a few such files however many keys there are.
#ifndef BRZ_TEXT_KEPT_FILE_NAME_H_
#define BRZ_TEXT_KEPT_FILE_NAME_H_

#include <cstdio>
#include <string>
#include <string_view>

#include "text/fnv1a_hash.h"

inline std::string KeptFileName(const char* stem, std::string_view key) {
  constexpr uint64_t kNames = 16;
  char number[4];
  std::snprintf(number, sizeof number, "%02u", static_cast<unsigned>(Fnv1aHash(key) % kNames));
  return std::string(stem) + "_" + number + ".kept";
}

#endif  // BRZ_TEXT_KEPT_FILE_NAME_H_
