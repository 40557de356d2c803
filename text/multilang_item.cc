// multilang_item_mem: one text per language for a fixed set of languages.
#include "text/multilang_item.h"

#include <cstring>

namespace {

// The preset languages, strictly ascending (the binary search relies on it).
constexpr uint8_t kPresetLanguages[] = {0,  1,  2,  4,  5,  6,  11, 12, 15, 17, 18,
                                        19, 22, 23, 25, 26, 29, 31, 34, 40, 51, 55};

}  // namespace

multilang_item_mem::multilang_item_mem() : item_kind(3), item_flag(0), last_slot(-1), walk_pos(0), changed(0) {
  // last_slot goes up from -1 before each store, so it ends at 21, the index of the last filled
  // slot. The slots after it stay outside the search and the walk.
  for (uint8_t language : kPresetLanguages) slots[++last_slot].language = language;
}

multilang_item_mem::~multilang_item_mem() = default;

int32_t multilang_item_mem::LastIndex() { return last_slot; }

void* multilang_item_mem::GetItem(int32_t index) { return &slots[index]; }

// Orders a slot against a language byte; key points to the byte, and the order must match the
// ascending presets.
int16_t multilang_item_mem::Compare(const void* item, const void* key) {
  const uint8_t a = static_cast<const multilang_slot*>(item)->language;
  const uint8_t b = *static_cast<const uint8_t*>(key);
  return a < b ? -1 : (a > b ? 1 : 0);
}

void multilang_item_mem::clear() {
  // The language ids stay, so lookups still work afterwards.
  for (multilang_slot& slot : slots) slot.text.reset();
  changed = 0;
}

bool multilang_item_mem::set_text(uint8_t mark_changed, const char* text, uint8_t language) {
  const int32_t index = Find(&language, 1);
  // Language 3, for example, has no slot, so this returns before the flag or a text is touched.
  if (index < 0) return false;
  // Set even when the new text equals the old one.
  if (mark_changed != 0) changed = 1;
  multilang_slot& slot = slots[index];
  slot.text.reset();
  if (text != nullptr && text[0] != '\0') {
    const size_t size = std::strlen(text) + 1;
    slot.text = std::make_unique<char[]>(size);
    std::memcpy(slot.text.get(), text, size);
  }
  return true;
}

const char* multilang_item_mem::first_text(uint8_t* language) {
  walk_pos = 0;
  return next_text(language);
}

const char* multilang_item_mem::next_text(uint8_t* language) {
  while (walk_pos >= 0 && walk_pos <= last_slot) {
    // walk_pos moves on before the return, so the next call resumes behind this slot; an item
    // therefore supports one walk at a time.
    const multilang_slot& slot = slots[walk_pos++];
    if (slot.text != nullptr) {
      if (language != nullptr) *language = slot.language;
      return slot.text.get();
    }
  }
  return nullptr;
}
