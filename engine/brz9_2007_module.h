// The desktop program's module: brz_Module_abs (the run-mode object, the database section, the
// style sheet, the base address and the patterns folder) and brz9_2007_module ("brz9": the
// settings of the setup file, the system-info file and the regions with their offices).
#ifndef BRZ_ENGINE_BRZ9_2007_MODULE_H_
#define BRZ_ENGINE_BRZ9_2007_MODULE_H_

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/setup_file.h"
#include "lexicon/sys_info_regions.h"

class brz_Localisator;
class sys_info_file;

class brz_Module_abs : public XModule_abs_default {
 public:
  // The module over the run-mode object's working folder and settings file name, the file kept
  // open. When it opened: the database section "DATABASE" is selected and the script folder name
  // is "lib". REQUIRES: localiser outlives the module.
  explicit brz_Module_abs(brz_Localisator* localiser);
  // Logs ">>> ~brz_Module_abs" and "<<< ~brz_Module_abs".
  ~brz_Module_abs() override;

  brz_Localisator* localiser() { return localiser_; }
  // The run mode of the run-mode object (-1 without one).
  int32_t run_mode() const;

  // Selects the database section (null: "DATABASE") and reads its folder; a section without a
  // folder falls back to [DATABASE] folder.
  void set_database_section(const char* section);
  const char* database_section() const { return database_section_; }
  const char* database_folder() const { return database_folder_; }

  // The script folder name ("lib") and the style-sheet name (empty unless set).
  void set_script_folder_name(const char* name);
  void set_css_name(const char* name);
  // The base URL buffer (filled by the start) and the patterns-folder buffer (by the site).
  void set_base_url(const char* url);
  void set_patterns_folder(const char* folder);

  // The base URL buffer when not empty, else the home address with protocol.
  const char* base_url() override;
  // With a style-sheet name: the script folder name and that name. Else "lib" and
  // "brz9_<css_version>.css", copied from "<home_URL_Folder>/lib/brz9.css" when missing (a
  // fatal report "err. open: <source>" or "err. create: <target>" when that fails).
  void css_file(char* folder, char* file) override;
  // The patterns-folder buffer when not empty, else mount_pt_patterns.
  bool patterns_folder(char* buffer) override;

 protected:
  // In the desktop run modes "brz://<pseudo host>"; in the Internet modes (and without a run-mode
  // object) the home address with protocol.
  const char* own_address_root() override;

 private:
  brz_Localisator* localiser_ = nullptr;
  char database_section_[64] = "DATABASE";
  char database_folder_[kModuleBufferSize] = {};
  char script_folder_[kModuleBufferSize] = {};
  char css_name_[kModuleBufferSize] = {};
  char base_url_[kModuleBufferSize] = {};
  char patterns_[kModuleBufferSize] = {};
  char own_root_[kModuleBufferSize] = {};
};

class brz9_2007_module : public brz_Module_abs {
 public:
  explicit brz9_2007_module(brz_Localisator* localiser);
  // Logs ">>> ~brz9_2007_module" and "<<< ~brz9_2007_module"; switches the system-info file off
  // before deleting it.
  ~brz9_2007_module() override;

  // "brz9".
  const char* module_name() override;

  // The string of the setup file, or the default copied when no setup file is open; cut to
  // size - 1 characters.
  void read_setting(const char* section, const char* key, char* buffer, size_t size,
                    const char* default_value);
  // A number of the setup file, or the default.
  int32_t read_setting_long(const char* section, const char* key, int32_t default_value);

  // The system-info file "<patterns folder>/patrns/brz9_sys.ini", opened on first use; null when
  // it cannot be opened (logged, and queued the first time only).
  sys_info_file* sys_info();
  // The region keys of the master's [REGIONS] without "default": the first one, then the next;
  // null at the end.
  const char* first_region();
  const char* next_region();
  // The key's name in the language's localisation file (out: sys_info_regions::kRegionNameSize
  // bytes; the key itself when the file has none); gives 1.
  int32_t region_name(const char* key, uint8_t& language, char* out);
  // The office serving the region: e-mail and office name (each may be null; kModuleBufferSize
  // bytes each); false when the [REGIONS] value has no "|".
  bool region_office(const char* key, char* email, char* office);

  // The office entry used when [REGIONS] has no "default": [DEFAULTS] fallback_office of the setup
  // file, else the built-in entry.
  const char* fallback_office_entry();

 private:
  // What the region functions need of the module.
  class RegionServices : public sys_info_module_abs {
   public:
    explicit RegionServices(brz9_2007_module* module) : module_(module) {}
    bool patterns_folder(char* out, size_t size) override;
    void add_error_message(uint8_t language, const char* text) override;
    const char* fallback_office_entry() override;

   private:
    brz9_2007_module* module_;
  };

  RegionServices services_{this};
  std::unique_ptr<sys_info_regions> regions_;
  char fallback_office_[kSetupValueSize] = {};
};

#endif  // BRZ_ENGINE_BRZ9_2007_MODULE_H_
