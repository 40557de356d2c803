// An edition's description record "db$info.bin" of any bytes: read as the database panel reads
// it, its fields and edition code taken; a record read is written back and read again and must
// give the same fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/database_info.h"
#include "fuzz/fuzz_support.h"

namespace {

bool SameFields(const database_info_fields& a, const database_info_fields& b) {
  return std::strcmp(a.name, b.name) == 0 && std::strcmp(a.code, b.code) == 0 && a.first_value == b.first_value &&
         a.second_value == b.second_value && a.variant_flag == b.variant_flag &&
         (a.first_flag != 0) == (b.first_flag != 0) && (a.second_flag != 0) == (b.second_flag != 0) &&
         std::memcmp(a.values, b.values, sizeof a.values) == 0 && a.number == b.number;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = brz_fuzz::Folder("database_info");
  brz_fuzz::WriteInput(folder, kDatabaseInfoFileName, data, size);
  DATABASE_INFO_abs info;
  uint8_t record[kDatabaseInfoSize];
  if (!info.read_info(record, folder.c_str())) return 0;
  if (!DatabaseInfoIsValid(record)) std::abort();
  database_info_fields fields;
  DecodeDatabaseInfo(record, &fields);
  if (std::memchr(fields.name, '\0', sizeof fields.name) == nullptr) std::abort();
  if (std::memchr(fields.code, '\0', sizeof fields.code) == nullptr) std::abort();
  char code[kEditionCodeSize];
  DatabaseInfoEditionCode(record, code);
  if (std::memchr(code, '\0', sizeof code) == nullptr) std::abort();
  DatabaseEditionLetter(fields.first_flag, fields.second_flag);
  if (!info.write_info(folder.c_str(), fields)) return 0;
  uint8_t again[kDatabaseInfoSize];
  if (!info.read_info(again, folder.c_str())) std::abort();
  database_info_fields read_again;
  DecodeDatabaseInfo(again, &read_again);
  if (!SameFields(fields, read_again)) std::abort();
  return 0;
}
