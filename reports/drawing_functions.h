// The drawing functions the set-up dialogs use on a device context: bitmaps fitted into boxes
// and stretched, text widths, and the dialogs' word-wrapped shell texts. All in device pixels;
// texts are UTF-8 in the context's selected font.
#ifndef BRZ_REPORTS_DRAWING_FUNCTIONS_H_
#define BRZ_REPORTS_DRAWING_FUNCTIONS_H_

#include <cstdint>

#include "reports/brz_bitmap.h"
#include "reports/print_dc.h"

// The size of a width x height picture fitted into the box (smaller pictures grow): the factor is
// the larger of width / box width and height / box height, each kept as a 32-bit float; the sizes
// are divided by it in double and truncated. Gives the output height.
int32_t Brz_GetNearestBmpSize(int32_t width, int32_t height, int32_t box_width, int32_t box_height,
                              int32_t* out_width, int32_t* out_height);
// The bitmap's width and height.
void Brz_GetBmpDim(const brz_bitmap& bitmap, int32_t* width, int32_t* height);
// The top-left width x height pixels of the bitmap at (x, y).
void Brz_DrawBitmap(print_dc* dc, int32_t x, int32_t y, int32_t width, int32_t height,
                    const brz_bitmap& bitmap);
// The whole bitmap at (x, y).
void Brz_DrawBitmap(print_dc* dc, int32_t x, int32_t y, const brz_bitmap& bitmap);
// The bitmap scaled by a factor (0 counts as 1; 1 and -1 whole; above 1 stretched by it; below -1
// divided by its absolute value) at (x, y).
void Brz_DrawBitmap(print_dc* dc, int32_t x, int32_t y, const brz_bitmap& bitmap, int32_t factor);
// The bitmap whole when it has the box's size, else stretched to its nearest size in the box.
void Brz_DrawBitmap(print_dc* dc, int32_t x, int32_t y, const int32_t* box_width,
                    const int32_t* box_height, const brz_bitmap& bitmap);
// The width of the first `count` bytes of the text; *height (may be null) its height. 0 and 0
// without a context.
int32_t Brz_GetTextWidth(print_dc* dc, const char* text, int32_t count, int32_t* height);
// The height of the text broken at width - 1 (at most 256 lines of the height of "A"); 0 for a
// width of 1 or less or an empty text.
int32_t BzrShell_GetTextRectHgt(print_dc* dc, const char* text, int32_t width);
// Draws the text broken at width - 1, each line in silver when grey is set, else white; flags 2
// right-aligns, 1 centres (adding 10 pixels below each line), else left-aligned.
void Brz_DrawShellText(print_dc* dc, int32_t x, int32_t y, int32_t width, int32_t height,
                       const char* text, bool grey, int32_t flags);

#endif  // BRZ_REPORTS_DRAWING_FUNCTIONS_H_
