// One line of a guide's long list: its state in memory (guide_line) and its 16-byte stored record
// (node id, kind, flag bits, lines mask; little-endian).
#ifndef BRZ_PAGES_GUIDE_LINE_H_
#define BRZ_PAGES_GUIDE_LINE_H_

#include <cstdint>

// Bytes of one stored line.
inline constexpr int32_t kGuideLineRecordSize = 16;
// The flag bits of a stored line.
inline constexpr uint32_t kGuideLineHasCheckbox = 1;
inline constexpr uint32_t kGuideLineChecked = 2;
inline constexpr uint32_t kGuideLineCanOpen = 4;
inline constexpr uint32_t kGuideLineOpen = 8;
// Tree levels a lines mask and a lines text hold; a deeper level is taken as this one.
inline constexpr int32_t kGuideMaxLevels = 24;

struct guide_line {
  uint8_t current = 0;       // the page after a rebuild starts here
  uint8_t keep = 1;          // 0: counts toward the page after the current line beyond its size
  uint8_t has_checkbox = 0;
  uint8_t checked = 0;
  uint8_t can_open = 0;
  uint8_t open = 0;
  uint32_t lines_mask = 0;   // bit k-1: level k continues below this line
  int32_t node = -1;         // the classifier item of the line
  int32_t kind = -1;         // row kind: 1 normal, 2 highlighted, 3 small
};

// Writes the line's stored fields into record (kGuideLineRecordSize bytes).
void pack_guide_line(const guide_line& line, uint8_t* record);
// The line of a record: current 0 and keep 1, each flag byte from its bit.
guide_line unpack_guide_line(const uint8_t* record);
// The level cut into 1..kGuideMaxLevels.
int32_t guide_level(int32_t level);

#endif  // BRZ_PAGES_GUIDE_LINE_H_
