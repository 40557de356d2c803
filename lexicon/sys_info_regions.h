// The regions of an installation as the desktop module answers them: the list of region keys,
// a region's name in a language and the regional office that serves it, read from the
// system-info file "<patterns>/patrns/brz9_sys.ini" opened on first use. The module supplies
// its patterns folder, its error queue and the fallback office through sys_info_module_abs.
#ifndef BRZ_LEXICON_SYS_INFO_REGIONS_H_
#define BRZ_LEXICON_SYS_INFO_REGIONS_H_

#include <cstddef>
#include <cstdint>
#include <memory>

#include "text/str_tok.h"
#include "lexicon/sys_info_file.h"

// What the region functions need from the module that owns them.
class sys_info_module_abs {
 public:
  // Copies the patterns folder into out (cut to size - 1); false when there is none.
  virtual bool patterns_folder(char* out, size_t size) = 0;
  // Queues an error message in a language for the next page.
  virtual void add_error_message(uint8_t language, const char* text) = 0;
  // The office entry "office name|e-mail" used when [REGIONS] has no "default" key.
  virtual const char* fallback_office_entry() = 0;

 protected:
  ~sys_info_module_abs() = default;
};

class sys_info_regions {
 public:
  static constexpr size_t kListSize = 1024;  // region keys joined by ",", at most 1,023 characters
  static constexpr size_t kRegionNameSize = 128;  // region names of up to 127 characters
  static constexpr char kSysInfoFolder[] = "patrns";
  static constexpr char kSysInfoName[] = "brz9_sys.ini";

  // REQUIRES: module outlives this object.
  explicit sys_info_regions(sys_info_module_abs* module);
  ~sys_info_regions();
  sys_info_regions(const sys_info_regions&) = delete;
  sys_info_regions& operator=(const sys_info_regions&) = delete;

  // The system-info file, opened on first use; null when it cannot be opened (the error text is
  // logged, and queued in English the first time only). The next call tries again.
  sys_info_file* sys_info();
  // The first region key of the master's [REGIONS] ("default" left out; keys that would take
  // the list past 1,023 characters are left out too); null when there is none.
  const char* first_region();
  // The next region key; null at the end.
  const char* next_region();
  // The region's name in the language's localisation file (the key itself when the file has
  // none), cut to 127 characters. When the localisation cannot be selected, out holds the key
  // and the error text is queued the first time only. Gives 1.
  // REQUIRES: out holds kRegionNameSize bytes.
  int32_t region_name(const char* key, uint8_t language, char* out);
  // The office serving the region: [REGIONS] key, or for an unknown key [REGIONS] "default"
  // (whose own default is the fallback office entry); the name before the first "|" goes to
  // office, the e-mail after it to email (each may be null; cut to its size - 1). A value
  // without "|" queues "error in section [REGIONS]" (the first time only) and gives false.
  bool region_office(const char* key, char* email, size_t email_size, char* office,
                     size_t office_size);

 private:
  sys_info_module_abs* module_;
  std::unique_ptr<sys_info_file> sys_info_;
  char list_[kListSize] = {};
  StrTokState list_state_{};
  bool open_error_queued_ = false;
  bool localisation_error_queued_ = false;
  bool regions_error_queued_ = false;
};

#endif  // BRZ_LEXICON_SYS_INFO_REGIONS_H_
