// Fixture companies in a built edition: the containers and the company map of the edition are
// replaced by records that a test fills, written with the system's own record, container and map
// writers (map index = number - 1, label "DEMO").
#ifndef BRZ_MODEL_TESTS_EDITION_FIXTURE_H_
#define BRZ_MODEL_TESTS_EDITION_FIXTURE_H_

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/atom_environment.h"
#include "model/company_container.h"
#include "model/company_map.h"
#include "model/zeq_company.h"
#include "storage/ex_data_block.h"

namespace company_test {

// fill(record, number) for the numbers 1 to count; the record comes reset with label and number
// set. scratch is a free file name for the writer's block store. False when a write fails.
inline bool ReplaceEditionCompanies(const std::string& edition, int32_t count,
                                    const std::function<void(zeq_company*, int32_t)>& fill,
                                    const std::string& scratch) {
  // The order tables go with the containers: they ranked the companies of the built edition.
  for (const auto& e : std::filesystem::directory_iterator(edition)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("cnt[", 0) == 0 || name.rfind("ord_", 0) == 0) std::filesystem::remove(e.path());
  }
  ExDataBlock store;
  store.Create(nullptr, 32768, scratch.c_str());
  bool written = true;
  std::vector<zeq_map_record> map;
  {
    zeq_atoms_environment environment(&store, true);
    zeq_company record(&environment);
    zeq_container_writer writer(edition.c_str(), 1 << 20);
    for (int32_t id = 1; id <= count && written; ++id) {
      record.reset();
      std::strcpy(record.Sign->SrcBase, "DEMO");
      record.Sign->ID = id;
      fill(&record, id);
      bbe_InStream_position where;
      written = writer.add(&record, false, &where);
      zeq_map_record m = {};
      std::strcpy(m.SrcBase, "DEMO");
      m.ID = id;
      m.container = where.container;
      m.offset = where.offset;
      map.push_back(m);
    }
    written = writer.finish() && written;
  }
  store.FreeAndCloseAll(1);
  std::filesystem::remove(scratch);
  return written && write_company_map(edition.c_str(), &map);
}

}  // namespace company_test

#endif  // BRZ_MODEL_TESTS_EDITION_FIXTURE_H_
