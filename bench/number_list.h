// A result list for the benchmarks: the company numbers a search appends, kept in memory, with
// nothing of a stored list's order, marks or titles.
#ifndef BRZ_BENCH_NUMBER_LIST_H_
#define BRZ_BENCH_NUMBER_LIST_H_

#include <cstdint>
#include <vector>

#include "engine/site_lists.h"
#include "storage/coding.h"

namespace bench_lists {

class NumberList : public brz_list_abs {
 public:
  int32_t order_count() override { return static_cast<int32_t>(numbers.size()) - 1; }
  const void* order_item(int32_t, bool* mark) override {
    if (mark != nullptr) *mark = false;
    return nullptr;
  }
  void set_mark(int32_t, bool) override {}
  int32_t next_marked(int32_t) override { return -1; }
  bool add_item(const void* record) override {
    numbers.push_back(DecodeInt32(static_cast<const char*>(record)));
    return true;
  }
  void sort_items() override {}
  void merge_lists(brz_list_abs*, brz_list_abs*, int32_t) override {}
  const char* list_name(uint8_t*) const override { return "UNNAMED"; }
  const char* list_note(uint8_t*) const override { return nullptr; }
  bool add_title(uint8_t, const char*) override { return true; }
  bool add_note(uint8_t, const char*) override { return true; }

  std::vector<int32_t> numbers;
};

}  // namespace bench_lists

#endif  // BRZ_BENCH_NUMBER_LIST_H_
