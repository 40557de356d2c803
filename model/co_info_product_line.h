// The product line of a company as the facade lists it (model/co_info.h): a line of the maker's
// classification made from one "Prod" item, or its product group. The fields and their sizes are
// those of the 63-byte product-line record:
//    0 char[32] sort key "FFFFFFFF" and the code     42 char[16] the 7-digit code
//   32 i32      classification item, -1: from a code  58 level '4' top group, '5' group, '6' item
//   36 char[6]  classification version (5 chars)      59 kind: first letter of ActivDefCode
//   60 import flag, 61 export flag, 62 group flag (level '2' to '5')
#ifndef BRZ_MODEL_CO_INFO_PRODUCT_LINE_H_
#define BRZ_MODEL_CO_INFO_PRODUCT_LINE_H_

#include <cstdint>

inline constexpr int32_t kProductLineSize = 63;
inline constexpr int32_t kProductKeySize = 32;
inline constexpr int32_t kProductVersionSize = 6;
inline constexpr int32_t kProductCodeSize = 16;

struct co_product_line {
  char key[kProductKeySize] = {};
  int32_t item = -1;
  char version[kProductVersionSize] = {};
  char code[kProductCodeSize] = {};
  char level = 0;
  char kind = 0;
  uint8_t import = 0;
  uint8_t export_ = 0;
  uint8_t group = 0;
};

// The level of a 7-digit code: '4' when digits 3 to 7 are "0", '5' when digits 6 and 7 are "0"
// but not all of 3 to 5, '6' otherwise; 0 for a text that is not 7 digits.
char product_code_level(const char* code);

#endif  // BRZ_MODEL_CO_INFO_PRODUCT_LINE_H_
