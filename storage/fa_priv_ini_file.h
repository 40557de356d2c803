// The fast read-only settings file: fa_PrivIniFile loads the section and key lines of a file into
// a flat table of at most 1024 lines and answers from it.
//
// Read line by line (CR dropped; lines longer than 8191 characters are cut): leading blanks and
// then leading TABs are skipped; a line starting with ';', '$' or '#' is a comment; a line starting
// with "[" is the next section (counted from 0; with a section limit, reading stops at the first
// section beyond it) named up to its first "]" (without "]" the line is ignored); any other line
// is split at its first "=" into key and value (without "=" it is ignored). Lines beyond the
// 1024th are not read, and the load logs it. Of two equal keys in a section the first is found.
// Sections and keys are walked with cursors of their own, so walking the keys of each section
// in turn also ends when two sections have the same name.
#ifndef BRZ_STORAGE_FA_PRIV_INI_FILE_H_
#define BRZ_STORAGE_FA_PRIV_INI_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "storage/priv_ini_file_abs.h"

// One loaded line: a section line (name) or a key line (name = key, and value).
struct fa_IniLine {
  bool section;
  std::string name;
  std::string value;
};

class fa_PrivIniFile : public PrivIniFile_abs {
 public:
  // Most lines the table holds.
  static constexpr size_t kMaxLines = 1024;
  // Bytes of the line buffer (lines of up to 8191 characters and the NUL).
  static constexpr size_t kLineSize = 8192;

  // `section_limit`: the highest section index to read; negative reads all sections.
  explicit fa_PrivIniFile(int32_t section_limit = -1);
  ~fa_PrivIniFile() override;
  fa_PrivIniFile(const fa_PrivIniFile&) = delete;
  fa_PrivIniFile& operator=(const fa_PrivIniFile&) = delete;

  // Opens the file read-only and shared and adds its lines to those already loaded; 1 when read,
  // 0 when it cannot be opened (a missing file included).
  int32_t Load(const char* file_name);
  // Takes over the lines another table loaded, which is left empty, as if this table had loaded
  // them from the same files: true. False, and nothing taken, when this table holds lines already,
  // when the other holds none or when the two read up to different sections.
  bool TakeLines(fa_PrivIniFile* from);
  // Deletes all lines.
  void Free();

  bool GetFirstSection(char* section) override;
  bool GetNextSection(char* section) override;
  bool GetFirstKey(const char* section, char* key, char* value, size_t value_size) override;
  bool GetNextKey(char* key, char* value, size_t value_size) override;
  // Stores nothing: false.
  bool SetString(const char* section, const char* key, const char* value) override;
  // The first matching key line of the section; keys before the first section line belong to
  // the section named "".
  int32_t GetString(const char* section, const char* key, char* buffer, size_t size,
                    const char* default_value) override;
  // Stores nothing: false.
  bool SetLong(const char* section, const char* key, int32_t number) override;
  int32_t GetLong(const char* section, const char* key, int32_t default_value) override;

 private:
  // The value of the first matching key line, or null.
  const std::string* Find(const char* section, const char* key) const;

  int32_t section_limit_;
  std::vector<fa_IniLine> lines_;
  size_t section_cursor_;  // line after the last section line given out
  size_t key_cursor_;      // line of the next key
};

#endif  // BRZ_STORAGE_FA_PRIV_INI_FILE_H_
