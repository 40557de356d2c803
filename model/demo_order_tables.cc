// The order tables of the demonstration edition.
#include "model/demo_order_tables.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "platform/file_system.h"
#include "storage/coding.h"

namespace {

// The ranks of the companies ordered by `less` over their map indexes, as the table's bytes.
template <typename Less>
std::string ranks(int64_t count, Less less) {
  // order lists the companies by rank, and the loop below inverts it into a rank for each company.
  // Names C, A, B give the order 1, 2, 0 and so the ranks 2, 0, 1.
  std::vector<int64_t> order(static_cast<size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  // The sort starts from map order and is stable, so companies with equal keys keep that order.
  std::stable_sort(order.begin(), order.end(), less);
  std::string bytes(static_cast<size_t>(4 * count), '\0');
  for (int64_t rank = 0; rank < count; ++rank) {
    EncodeInt32(bytes.data() + 4 * order[static_cast<size_t>(rank)], static_cast<int32_t>(rank));
  }
  return bytes;
}

}  // namespace

bool write_demo_order_tables(const demo_sources& sources, const demo_geography& geography, int64_t count,
                             const std::string& edition, std::string* error) {
  const int64_t per_round = static_cast<int64_t>(sources.companies.size());
  std::vector<std::string> names;
  std::vector<std::string> towns;
  // The test of per_round prevents a division by zero; without source companies the tables come
  // out empty.
  for (int64_t k = 0; k < count && per_round > 0; ++k) {
    const demo_company_source& s = sources.companies[static_cast<size_t>(k % per_round)];
    const int64_t round = k / per_round;
    names.push_back(round == 0 ? s.name : s.name + " " + std::to_string(round + 1));
    towns.push_back(geography.town_code(s.country, s.admin1, s.town));
  }
  const int64_t made = static_cast<int64_t>(names.size());
  const struct {
    const char* file;
    std::string bytes;
  } tables[] = {
      {"ord_def.bin", ranks(made, [](int64_t a, int64_t b) { return a < b; })},
      {"ord_abc.bin", ranks(made, [&](int64_t a, int64_t b) { return names[a] < names[b]; })},
      {"ord_geo.bin", ranks(made,
                            [&](int64_t a, int64_t b) {
                              // A company whose town has no code has an empty key here and sorts
                              // before those with one.
                              return towns[a] != towns[b] ? towns[a] < towns[b] : names[a] < names[b];
                            })},
  };
  // All three tables are computed before the first is written, but a failed write leaves the
  // earlier files already replaced.
  for (const auto& table : tables) {
    const std::string path = edition + "/" + table.file;
    if (!brz::fs::ReplaceFileContents(path.c_str(), table.bytes.data(), table.bytes.size())) {
      *error = path + " cannot be written";
      return false;
    }
  }
  return true;
}
