// Packing of a guide line into its stored record and back.
#include "pages/guide_line.h"

#include "storage/coding.h"

// Converts a guide line to its 16-byte record and back: node at byte 0, kind at 4, flag bits at 8
// and lines mask at 12, offsets both functions must share. The current and keep fields are not
// stored, so an unpacked line has their defaults. The level helper keeps tree depths within what
// the mask holds.
void pack_guide_line(const guide_line& line, uint8_t* record) {
  uint32_t flags = 0;
  // A ticked check box on a closed line that can open gives 1 + 2 + 4 = 7.
  if (line.has_checkbox != 0) flags |= kGuideLineHasCheckbox;
  if (line.checked != 0) flags |= kGuideLineChecked;
  if (line.can_open != 0) flags |= kGuideLineCanOpen;
  if (line.open != 0) flags |= kGuideLineOpen;
  EncodeInt32(record, line.node);
  EncodeInt32(record + 4, line.kind);
  EncodeFixed32(record + 8, flags);
  EncodeFixed32(record + 12, line.lines_mask);
}

guide_line unpack_guide_line(const uint8_t* record) {
  guide_line line;
  line.node = DecodeInt32(record);
  line.kind = DecodeInt32(record + 4);
  const uint32_t flags = DecodeFixed32(record + 8);
  line.has_checkbox = (flags & kGuideLineHasCheckbox) != 0 ? 1 : 0;
  line.checked = (flags & kGuideLineChecked) != 0 ? 1 : 0;
  line.can_open = (flags & kGuideLineCanOpen) != 0 ? 1 : 0;
  line.open = (flags & kGuideLineOpen) != 0 ? 1 : 0;
  line.lines_mask = DecodeFixed32(record + 12);
  return line;
}

// Level 0 gives 1 and level 30 gives 24.
int32_t guide_level(int32_t level) {
  if (level < 1) return 1;
  return level > kGuideMaxLevels ? kGuideMaxLevels : level;
}
