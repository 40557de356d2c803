// zeq_touched_set: the items of the searches' work arrays that a search wrote, one bit an item,
// so that the next search clears only those, and a search visits its marked items in ascending
// order without reading the whole array. A second level keeps one bit for each 64-item word that
// holds a touched item, so that a walk or a clear reads only those words.
#ifndef BRZ_PAGES_ZEQ_TOUCHED_SET_H_
#define BRZ_PAGES_ZEQ_TOUCHED_SET_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pages/zeq_zeroed_array.h"

class zeq_touched_set {
 public:
  // Past this share of the items (1 / kFillShare), clearing whole arrays costs less than
  // clearing the touched items one by one.
  static constexpr size_t kFillShare = 8;

  // Sized for items 0 .. size - 1, none touched.
  void reset(size_t size);
  size_t size() const { return size_; }
  // The items touched since the last clear().
  size_t count() const { return count_; }
  // Notes a write to item (0 <= item < size()); noting it again changes nothing.
  void add(int32_t item) {
    const size_t at = static_cast<size_t>(item) >> 6;
    uint64_t& word = words_[at];
    const uint64_t bit = uint64_t{1} << (static_cast<uint32_t>(item) & 63u);
    count_ += (word & bit) == 0 ? 1 : 0;
    word |= bit;
    used_[at >> 6] |= uint64_t{1} << (at & 63u);
  }
  // Notes writes to the items of 64-item word `at` whose bits are set (at < (size() + 63) / 64).
  void add_word(size_t at, uint64_t bits) {
    uint64_t& word = words_[at];
    count_ += static_cast<size_t>(std::popcount(bits & ~word));
    word |= bits;
    if (bits != 0) used_[at >> 6] |= uint64_t{1} << (at & 63u);
  }
  bool touched(int32_t item) const {
    return item >= 0 && static_cast<size_t>(item) < size_ &&
           (words_[static_cast<size_t>(item) >> 6] >> (static_cast<uint32_t>(item) & 63u) & 1u) != 0;
  }
  // Whether the caller should clear its arrays whole rather than item by item.
  bool clear_by_fill() const { return count_ > size_ / kFillShare; }
  // Forgets every touched item.
  void clear();
  // Clears what the arrays' owner wrote since the last clear: clear_item(item) for each touched
  // item, or clear_all() once when they are many; then forgets them.
  template <typename ClearItem, typename ClearAll>
  void clear(ClearItem clear_item, ClearAll clear_all) {
    if (clear_by_fill()) {
      clear_all();
    } else {
      each([&](int32_t item) {
        clear_item(item);
        return true;
      });
    }
    clear();
  }

  // Calls visit(item) for the touched items in ascending order, as a scan of the array would
  // meet them: an item added during the walk above the one being visited is visited too, one
  // added below it is not. visit returns false to stop the walk; each() then returns false.
  template <typename Visit>
  bool each(Visit visit) const {
    for (size_t group = 0; group < used_.size(); ++group) {
      uint64_t words_after = ~uint64_t{0};  // the words of this group not yet walked
      for (uint64_t used = used_[group] & words_after; used != 0; used = used_[group] & words_after) {
        const int word = std::countr_zero(used);
        words_after = above(word);
        const size_t at = group * 64 + static_cast<size_t>(word);
        uint64_t after = ~uint64_t{0};  // the bits of this word not yet visited
        for (uint64_t bits = words_[at] & after; bits != 0; bits = words_[at] & after) {
          const int bit = std::countr_zero(bits);
          after = above(bit);
          if (!visit(static_cast<int32_t>(at * 64 + static_cast<size_t>(bit)))) return false;
        }
      }
    }
    return true;
  }

 private:
  // The bits above bit n of a word.
  static uint64_t above(int n) { return n == 63 ? 0 : ~uint64_t{0} << (n + 1); }

  zeq_zeroed_array<uint64_t> words_;
  std::vector<uint64_t> used_;  // bit w: words_[w] holds a touched item
  size_t size_ = 0;
  size_t count_ = 0;
};

#endif  // BRZ_PAGES_ZEQ_TOUCHED_SET_H_
