// Regions and regional offices of an installation.
#include "lexicon/sys_info_regions.h"

#include <cstring>
#include <string>

#include "platform/file_system.h"
#include "storage/priv_ini_file_abs.h"
#include "text/lang_table.h"
#include "text/log_file.h"
#include "text/str_copy.h"

namespace {

// The section is read from two kinds of file: in the master a key gives the office entry, in a
// localisation file the region's name.
constexpr char kRegions[] = "REGIONS";
// Serves both as the key of the fallback office and as the marker for "no entry" in region_office.
constexpr char kDefault[] = "default";
constexpr size_t kErrorSize = 1024;
constexpr size_t kOfficeEntrySize = 512;

}  // namespace

sys_info_regions::sys_info_regions(sys_info_module_abs* module) : module_(module) {}

sys_info_regions::~sys_info_regions() = default;

sys_info_file* sys_info_regions::sys_info() {
  if (sys_info_ != nullptr) return sys_info_.get();
  char patterns[260] = {};
  // The buffer starts zeroed, so it is a valid empty string even if the module writes nothing.
  module_->patterns_folder(patterns, sizeof(patterns));
  const std::string folder = brz::fs::JoinPath(patterns, kSysInfoFolder);
  auto file = std::make_unique<sys_info_file>(folder.c_str(), kSysInfoName);
  char error[kErrorSize] = {};
  if (file->open_localisations(0, error, sizeof(error))) {
    // Kept only after a successful open; a failed one leaves sys_info_ null and the next call
    // starts afresh.
    sys_info_ = std::move(file);
    return sys_info_.get();
  }
  file.reset();
  Brz_WriteToLogFile(error);
  // The log gets the text at every failure, the page queue only once per object.
  if (!open_error_queued_) {
    open_error_queued_ = true;
    module_->add_error_message(kLangEnglish, error);
  }
  return nullptr;
}

// Copies the keys into list_ and walks that copy, so calls to region_name or region_office between
// two steps, which change the current file, don't disturb the walk.
const char* sys_info_regions::first_region() {
  list_[0] = 0;
  list_state_ = StrTokState{};
  sys_info_file* info = sys_info();
  // Selects the master explicitly, because region_name may have left a localisation file current.
  if (info == nullptr || !info->select_localisation(nullptr, 0, 0, nullptr)) return nullptr;
  char key[kIniKeySize];
  // Only the keys matter here, so the value is cut to one character.
  char value[2];
  size_t length = 0;
  for (bool more = info->first_key(kRegions, key, value, sizeof(value)); more;
       more = info->next_key(key, value, sizeof(value))) {
    if (std::strcmp(key, kDefault) == 0 || key[0] == 0) continue;
    const size_t key_length = std::strlen(key);
    const size_t needed = key_length + (length > 0 ? 1 : 0);
    // Leaves a byte for the NUL: at length 1,020 a key of 2 needs 3 with its comma and fits
    // (1,023), a key of 3 doesn't. The loop goes on, as a shorter key may still fit.
    if (length + needed >= kListSize) continue;
    if (length > 0) list_[length++] = ',';
    std::memcpy(list_ + length, key, key_length);
    length += key_length;
    list_[length] = 0;
  }
  return StrTokFirst(&list_state_, list_, ",");
}

const char* sys_info_regions::next_region() {
  return StrTokNext(&list_state_, ",");
}

int32_t sys_info_regions::region_name(const char* key, uint8_t language, char* out) {
  // Written first so that out holds the key on the early returns.
  StrCheckCopy(out, key, kRegionNameSize);
  sys_info_file* info = sys_info();
  if (info == nullptr) return 1;
  char error[kErrorSize] = {};
  if (!info->select_localisation(error, sizeof(error), language, nullptr)) {
    if (!localisation_error_queued_) {
      localisation_error_queued_ = true;
      module_->add_error_message(kLangEnglish, error);
    }
    return 1;
  }
  info->get_string(kRegions, key, out, kRegionNameSize, key);
  return 1;
}

bool sys_info_regions::region_office(const char* key, char* email, size_t email_size, char* office,
                                     size_t office_size) {
  sys_info_file* info = sys_info();
  if (info == nullptr || !info->select_localisation(nullptr, 0, 0, nullptr)) return false;
  char value[kOfficeEntrySize];
  info->get_string(kRegions, key, value, sizeof(value), kDefault);
  // True for a missing key and also for a key whose value is the word "default"; both take the
  // shared entry.
  if (std::strcmp(value, kDefault) == 0) {
    info->get_string(kRegions, kDefault, value, sizeof(value), module_->fallback_office_entry());
  }
  // Splits at the first bar: "A|B|C" gives office "A" and e-mail "B|C".
  char* bar = std::strchr(value, '|');
  if (bar == nullptr) {
    if (!regions_error_queued_) {
      regions_error_queued_ = true;
      module_->add_error_message(kLangEnglish, "error in section [REGIONS]");
    }
    return false;
  }
  *bar = 0;
  if (office != nullptr && office_size > 0) StrCheckCopy(office, value, office_size);
  if (email != nullptr && email_size > 0) StrCheckCopy(email, bar + 1, email_size);
  return true;
}
