// The four fixed sets of search types.
#include "pages/zeq_search_fields.h"

#include <cstddef>

namespace {

// Picks a constant array by set number and steps a cursor through it; an unknown set leaves the
// last index at -1, so the walk ends at once.
constexpr int32_t kFields[] = {14, 15, 17, 18, 19, 20, 21, 22, 23, 24, 25, 27, 28, 29, 30, 31, 32, 33, 34};
constexpr int32_t kRanges[] = {6, 7, 8};
constexpr int32_t kTrade[] = {9, 10};
constexpr int32_t kContacts[] = {11, 12, 13};

template <size_t N>
int32_t Last(const int32_t (&)[N]) {
  return static_cast<int32_t>(N) - 1;
}

}  // namespace

zeq_search_fields::zeq_search_fields(int32_t set) {
  switch (set) {
    case 1: types_ = kFields, last_ = Last(kFields); break;
    case 2: types_ = kRanges, last_ = Last(kRanges); break;
    case 3: types_ = kTrade, last_ = Last(kTrade); break;
    case 4: types_ = kContacts, last_ = Last(kContacts); break;
    default: break;
  }
}

bool zeq_search_fields::next(int32_t* type) {
  // Cursor and array are one step apart: set 3 gives 9, then 10, then false with *type left alone.
  if (cursor_ >= last_) return false;
  *type = types_[++cursor_];
  return true;
}
