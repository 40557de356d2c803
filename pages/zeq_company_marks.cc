// The hash table of few companies, its move into the whole-edition array, and the clearing of
// zeq_company_marks.
#include "pages/zeq_company_marks.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <utility>

namespace {

// A search meeting more companies than this share of the edition (or than the floor) writes most
// pages of the whole array anyway, and then goes faster there.
constexpr size_t kSparseShare = 128;
constexpr size_t kSparseFloor = 256;

}  // namespace

void zeq_company_marks::reset(size_t size) {
  size_ = size;
  sparse_limit_ = std::max(kSparseFloor, size / kSparseShare);
  dense_ = false;
  whole_.reset(0);
  touched_.reset(0);
  met_.clear();
  make_slots(kFirstSlots);
}

void zeq_company_marks::make_slots(size_t count) {
  slots_.resize(count);
  empty_slots();
  shift_ = 32 - std::countr_zero(count);
}

void zeq_company_marks::clear(bool masks) {
  if (dense_) {
    touched_.clear(
        [this, masks](int32_t company) {
          work& item = whole_[static_cast<size_t>(company)];
          item.mark = 0;
          if (masks) item.set_mask(0);
        },
        [this] { std::memset(static_cast<void*>(whole_.begin()), 0, whole_.size() * sizeof(work)); });
    dense_ = false;
  }
  // The table keeps its size for the next search: emptied whole when the companies met fill a
  // good share of it, else slot by slot (every slot is found before any is emptied, as emptying
  // one breaks the probe runs through it).
  if (met_.size() * 8 > slots_.size()) {
    empty_slots();
  } else {
    for (int32_t& company : met_) company = static_cast<int32_t>(slot_of(company));
    for (const int32_t at : met_) slots_[static_cast<size_t>(at)].company = -1;
  }
  met_.clear();
}

size_t zeq_company_marks::slot_of(int32_t company) const {
  size_t at = home(company);
  while (slots_[at].company != company) at = (at + 1) & (slots_.size() - 1);
  return at;
}

zeq_company_marks::work& zeq_company_marks::sparse_at(int32_t company) {
  size_t to = home(company);
  for (;; to = (to + 1) & (slots_.size() - 1)) {
    slot& s = slots_[to];
    if (s.company == company) return s.item;
    if (s.company < 0) break;
  }
  if (met_.size() >= sparse_limit_) {
    spill();
    return at(company);
  }
  if (2 * (met_.size() + 1) > slots_.size()) {
    const std::vector<slot> old = std::move(slots_);
    make_slots(2 * old.size());
    for (const slot& s : old) {
      if (s.company < 0) continue;
      size_t place = home(s.company);
      while (slots_[place].company >= 0) place = (place + 1) & (slots_.size() - 1);
      slots_[place] = s;
    }
    to = home(company);
    while (slots_[to].company >= 0) to = (to + 1) & (slots_.size() - 1);
  }
  met_.push_back(company);
  slots_[to] = slot{company, {}};
  return slots_[to].item;
}

void zeq_company_marks::sort_met() {
  // A few go by comparison; more by their digits of kDigitBits bits, lowest first (stable, so
  // each pass keeps the order of the digits below it): a few linear passes, whatever the order
  // the table walks gave them in.
  constexpr size_t kByDigitsFrom = 64;
  constexpr int kDigitBits = 11;
  constexpr size_t kDigits = size_t{1} << kDigitBits;
  if (met_.size() < kByDigitsFrom) {
    std::sort(met_.begin(), met_.end());
    return;
  }
  const int bits = std::bit_width(size_ > 0 ? size_ - 1 : 0);
  sorting_.resize(met_.size());
  size_t start[kDigits + 1];
  for (int shift = 0; shift < bits; shift += kDigitBits) {
    auto digit = [shift](int32_t company) { return (static_cast<uint32_t>(company) >> shift) & (kDigits - 1); };
    std::fill(std::begin(start), std::end(start), 0);
    for (const int32_t company : met_) ++start[digit(company) + 1];
    for (size_t d = 1; d <= kDigits; ++d) start[d] += start[d - 1];
    for (const int32_t company : met_) sorting_[start[digit(company)]++] = company;
    met_.swap(sorting_);
  }
}

void zeq_company_marks::spill() {
  if (whole_.size() != size_) {
    whole_.reset(size_);
    touched_.reset(size_);
  }
  for (const slot& s : slots_) {
    if (s.company < 0) continue;
    touched_.add(s.company);
    whole_[static_cast<size_t>(s.company)] = s.item;
  }
  dense_ = true;
  empty_slots();
  met_.clear();
}
