// The normalised form of a phrase, compared byte-wise to find equal names: lowered, without
// quotes, neighbouring separators merged; held in a 1,024-byte ident_line_builder.
#ifndef BRZ_TEXT_PHRASE_NORMALIZER_H_
#define BRZ_TEXT_PHRASE_NORMALIZER_H_

#include <cstdint>

#include "text/big_str.h"

// A BigStr_ex of 1,024 bytes that receives a normalised text and its language.
class ident_line_builder : public BigStr_ex {
 public:
  static constexpr int32_t kSize = 1024;
  ident_line_builder() : BigStr_ex(kSize) {}
};

class phrase_normalizer {
 public:
  // The separators that merge with a neighbour.
  static const char kSeparators[];

  // Replaces the builder's text by the normal form of text and stores the language in it:
  // leading blanks skipped, each character lowered (ChrToLower), double quotes and apostrophes
  // dropped; of two neighbouring separators only one stays (a blank gives way to the other,
  // else the first stays); one trailing blank dropped. The result is cut at 1,023 characters.
  // True when the result is not empty (false also for a null text).
  static bool normalize(ident_line_builder* builder, uint8_t language, const char* text);
};

#endif  // BRZ_TEXT_PHRASE_NORMALIZER_H_
