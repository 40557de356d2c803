// SresTGAnalizer: the walker over the field-kind bits of a search's keyword set that lists the
// company fields in which the search of the information box can continue.
#ifndef BRZ_PAGES_SRES_TG_ANALIZER_H_
#define BRZ_PAGES_SRES_TG_ANALIZER_H_

#include <cstdint>
#include <vector>

class KeyWord_user;
class zeq_search;

class SresTGAnalizer {
 public:
  SresTGAnalizer() = default;
  ~SresTGAnalizer() = default;

  // The search types in which the search of the keyword set can continue, in kind-bit order, into
  // types (last: their last index, -1 when none). Several keywords: each field of the set's union
  // mask (the fields in which one company holds every word) that a test field search confirms;
  // the products bit and bits without a search type are skipped. One keyword: every kind of the
  // keyword's own mask that has a search type, untested (geography and products among them), and
  // *unchecked is set. True when the list is not empty (always for one keyword).
  bool collect_fields(zeq_search* searches, KeyWord_user* words, bool* unchecked, std::vector<int32_t>* types,
                      int32_t* last);

 private:
  uint32_t mask_ = 0;
};

#endif  // BRZ_PAGES_SRES_TG_ANALIZER_H_
