// The writer of a currency range table (the 33,956-byte layout at the top of
// model/range_guides.h) and the class of an amount in one of its currencies.
#ifndef BRZ_MODEL_CURRENCY_TABLE_WRITER_H_
#define BRZ_MODEL_CURRENCY_TABLE_WRITER_H_

#include <cstdint>
#include <string>
#include <vector>

// One currency: its country, its money format letter and the inclusive bounds of classes 1 to 5.
struct currency_range_record {
  char country[3] = {};  // two letters and the NUL
  char format = 0;       // '1' to '5'
  int64_t bounds[5][2] = {};
};

// The table bytes of at most 128 records (every byte not set zero); false (out empty) for more.
bool encode_currency_table(const std::vector<currency_range_record>& records, std::string* out);

// The class 1 to 5 whose bounds hold the amount (the first such class); 0 when none does.
int32_t currency_class_of(const currency_range_record& record, int64_t amount);

#endif  // BRZ_MODEL_CURRENCY_TABLE_WRITER_H_
