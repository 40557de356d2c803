// The desktop program's module: database section, style sheet, own address, settings, regions.
#include "engine/brz9_2007_module.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/localiser.h"
#include "platform/file_system.h"
#include "storage/fa_priv_ini_file.h"
#include "storage/file_functions.h"
#include "lexicon/folder_utils.h"
#include "text/log_file.h"
#include "text/str_copy.h"
#include "lexicon/sys_info_file.h"

namespace fs = brz::fs;

namespace {

// This name is both the starting section and the fallback of set_database_section, which compares
// against it to know whether a second read could bring anything new.
constexpr char kDatabaseSection[] = "DATABASE";
// Given to GetString as the size of database_folder_, so it must not grow beyond
// kModuleBufferSize, the real size of that array.
constexpr size_t kFolderValueSize = 256;
// The office of regions without one of their own when the setup file names none.
constexpr char kBuiltInFallbackOffice[] = "Brazenhall|support@brazenhall.invalid";

// Probes by opening the file and closing it at once, so the answer holds for that moment and no
// handle is left behind. css_file uses it to test its source and its target.
bool CanOpenForReading(const std::string& path) {
  FileHandle file = FileOpenExisting(path.c_str(), 1, 1);
  if (file == kNoFile) return false;
  FileClose(file);
  return true;
}

}  // namespace

// --- brz_Module_abs ---

brz_Module_abs::brz_Module_abs(brz_Localisator* localiser)
    : XModule_abs_default(localiser != nullptr ? localiser->work_folder() : "",
                          localiser != nullptr ? localiser->settings_file_name() : "", true,
                          localiser != nullptr ? localiser->program_folder() : nullptr,
                          [localiser](const char* path, fa_PrivIniFile* into) {
                            // The base receives this function before localiser_ is initialised, so
                            // it captures the constructor's parameter and not the member. It keeps
                            // the bare pointer, which is why the run-mode object must outlive the
                            // module; without one it reports that no lines were given.
                            return localiser != nullptr && localiser->give_setup_lines(path, into);
                          }),
      localiser_(localiser) {
  // Without a setup file the constructor stops here: the section name keeps its initial "DATABASE"
  // from the class, while the database folder and the script folder name stay empty.
  if (setup_ini() == nullptr) return;
  set_database_section(kDatabaseSection);
  StrCheckCopy(script_folder_, "lib", sizeof(script_folder_));
}

brz_Module_abs::~brz_Module_abs() {
  LogLineGroup lines;
  Brz_WriteToLogFile(">>> ~brz_Module_abs");
  Brz_WriteToLogFile("<<< ~brz_Module_abs");
}

int32_t brz_Module_abs::run_mode() const {
  return localiser_ != nullptr ? localiser_->run_mode() : rtMode_UNKNOWN;
}

void brz_Module_abs::set_database_section(const char* section) {
  const char* name = section != nullptr ? section : kDatabaseSection;
  StrCheckCopy(database_section_, name, sizeof(database_section_));
  // Emptied before the setup file is looked for, so that a module without one does not go on
  // reporting the folder of the section selected earlier.
  database_folder_[0] = '\0';
  fa_PrivIniFile* ini = setup_ini();
  if (ini == nullptr) return;
  ini->GetString(database_section_, "folder", database_folder_, kFolderValueSize, "");
  // The section name is changed together with the folder, so database_section() names the section
  // that was really read. For example, "DB2" without a folder ends as "DATABASE" with the folder
  // of [DATABASE]. When the section already is "DATABASE", a second read would give the same empty
  // result and is skipped.
  if (database_folder_[0] == '\0' && std::strcmp(database_section_, kDatabaseSection) != 0) {
    StrCheckCopy(database_section_, kDatabaseSection, sizeof(database_section_));
    ini->GetString(kDatabaseSection, "folder", database_folder_, kFolderValueSize, "");
  }
}

void brz_Module_abs::set_script_folder_name(const char* name) {
  StrCheckCopy(script_folder_, name, sizeof(script_folder_));
}

void brz_Module_abs::set_css_name(const char* name) { StrCheckCopy(css_name_, name, sizeof(css_name_)); }

void brz_Module_abs::set_base_url(const char* url) { StrCheckCopy(base_url_, url, sizeof(base_url_)); }

void brz_Module_abs::set_patterns_folder(const char* folder) {
  StrCheckCopy(patterns_, folder, sizeof(patterns_));
}

const char* brz_Module_abs::base_url() {
  return base_url_[0] != '\0' ? base_url_ : XModule_abs_default::base_url();
}

// Both buffers must hold kModuleBufferSize bytes. They are filled before the files are checked, so
// the caller has the two names even when a fatal error is reported.
void brz_Module_abs::css_file(char* folder, char* file) {
  if (css_name_[0] != '\0') {
    StrCheckCopy(folder, script_folder_, kModuleBufferSize);
    StrCheckCopy(file, css_name_, kModuleBufferSize);
    return;
  }
  StrCheckCopy(folder, "lib", kModuleBufferSize);
  fa_PrivIniFile* ini = setup_ini();
  // The number is part of the file name: css_version 2 gives "brz9_2.css". An existing copy is
  // left as it is, so an edited brz9.css reaches the pages under a new number or after the old
  // copy is removed.
  const int32_t version = ini != nullptr ? ini->GetLong("DEFAULTS", "css_version", 1) : 1;
  std::snprintf(file, kModuleBufferSize, "brz9_%d.css", static_cast<int>(version));
  char target[kModuleBufferSize + 16];
  std::snprintf(target, sizeof(target), "%s/%s/%s", home_folder(), "lib", file);
  if (CanOpenForReading(target)) return;
  char source[kModuleBufferSize + 16];
  std::snprintf(source, sizeof(source), "%s/%s/brz9.css", home_folder(), "lib");
  // The source is tested apart from the copy so that the report can tell a missing brz9.css from a
  // target that could not be written.
  if (!CanOpenForReading(source)) {
    fatal_error_with("err. open: ", source);
    return;
  }
  // Brz_CopyFile takes the target first and the source second, and 0 is treated as failure.
  if (Brz_CopyFile(target, source) == 0) fatal_error_with("err. create: ", target);
}

bool brz_Module_abs::patterns_folder(char* buffer) {
  if (patterns_[0] != '\0') {
    StrCheckCopy(buffer, patterns_, kModuleBufferSize);
    return true;
  }
  return XModule_abs_default::patterns_folder(buffer);
}

const char* brz_Module_abs::own_address_root() {
  if (localiser_ == nullptr || localiser_->is_inet_mode()) return home_url(true);
  // The text is built in own_root_ at each call, so a pointer returned earlier shows the newer
  // text afterwards.
  std::snprintf(own_root_, sizeof(own_root_), "%s://%s", kBrzUriScheme, localiser_->pseudo_host());
  return own_root_;
}

// --- brz9_2007_module ---

brz9_2007_module::brz9_2007_module(brz_Localisator* localiser)
    : brz_Module_abs(localiser), regions_(std::make_unique<sys_info_regions>(&services_)) {}

// The regions object holds a pointer to services_, which in turn calls back into this module. It
// is therefore deleted here, while both are still whole, and between the two log lines.
brz9_2007_module::~brz9_2007_module() {
  Brz_WriteToLogFile(">>> ~brz9_2007_module");
  regions_.reset();  // the system-info file is switched off as it goes
  Brz_WriteToLogFile("<<< ~brz9_2007_module");
}

const char* brz9_2007_module::module_name() { return "brz9"; }

void brz9_2007_module::read_setting(const char* section, const char* key, char* buffer, size_t size,
                                    const char* default_value) {
  fa_PrivIniFile* ini = setup_ini();
  if (ini != nullptr) {
    ini->GetString(section, key, buffer, size, default_value);
  } else {
    StrCheckCopy(buffer, default_value, size);
  }
}

int32_t brz9_2007_module::read_setting_long(const char* section, const char* key, int32_t default_value) {
  fa_PrivIniFile* ini = setup_ini();
  return ini != nullptr ? ini->GetLong(section, key, default_value) : default_value;
}

sys_info_file* brz9_2007_module::sys_info() { return regions_->sys_info(); }
const char* brz9_2007_module::first_region() { return regions_->first_region(); }
const char* brz9_2007_module::next_region() { return regions_->next_region(); }

int32_t brz9_2007_module::region_name(const char* key, uint8_t& language, char* out) {
  return regions_->region_name(key, language, out);
}

bool brz9_2007_module::region_office(const char* key, char* email, char* office) {
  // No sizes come from the caller: a buffer that is given must have kModuleBufferSize bytes,
  // because that size is passed on for both.
  return regions_->region_office(key, email, kModuleBufferSize, office, kModuleBufferSize);
}

const char* brz9_2007_module::fallback_office_entry() {
  // The setting is read again at each call into fallback_office_, so the returned pointer belongs
  // to the module and its text is overwritten by the next call.
  read_setting("DEFAULTS", "fallback_office", fallback_office_, sizeof(fallback_office_),
               kBuiltInFallbackOffice);
  // The default passed above stands in for a missing key; this line covers a value that comes back
  // empty.
  if (fallback_office_[0] == '\0') StrCheckCopy(fallback_office_, kBuiltInFallbackOffice, sizeof(fallback_office_));
  return fallback_office_;
}

bool brz9_2007_module::RegionServices::patterns_folder(char* out, size_t size) {
  // The module's functions take no size and expect kModuleBufferSize bytes, so the folder goes
  // through a buffer of that size and is then cut to what the caller has.
  char folder[kModuleBufferSize];
  bool found = module_->patterns_folder(folder);
  // "BY EDITION" names no folder: until the site chooses its patterns folder (an edition's, or the
  // talk folder's), the installation's patterns lie in the talk folder.
  if (found && std::strcmp(folder, "BY EDITION") == 0) found = module_->talk_folder(folder);
  StrCheckCopy(out, found ? folder : "", size);
  return found;
}

void brz9_2007_module::RegionServices::add_error_message(uint8_t language, const char* text) {
  module_->add_error_message(language, text);
}

const char* brz9_2007_module::RegionServices::fallback_office_entry() {
  return module_->fallback_office_entry();
}
