// The long-list header's stored form.
#include "pages/long_list_header.h"

#include <cstring>

#include "storage/coding.h"

// Stores the header at fixed offsets and reads it back, with encode_long_list_header and
// decode_long_list_header mirroring each other, so a changed offset must change in both.
void encode_long_list_header(const long_list_header& header, uint8_t* bytes) {
  std::memset(bytes, 0, kLongListHeaderSize);
  std::memcpy(bytes, kLongListLabel, sizeof kLongListLabel - 1);
  EncodeInt32(bytes + 32, header.last);
  EncodeInt32(bytes + 36, header.kind);
  EncodeFixed32(bytes + 40, header.id);
  EncodeFixed8(bytes + 44, header.flag);
  // The single flag byte at 44 puts the following numbers at odd offsets; the last one fills bytes
  // 61 to 64, the end of the 65.
  EncodeInt32(bytes + 45, header.lines_per_page);
  EncodeInt32(bytes + 49, header.first);
  EncodeInt32(bytes + 53, header.count);
  EncodeInt32(bytes + 57, header.current);
  EncodeInt32(bytes + 61, header.from_current);
}

bool decode_long_list_header(const uint8_t* bytes, long_list_header* header) {
  // All 32 bytes are compared: the label's 18 characters and the 14 zeros after them.
  uint8_t label[kLongListLabelSize] = {};
  std::memcpy(label, kLongListLabel, sizeof kLongListLabel - 1);
  if (std::memcmp(bytes, label, kLongListLabelSize) != 0) return false;
  header->last = DecodeInt32(bytes + 32);
  header->kind = DecodeInt32(bytes + 36);
  header->id = DecodeFixed32(bytes + 40);
  header->flag = DecodeFixed8(bytes + 44);
  header->lines_per_page = DecodeInt32(bytes + 45);
  header->first = DecodeInt32(bytes + 49);
  header->count = DecodeInt32(bytes + 53);
  header->current = DecodeInt32(bytes + 57);
  header->from_current = DecodeInt32(bytes + 61);
  return true;
}
