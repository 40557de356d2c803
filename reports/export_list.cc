// The choice of the companies of an export.
#include "reports/export_list.h"

#include <algorithm>

#include "platform/sys_message.h"

// Collects the company numbers of an export, then hands them out one by one. build drops the
// earlier numbers, applies the limit of the run mode, copies the numbers from the source list and
// returns the first; the caller goes on with next until it gives -1. Later changes to the source
// list don't reach the numbers already taken.
bool ExportAllowed(int32_t run_mode, int64_t count, export_list_message* message) {
  switch (run_mode) {
    case 2:
    case 3:
      if (count <= kInternetExportLimit) return true;
      if (message != nullptr) *message = {&kExportLimit, true};
      return false;
    case 5:
    case 6:
      return true;
    default:
      return false;
  }
}

int32_t export_list::build(export_list_source_abs* list, const zeq_exp_setup_diapasone& range,
                           int32_t run_mode, export_list_message* message) {
  numbers_.clear();
  cursor_ = -1;
  built_ = false;
  if (list == nullptr) return -1;
  const int32_t items = list->item_count();
  switch (range.kind) {
    case zeq_exp_setup_diapasone::kWholeList:
      if (ExportAllowed(run_mode, items, message)) {
        for (int32_t i = 0; i < items; ++i) numbers_.push_back(list->company_at(i));
      }
      break;
    case zeq_exp_setup_diapasone::kMarked: {
      const bool limited = run_mode == 2 || run_mode == 3;
      for (int32_t i = 0; i < items; ++i) {
        if (!list->marked_at(i)) continue;
        // The test comes before the adding, so exactly 1000 marked companies pass and the 1001st
        // empties the list.
        if (limited && static_cast<int64_t>(numbers_.size()) >= kInternetExportLimit) {
          if (message != nullptr) *message = {&kExportLimit, true};
          numbers_.clear();
          return -1;
        }
        numbers_.push_back(list->company_at(i));
      }
      break;
    }
    case zeq_exp_setup_diapasone::kRange: {
      // Only the end is cut: 5 to 999 in a list of 20 takes 5 to 19, while 20 to 30 is refused. An
      // empty list gives -1 here and is refused too.
      const int32_t to = std::min(range.to, items - 1);
      if (to < range.from || range.from < 0 || to < 0) {
        if (message != nullptr) *message = {&kExportBadRange, true};
        return -1;
      }
      if (ExportAllowed(run_mode, static_cast<int64_t>(to) - range.from + 1, message)) {
        for (int32_t i = range.from; i <= to; ++i) numbers_.push_back(list->company_at(i));
      }
      break;
    }
    default:
      if (message != nullptr) *message = {&kExportNoRange, false};
      return -1;
  }
  // Must be set before next, which otherwise returns -1.
  built_ = true;
  current_SysMessage()->PROGRESS_BAR_SET_total(numbers_.size());
  return next();
}

int32_t export_list::next() {
  if (!built_) return -1;
  ++cursor_;
  if (cursor_ < count()) {
    current_SysMessage()->PROGRESS_BAR_SET_cur(static_cast<uint64_t>(cursor_));
    return numbers_[static_cast<size_t>(cursor_)];
  }
  // Parks the cursor at the end, so further calls can't push it on.
  cursor_ = count();
  current_SysMessage()->PROGRESS_BAR_SET_cur(numbers_.size());
  return -1;
}
