// The order tables of the editions: a list re-sorted by an order table reads only the ranks of its
// own companies, at their positions, and never the whole table. A short list reads its ranks one
// by one from the file; a longer one through a mapping of the table, which is kept and serves
// every later list; a list of a good share of the edition is placed through the company of each
// rank, made once and kept. A kept mapping is made again when its file changes (another file, size or
// modification time), so an edition copied over while the program runs is seen; while the path
// names the same file, a list takes the kept mapping on the path's status alone, without an open.
// A kept table that serves a second list is looked over once for whether each company is its own
// rank; from then on a list's ranks under such a table are its companies.
#ifndef BRZ_USERS_ORDER_TABLES_H_
#define BRZ_USERS_ORDER_TABLES_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Lists of up to this many companies read their ranks one by one, unless the table is mapped.
inline constexpr size_t kOrderRanksReadOneByOne = 256;

// The ranks of the companies (each within 0..count-1), in the order given, from the order table
// at the path for an edition of count companies: the rank of company n is the n-th signed 32-bit
// value. The ranks are as stored: the caller checks them. False when the file does not open,
// does not hold count ranks, or cannot be read or mapped. *opened tells whether the file opened
// (a table that opens decides, even when it is broken).
//
// When `placing` is not null and the list is longer than count / 16, it also gets the company of
// each rank, for placing the list by rank in one pass over the ranks: made once from the whole
// table and kept with its mapping; null when the table holds a rank outside or a repeated one.
bool OrderTableRanks(const char* path, int64_t count, const std::vector<int32_t>& companies,
                     std::vector<int32_t>* ranks, bool* opened,
                     std::shared_ptr<const std::vector<int32_t>>* placing = nullptr);

// Sorts keys of (rank << 32 | place), every rank below 2^bits (bits <= 32), as std::sort would.
// REQUIRES: the places ascend in the order given.
// A long list goes by a stable radix sort of the ranks, which leaves equal ranks in place order
// (the places are ascending before the sort), in a few linear passes.
void SortRankKeys(std::vector<uint64_t>* keys, int bits);

#endif  // BRZ_USERS_ORDER_TABLES_H_
