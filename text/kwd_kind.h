// Keyword kinds: 32-bit masks in which bit k (value 2 to the power k) stands for one kind of
// keyword search; walking the kinds of a mask and mapping a kind to its search type.
#ifndef BRZ_TEXT_KWD_KIND_H_
#define BRZ_TEXT_KWD_KIND_H_

#include <cstdint>

// Stores value in *mask and gives kwd_kind_next(mask).
uint32_t kwd_kind_first(uint32_t* mask, uint32_t value);
// Takes the next set bit out of *mask, in the order of bits 0, 1, 2, 4, 5, ..., 21, 23, and gives
// its value; 0 when none of those is left. Bits 3, 22 and 24..31 are never taken.
uint32_t kwd_kind_next(uint32_t* mask);
// Clears the bits of bit_value in *mask and gives bit_value when they were all set; else 0 and
// the mask is unchanged. A bit_value of 0 gives 0.
uint32_t kwd_kind_take(uint32_t* mask, uint32_t bit_value);
// The search type of a kind: bit 0 -> 14, bit 1 -> 15, bit 2 -> 17, bit k (4..20) -> 14 + k,
// bit 21 -> 4, bit 23 -> 3; -1 for any other value.
int32_t kwd_kind_to_search_type(uint32_t bit_value);

#endif  // BRZ_TEXT_KWD_KIND_H_
