// zeq_company_marks: the company searches' work array, a keyword mark and a field mask for each
// company of the open edition. A search that meets few companies keeps them in a small hash table
// beside a list of the companies met, so that it writes a few cache lines and not one fresh page
// of a whole-edition array for each company; once it has met more than sparse_limit() companies
// they move into the whole-edition array (made at that first need), whose touched items a
// zeq_touched_set notes. Either way a company never written reads as mark 0 and mask 0, and the
// walk meets the written companies in ascending order.
#ifndef BRZ_PAGES_ZEQ_COMPANY_MARKS_H_
#define BRZ_PAGES_ZEQ_COMPANY_MARKS_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "pages/zeq_touched_set.h"
#include "pages/zeq_zeroed_array.h"

class zeq_company_marks {
 public:
  // A company's keyword marks and field mask side by side, so that a search writing both for a
  // company first met touches one place.
  struct work {
    uint8_t mark;
    uint8_t mask_bytes[4];  // the field mask, in the machine's order (read and written whole)
    uint32_t mask() const {
      uint32_t mask;
      std::memcpy(&mask, mask_bytes, sizeof mask);
      return mask;
    }
    void set_mask(uint32_t mask) { std::memcpy(mask_bytes, &mask, sizeof mask); }
  };

  // Sized for companies 0 .. size - 1, none written.
  void reset(size_t size);
  size_t size() const { return size_; }
  // The companies written since the last clear() move to the whole array past this many.
  size_t sparse_limit() const { return sparse_limit_; }
  // Forgets what the last search wrote; with `masks` false it wrote no field masks (they are all 0
  // still), which spares clearing them.
  void clear(bool masks);

  // REQUIRES for both: 0 <= company < size().
  uint8_t mark(int32_t company) const {
    const work* found = find(company);
    return found != nullptr ? found->mark : 0;
  }
  uint32_t mask(int32_t company) const {
    const work* found = find(company);
    return found != nullptr ? found->mask() : 0;
  }
  // The work of a company to write, all zero when first met; valid until the next at().
  work& at(int32_t company) {
    if (dense_) {
      touched_.add(company);
      return whole_[static_cast<size_t>(company)];
    }
    return sparse_at(company);
  }

  // Calls write(work) for each company of the 64-item word at `at` whose bit is set in `bits`,
  // lowest first, as at() would give it. REQUIRES: every such company < size().
  template <typename Write>
  void write_word(size_t at, uint64_t bits, Write write) {
    if (!dense_ && met_.size() + static_cast<size_t>(std::popcount(bits)) > sparse_limit_) spill();
    if (dense_) {
      touched_.add_word(at, bits);
      for (uint64_t left = bits; left != 0; left &= left - 1) {
        write(whole_[at * 64 + static_cast<size_t>(std::countr_zero(left))]);
      }
      return;
    }
    for (uint64_t left = bits; left != 0; left &= left - 1) {
      write(sparse_at(static_cast<int32_t>(at * 64 + static_cast<size_t>(std::countr_zero(left)))));
    }
  }

  // Calls visit(company, work) for the companies written since the last clear(), in ascending
  // order; visit must not write. visit returns false to stop; each() then returns false.
  template <typename Visit>
  bool each(Visit visit) {
    if (dense_) {
      return touched_.each([&](int32_t company) { return visit(company, whole_[static_cast<size_t>(company)]); });
    }
    sort_met();
    for (const int32_t company : met_) {
      if (!visit(company, *find(company))) return false;
    }
    return true;
  }

 private:
  // An empty slot is all 0xFF bytes (company -1), so that a whole table empties with one memset;
  // the work of a slot is written whole when a company takes it.
  struct slot {
    int32_t company;  // negative: empty
    work item;
  };
  static_assert(std::is_trivially_copyable_v<slot>);
  static constexpr size_t kFirstSlots = 64;

  const work* find(int32_t company) const {
    if (dense_) return &whole_[static_cast<size_t>(company)];
    for (size_t at = home(company);; at = (at + 1) & (slots_.size() - 1)) {
      const slot& s = slots_[at];
      if (s.company == company) return &s.item;
      if (s.company < 0) return nullptr;
    }
  }
  size_t home(int32_t company) const {
    return static_cast<size_t>((static_cast<uint32_t>(company) * 2654435761u) >> shift_);
  }
  work& sparse_at(int32_t company);
  // The slot of a company in the table. REQUIRES: the company is in it.
  size_t slot_of(int32_t company) const;
  // Sorts the companies met into ascending order.
  void sort_met();
  // Moves the companies met into the whole array; later writes go there.
  void spill();
  // Empty slots, `count` of them (a power of two).
  void make_slots(size_t count);
  // Empties every slot.
  void empty_slots() { std::memset(static_cast<void*>(slots_.data()), 0xFF, slots_.size() * sizeof(slot)); }

  size_t size_ = 0;
  size_t sparse_limit_ = 0;
  bool dense_ = false;
  std::vector<slot> slots_;
  int shift_ = 32;
  std::vector<int32_t> met_;  // the companies in the slots
  std::vector<int32_t> sorting_;  // room for sort_met()
  zeq_zeroed_array<work> whole_;
  zeq_touched_set touched_;
};

#endif  // BRZ_PAGES_ZEQ_COMPANY_MARKS_H_
