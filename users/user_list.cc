// The user's lists of extended company ids: filling one from a temporary list and restoring the
// company numbers of an edition from it.
#include "users/user_list.h"

#include <cstdint>
#include <string>

#include "model/company_map.h"
#include "platform/file_system.h"

bool RESTORE_list::append(const list_item_abs* /*item*/) {
  brz9_ID_Handler number;
  number.set_value(*current_);
  return target_->append(&number);
}

list_item_abs* map_RESTORE_list::take(bool found, int64_t index) {
  if (!found || index < 0 || index > INT32_MAX) return nullptr;
  item_.set_from_record(record_);
  if (has_previous_ && item_.compare(&previous_) <= 0) {
    out_of_order_ = true;
    return nullptr;
  }
  previous_.set_from_record(record_);
  has_previous_ = true;
  *number_ = static_cast<int32_t>(index);
  return &item_;
}

list_item_abs* map_RESTORE_list::first() {
  has_previous_ = false;
  out_of_order_ = false;
  int64_t index = -1;
  const bool found = map_->first_record(record_, &index);
  return take(found, index);
}

list_item_abs* map_RESTORE_list::next() {
  if (out_of_order_) return nullptr;
  int64_t index = -1;
  const bool found = map_->next_record(record_, &index);
  return take(found, index);
}

brz9_user_list::brz9_user_list(page_module_abs* module, usr_base* user, zeq_map* map)
    : list_master_abs(module, user, static_cast<brz9_user_list_id*>(this)), map_(map) {}

bool brz9_user_list::fill_from_temp_list(unilist_abs* temp) {
  if (map_ == nullptr || temp == nullptr || !begin_new()) return false;
  brz9_ext_id id;
  brz9_ext_id previous;
  bool ascending = true;
  bool any = false;
  for (list_item_abs* item = temp->first(); item != nullptr; item = temp->next()) {
    const auto* number = dynamic_cast<const list_item_ILong*>(item);
    const char* record = number != nullptr ? map_->record_at(number->value()) : nullptr;
    if (record == nullptr) continue;
    id.set_from_record(record);
    if (any && id.compare(&previous) <= 0) ascending = false;
    if (!append(&id)) return false;
    previous.set_from_record(record);
    any = true;
  }
  // A restore intersects the list with the map, which is in ascending id order.
  if (!ascending && !sort_items()) return false;
  write_order_file();
  return true;
}

bool brz9_user_list::restore_numbers(list_master_abs* target) {
  if (map_ == nullptr || target == nullptr) return false;
  int32_t current = -1;
  map_RESTORE_list walk(target, &current, map_);
  RESTORE_list receiver(target, &current);
  if (!unilist_abs::merge_lists(&receiver, this, &walk, kMergeIntersection)) return false;
  // The intersection stops with the list's last id: the rest of the map is checked too.
  while (walk.next() != nullptr) {
  }
  if (!walk.out_of_order()) return true;
  // The map does not keep the order the intersection needs: every id is looked up instead.
  if (!target->clear()) return false;
  for (list_item_abs* item = first(); item != nullptr; item = next()) {
    const auto* id = static_cast<const brz9_ext_id*>(item);
    const int64_t index = map_->find(id->sign(), id->number());
    if (index < 0 || index > INT32_MAX) continue;
    current = static_cast<int32_t>(index);
    if (!receiver.append(id)) return false;
  }
  return target->sort_items();
}

int brz9_user_list::read_title(const char* folder, const char* file_name, uint8_t* language, char* title,
                               size_t size, bool* has_order) {
  std::string path;
  if (folder == nullptr || !brz::fs::ResolveInFolder(folder, file_name, &path)) return 0;
  list_prms header;
  return header.read_title(path.c_str(), language, title, size, has_order, kUserListKind);
}
