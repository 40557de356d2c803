// The 65-byte header of a long-list file: label "IP Long list V 1.2" (32 bytes, zero-padded),
// last line index, kind value, list id, flag byte, lines per page, first line and line count of
// the current page, current position and lines from it (little-endian, packed).
#ifndef BRZ_PAGES_LONG_LIST_HEADER_H_
#define BRZ_PAGES_LONG_LIST_HEADER_H_

#include <cstdint>

inline constexpr int32_t kLongListHeaderSize = 65;
inline constexpr char kLongListLabel[] = "IP Long list V 1.2";
inline constexpr int32_t kLongListLabelSize = 32;
// Lines a long list writes at once, and the longest page after a rebuild.
inline constexpr int32_t kLongListBlockLines = 1024;

struct long_list_header {
  int32_t last = -1;             // last line index
  int32_t kind = -1;             // kind value given at creation
  uint32_t id = 0;               // the number in the file name
  uint8_t flag = 1;              // flag given at creation
  int32_t lines_per_page = 24;
  int32_t first = -1;            // first line of the current page
  int32_t count = 0;             // lines of the current page
  int32_t current = -1;          // where the next page starts; -1 none
  int32_t from_current = 0;      // the length of that page
};

// Writes the header into bytes (kLongListHeaderSize).
void encode_long_list_header(const long_list_header& header, uint8_t* bytes);
// Reads the header of bytes; false (header untouched) when the label differs.
bool decode_long_list_header(const uint8_t* bytes, long_list_header* header);

#endif  // BRZ_PAGES_LONG_LIST_HEADER_H_
