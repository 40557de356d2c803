// The line breaker of the printing frame: a UTF-8 text broken into lines that fit a width in
// pixels, the widths taken from one shaping of the text. A line feed ends a line (an empty one
// too); a line that reaches the width is broken after its last blank, else before the character
// that reached it; a single character wider than the width ends the text there.
#ifndef BRZ_REPORTS_LINE_BREAKER_H_
#define BRZ_REPORTS_LINE_BREAKER_H_

#include <cstdint>

class print_dc;

// One line of a broken text: its first byte and its length in bytes.
struct brz_text_line {
  const char* text = nullptr;
  int32_t bytes = 0;
};

// Lines the frame's table holds.
inline constexpr int32_t kLineTableSize = 256;

// Breaks `bytes` bytes of text at `width` pixels in the dc's selected font. Stores at most
// table_size lines; gives the index of the last stored line (-1 for none) and, when `count` is
// given, the number of lines including those not stored.
int32_t brz_break_lines(print_dc* dc, const char* text, int32_t bytes, int32_t width,
                        brz_text_line* table, int32_t table_size, int32_t* count);

#endif  // BRZ_REPORTS_LINE_BREAKER_H_
