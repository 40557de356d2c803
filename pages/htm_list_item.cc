// The collector record of a guide line: key and flag block.
#include "pages/htm_list_item.h"

#include <cstring>

#include "storage/coding.h"

// Lays a guide line out as a key followed by a flag block of fixed size. The offsets in store and
// load must stay in step with each other and with the list passes, which read and change the same
// bytes in place through flags_of.
int32_t htm_list_USER_item_abs::record_size() { return key_size() + kGuideFlagBlockSize; }

int htm_list_USER_item_abs::compare(const void* stored, ExDataBlock*) {
  return key_compare(static_cast<const uint8_t*>(stored));
}

void htm_list_USER_item_abs::merge(void*) {}

int32_t htm_list_USER_item_abs::result(const void*) { return 1; }

bool htm_list_USER_item_abs::accept(const void*) { return true; }

// The mask fills bytes 7 to 10, between the spare byte and the rejected byte.
uint32_t htm_list_USER_item_abs::lines_mask_of(const uint8_t* flags) { return DecodeFixed32(flags + 7); }

void htm_list_USER_item_abs::set_lines_mask(uint8_t* flags, uint32_t mask) { EncodeFixed32(flags + 7, mask); }

void htm_list_USER_item_abs::store(void* record) {
  uint8_t* bytes = static_cast<uint8_t*>(record);
  std::memcpy(bytes, key(), static_cast<size_t>(key_size()));
  uint8_t* flags = bytes + key_size();
  flags[0] = current;
  flags[1] = keep;
  flags[2] = has_checkbox;
  flags[3] = checked;
  flags[4] = can_open;
  flags[5] = open;
  flags[6] = 0;
  set_lines_mask(flags, lines_mask);
  flags[11] = rejected_flag;
}

void htm_list_USER_item_abs::load(const void* record) {
  // The flags are found through this item's own key_size(), so records of one collector need keys
  // of equal size.
  const uint8_t* flags = static_cast<const uint8_t*>(record) + key_size();
  current = flags[0];
  keep = flags[1];
  has_checkbox = flags[2];
  checked = flags[3];
  can_open = flags[4];
  open = flags[5];
  lines_mask = lines_mask_of(flags);
  rejected_flag = flags[11];
}
