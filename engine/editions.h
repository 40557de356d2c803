// The editions of a database: brz_editions_mgr knows the database folder (one sub-folder per
// edition), the current and the next edition from the editions file "efolders.ini", the paid-entry
// folders, the description record of the current edition, and lists the edition folders in name
// order; it also makes new editions with their five variant folders.
//
// "efolders.ini", section [EDITION]: autoincrement (1), cur_edition (-1), CurEdtFolderShort,
// CurEdtFolderFull, next_edition (-1), NextEdtFolderShort, NextEdtFolderFull, PE_OPEN_count (0).
#ifndef BRZ_ENGINE_EDITIONS_H_
#define BRZ_ENGINE_EDITIONS_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/database_info.h"
#include "platform/file_system.h"

class PrivIniFile_abs;
class page_module_abs;
class page_user_abs;

inline constexpr char kEditionsFileName[] = "efolders.ini";
inline constexpr char kEditionsSection[] = "EDITION";
// The file whose presence makes an edition folder usable for the desktop site.
inline constexpr char kEditionRegisterFileName[] = "co_reg.bin";

// Visits the variant folders of an edition (for_each_variant).
class brz_variant_visitor_abs {
 public:
  // One variant folder (made already) with its flag triple; false stops the walk.
  virtual bool visit_variant(const char* folder, uint8_t variant_flag, uint8_t first_flag,
                             uint8_t second_flag) = 0;

 protected:
  ~brz_variant_visitor_abs() = default;
};

class brz_editions_mgr : public DATABASE_INFO_abs {
 public:
  static constexpr size_t kFolderSize = 260;      // paths of up to 259 characters
  static constexpr size_t kShortFolderSize = 32;  // folder names of up to 31 characters
  static constexpr size_t kPrefixSize = 16;       // edition prefix of up to 15 characters
  static constexpr size_t kFolderListSize = 4096; // the joined sub-folder names
  static constexpr int32_t kVariantCount = 5;

  // The database folder is the given one, else the key folder of the section of the setup file
  // (empty when missing: "Error! In section [DATABASE] expected folder=<folder>" is logged); then
  // the editions file is read (load_efolders) and the prefix copied. module gives the home folder
  // of the paid-entry folders, user the block pool of the folder listing (either may be null).
  brz_editions_mgr(page_module_abs* module, page_user_abs* user, PrivIniFile_abs* setup,
                   const char* section, const char* database_folder, const char* prefix);
  ~brz_editions_mgr() override;
  brz_editions_mgr(const brz_editions_mgr&) = delete;
  brz_editions_mgr& operator=(const brz_editions_mgr&) = delete;

  // Reads the editions file of a non-empty database folder (a missing file keeps the defaults).
  // A folder name that is not a plain name is refused (logged) and left empty. Without a next
  // edition the next is 1 in "e00000001" of the database folder. With a home folder the paid-entry
  // folders are "<home>/pe/<current short folder>(<PE_OPEN_count>)" and the same with the count + 1.
  void load_efolders();

  // The current edition becomes the folder name (a plain name of at most 31 characters, else false
  // and nothing changes) in the database folder, and its record is read through the reader's
  // read_info (null: this manager's, "db$info.bin"); gives that answer.
  bool set_current_folder(const char* name, DATABASE_INFO_abs* reader);

  // Lists the sub-folders of the database folder in name order (plain names only; names that do
  // not fit the list are left out and logged) and gives the first; null when there is none.
  const char* first_folder();
  // The next name of the list; null at its end.
  const char* next_folder();

  // Writes the record of the folder, then makes "<folder>/<base>_D", "_S", "_U", "_M" and "_L" and
  // writes a record into each with the flag triples (variant, first, second) (0,0,0), (1,0,0),
  // (1,0,1), (1,1,0), (1,1,1); the writer is the given one (null: this manager). Stops at the first
  // failure with false. The base name must be a plain name.
  bool create_edition(DATABASE_INFO_abs* writer, const char* folder, const database_info_fields& fields,
                      const char* base_name);
  // Makes the five variant folders in the same order and calls the visitor for each with the same
  // flag triples; stops at the first failure (a folder that cannot be made, or the visitor's false).
  bool for_each_variant(brz_variant_visitor_abs* visitor, const char* folder, const char* base_name);

  const char* database_folder() const { return database_folder_; }
  const char* cur_edition_folder() const { return cur_full_; }
  const char* cur_edition_short() const { return cur_short_; }
  const char* next_edition_folder() const { return next_full_; }
  const char* next_edition_short() const { return next_short_; }
  int32_t cur_edition() const { return cur_edition_; }
  int32_t next_edition() const { return next_edition_; }
  const char* cur_pe_folder() const { return cur_pe_folder_; }
  const char* next_pe_folder() const { return next_pe_folder_; }
  int32_t pe_open_count() const { return pe_open_count_; }
  bool autoincrement() const { return autoincrement_ != 0; }
  const char* prefix() const { return prefix_; }
  // The description record of the current edition (zero until set_current_folder read one).
  const uint8_t* record() const { return record_; }

 private:
  // Reads one folder name of the editions file into out (kShortFolderSize bytes): a plain name
  // or empty; false when a name was refused (and logged).
  bool read_short_folder(PrivIniFile_abs* ini, const char* key, char* out);
  // The values of the editions file at the path as this process read it last, when the file has
  // the same identity still; false when they are not kept.
  bool take_kept_values(const std::string& path, const brz::fs::SettledIdentity& identity);
  // Keeps the values just read from the file at the path (loaded into ini), of that identity.
  void keep_values(const std::string& path, const brz::fs::SettledIdentity& identity, PrivIniFile_abs* ini) const;

  page_module_abs* module_;
  page_user_abs* user_;
  PrivIniFile_abs* setup_;
  char database_folder_[kFolderSize] = {};
  char cur_short_[kShortFolderSize] = {};
  char cur_full_[kFolderSize] = {};
  char next_short_[kShortFolderSize] = {};
  char next_full_[kFolderSize] = {};
  int32_t cur_edition_ = -1;
  int32_t next_edition_ = -1;
  char cur_pe_folder_[kFolderSize] = {};
  char next_pe_folder_[kFolderSize] = {};
  int32_t pe_open_count_ = 0;
  uint8_t autoincrement_ = 1;
  uint8_t record_[kDatabaseInfoSize] = {};
  char prefix_[kPrefixSize] = {};
  char* folder_list_ = nullptr;  // kFolderListSize bytes, made on first use
  int32_t folder_cursor_ = -1;   // offset of the next name in the list; -1 at the end
};

#endif  // BRZ_ENGINE_EDITIONS_H_
