// multilang_item_mem: one text per language for a fixed, ascending set of 22 languages (a database's
// name in each language), found by binary search on the language id.
#ifndef BRZ_TEXT_MULTILANG_ITEM_H_
#define BRZ_TEXT_MULTILANG_ITEM_H_

#include <cstdint>
#include <memory>

#include "text/brz_div2.h"

// One language's slot: the language id and an owned copy of its text (null: no text).
struct multilang_slot {
  uint8_t language;
  std::unique_ptr<char[]> text;
};

class multilang_item_mem : public BrzDiv2 {
 public:
  static constexpr int32_t kSlotCount = 64;

  // Slots for the languages 0, 1, 2, 4, 5, 6, 11, 12, 15, 17, 18, 19, 22, 23, 25, 26, 29, 31, 34, 40,
  // 51 and 55 (ascending), all without text; nothing changed.
  multilang_item_mem();
  virtual ~multilang_item_mem();
  multilang_item_mem(const multilang_item_mem&) = delete;
  multilang_item_mem& operator=(const multilang_item_mem&) = delete;

  // BrzDiv2 over the slots: an item is a multilang_slot, a key a pointer to a language byte.
  int32_t LastIndex() override;
  void* GetItem(int32_t index) override;
  int16_t Compare(const void* item, const void* key) override;

  // Frees every text; changed = 0.
  void clear();
  // Stores a copy of text as the language's text (null or empty: no text), setting `changed` when
  // mark_changed is non-zero. False (nothing changed) when the language has no slot.
  bool set_text(uint8_t mark_changed, const char* text, uint8_t language);
  // Restarts the walk and gives next_text.
  const char* first_text(uint8_t* language);
  // The next slot's text that is set, with its language; null (language unchanged) after the last slot.
  const char* next_text(uint8_t* language);

  uint8_t item_kind;  // 3; kept for the users of the item, not read here
  uint8_t item_flag;  // 0; kept for the users of the item, not read here
  multilang_slot slots[kSlotCount];
  int32_t last_slot;
  int32_t walk_pos;
  uint8_t changed;
};

#endif  // BRZ_TEXT_MULTILANG_ITEM_H_
