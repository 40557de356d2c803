// The three classification schemes and the level lookups.
#include "model/integra_scheme.h"

#include <cstring>

namespace {

// Copies one row of a small scheme table into the object and answers level lookups from that copy.
// A row's digits are level digits, and its first and last index bound the part in use, both ends
// included. set_scheme has to run before the lookups mean anything: until then the first index is
// -1, so level_of gives -1 and current_scheme gives 0.
struct scheme_row {
  char letter;
  const char* name;
  const char* digits;
  int32_t first;
  int32_t last;
};

constexpr scheme_row kSchemes[] = {
    {kSchemeFull, "Full", "23568", 0, 4},
    {kSchemeProducts, "Products", "23568", 2, 4},
    {kSchemeDravent, "Dravent", "4568", 0, 3},
};

}  // namespace

zeq_products_scheme::zeq_products_scheme() = default;

void zeq_products_scheme::set_scheme(int32_t letter) {
  previous_letter_ = current_letter_ == -1 ? letter : current_letter_;
  current_letter_ = letter;
  for (const scheme_row& row : kSchemes) {
    if (row.letter != letter) continue;
    // Clearing comes first because "4568" is shorter than "23568": the old '8' would otherwise
    // stay at index 4.
    std::memset(level_digits_, 0, sizeof level_digits_);
    std::memcpy(level_digits_, row.digits, std::strlen(row.digits));
    first_index_ = row.first;
    last_index_ = row.last;
    std::memset(name_, 0, sizeof name_);
    std::memcpy(name_, row.name, std::strlen(row.name));
    return;
  }
}

char zeq_products_scheme::scheme_letter(const char* name) {
  if (name != nullptr && std::strcmp(name, "Products") == 0) return kSchemeProducts;
  if (name != nullptr && std::strcmp(name, "Dravent") == 0) return kSchemeDravent;
  return kSchemeFull;
}

int32_t zeq_products_scheme::level_of(char digit) const {
  if (first_index_ < 0) return -1;
  for (int32_t i = first_index_; i <= last_index_ && i < kMaxLevels; ++i) {
    // Positions count from the first used index: under 'P' (2..4 of "23568") '5' gives 2 - 2 + 1 =
    // 1.
    if (level_digits_[i] == digit) return i - first_index_ + 1;
  }
  return -1;
}

char zeq_products_scheme::current_scheme() const { return level_digit(first_index_); }

char zeq_products_scheme::level_digit(int32_t index) const {
  if (index < 0 || index >= kMaxLevels) return 0;
  return level_digits_[index];
}
