// XModule_abs_default: the module that reads the setup file ("brz9x.ini"): [REDIRECT] to another
// file (by the key ini_file, else by the server name of the request), the required [DEFAULTS]
// keys and langs, and the open file from which the rest of the engine reads its settings.
#ifndef BRZ_ENGINE_SETUP_FILE_H_
#define BRZ_ENGINE_SETUP_FILE_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/xmodule_abs.h"

class fa_PrivIniFile;

// Size of a [DEFAULTS] value buffer (values of up to 255 characters).
inline constexpr int kSetupValueSize = 256;

class XModule_abs_default : public XModule_abs {
 public:
  // Reads folder/file_name (see the file comment). On failure the module is not OK and its error
  // list holds one of "can't open: <path>", "can't open (redirect...): <path>" and
  // "lost entry in section 'DEFAULTS': <key>" (the thirteen required keys in their order, then
  // temp: an empty or missing value stops reading there). An empty folder opens nothing.
  // With keep_open the file stays open (setup_ini) for the module's life. A folder value of the
  // file ([DEFAULTS] folders and temp, a database section's folder and temp) written as a relative
  // path is read below relative_to (null: the folder), the program folder. `lines_read` (when
  // given) puts the lines of a file already read into the table and says true; the file is then
  // not read again.
  using lines_source = std::function<bool(const char* path, fa_PrivIniFile* into)>;
  XModule_abs_default(const char* folder, const char* file_name, bool keep_open,
                      const char* relative_to = nullptr, const lines_source& lines_read = nullptr);
  ~XModule_abs_default() override;

  // The is-OK flag; when false also adds the error "OK" joined with "false".
  bool is_ok() override;
  const char* mail_domain() override;
  const char* support_email() override;
  bool fatal_log_folder(char* buffer) override;
  // [DEFAULTS] langs ("en" when missing).
  virtual const char* langs();
  // [DEFAULTS] temp: the folder of page files.
  const char* temp_folder() { return setting(ModuleSetting::kTemp); }

  // The open setup file, or null.
  fa_PrivIniFile* setup_ini() { return ini_.get(); }
  // The path of the setup file read (after a redirection, the file it named).
  const char* setup_path() const { return setup_path_; }

 protected:
  const char* setting(ModuleSetting which) override;

 private:
  // Opens a path into ini_ (lines_read first, when given); false when it cannot be opened.
  bool open_file(const char* path, const lines_source& lines_read = nullptr);
  // Reads the [DEFAULTS] values; false (with the error added) at the first missing one.
  bool read_defaults();

  std::string relative_to_;
  char setup_path_[kModuleBufferSize] = {};
  bool ok_ = false;
  char values_[static_cast<int>(ModuleSetting::kLangs) + 1][kSetupValueSize] = {};
  std::unique_ptr<fa_PrivIniFile> ini_;
};

#endif  // BRZ_ENGINE_SETUP_FILE_H_
