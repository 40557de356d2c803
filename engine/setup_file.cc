// Reading the setup file into the module: redirection, the required [DEFAULTS] keys and langs.
#include "engine/setup_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/url_coding.h"
#include "platform/file_system.h"
#include "storage/fa_priv_ini_file.h"
#include "text/log_file.h"
#include "text/str_copy.h"

namespace {

constexpr uint8_t kEnglish = 2;

// The [DEFAULTS] keys in the order of ModuleSetting: the thirteen required ones, then temp, which
// is required too (page files must never land in the file-system root), then langs.
constexpr const char* kKeys[] = {
    "eMail_DomainName", "def_support_EMail", "home_IP",           "home_URL",
    "home_URL_with_protocol", "home_URL_Folder", "mount_pt_users", "mount_pt_day_temp",
    "mount_pt_log",     "mount_pt_day_log",  "mount_pt_fatal_log", "mount_pt_talk",
    "mount_pt_patterns", "temp",             "langs",
};
constexpr int kRequiredKeys = static_cast<int>(ModuleSetting::kTemp) + 1;
static_assert(sizeof(kKeys) / sizeof(kKeys[0]) == static_cast<int>(ModuleSetting::kLangs) + 1);

// The folder keys of the setup file: [DEFAULTS] and each database section ("DATABASE",
// "DATABASE-ex", ...).
constexpr const char* kDefaultsFolderKeys[] = {
    "home_URL_Folder",   "mount_pt_users",     "mount_pt_day_temp", "mount_pt_log", "mount_pt_day_log",
    "mount_pt_fatal_log", "mount_pt_talk",     "mount_pt_patterns", "temp",         "form_record_folder",
};
constexpr const char* kDatabaseFolderKeys[] = {"folder", "temp", "companies_cashe", "portals_cache"};

bool OneOf(const char* key, const char* const* keys, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (std::strcmp(key, keys[i]) == 0) return true;
  }
  return false;
}

// Whether the value of the key names a folder given relative to the program folder.
bool RelativeFolder(const char* section, const char* key, const std::string& value) {
  if (value.empty() || value[0] == '/' || value[0] == '\\' || section == nullptr || key == nullptr) return false;
  if (std::strcmp(section, "DEFAULTS") == 0) {
    if (!OneOf(key, kDefaultsFolderKeys, sizeof(kDefaultsFolderKeys) / sizeof(kDefaultsFolderKeys[0]))) return false;
    // "#..." switches the day log off; "BY EDITION" takes each edition's own patterns.
    if (std::strcmp(key, "mount_pt_day_log") == 0 && value[0] == '#') return false;
    return std::strcmp(key, "mount_pt_patterns") != 0 || value != "BY EDITION";
  }
  return std::strncmp(section, "DATABASE", 8) == 0 &&
         OneOf(key, kDatabaseFolderKeys, sizeof(kDatabaseFolderKeys) / sizeof(kDatabaseFolderKeys[0]));
}

// The setup file as the engine reads it: a folder value written relative ("temp", "db", ".")
// is read as that folder below the program folder, so that a program folder works wherever it is
// put; an absolute value is read as it stands.
class setup_ini_file : public fa_PrivIniFile {
 public:
  explicit setup_ini_file(std::string base) : base_(std::move(base)) {}

  int32_t GetString(const char* section, const char* key, char* buffer, size_t size,
                    const char* default_value) override {
    if (buffer == nullptr) return 0;
    // The room of a whole line is made once for all the values asked of the file.
    if (room_ == nullptr) room_ = std::make_unique<char[]>(kLineSize);
    fa_PrivIniFile::GetString(section, key, room_.get(), kLineSize, default_value);
    std::string value(room_.get());
    if (RelativeFolder(section, key, value)) {
      while (value.rfind("./", 0) == 0) value.erase(0, 2);
      value = value.empty() || value == "." ? base_ : brz::fs::JoinPath(base_, value);
    }
    return StrCheckCopy(buffer, value.c_str(), size);
  }

 private:
  std::string base_;
  std::unique_ptr<char[]> room_;
};

}  // namespace

XModule_abs_default::XModule_abs_default(const char* folder, const char* file_name, bool keep_open,
                                         const char* relative_to, const lines_source& lines_read)
    : XModule_abs(folder),
      relative_to_(relative_to != nullptr && relative_to[0] != '\0' ? relative_to : (folder != nullptr ? folder : "")) {
  const char* name = file_name != nullptr ? file_name : "";
  if (folder == nullptr || folder[0] == '\0') {
    StrCheckCopy(setup_path_, name, sizeof(setup_path_));
    add_error_joined(kEnglish, "can't open: ", setup_path_);
    return;
  }
  std::snprintf(setup_path_, sizeof(setup_path_), "%s/%s", folder, name);
  if (!open_file(setup_path_, lines_read)) {
    add_error_joined(kEnglish, "can't open: ", setup_path_);
    return;
  }
  char redirect[kModuleBufferSize] = {};
  ini_->GetString("REDIRECT", "ini_file", redirect, sizeof(redirect), "");
  const char* server = ServerNameEnv();
  if (redirect[0] == '\0' && server != nullptr && server[0] != '\0') {
    ini_->GetString("REDIRECT", server, redirect, sizeof(redirect), "");
  }
  if (redirect[0] != '\0') {
    ini_.reset();
    StrCheckCopy(setup_path_, redirect, sizeof(setup_path_));
    if (!open_file(setup_path_)) {
      add_error_joined(kEnglish, "can't open (redirect...): ", setup_path_);
      return;
    }
  }
  if (!read_defaults()) return;
  if (!keep_open) ini_.reset();
  ok_ = true;
}

XModule_abs_default::~XModule_abs_default() = default;

bool XModule_abs_default::open_file(const char* path, const lines_source& lines_read) {
  auto file = std::make_unique<setup_ini_file>(relative_to_);
  if (!(lines_read != nullptr && lines_read(path, file.get())) && file->Load(path) == 0) return false;
  ini_ = std::move(file);
  return true;
}

bool XModule_abs_default::read_defaults() {
  for (int i = 0; i < kRequiredKeys; ++i) {
    if (ini_->GetString("DEFAULTS", kKeys[i], values_[i], kSetupValueSize, "") == 0) {
      Brz_WriteToLogFile((std::string("setup file: [DEFAULTS] ") + kKeys[i] + " cut to 255 characters").c_str());
    }
    if (values_[i][0] == '\0') {
      add_error_joined(kEnglish, "lost entry in section 'DEFAULTS': ", kKeys[i]);
      return false;
    }
  }
  const int langs = static_cast<int>(ModuleSetting::kLangs);
  ini_->GetString("DEFAULTS", kKeys[langs], values_[langs], kSetupValueSize, "en");
  return true;
}

bool XModule_abs_default::is_ok() {
  if (!ok_) add_error_joined(kEnglish, "OK", "false");
  return ok_;
}

const char* XModule_abs_default::setting(ModuleSetting which) {
  const int i = static_cast<int>(which);
  return i >= 0 && i <= static_cast<int>(ModuleSetting::kLangs) ? values_[i] : "";
}

const char* XModule_abs_default::mail_domain() { return values_[static_cast<int>(ModuleSetting::kMailDomain)]; }

const char* XModule_abs_default::support_email() {
  return values_[static_cast<int>(ModuleSetting::kSupportEmail)];
}

bool XModule_abs_default::fatal_log_folder(char* buffer) {
  const char* value = values_[static_cast<int>(ModuleSetting::kFatalLog)];
  StrCheckCopy(buffer, value, kModuleBufferSize);
  return value[0] != '\0';
}

const char* XModule_abs_default::langs() { return values_[static_cast<int>(ModuleSetting::kLangs)]; }
