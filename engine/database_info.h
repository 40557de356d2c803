// The description record of a database edition: 251 bytes at the head of "brz9.bin" and the whole
// of "db$info.bin"; its coding, its file (DATABASE_INFO_abs), and the description of an edition that
// the address box and the database panel show (brz9_database_info).
//
// Record, little-endian and packed; texts zero-terminated inside their fields; every byte the writer
// does not set is zero:
//     0  char[33]  signature "876-13/x43 04-2005"
//    33  char[128] database name
//   161  char[16]  check text "x1"
//   177  i16       first value of the writer
//   179  i16       second value of the writer
//   181  u8        variant flag (0 for the D variant, 1 for the others)
//   182  u8        edition letter: 'S' (0,0), 'U' (0,1), 'M' (1,0), 'L' (1,1) of the two flags
//   183  i32[8]    values of the writer, in order
//   215  i32       edition number
//   219  char[32]  edition code; readers skip a leading '_'; the code is the next four characters
#ifndef BRZ_ENGINE_DATABASE_INFO_H_
#define BRZ_ENGINE_DATABASE_INFO_H_

#include <cstddef>
#include <cstdint>

#include "text/database_info_name.h"

inline constexpr int32_t kDatabaseInfoSize = 251;
inline constexpr char kDatabaseInfoSignature[] = "876-13/x43 04-2005";
inline constexpr char kDatabaseInfoCheck[] = "x1";
inline constexpr char kDatabaseInfoFileName[] = "db$info.bin";
inline constexpr char kEditionHeaderFileName[] = "brz9.bin";

// Field offsets and sizes of the record.
inline constexpr int32_t kInfoSignatureOffset = 0;
inline constexpr int32_t kInfoSignatureSize = 33;
inline constexpr int32_t kInfoNameOffset = 33;
inline constexpr int32_t kInfoNameSize = 128;
inline constexpr int32_t kInfoCheckOffset = 161;
inline constexpr int32_t kInfoCheckSize = 16;
inline constexpr int32_t kInfoFirstValueOffset = 177;
inline constexpr int32_t kInfoSecondValueOffset = 179;
inline constexpr int32_t kInfoVariantOffset = 181;
inline constexpr int32_t kInfoLetterOffset = 182;
inline constexpr int32_t kInfoValuesOffset = 183;
inline constexpr int32_t kInfoValueCount = 8;
inline constexpr int32_t kInfoNumberOffset = 215;
inline constexpr int32_t kInfoCodeOffset = 219;
inline constexpr int32_t kInfoCodeSize = 32;
// The edition code as readers give it: four characters and the NUL.
inline constexpr size_t kEditionCodeSize = 5;

// The values of a record.
struct database_info_fields {
  char name[kInfoNameSize] = {};  // at most 127 characters
  int16_t first_value = 0;
  int16_t second_value = 0;
  uint8_t variant_flag = 0;
  uint8_t first_flag = 0;   // with second_flag: the edition letter
  uint8_t second_flag = 0;
  int32_t values[kInfoValueCount] = {};
  int32_t number = 0;
  char code[kInfoCodeSize] = {};  // at most 31 characters, stored as given
};

// The edition letter of the two flags (non-zero counts as 1).
char DatabaseEditionLetter(uint8_t first_flag, uint8_t second_flag);

// Writes the 251 bytes of the record of the fields (texts cut to their fields) into record.
void EncodeDatabaseInfo(const database_info_fields& fields, uint8_t* record);

// Reads the fields of a record (the flags from its edition letter; texts cut inside their fields).
void DecodeDatabaseInfo(const uint8_t* record, database_info_fields* fields);

// True when the record's signature and check text are the system's.
bool DatabaseInfoIsValid(const uint8_t* record);

// The edition code of a record into code (kEditionCodeSize bytes): the four characters at 219, or
// at 220 when the byte at 219 is '_'.
void DatabaseInfoEditionCode(const uint8_t* record, char* code);

// Reads the first 251 bytes of a file into record (zeroed first); true only when the file opens,
// holds a whole record and the record is valid.
bool ReadDatabaseInfoFile(const char* path, uint8_t* record);

// The writer and reader of "db$info.bin"; the database context reads the record of "brz9.bin"
// through the same interface.
class DATABASE_INFO_abs {
 public:
  virtual ~DATABASE_INFO_abs() = default;
  // Builds the record and writes its 251 bytes to "<folder>/db$info.bin", created or replaced
  // (written beside and renamed over the old file); false when it cannot be written.
  virtual bool write_info(const char* folder, const database_info_fields& fields);
  // Reads "<folder>/db$info.bin" into record (kDatabaseInfoSize bytes); see ReadDatabaseInfoFile.
  virtual bool read_info(uint8_t* record, const char* folder);
  // True.
  virtual bool is_valid() { return true; }
};

// The description of one database as the address box and the database panel show it: the names in
// up to 22 languages (database_info_name), the start date, the edition code, the number, the edition
// folder and three flags (on-line, on disk, and one always 1 for editions).
class brz9_database_info : public database_info_name {
 public:
  static constexpr size_t kDateSize = 23;    // start date of up to 22 characters
  static constexpr size_t kFolderSize = 32;  // folder name of up to 31 characters
  static constexpr size_t kNameSize = 128;   // a name of up to 127 characters

  brz9_database_info() { reset(); }

  // Frees the names and empties every field: number -1, flags 0.
  void reset();

  char start_date[kDateSize];
  char code[kEditionCodeSize];
  int32_t number;
  char folder[kFolderSize];
  uint8_t on_line;
  uint8_t on_disk;
  uint8_t edition_flag;
};

#endif  // BRZ_ENGINE_DATABASE_INFO_H_
