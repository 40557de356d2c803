// Comparisons of 32-bit values with a "no value" and the union, intersection and difference of
// value lists.
#include "storage/number_lists.h"

#include "storage/coding.h"
#include "storage/ex_data_block.h"

namespace {

// Orders kNoValue below every other value, the rest as unsigned numbers.
inline uint64_t Rank(uint32_t v) { return v == kNoValue ? 0 : static_cast<uint64_t>(v) + 1; }

// Reads the lists a and b in step; each item goes to `step`, which says which lists advance and
// whether the smaller value is appended. Shared by the three operations.
class ListWalk {
 public:
  ListWalk(ExDataBlock* a, ExDataBlock* b) : a_(a), b_(b), a_last_(a->FixGetMaxUsedNum()), b_last_(b->FixGetMaxUsedNum()) {}

  bool a_left() const { return i_ <= a_last_; }
  bool b_left() const { return j_ <= b_last_; }
  // The current values; false when an item cannot be read.
  bool ValueA(uint32_t* v) const { return GetListValue(a_, i_, v); }
  bool ValueB(uint32_t* v) const { return GetListValue(b_, j_, v); }
  void NextA() { ++i_; }
  void NextB() { ++j_; }
  // Appends the rest of a list to the result.
  bool RestOfA(ExDataBlock* result) { return CopyRest(a_, &i_, a_last_, result); }
  bool RestOfB(ExDataBlock* result) { return CopyRest(b_, &j_, b_last_, result); }

 private:
  static bool CopyRest(ExDataBlock* list, int32_t* i, int32_t last, ExDataBlock* result) {
    for (; *i <= last; ++*i) {
      uint32_t v;
      if (!GetListValue(list, *i, &v) || !AppendListValue(result, v)) return false;
    }
    return true;
  }

  ExDataBlock* a_;
  ExDataBlock* b_;
  int32_t a_last_;
  int32_t b_last_;
  int32_t i_ = 0;
  int32_t j_ = 0;
};

bool ResetList(ExDataBlock* result) { return result != nullptr && result->Reset(kValueItemSize) == 0; }

}  // namespace

int dw_MORE(uint32_t a, uint32_t b) { return Rank(a) > Rank(b) ? 1 : 0; }
int dw_LOWER(uint32_t a, uint32_t b) { return Rank(a) < Rank(b) ? 1 : 0; }
int dw_EQ(uint32_t a, uint32_t b) { return a == b ? 1 : 0; }
int dw_MOREEQ(uint32_t a, uint32_t b) { return Rank(a) >= Rank(b) ? 1 : 0; }
int dw_LOWEREQ(uint32_t a, uint32_t b) { return Rank(a) <= Rank(b) ? 1 : 0; }

int CompareDWORD(uint32_t a, uint32_t b) {
  if (dw_MORE(a, b)) return 1;
  return dw_LOWER(a, b) ? -1 : 0;
}

bool GetListValue(ExDataBlock* list, int32_t n, uint32_t* value) {
  if (list->GetFixStep() != kValueItemSize) return false;
  const char* item = list->FixJumpTo(n);
  if (item == nullptr) return false;
  *value = DecodeFixed32(item);
  return true;
}

bool AppendListValue(ExDataBlock* list, uint32_t value) {
  char* item = list->FixGetMem();
  if (item == nullptr) return false;
  EncodeFixed32(item, value);
  return true;
}

int dw_BOOL_Add(ExDataBlock* a, ExDataBlock* b, ExDataBlock* result) {
  if (!ResetList(result)) return 0;
  ListWalk w(a, b);
  while (w.a_left() && w.b_left()) {
    uint32_t va;
    uint32_t vb;
    if (!w.ValueA(&va) || !w.ValueB(&vb)) return 0;
    if (!AppendListValue(result, va <= vb ? va : vb)) return 0;
    if (va <= vb) w.NextA();
    if (vb <= va) w.NextB();
  }
  return w.RestOfA(result) && w.RestOfB(result) ? 1 : 0;
}

int dw_BOOL_Limit(ExDataBlock* a, ExDataBlock* b, ExDataBlock* result) {
  if (!ResetList(result)) return 0;
  ListWalk w(a, b);
  while (w.a_left() && w.b_left()) {
    uint32_t va;
    uint32_t vb;
    if (!w.ValueA(&va) || !w.ValueB(&vb)) return 0;
    if (va == vb && !AppendListValue(result, va)) return 0;
    if (va <= vb) w.NextA();
    if (vb <= va) w.NextB();
  }
  return 1;
}

int dw_BOOL_Exclude(ExDataBlock* a, ExDataBlock* b, ExDataBlock* result) {
  if (!ResetList(result)) return 0;
  ListWalk w(a, b);
  while (w.a_left() && w.b_left()) {
    uint32_t va;
    uint32_t vb;
    if (!w.ValueA(&va) || !w.ValueB(&vb)) return 0;
    if (va < vb && !AppendListValue(result, va)) return 0;
    if (va <= vb) w.NextA();
    if (vb <= va) w.NextB();
  }
  return w.RestOfA(result) ? 1 : 0;
}
