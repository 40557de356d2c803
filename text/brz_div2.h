// BrzDiv2: binary search over a sorted table that it reaches only through virtual operations.
// A derived class says how many items there are, how to fetch one and how to compare it with a key.
// An item pointer is valid only until the next call into the same object (paged tables move their buffer).
#ifndef BRZ_TEXT_BRZ_DIV2_H_
#define BRZ_TEXT_BRZ_DIV2_H_

#include <cstdint>

class BrzDiv2 {
 public:
  // Index of the last item; -1 when there is none.
  virtual int32_t LastIndex() = 0;
  // The item at index (0 <= index <= LastIndex()).
  virtual void* GetItem(int32_t index) = 0;
  // The item to compare at a probe; low and high bound the current interval, so a paged table can prefetch.
  virtual void* GetSearchItem(int32_t index, int32_t low, int32_t high);
  // The item at index during ForEachEqual.
  virtual void* GetScanItem(int32_t index);
  // -1 when item sorts before key, 0 when equal, 1 when after. Items are sorted ascending in this order.
  virtual int16_t Compare(const void* item, const void* key) = 0;
  // Called for each item equal to the key during ForEachEqual; non-zero goes on to the next one.
  virtual int32_t OnEqualItem(void* item);

  // Index of an item equal to key, or -1. With any_match non-zero the first equal item probed, else the lowest
  // equal index. -1 as soon as Compare answers anything other than -1, 0 or 1.
  int32_t Find(const void* key, int32_t any_match);
  // The highest index of an item equal to key, or -1.
  int32_t FindLast(const void* key);
  // Calls OnEqualItem for every item equal to key from the lowest index up, until it returns 0.
  void ForEachEqual(const void* key);

 protected:
  // Not deleted through this interface; virtual so that owners of a derived table delete it whole.
  virtual ~BrzDiv2() = default;
};

#endif  // BRZ_TEXT_BRZ_DIV2_H_
