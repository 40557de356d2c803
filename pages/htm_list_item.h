// htm_list_USER_item_abs: the record type of a guide's collector. A record is the item's key
// followed by a 12-byte flag block: current, keep, has check box, checked, can open, open, a spare
// byte, the lines mask (32-bit) and the rejected byte. Records are ordered by the key; a second
// record of an equal key is dropped (the first one stays).
#ifndef BRZ_PAGES_HTM_LIST_ITEM_H_
#define BRZ_PAGES_HTM_LIST_ITEM_H_

#include <cstdint>

#include "storage/vl_collector.h"

inline constexpr int32_t kGuideFlagBlockSize = 12;

class htm_list_USER_item_abs : public collector_record_type {
 public:
  // Key size plus the flag block.
  int32_t record_size() override;
  // key_compare of the stored record's key.
  int compare(const void* stored, ExDataBlock* heap) override;
  // Nothing: the stored record stays as it is.
  void merge(void* stored) override;
  // 1.
  int32_t result(const void* stored) override;

  // Key then flag block into the record (record_size bytes); load reads a record's flag block.
  void store(void* record);
  void load(const void* record);

  // The key bytes of the item, their size, and the order of a stored key against the item's key
  // (-1 stored first, 0 equal, 1 after).
  virtual const uint8_t* key() = 0;
  virtual int32_t key_size() = 0;
  virtual int key_compare(const uint8_t* stored_key) = 0;
  // The node id of a stored record.
  virtual int32_t node_of(const void* record) = 0;
  // The tree level (1-based) of a stored record; -1 for none.
  virtual int32_t level(const void* record) = 0;
  // The filter of a list's filter pass; true here.
  virtual bool accept(const void* record);

  // The flag block of a stored record.
  uint8_t* flags_of(void* record) { return static_cast<uint8_t*>(record) + key_size(); }
  static uint32_t lines_mask_of(const uint8_t* flags);
  static void set_lines_mask(uint8_t* flags, uint32_t mask);
  static bool rejected(const uint8_t* flags) { return flags[11] != 0; }

  uint8_t current = 0;
  uint8_t keep = 1;
  uint8_t has_checkbox = 0;
  uint8_t checked = 0;
  uint8_t can_open = 0;
  uint8_t open = 0;
  uint32_t lines_mask = 0;
  uint8_t rejected_flag = 0;
};

#endif  // BRZ_PAGES_HTM_LIST_ITEM_H_
