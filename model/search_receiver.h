// Search_res_receiver_abs: the receiver of the results of the keyword searches in the product
// classification and in the geography: each search begins, hands over its items one by one and
// ends; the receiver also gives the result list that the last text search filled.
#ifndef BRZ_MODEL_SEARCH_RECEIVER_H_
#define BRZ_MODEL_SEARCH_RECEIVER_H_

#include <cstdint>

class brz_list_abs;

class Search_res_receiver_abs {
 public:
  virtual ~Search_res_receiver_abs() = default;

  // Does nothing.
  virtual void spare0() {}
  // The product search begins its results (two flags of the search), hands over each found item
  // with its relevance and ends.
  virtual void begin_products(bool first_flag, bool second_flag) = 0;
  virtual void add_product(int32_t item, int32_t relevance) = 0;
  virtual void end_products() = 0;
  // The same for the geography search.
  virtual void begin_regions(bool first_flag, bool second_flag) = 0;
  virtual void add_region(int32_t item, int32_t relevance) = 0;
  virtual void end_regions() = 0;
  // The list the last text search filled; null when there is none.
  virtual brz_list_abs* result_list() = 0;
  virtual void spare8() = 0;
};

#endif  // BRZ_MODEL_SEARCH_RECEIVER_H_
