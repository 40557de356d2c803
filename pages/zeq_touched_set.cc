// The sizing and clearing of zeq_touched_set.
#include "pages/zeq_touched_set.h"

#include <bit>

// Sizes the two bit levels and clears by walking the upper one's set bits.
void zeq_touched_set::reset(size_t size) {
  // Rounds up: 100 items need two words, and those one group.
  words_.reset((size + 63) / 64);
  used_.assign((words_.size() + 63) / 64, 0);
  size_ = size;
  count_ = 0;
}

void zeq_touched_set::clear() {
  if (count_ == 0) return;
  for (size_t group = 0; group < used_.size(); ++group) {
    for (uint64_t used = used_[group]; used != 0; used &= used - 1)
      words_[group * 64 + static_cast<size_t>(std::countr_zero(used))] = 0;
    used_[group] = 0;
  }
  count_ = 0;
}
