// The checked lines of a guide page for the selection commands.
#include "pages/htm_list_EMPTY.h"

// Gathers node ids by lending the caller's array to the object for a single list replay, after
// which last_ is the index of the last id written.
htm_list_EMPTY::htm_list_EMPTY(ExDBSet* pool, const char* folder, DecodInput* request)
    : htm_list(pool, folder, request) {}

int32_t htm_list_EMPTY::marked_items(int32_t* items, int32_t capacity) {
  items_ = items;
  capacity_ = items != nullptr ? (capacity < kMarkedItemsMax ? capacity : kMarkedItemsMax) : 0;
  last_ = -1;
  mode_ = 1;
  replay_list(mode_);
  items_ = nullptr;
  return last_;
}

void htm_list_EMPTY::take_position(int32_t, const guide_line& line) {
  // With a capacity of 2, a third checked line finds last_ + 1 equal to 2 and is dropped.
  if (line.checked == 0 || last_ + 1 >= capacity_) return;
  items_[++last_] = line.node;
}
