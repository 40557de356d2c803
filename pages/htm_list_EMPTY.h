// htm_list_EMPTY: reads the checked lines of the guide page of a request (its LSID) for the
// selection commands: the shown page's check boxes are stored first, then the node id of every
// checked line of the whole list is collected in list order.
#ifndef BRZ_PAGES_HTM_LIST_EMPTY_H_
#define BRZ_PAGES_HTM_LIST_EMPTY_H_

#include <cstdint>

#include "pages/htm_list.h"

// Entries a selection array holds.
inline constexpr int32_t kMarkedItemsMax = 1024;

class htm_list_EMPTY : public htm_list {
 public:
  htm_list_EMPTY(ExDBSet* pool, const char* folder, DecodInput* request);

  // Collects the node ids of the checked lines into items (capacity entries, at most 1024) in
  // list order; the index of the last one, -1 when none is checked or there is no list.
  int32_t marked_items(int32_t* items, int32_t capacity);

  // Appends the node id of a checked line while the array has room.
  void take_position(int32_t kind, const guide_line& line) override;

 private:
  int32_t* items_ = nullptr;
  int32_t capacity_ = 0;
  int32_t last_ = -1;
};

#endif  // BRZ_PAGES_HTM_LIST_EMPTY_H_
