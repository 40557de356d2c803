// The order tables of the editions: a list re-sorted by an order table reads only the ranks of its
// own companies, at their positions, and never the whole table. A short list reads its ranks one
// by one from the file; a longer one through a mapping of the table, which is kept and serves
// every later list. A kept mapping is made again when its file changes (another file, size or
// modification time), so an edition copied over while the program runs is seen.
#ifndef BRZ_USERS_ORDER_TABLES_H_
#define BRZ_USERS_ORDER_TABLES_H_

#include <cstddef>
#include <cstdint>
#include <vector>

// Lists of up to this many companies read their ranks one by one, unless the table is mapped.
inline constexpr size_t kOrderRanksReadOneByOne = 256;

// The ranks of the companies (each within 0..count-1), in the order given, from the order table
// at the path for an edition of count companies: the rank of company n is the n-th signed 32-bit
// value. The ranks are as stored: the caller checks them. False when the file does not open,
// does not hold count ranks, or cannot be read or mapped. *opened tells whether the file opened
// (a table that opens decides, even when it is broken).
bool OrderTableRanks(const char* path, int64_t count, const std::vector<int32_t>& companies,
                     std::vector<int32_t>* ranks, bool* opened);

#endif  // BRZ_USERS_ORDER_TABLES_H_
