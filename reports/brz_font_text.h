// BrzFontText: the text form of a font record in the layouts: thirteen decimal numbers and a face
// name separated by "," (height in points, negative as on the original platform, width,
// escapement, orientation, weight, italic, underline, strike-out, character set, output
// precision, clip precision, quality, pitch and family, face of at most 31 characters). Missing
// items take -13, 0, 0, 0, 700, 0, 0, 0, 0, 3, 2, 1, 34 and "Courier".
#ifndef BRZ_REPORTS_BRZ_FONT_TEXT_H_
#define BRZ_REPORTS_BRZ_FONT_TEXT_H_

#include <string>

#include "reports/print_dc.h"

// Longest face name of a font text.
inline constexpr size_t kFontFaceMax = 31;
// Bytes of a font text buffer.
inline constexpr size_t kFontTextSize = 128;

class BrzFontText {
 public:
  // Fills the record from the text (null or empty: all defaults). Each number sets its own field;
  // an item that is no number gives 0, a longer face is cut. Gives true when the text is well
  // formed: every number item an integer of its field's range, the face at most 31 characters,
  // at most fourteen items.
  static bool parse(const char* text, brz_font_record* font);
  // The text "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%s" of the record.
  static std::string print(const brz_font_record& font);
};

#endif  // BRZ_REPORTS_BRZ_FONT_TEXT_H_
