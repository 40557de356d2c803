// The temporary list of free-product numbers.
#include "users/freeprod_temp_list.h"

// Holds free-product numbers as list items, one per append, and orders them by the search object's
// ranking or else by the base class's own order.
freeprod_temp_list::freeprod_temp_list(page_module_abs* module, usr_base* user, fp_Ex_kwd_search_abs* search)
    : list_master_abs(module, user, static_cast<freeprod_ID_gen*>(this)), search_(search) {}

bool freeprod_temp_list::build_order(ExDataBlock* order, ExDataBlock* items) {
  if (search_ != nullptr && search_->results_to_block(order, items, prototype())) return true;
  // Reached without a search object and also when it cannot give its results.
  return list_master_abs::build_order(order, items);
}

bool freeprod_temp_list::begin_new() { return list_master_abs::begin_new(); }

bool freeprod_temp_list::add_item_number(int32_t number) {
  freeprod_ID_gen item;
  item.set_value(number);
  return append(&item);
}
