// The order tables of the demonstration edition: "ord_def.bin", "ord_abc.bin" and "ord_geo.bin" in
// the edition folder, each one little-endian i32 rank per company of the map, in company-number
// order, every rank within 0..count-1 and none repeated. "def" keeps the map's order, "abc" orders
// by the company's name (its bytes as the sources give them), "geo" by its town's code, then by
// name; equal keys keep the map's order.
#ifndef BRZ_MODEL_DEMO_ORDER_TABLES_H_
#define BRZ_MODEL_DEMO_ORDER_TABLES_H_

#include <cstdint>
#include <string>

#include "model/demo_geography.h"
#include "model/demo_sources.h"

// The three tables for `count` companies made from the sources as the builder numbers them
// (demo_edition_builder.h); false with a message when a file cannot be written.
bool write_demo_order_tables(const demo_sources& sources, const demo_geography& geography, int64_t count,
                             const std::string& edition, std::string* error);

#endif  // BRZ_MODEL_DEMO_ORDER_TABLES_H_
