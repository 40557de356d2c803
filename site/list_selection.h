// list_selection_abs: the two selections that fill a company list from the open database for
// select_into_list: every company of a region, and the companies linked to one guide item by a
// link role. zeq_list_selection gives them over the database's own searches (pages/zeq_search);
// tests give their own.
#ifndef BRZ_SITE_LIST_SELECTION_H_
#define BRZ_SITE_LIST_SELECTION_H_

#include <cstddef>
#include <cstdint>

class brz_list_abs;
class zeq_database_Ex;

class list_selection_abs {
 public:
  virtual ~list_selection_abs() = default;
  // Every company of the region's geography item (-1: all) appended to the list, the region's
  // title and its language out; true when at least one was appended.
  virtual bool all_companies(brz_list_abs* list, int32_t region, uint8_t* language, char* title,
                             size_t size) = 0;
  // The companies linked to the item by the role letter within the region appended to the list,
  // with a title; true when at least one was appended.
  virtual bool companies_by_link(brz_list_abs* list, char role, int32_t item, int32_t region,
                                 uint8_t* language, char* title, size_t size) = 0;
};

// The selections over the searches of an open database (not owned).
class zeq_list_selection : public list_selection_abs {
 public:
  explicit zeq_list_selection(zeq_database_Ex* database) : database_(database) {}
  bool all_companies(brz_list_abs* list, int32_t region, uint8_t* language, char* title,
                     size_t size) override;
  bool companies_by_link(brz_list_abs* list, char role, int32_t item, int32_t region,
                         uint8_t* language, char* title, size_t size) override;

 private:
  zeq_database_Ex* database_;
};

#endif  // BRZ_SITE_LIST_SELECTION_H_
