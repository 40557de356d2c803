// The settings file of an open database, "<folder>/<database name>.ini": logo images, the
// countries and regions listed first, the page scheme, the database type and the multilingual
// flag. It is made from a fixed template the first time it is missing.
#ifndef BRZ_LEXICON_DATABASE_SETTINGS_FILE_H_
#define BRZ_LEXICON_DATABASE_SETTINGS_FILE_H_

#include <cstddef>
#include <memory>
#include <string>

#include "storage/fa_priv_ini_file.h"

// The bytes of a new database settings file (lines ended by CR LF; "#" lines show the forms).
inline constexpr char kDbSettingsTemplate[] =
    "[IMG]\r\n"
    "#INET=<filename.png,gif...>\r\n"
    "#HDD=<filename.png,gif...>\r\n"
    "INET=\r\n"
    "HDD=\r\n"
    "\r\n"
    "[GEO]\r\n"
    "#top_C=RU;\r\n"
    "top_C=\r\n"
    "#top_R=RU:MS;\r\n"
    "top_R=\r\n";

// Path of the settings file of a database: folder + "/" + the name lowered (English rules) +
// ".ini"; only the file name is lowered, never the folder. False (out empty) when the name is
// null, empty, longer than 95 characters or not a plain name (letters, digits, "_", "-", ".",
// not starting with "."; so no "/", "\" or "..").
bool DbSettingsPath(const char* folder, const char* database, std::string* out);

// Writes the template as a new file at path. Never touches an existing file: false when a file
// of that name exists (also under another case) or the file cannot be made (nothing stays).
bool CreateDbSettingsFile(const char* path);

// The settings of the current database, read-only; the defaults hold while no file is open.
class database_settings_file {
 public:
  static constexpr size_t kDatabaseNameSize = 96;
  static constexpr size_t kTopCountriesSize = 128;
  static constexpr size_t kTopRegionsSize = 256;
  static constexpr size_t kPageSchemeSize = 32;
  static constexpr size_t kTypeSize = 32;

  database_settings_file();
  ~database_settings_file();
  database_settings_file(const database_settings_file&) = delete;
  database_settings_file& operator=(const database_settings_file&) = delete;

  // Closes the previous file. A null or empty name leaves none (true). Else reads the database's
  // file (DbSettingsPath); when it is missing, makes it from the template and leaves none (the
  // defaults hold until it is opened again). A refused name, or an existing file that cannot be
  // read, leaves none, is logged and gives false; an existing file is never rewritten.
  bool open(const char* folder, const char* database);
  // Forgets the open file, if any.
  void close();
  // True while a settings file is read.
  bool is_open() const { return file_ != nullptr; }
  // The name given to the last open that accepted it ("" otherwise).
  const char* database_name() const { return database_; }

  // [GEO] top_C (default "", at most 127 characters), [GEO] top_R ("", 255), [PS] PScheme
  // ("Full", 31) and [common] type ("zeq", 31), in the object's buffers (valid until the next
  // call of the same function).
  const char* top_countries();
  const char* top_regions();
  const char* page_scheme();
  const char* common_type();
  // [Lang] multiLang is non-zero (default 0).
  bool is_multi_lang();
  // Any value cut to size - 1 characters, or default_value (null counts as empty).
  void get_setting(const char* section, const char* key, char* out, size_t size,
                   const char* default_value);

 private:
  char database_[kDatabaseNameSize] = {};
  char top_countries_[kTopCountriesSize] = {};
  char top_regions_[kTopRegionsSize] = {};
  char page_scheme_[kPageSchemeSize] = {};
  char common_type_[kTypeSize] = {};
  std::unique_ptr<fa_PrivIniFile> file_;
};

#endif  // BRZ_LEXICON_DATABASE_SETTINGS_FILE_H_
