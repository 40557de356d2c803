// The common interface of the settings files: text files of "[section]" lines and "key=value"
// lines, read by the editable PrivIniFile and the read-only fa_PrivIniFile.
#ifndef BRZ_STORAGE_PRIV_INI_FILE_ABS_H_
#define BRZ_STORAGE_PRIV_INI_FILE_ABS_H_

#include <cstddef>
#include <cstdint>

// Bytes of a section name buffer (names of up to 63 characters and the NUL).
inline constexpr size_t kIniSectionSize = 64;
// Bytes of a key buffer (keys of up to 511 characters and the NUL).
inline constexpr size_t kIniKeySize = 512;
// A line whose first character (after blanks) is one of these is a comment.
inline constexpr const char kIniCommentChars[] = ";$#";

class PrivIniFile_abs {
 public:
  virtual ~PrivIniFile_abs() = default;

  // Rewinds the section cursor and gives the first section's name; false when there is none.
  // REQUIRES: `section` holds kIniSectionSize bytes (longer names are cut).
  virtual bool GetFirstSection(char* section) = 0;
  // The next section's name; false after the last.
  virtual bool GetNextSection(char* section) = 0;

  // Finds the section (false when absent) and gives its first key and value; the value is cut to
  // value_size - 1 characters. Key or value may be null (not copied).
  // REQUIRES: `key` is null or holds kIniKeySize bytes.
  virtual bool GetFirstKey(const char* section, char* key, char* value, size_t value_size) = 0;
  // The next key and value of that section; false at its end.
  virtual bool GetNextKey(char* key, char* value, size_t value_size) = 0;

  // Sets a key (a null value deletes it); true when stored. A read-only file stores nothing.
  virtual bool SetString(const char* section, const char* key, const char* value) = 0;
  // Copies the key's value, or `default_value` (null counts as empty) when the key is missing,
  // cut to size - 1 characters; 1 when it fitted, 0 when cut (a null buffer gives 0).
  virtual int32_t GetString(const char* section, const char* key, char* buffer, size_t size,
                            const char* default_value) = 0;
  // SetString of the number in decimal.
  virtual bool SetLong(const char* section, const char* key, int32_t number) = 0;
  // The key's value read as a decimal number, or `default_value` when the key is missing.
  virtual int32_t GetLong(const char* section, const char* key, int32_t default_value) = 0;
};

#endif  // BRZ_STORAGE_PRIV_INI_FILE_ABS_H_
