// The collector passes of a guide list: the filter pass, the reverse pass that computes the
// tree-line masks and the forward pass that appends the lines to a new long list. The collector
// works in the request's own scratch folder, so requests of one session never share its files.
#include "pages/htm_list.h"

#include "pages/htm_list_item.h"
#include "platform/file_system.h"
#include "users/usr_base_work_claims.h"

// Turns collected records into a long list through callbacks that the collector hands on to its
// owner. A forward pass numbered 1 marks the records the item refuses. write_collected_list then
// walks backwards to compute the tree-line masks and forwards to append the lines, in that order
// because append_line takes the finished mask from the record. The item and the collector serve
// one list: both are gone once it is written.
bool htm_list_collector::receive(void* record, void* extra) {
  const int32_t pass = extra != nullptr ? *static_cast<const int32_t*>(extra) : -1;
  return owner_->take_in_order(record, pass);
}

bool htm_list_collector::receive_back(void* record, void*) { return owner_->take_in_reverse(record); }

bool htm_list::take_in_order(void* record, int32_t pass) {
  if (item_ == nullptr || record == nullptr) return false;
  uint8_t* flags = item_->flags_of(record);
  // A refused record stays in the array; its rejected byte makes the later passes skip it.
  if (pass == 1) {
    if (!item_->accept(record)) {
      flags[11] = 1;
      collector_.vl_Array()->fsa_SetChanged();
    }
    return true;
  }
  if (htm_list_USER_item_abs::rejected(flags)) return true;
  guide_line line;
  line.current = flags[0];
  line.keep = flags[1];
  line.has_checkbox = flags[2];
  line.checked = flags[3];
  line.can_open = flags[4];
  line.open = flags[5];
  line.lines_mask = htm_list_USER_item_abs::lines_mask_of(flags);
  line.node = item_->node_of(record);
  line.kind = -1;
  return append_line(line);
}

bool htm_list::take_in_reverse(void* record) {
  if (item_ == nullptr || record == nullptr) return false;
  uint8_t* flags = item_->flags_of(record);
  const int32_t stored_level = item_->level(record);
  if (stored_level == -1 || htm_list_USER_item_abs::rejected(flags)) return true;
  const int32_t level = guide_level(stored_level);
  const uint32_t own = 1u << (level - 1);
  uint32_t mask = 0;
  // Reading backwards, the last line has nothing below it and gets mask 0. For levels 1, 2, 2, 1
  // from the top, the masks become 3, 3, 1, 0.
  if (restart_) {
    previous_level_ = level;
    open_mask_ = own;
    restart_ = false;
  } else if (level == previous_level_) {
    mask = open_mask_;
  } else if (level > previous_level_) {
    open_mask_ |= own;
    // Going from level 1 to level 3, the bit of the skipped level 2 is cleared: the open mask
    // becomes 5 and the line gets 1.
    for (int32_t k = previous_level_ + 1; k < level; ++k) open_mask_ &= ~(1u << (k - 1));
    mask = open_mask_ & ~own;
    previous_level_ = level;
  } else {
    mask = open_mask_;
    open_mask_ &= ~(1u << (previous_level_ - 1));
    open_mask_ |= own;
    previous_level_ = level;
  }
  htm_list_USER_item_abs::set_lines_mask(flags, mask);
  return true;
}

bool htm_list::open_collector() {
  if (item_ == nullptr) return false;
  // Set before the folder is made, so that close_collector also removes it when a later step
  // fails.
  collector_open_ = true;
  if (!scratch_folder_.empty() && !brz::fs::MakeFolder(scratch_folder_.c_str(), 0700)) {
    close_collector();
    return false;
  }
  const std::string& folder = scratch_folder_.empty() ? folder_ : scratch_folder_;
  if (collector_.vl_Open(item_, folder.c_str(), "uni_guide", 256, 256) != 1) {
    close_collector();
    return false;
  }
  collector_.vl_Array()->set_outputs(0, 0);
  return true;
}

void htm_list::close_collector() {
  collector_.vl_Close();
  if (collector_open_) remove_work_scratch_folder(scratch_folder_);
  collector_open_ = false;
}

bool htm_list::write_collected_list() {
  restart_ = true;
  collector_.vl_Array()->ra_ForEachBack(&collector_, nullptr);
  int32_t pass = -1;
  collector_.vl_Array()->ra_ForEach(&collector_, &pass);
  close_collector();
  const int64_t id = finish_long_list();
  // The collector was opened with this item, so it is closed before the item is deleted.
  if (item_ != nullptr) delete_item(item_);
  item_ = nullptr;
  has_list_ = id >= 0;
  list_id_ = id >= 0 ? static_cast<uint32_t>(id) : 0;
  return has_list_;
}
