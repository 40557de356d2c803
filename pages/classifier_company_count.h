// The company count of a classifier item, shown beside the guides' lines: the entries of the main
// link table under (geography item or -1, type letter, item id). Type letters: '1' geography,
// '2' products in all roles, '3' '4' '5' products in the roles P, D, S, '6' employees, '7' capital,
// '8' turnover.
#ifndef BRZ_PAGES_CLASSIFIER_COMPANY_COUNT_H_
#define BRZ_PAGES_CLASSIFIER_COMPANY_COUNT_H_

#include <cstdint>

class zeq_main_link;

// The count in the open table (ids of a two-level table, else records); 0 without a table.
int64_t classifier_company_count(zeq_main_link* link, int32_t geography, char type, int32_t item);

#endif  // BRZ_PAGES_CLASSIFIER_COMPANY_COUNT_H_
