// zeq_search_fields: an iterator over one of the four fixed sets of search types: set 1 the company
// fields of the search-zone select (14, 15, 17-25, 27-34: no 16 and no 26), set 2 the ranges (6, 7,
// 8), set 3 exporters and importers (9, 10), set 4 the contact kinds (11, 12, 13).
#ifndef BRZ_PAGES_ZEQ_SEARCH_FIELDS_H_
#define BRZ_PAGES_ZEQ_SEARCH_FIELDS_H_

#include <cstdint>

class zeq_search_fields {
 public:
  // Over set 1 to 4; any other number gives an empty set.
  explicit zeq_search_fields(int32_t set);

  // Advances the cursor and gives the type there; false past the end.
  bool next(int32_t* type);
  // The set's last index (-1 for an empty set).
  int32_t last_index() const { return last_; }

 private:
  int32_t last_ = -1;
  int32_t cursor_ = -1;
  const int32_t* types_ = nullptr;
};

#endif  // BRZ_PAGES_ZEQ_SEARCH_FIELDS_H_
