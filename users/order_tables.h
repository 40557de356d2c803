// The order tables of the editions, read once and kept: a list re-sorted by an order table looks
// up only the ranks of its own companies. A table is read again when its file changes (another
// file, size or modification time), so an edition copied over while the program runs is seen.
#ifndef BRZ_USERS_ORDER_TABLES_H_
#define BRZ_USERS_ORDER_TABLES_H_

#include <cstdint>
#include <memory>
#include <mutex>

// An order table: the rank of each company in company-number order (each within 0..count-1 and
// none repeated), and the company of each rank, made when first asked for (a list of a few
// companies needs only their ranks).
struct order_ranks {
  int64_t count = 0;
  std::unique_ptr<int32_t[]> rank;
  // The company of each rank (count of them).
  const int32_t* company() const;

 private:
  mutable std::once_flag company_made_;
  mutable std::unique_ptr<int32_t[]> company_;
};

// The ranks of the order table at the path for an edition of count companies; null when the file
// does not open, cannot be read, does not hold count ranks, or holds a rank outside or a repeated
// one. *opened tells whether the file opened (a table that opens decides, even when it is broken).
std::shared_ptr<const order_ranks> OrderTableRanks(const char* path, int64_t count, bool* opened);

#endif  // BRZ_USERS_ORDER_TABLES_H_
