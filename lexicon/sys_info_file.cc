// The system-info settings files of an installation.
#include "lexicon/sys_info_file.h"

#include <cstring>
#include <vector>

#include "platform/file_system.h"
#include "storage/priv_ini_file_abs.h"
#include "text/case_conversion.h"
#include "text/lang_names.h"
#include "text/lang_table.h"
#include "text/log_file.h"
#include "text/str_copy.h"

namespace {

// In the master file both sections map a code to a localisation file name. A value that starts
// with "#" counts as not declared.
constexpr char kLanguageSection[] = "language_localisations";
constexpr char kCountrySection[] = "country_localisations";

// Does nothing without a buffer, so callers that don't want the text pass null and 0.
void WriteError(char* error, size_t error_size, const std::string& text) {
  if (error != nullptr && error_size > 0) StrCheckCopy(error, text.c_str(), error_size);
}

}  // namespace

// A null folder is kept as an empty string.
sys_info_file::sys_info_file(const char* folder, const char* file_name)
    : folder_(BigStrDup(folder != nullptr ? folder : "")) {
  StrCheckCopy(master_name_, file_name, sizeof(master_name_));
}

sys_info_file::~sys_info_file() {
  off();
  delete folder_;
}

std::string sys_info_file::PathOf(const char* name) const {
  return brz::fs::JoinPath(folder_ != nullptr ? folder_->chars : "", name);
}

// current_ owns nothing: it points at master_ or at a file in localisations_, so it has to be
// moved off a file before that file is freed. With a null file the name is not read.
void sys_info_file::MakeCurrent(fa_PrivIniFile* file, const char* name) {
  current_ = file;
  StrCheckCopy(current_name_, file != nullptr ? name : "nofile", sizeof(current_name_));
}

bool sys_info_file::open_localisations(uint8_t eager, char* error, size_t error_size) {
  // Cleared first because current_ may point at the master that the next line frees.
  MakeCurrent(nullptr, nullptr);
  master_.reset();
  const std::string path = PathOf(master_name_);
  // Loaded through a local pointer so that master_ stays null after a failure, which is what
  // select_localisation tests.
  auto master = std::make_unique<fa_PrivIniFile>();
  if (master->Load(path.c_str()) != 1) {
    WriteError(error, error_size, "Can't open file: " + path);
    return false;
  }
  master_ = std::move(master);
  MakeCurrent(master_.get(), master_name_);
  if (eager == 0) return true;
  // The countries are not tried once a language file has failed.
  const bool opened = OpenAllDeclared(kLanguageSection, error, error_size) &&
                      OpenAllDeclared(kCountrySection, error, error_size);
  // Opening the localisations left the last one current; the master is made current again even
  // when one of them failed.
  MakeCurrent(master_.get(), master_name_);
  return opened;
}

bool sys_info_file::OpenAllDeclared(const char* section, char* error, size_t error_size) {
  // The codes are gathered before any file is opened, because the key scan runs on master_ and
  // SelectDeclared reads master_ as well.
  std::vector<std::string> codes;
  char key[kIniKeySize];
  char value[kNameSize];
  for (bool more = master_->GetFirstKey(section, key, value, sizeof(value)); more;
       more = master_->GetNextKey(key, value, sizeof(value))) {
    // Entries marked "#" are skipped here, since SelectDeclared would report them as errors and
    // end the eager opening.
    if (value[0] != '#') codes.emplace_back(key);
  }
  for (const std::string& code : codes) {
    if (!SelectDeclared(error, error_size, section, code.c_str())) return false;
  }
  return true;
}

bool sys_info_file::select_localisation(char* error, size_t error_size, uint8_t language,
                                        const char* country) {
  const bool has_country = country != nullptr && *country != 0;
  // Asking for both is refused before anything is touched, and no error text is written.
  if (language != 0 && has_country) return false;
  if (master_ == nullptr) {
    WriteError(error, error_size, "Can't open file: " + PathOf(master_name_));
    return false;
  }
  if (language != 0) {
    char code[kLangShortNameSize];
    return SelectDeclared(error, error_size, kLanguageSection, GetLangShortName(language, code));
  }
  if (has_country) {
    // Room for two characters and the NUL, so "usa" is looked up as "US".
    char code[3] = {};
    StrCheckCopy(code, country, sizeof(code));
    StrToUpper(code, kLangEnglish);
    return SelectDeclared(error, error_size, kCountrySection, code);
  }
  MakeCurrent(master_.get(), master_name_);
  return true;
}

// Finds the file name declared for the code, then reuses the loaded file or loads it into the next
// free slot. On any failure the current file stays as it was, so a caller that goes on reading
// would get the earlier file's values.
bool sys_info_file::SelectDeclared(char* error, size_t error_size, const char* section,
                                   const char* code) {
  char name[kNameSize];
  // The default "#" makes an absent key look the same as one marked undeclared.
  master_->GetString(section, code, name, sizeof(name), "#");
  // The search goes by file name, not by code, so two codes that name the same file share one
  // loaded copy.
  for (int32_t i = 0; i <= last_localisation_; ++i) {
    if (std::strcmp(localisations_[i].name, name) == 0) {
      MakeCurrent(localisations_[i].file.get(), localisations_[i].name);
      return true;
    }
  }
  if (name[0] == '#') {
    WriteError(
        error, error_size,
        std::string("Error in [") + section + "] " + code + "=?; declared in: " + master_name_);
    return false;
  }
  const std::string path = PathOf(name);
  const std::string cant_open = "Can't open file: " + path + "; declared in: " + master_name_;
  if (!brz::fs::IsPlainName(name)) {
    WriteError(error, error_size, cant_open);
    return false;
  }
  // With 64 files open last_localisation_ is 63, and 63 + 1 >= 64 refuses another.
  if (last_localisation_ + 1 >= kMaxLocalisations) {
    WriteError(error, error_size, std::string("Too many localisation files: ") + name);
    return false;
  }
  Localisation& entry = localisations_[++last_localisation_];
  StrCheckCopy(entry.name, name, sizeof(entry.name));
  entry.file = std::make_unique<fa_PrivIniFile>();
  if (entry.file->Load(path.c_str()) != 1) {
    WriteError(error, error_size, cant_open);
    // The slot was taken before loading, so it is given back whole; a name left behind within the
    // count would match the search above and make a null file current.
    entry.file.reset();
    entry.name[0] = 0;
    --last_localisation_;
    return false;
  }
  MakeCurrent(entry.file.get(), entry.name);
  return true;
}

bool sys_info_file::first_key(const char* section, char* key, char* value, size_t size) {
  return current_ != nullptr && current_->GetFirstKey(section, key, value, size);
}

// Continues the scan in whatever file is current now, so don't select another file between
// first_key and next_key.
bool sys_info_file::next_key(char* key, char* value, size_t size) {
  return current_ != nullptr && current_->GetNextKey(key, value, size);
}

void sys_info_file::get_string(const char* section, const char* key, char* out, size_t size,
                               const char* default_value) {
  if (out == nullptr || size == 0) return;
  if (current_ != nullptr) {
    current_->GetString(section, key, out, size, default_value);
  } else {
    StrCheckCopy(out, default_value, size);
  }
}

void sys_info_file::off() {
  Brz_WriteToLogFile(">>> sys_info_file::off");
  // Must come before the files are freed, as current_ points into them.
  MakeCurrent(nullptr, nullptr);
  // Ends with last_localisation_ at -1, so a second call, such as the destructor's, closes no
  // localisation but still logs its lines.
  for (; last_localisation_ >= 0; --last_localisation_) {
    localisations_[last_localisation_].file.reset();
    localisations_[last_localisation_].name[0] = 0;
  }
  Brz_WriteToLogFile("off - px.#1");
  master_.reset();
  Brz_WriteToLogFile("off - px.#2");
  db_settings_.close();
  Brz_WriteToLogFile("<<< sys_info_file::off");
}

bool sys_info_file::open_db_settings(const char* database) {
  return db_settings_.open(folder_ != nullptr ? folder_->chars : "", database);
}
