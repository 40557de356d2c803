// freeprod_temp_list: a temporary stored list of free-product item numbers, kind "free products
// list", which receives the hits of a free-products search and shows them in the search's
// ranking; freeprod_ID_gen, its one-number item.
#ifndef BRZ_USERS_FREEPROD_TEMP_LIST_H_
#define BRZ_USERS_FREEPROD_TEMP_LIST_H_

#include <cstdint>

#include "model/free_products_ex.h"
#include "users/list_items.h"
#include "users/list_master.h"

inline constexpr char kFreeProductsListKind[] = "free products list";

// A free-product item number.
class freeprod_ID_gen : public list_item_ILong {
 public:
  list_item_abs* new_item() const override { return new freeprod_ID_gen; }
};

// The list is its own item prototype.
class freeprod_temp_list : public freeprod_ID_gen, public list_master_abs, public freeprod_receiving_list_abs {
 public:
  // The search object whose ranking orders the list; may be null (list order then).
  freeprod_temp_list(page_module_abs* module, usr_base* user, fp_Ex_kwd_search_abs* search);

  const char* kind_signature() override { return kFreeProductsListKind; }
  // The ranking of the search object's last search (fp_Ex_kwd_search_abs::results_to_block);
  // without one, every item in list order with mark 0.
  bool build_order(ExDataBlock* order, ExDataBlock* items) override;

  // list_master_abs::begin_new.
  bool begin_new() override;
  // Appends the number as one item.
  bool add_item_number(int32_t number) override;

 private:
  fp_Ex_kwd_search_abs* search_;
};

#endif  // BRZ_USERS_FREEPROD_TEMP_LIST_H_
