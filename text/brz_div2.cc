// The three binary searches of BrzDiv2.
#include "text/brz_div2.h"

namespace {

// Searches a sorted table by halving an index interval, leaving each fetch and comparison to
// virtual calls. Find closes in on the lowest equal item or stops at the first one met, FindLast
// closes in on the highest, and ForEachEqual walks up from Find's lowest match.
int32_t Middle(int32_t low, int32_t high) { return low + (high - low) / 2; }

}  // namespace

void* BrzDiv2::GetSearchItem(int32_t index, int32_t, int32_t) { return GetItem(index); }

void* BrzDiv2::GetScanItem(int32_t index) { return GetItem(index); }

int32_t BrzDiv2::OnEqualItem(void*) { return 0; }

int32_t BrzDiv2::Find(const void* key, int32_t any_match) {
  int32_t low = 0;
  int32_t high = LastIndex();
  int32_t result = -1;
  while (high >= low) {
    const int32_t mid = Middle(low, high);
    switch (Compare(GetSearchItem(mid, low, high), key)) {
      case -1:
        low = mid + 1;
        break;
      case 0:
        result = mid;
        if (any_match != 0) return result;
        // A lower equal item may exist, so the search goes on below mid. In 3 5 5 5 8, key 5 is
        // met at index 2, then at 1, which is the result.
        high = mid - 1;
        break;
      case 1:
        high = mid - 1;
        break;
      default:
        return -1;
    }
  }
  return result;
}

int32_t BrzDiv2::FindLast(const void* key) {
  int32_t low = 0;
  int32_t high = LastIndex();
  int32_t result = -1;
  while (high >= low) {
    const int32_t mid = Middle(low, high);
    const int16_t order = Compare(GetSearchItem(mid, low, high), key);
    if (order == -1) {
      low = mid + 1;
    } else if (order == 1) {
      high = mid - 1;
    } else if (order != 0) {
      return -1;
    } else if (low == mid && low == high) {
      // Middle rounds down, so low equals mid once one or two items are left; low = mid would then
      // loop forever.
      return mid;
    } else if (low == mid) {
      // high is low + 1: the interval holds mid and one item above it.
      return Compare(GetSearchItem(high, low, high), key) == 0 ? high : mid;
    } else {
      result = mid;
      low = mid;  // the equal item stays inside the interval
    }
  }
  return result;
}

void BrzDiv2::ForEachEqual(const void* key) {
  const int32_t last = LastIndex();
  int32_t i = Find(key, 0);
  if (i == -1) return;
  while (i <= last) {
    void* item = GetScanItem(i);
    if (Compare(item, key) != 0) return;
    const int32_t go_on = OnEqualItem(item);
    ++i;
    if (go_on == 0) return;
  }
}
