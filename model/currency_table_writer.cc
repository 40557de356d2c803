// Writing a currency range table and classing amounts by its bounds.
#include "model/currency_table_writer.h"

#include <cstring>

#include "model/range_guides.h"
#include "storage/coding.h"

// Lays the records out as table bytes and finds an amount's class by the same bounds. Bytes that
// no record sets stay zero, and more than 128 records leave the output empty.
bool encode_currency_table(const std::vector<currency_range_record>& records, std::string* out) {
  out->clear();
  if (records.size() > static_cast<size_t>(kCurrencyRecords)) return false;
  std::string table(static_cast<size_t>(kCurrencyTableSize), '\0');
  std::memcpy(&table[0], kCurrencyTableLabel, sizeof kCurrencyTableLabel);
  for (size_t r = 0; r < records.size(); ++r) {
    char* rec = &table[static_cast<size_t>(kCurrencyRecordsOffset) + r * kCurrencyRecordSize];
    rec[0] = records[r].country[0];
    rec[1] = records[r].country[1];
    rec[kCurrencyFormatOffset] = records[r].format;
    for (int k = 0; k < 5; ++k) {
      EncodeInt64(rec + kCurrencyRangesOffset + k * 16, records[r].bounds[k][0]);
      EncodeInt64(rec + kCurrencyRangesOffset + k * 16 + 8, records[r].bounds[k][1]);
    }
  }
  // The table keeps the last index, not the count: no records give -1.
  EncodeInt32(&table[kCurrencyLastIndexOffset], static_cast<int32_t>(records.size()) - 1);
  *out = std::move(table);
  return true;
}

int32_t currency_class_of(const currency_range_record& record, int64_t amount) {
  for (int32_t k = 0; k < 5; ++k) {
    // Both ends count, so a bound shared by classes 2 and 3 gives 2.
    if (amount >= record.bounds[k][0] && amount <= record.bounds[k][1]) return k + 1;
  }
  return 0;
}
