// Reading and creating the settings file of a database.
#include "lexicon/database_settings_file.h"

#include <cstring>

#include "platform/file_system.h"
#include "text/case_conversion.h"
#include "text/lang_table.h"
#include "text/log_file.h"
#include "text/str_copy.h"

// Finds, creates and reads the settings file of one database. open() closes the previous file,
// builds the path with DbSettingsPath and tries to load it, and writes the template only when no
// file exists there. The getters all read through file_, and while it is null they give their
// defaults, so they can be called whether or not open() succeeded.
bool DbSettingsPath(const char* folder, const char* database, std::string* out) {
  out->clear();
  if (database == nullptr || std::strlen(database) >= database_settings_file::kDatabaseNameSize ||
      !brz::fs::IsPlainName(database)) {
    return false;
  }
  std::string name(database);
  // Lowers the copy only, so the database "Shop" gives "shop.ini".
  StrToLower(name.data(), kLangEnglish);
  *out = brz::fs::JoinPath(folder != nullptr ? folder : "", name + ".ini");
  return true;
}

bool CreateDbSettingsFile(const char* path) {
  if (brz::fs::ExistsExact(path)) return false;
  // The size leaves out the literal's closing NUL, which must not reach the file.
  return brz::fs::ReplaceFileContents(path, kDbSettingsTemplate, sizeof(kDbSettingsTemplate) - 1);
}

database_settings_file::database_settings_file() = default;

database_settings_file::~database_settings_file() = default;

bool database_settings_file::open(const char* folder, const char* database) {
  close();
  if (database == nullptr || *database == 0) return true;
  std::string path;
  if (!DbSettingsPath(folder, database, &path)) {
    Brz_WriteToLogFile("database settings: the database name is refused");
    return false;
  }
  // Set before loading, so the name stays known even when the file can't be read or created.
  StrCheckCopy(database_, database, sizeof(database_));
  auto file = std::make_unique<fa_PrivIniFile>();
  // Loads into a local object first, so file_ stays null unless the load succeeded.
  if (file->Load(path.c_str()) == 1) {
    file_ = std::move(file);
    return true;
  }
  // Tells an unreadable file from a missing one, so a user's settings are not replaced by the
  // template.
  if (brz::fs::ExistsExact(path.c_str())) {
    Brz_WriteToLogFile(("database settings: can't read " + path + "; left as it is").c_str());
    return false;
  }
  if (!CreateDbSettingsFile(path.c_str())) {
    Brz_WriteToLogFile(("database settings: can't create " + path).c_str());
    return false;
  }
  // file_ is still null here: the new file is read at the next open.
  return true;
}

void database_settings_file::close() {
  file_.reset();
  database_[0] = 0;
}

const char* database_settings_file::top_countries() {
  get_setting("GEO", "top_C", top_countries_, sizeof(top_countries_), "");
  return top_countries_;
}

const char* database_settings_file::top_regions() {
  get_setting("GEO", "top_R", top_regions_, sizeof(top_regions_), "");
  return top_regions_;
}

const char* database_settings_file::page_scheme() {
  get_setting("PS", "PScheme", page_scheme_, sizeof(page_scheme_), "Full");
  return page_scheme_;
}

const char* database_settings_file::common_type() {
  get_setting("common", "type", common_type_, sizeof(common_type_), "zeq");
  return common_type_;
}

bool database_settings_file::is_multi_lang() {
  return file_ != nullptr && file_->GetLong("Lang", "multiLang", 0) != 0;
}

void database_settings_file::get_setting(const char* section, const char* key, char* out,
                                         size_t size, const char* default_value) {
  if (out == nullptr || size == 0) return;
  if (file_ != nullptr) {
    file_->GetString(section, key, out, size, default_value);
  } else {
    StrCheckCopy(out, default_value, size);
  }
}
