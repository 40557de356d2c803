// The company count of a classifier item in the main link table.
#include "pages/classifier_company_count.h"

#include "model/link_abs.h"
#include "model/link_keys.h"

int64_t classifier_company_count(zeq_main_link* link, int32_t geography, char type, int32_t item) {
  if (link == nullptr) return 0;
  zeq_main_link_key key(geography, type, item);
  return link->count_ids(&key);
}
