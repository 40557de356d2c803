// The labels of the source databases that company data comes from: the one table of this system,
// 72 rows with the codes 0 to 71 in row order, and the order of label texts used wherever labels
// are sorted (the company map, the paid-entry indexes).
//
// A label is 2 to 9 characters, capital Latin letters and digits only, so that the plain byte
// order below is also the order of the platform's text comparison for every label of the table.
// Codes are stored (as i16) in the re-registration table and carried in company reference codes,
// so the rows never move: new sources are only ever added in place of none.
#ifndef BRZ_MODEL_SOURCE_LABELS_H_
#define BRZ_MODEL_SOURCE_LABELS_H_

#include <cstdint>

// One row of the table.
struct source_label_row {
  const char* label;
  int16_t code;
};

// Rows of the table and the last index (71).
inline constexpr int32_t kSourceLabelCount = 72;
inline constexpr int32_t kSourceLabelLastIndex = kSourceLabelCount - 1;
// Size of a label buffer: 15 characters and the NUL (the SrcBase field of a sign).
inline constexpr int32_t kSourceLabelSize = 16;

// The label of the demonstration database's companies.
inline constexpr char kDemoSourceLabel[] = "DEMO";

// The rows, in code order (row n has code n).
const source_label_row* source_label_rows();

// Order of two label texts: -1, 0 or 1 by unsigned bytes, a shorter text before a longer one
// that starts with it. Null counts as the empty text.
int source_label_compare(const char* a, const char* b);

#endif  // BRZ_MODEL_SOURCE_LABELS_H_
