// The regional offices' address table: the records of the JavaScript data file "lib/reg_info.js"
// of the program's web folder, read one region key at a time, and the table of every office found,
// two to a row, for the insertion point "addrru_list".
#ifndef BRZ_PAGES_REGION_OFFICES_H_
#define BRZ_PAGES_REGION_OFFICES_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "storage/file_functions.h"

class OutputSream;
class brz9j_scheme_abs;

// One office of "lib/reg_info.js": eleven texts of at most 127 bytes in the file's language (18).
struct reg_info_record {
  static constexpr size_t kTextMax = 127;
  enum text : int32_t {
    kRegion = 0,
    kLocality,
    kCompany,
    kPhone,
    kFax,
    kEmail,
    kPerson,
    kOffice,
    kHours,
    kWww,
    kNote,
    kTextCount,
  };
  uint8_t language = 18;
  uint8_t found = 0;
  std::string texts[kTextCount];
};

// The region keys of the file in table order (74 of them).
extern const char* const kRegInfoKeys[];
extern const size_t kRegInfoKeyCount;

// Reads the record of a key from the open file (from its beginning); true when it was found and
// has a phone.
bool read_reg_info(reg_info_record* record, const char* key, FileHandle file);

// The table of the offices of "<folder>/lib/reg_info.js" through the scheme's office list; nothing
// when the file cannot be opened.
void write_reg_info_table(OutputSream* out, brz9j_scheme_abs* scheme, const char* folder);

#endif  // BRZ_PAGES_REGION_OFFICES_H_
