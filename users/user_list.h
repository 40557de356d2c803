// brz9_user_list: a list that the user keeps, of extended company ids (database sign and company
// number), kind "Brz 9 USER LIST 2006-VII", so that it stays valid when the edition changes; and
// the receivers of a restore, which turn its ids into the company numbers of an edition by
// intersecting it with the edition's company map.
#ifndef BRZ_USERS_USER_LIST_H_
#define BRZ_USERS_USER_LIST_H_

#include <cstddef>
#include <cstdint>

#include "users/list_items.h"
#include "users/list_master.h"

class zeq_map;

inline constexpr char kUserListKind[] = "Brz 9 USER LIST 2006-VII";

// The receiver of a restore: gives no items; each item appended to it appends the shared current
// company number to the target list.
class RESTORE_list : public unilist_abs {
 public:
  // REQUIRES: target and current outlive the receiver.
  RESTORE_list(list_master_abs* target, int32_t* current) : target_(target), current_(current) {}

  list_item_abs* first() override { return nullptr; }
  list_item_abs* next() override { return nullptr; }
  bool clear() override { return true; }
  bool append(const list_item_abs* item) override;

 private:
  list_master_abs* target_;
  int32_t* current_;
};

// The company map walked in map order: each record's extended id is the item given, its index the
// shared current company number. The walk stops at a record that is not above the one before
// (the map is then out of order, out_of_order() says so).
class map_RESTORE_list : public RESTORE_list {
 public:
  map_RESTORE_list(list_master_abs* target, int32_t* current, zeq_map* map)
      : RESTORE_list(target, current), map_(map), number_(current) {}

  list_item_abs* first() override;
  list_item_abs* next() override;
  bool out_of_order() const { return out_of_order_; }

 private:
  // The record read into the item, checked against the one before.
  list_item_abs* take(bool found, int64_t index);

  zeq_map* map_;
  int32_t* number_;
  brz9_ext_id item_;
  brz9_ext_id previous_;
  bool has_previous_ = false;
  bool out_of_order_ = false;
  unsigned char record_[32] = {};
};

class brz9_user_list : public brz9_user_list_id, public list_master_abs {
 public:
  // The map gives the extended ids of the companies; module may be null.
  brz9_user_list(page_module_abs* module, usr_base* user, zeq_map* map);

  const char* kind_signature() override { return kUserListKind; }

  // Fills the list (begun anew) with the extended id of each company number of the temporary
  // list, in its order (sorted by id when that order is not ascending), then rebuilds the order
  // file (when the list has a name). A number that is not in the map is left out. False without
  // a map or when the list cannot be filled.
  bool fill_from_temp_list(unilist_abs* temp);
  // Appends to the target the number of every company of the map whose extended id is in this
  // list (a company no longer in the map is left out); the whole map is walked to check its order.
  // When the map is out of order, the target is
  // emptied and each id found in the map (zeq_map::find) instead, then sorted. False without a map
  // or when appending fails.
  bool restore_numbers(list_master_abs* target);
  // The title of the user list <folder>/<file name> in a language (list_prms::read_title with this
  // kind; cut to size - 1). 1, or 0 when the name is not plain or the file is not such a list.
  static int read_title(const char* folder, const char* file_name, uint8_t* language, char* title,
                        size_t size, bool* has_order);

 private:
  zeq_map* map_;
};

#endif  // BRZ_USERS_USER_LIST_H_
