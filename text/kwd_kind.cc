// Keyword kind masks.
#include "text/kwd_kind.h"

namespace {

// True for the bits that kwd_kind_next takes.
bool IsTakenBit(int bit) {
  return bit <= 23 && bit != 3 && bit != 22;
}

}  // namespace

uint32_t kwd_kind_first(uint32_t* mask, uint32_t value) {
  *mask = value;
  return kwd_kind_next(mask);
}

uint32_t kwd_kind_next(uint32_t* mask) {
  // Each call scans from bit 0 again; the progress lies in the mask, whose taken bits are cleared.
  // A mask of 25 (bits 0, 3, 4) gives 1, 16, then 0 and still holds 8, so a walk must end on the
  // result 0, not on an empty mask.
  for (int bit = 0; bit <= 23; ++bit) {
    const uint32_t value = uint32_t{1} << bit;
    if (IsTakenBit(bit) && (*mask & value) != 0) {
      *mask &= ~value;
      return value;
    }
  }
  return 0;
}

uint32_t kwd_kind_take(uint32_t* mask, uint32_t bit_value) {
  // All the asked bits must be there: mask 5 with bit_value 6 gives 0 although bit 2 is set in
  // both.
  if (bit_value == 0 || (*mask & bit_value) != bit_value) return 0;
  *mask &= ~bit_value;
  return bit_value;
}

int32_t kwd_kind_to_search_type(uint32_t bit_value) {
  switch (bit_value) {
    case uint32_t{1} << 0:
      return 14;
    case uint32_t{1} << 1:
      return 15;
    case uint32_t{1} << 2:
      return 17;
    case uint32_t{1} << 21:
      return 4;
    case uint32_t{1} << 23:
      return 3;
    default:
      break;
  }
  for (int bit = 4; bit <= 20; ++bit) {
    // Only a single bit matches: 16 gives 18, but 48 (bits 4 and 5) falls through to -1.
    if (bit_value == (uint32_t{1} << bit)) return 14 + bit;
  }
  return -1;
}
