// sys_info_file: the read-only system-info settings of an installation: the master file (regions
// and their offices, the localisation files per language and per country), the localisation
// files opened on demand, and the settings file of the current database.
#ifndef BRZ_LEXICON_SYS_INFO_FILE_H_
#define BRZ_LEXICON_SYS_INFO_FILE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "storage/fa_priv_ini_file.h"
#include "text/big_str.h"
#include "lexicon/database_settings_file.h"

class sys_info_file {
 public:
  static constexpr size_t kNameSize = 64;  // file names of up to 63 characters
  static constexpr int32_t kMaxLocalisations = 64;

  // Over folder/file_name (the name is cut to 63 characters); nothing is opened yet.
  sys_info_file(const char* folder, const char* file_name);
  // off().
  ~sys_info_file();
  sys_info_file(const sys_info_file&) = delete;
  sys_info_file& operator=(const sys_info_file&) = delete;

  // Opens the master file "folder/name" read-only and makes it current. On failure writes
  // "Can't open file: " and the path to error (cut to error_size - 1; error may be null) and
  // gives false. With eager non-zero every localisation file the master declares is opened too
  // (false after the first that fails); the system passes 0 and opens them on demand.
  bool open_localisations(uint8_t eager, char* error, size_t error_size);

  // Makes a settings file current: with neither language nor country (language 0, country null
  // or empty) the master; with a language the file [language_localisations] names for its
  // two-letter code; with a country the file [country_localisations] names for its first two
  // characters in upper case. Opens that file on first use. False (with the error text in error,
  // when given) when the master is not open, the name is not declared ("#..."), is not a plain
  // name, or the file cannot be opened; both a language and a country give false and change
  // nothing.
  bool select_localisation(char* error, size_t error_size, uint8_t language, const char* country);

  // The first / next key and value of a section of the current file; value cut to size - 1.
  // False at the section's end, when it is absent or nothing is current.
  // REQUIRES: key is null or holds kIniKeySize bytes.
  bool first_key(const char* section, char* key, char* value, size_t size);
  bool next_key(char* key, char* value, size_t size);
  // A value of the current file, or default_value (null counts as empty), cut to size - 1.
  void get_string(const char* section, const char* key, char* out, size_t size,
                  const char* default_value);
  // The name of the current file ("nofile" when none).
  const char* current_name() const { return current_name_; }

  // Logs ">>> sys_info_file::off", closes the localisation files from the last to the first,
  // logs "off - px.#1", closes the master, logs "off - px.#2", closes the database settings,
  // logs "<<< sys_info_file::off". Nothing is current afterwards.
  void off();

  // The settings of a database in this object's folder (database_settings_file::open).
  bool open_db_settings(const char* database);
  const char* top_countries() { return db_settings_.top_countries(); }
  const char* top_regions() { return db_settings_.top_regions(); }
  const char* page_scheme() { return db_settings_.page_scheme(); }
  const char* common_type() { return db_settings_.common_type(); }
  bool is_multi_lang() { return db_settings_.is_multi_lang(); }
  void get_db_setting(const char* section, const char* key, char* out, size_t size,
                      const char* default_value) {
    db_settings_.get_setting(section, key, out, size, default_value);
  }

 private:
  struct Localisation {
    char name[kNameSize];
    std::unique_ptr<fa_PrivIniFile> file;
  };

  // The folder joined with a file name.
  std::string PathOf(const char* name) const;
  // Makes a file current under a name.
  void MakeCurrent(fa_PrivIniFile* file, const char* name);
  // select_localisation for the code of a language or country in the section.
  bool SelectDeclared(char* error, size_t error_size, const char* section, const char* code);
  // Opens every file named in the section; false after the first failure.
  bool OpenAllDeclared(const char* section, char* error, size_t error_size);

  BigStr* folder_;
  char master_name_[kNameSize] = {};
  std::unique_ptr<fa_PrivIniFile> master_;
  Localisation localisations_[kMaxLocalisations];
  int32_t last_localisation_ = -1;
  fa_PrivIniFile* current_ = nullptr;
  char current_name_[kNameSize] = "nofile";
  database_settings_file db_settings_;
};

#endif  // BRZ_LEXICON_SYS_INFO_FILE_H_
