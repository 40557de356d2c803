// The description record of a database edition: coding, the "db$info.bin" file, and the edition
// description of the address box.
#include "engine/database_info.h"

#include <cstring>
#include <string>

#include "platform/file_system.h"
#include "storage/coding.h"
#include "storage/file_functions.h"
#include "text/log_file.h"

namespace {

// Copies a text into a zero-filled field of `size` bytes, at most size - 1 characters.
void PutText(uint8_t* field, int32_t size, const char* text) {
  // A null text leaves the field as it was, so the caller must have zeroed it already.
  if (text == nullptr) return;
  // Stopping at size - 1 keeps the field's last zero byte as terminator, since no NUL is copied: a
  // 200-character name gives 127 characters in the 128-byte field.
  const size_t length = strnlen(text, static_cast<size_t>(size - 1));
  std::memcpy(field, text, length);
}

// Copies the zero-terminated text of a field of `size` bytes (the whole field when it has no NUL)
// into out, which holds `capacity` bytes.
void GetText(const uint8_t* field, int32_t size, char* out, size_t capacity) {
  const char* text = reinterpret_cast<const char*>(field);
  size_t length = strnlen(text, static_cast<size_t>(size));
  // Needs a capacity of at least 1; at 0 the subtraction would wrap around.
  if (length >= capacity) length = capacity - 1;
  std::memcpy(out, text, length);
  out[length] = '\0';
}

// Compares the text up to its NUL, ignoring later bytes. The length test comes first, so "x10"
// does not match "x1" and memcmp stays inside the field.
bool FieldEquals(const uint8_t* record, int32_t offset, int32_t size, const char* text) {
  const char* field = reinterpret_cast<const char*>(record + offset);
  const size_t length = std::strlen(text);
  return strnlen(field, static_cast<size_t>(size)) == length && std::memcmp(field, text, length) == 0;
}

}  // namespace

char DatabaseEditionLetter(uint8_t first_flag, uint8_t second_flag) {
  if (first_flag != 0) return second_flag != 0 ? 'L' : 'M';
  return second_flag != 0 ? 'U' : 'S';
}

void EncodeDatabaseInfo(const database_info_fields& fields, uint8_t* record) {
  // Must come first: PutText writes neither terminators nor padding and relies on these zeros.
  std::memset(record, 0, kDatabaseInfoSize);
  PutText(record + kInfoSignatureOffset, kInfoSignatureSize, kDatabaseInfoSignature);
  PutText(record + kInfoNameOffset, kInfoNameSize, fields.name);
  PutText(record + kInfoCheckOffset, kInfoCheckSize, kDatabaseInfoCheck);
  EncodeInt16(record + kInfoFirstValueOffset, fields.first_value);
  EncodeInt16(record + kInfoSecondValueOffset, fields.second_value);
  EncodeFixed8(record + kInfoVariantOffset, fields.variant_flag);
  // Only zero or non-zero survives here: flags (5, 0) are stored as 'M' and decode as (1, 0).
  EncodeFixed8(record + kInfoLetterOffset,
               static_cast<uint8_t>(DatabaseEditionLetter(fields.first_flag, fields.second_flag)));
  for (int32_t i = 0; i < kInfoValueCount; ++i) {
    EncodeInt32(record + kInfoValuesOffset + 4 * i, fields.values[i]);
  }
  EncodeInt32(record + kInfoNumberOffset, fields.number);
  PutText(record + kInfoCodeOffset, kInfoCodeSize, fields.code);
}

// Does not check the signature, so callers should test DatabaseInfoIsValid first. The code keeps a
// leading '_', unlike in DatabaseInfoEditionCode.
void DecodeDatabaseInfo(const uint8_t* record, database_info_fields* fields) {
  GetText(record + kInfoNameOffset, kInfoNameSize, fields->name, sizeof fields->name);
  fields->first_value = DecodeInt16(record + kInfoFirstValueOffset);
  fields->second_value = DecodeInt16(record + kInfoSecondValueOffset);
  fields->variant_flag = DecodeFixed8(record + kInfoVariantOffset);
  const char letter = static_cast<char>(DecodeFixed8(record + kInfoLetterOffset));
  // An unknown letter sets neither flag and so reads like 'S'.
  fields->first_flag = letter == 'M' || letter == 'L' ? 1 : 0;
  fields->second_flag = letter == 'U' || letter == 'L' ? 1 : 0;
  for (int32_t i = 0; i < kInfoValueCount; ++i) {
    fields->values[i] = DecodeInt32(record + kInfoValuesOffset + 4 * i);
  }
  fields->number = DecodeInt32(record + kInfoNumberOffset);
  GetText(record + kInfoCodeOffset, kInfoCodeSize, fields->code, sizeof fields->code);
}

bool DatabaseInfoIsValid(const uint8_t* record) {
  return FieldEquals(record, kInfoSignatureOffset, kInfoSignatureSize, kDatabaseInfoSignature) &&
         FieldEquals(record, kInfoCheckOffset, kInfoCheckSize, kDatabaseInfoCheck);
}

void DatabaseInfoEditionCode(const uint8_t* record, char* code) {
  int32_t offset = kInfoCodeOffset;
  if (record[offset] == '_') ++offset;
  // The field size of 4 limits the copy: "_AB12x" gives "AB12", and a code that ends sooner gives
  // a shorter text.
  GetText(record + offset, static_cast<int32_t>(kEditionCodeSize) - 1, code, kEditionCodeSize);
}

bool ReadDatabaseInfoFile(const char* path, uint8_t* record) {
  // Zeroing before the path check means a bad path or a failed open also leaves an empty record,
  // not old data.
  std::memset(record, 0, kDatabaseInfoSize);
  if (path == nullptr || path[0] == '\0') return false;
  const FileHandle file = FileOpenExisting(path, 1, 1);
  if (file == kNoFile) return false;
  const int32_t got = FileRead(file, record, kDatabaseInfoSize);
  FileClose(file);
  // A short read may have filled part of the record, so it is zeroed again.
  if (got != kDatabaseInfoSize) {
    std::memset(record, 0, kDatabaseInfoSize);
    return false;
  }
  // A full record that fails this check stays in the buffer, so callers must go by the result, not
  // by the contents.
  return DatabaseInfoIsValid(record);
}

bool DATABASE_INFO_abs::write_info(const char* folder, const database_info_fields& fields) {
  if (folder == nullptr || folder[0] == '\0') return false;
  uint8_t record[kDatabaseInfoSize];
  EncodeDatabaseInfo(fields, record);
  const std::string path = brz::fs::JoinPath(folder, kDatabaseInfoFileName);
  if (!brz::fs::ReplaceFileContents(path.c_str(), record, sizeof record)) {
    Brz_WriteToLogFile("db$info.bin - can't write:");
    Brz_WriteToLogFile(path.c_str());
    return false;
  }
  return true;
}

bool DATABASE_INFO_abs::read_info(uint8_t* record, const char* folder) {
  // Tested before the folder, because the folder's failure path writes to the record.
  if (record == nullptr) return false;
  if (folder == nullptr || folder[0] == '\0') {
    std::memset(record, 0, kDatabaseInfoSize);
    return false;
  }
  // The temporary path string lives until the call returns, so its c_str() stays valid throughout
  // the read.
  return ReadDatabaseInfoFile(brz::fs::JoinPath(folder, kDatabaseInfoFileName).c_str(), record);
}

// Also run by the constructor, so it must not depend on earlier member values. Texts are emptied
// by their first byte only; the bytes after it are not cleared.
void brz9_database_info::reset() {
  clear();
  start_date[0] = '\0';
  code[0] = '\0';
  number = -1;
  folder[0] = '\0';
  on_line = 0;
  on_disk = 0;
  edition_flag = 0;
}
