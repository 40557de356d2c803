// win_service_qdk_v6: the operating-system services object of the window. The command-line tail,
// the file and folder dialogs, the recorded installation folder (TRegistry, value "Path" under
// "\Software\<name>"), installing (the program copy, shortcuts and the record) and uninstalling,
// the install copy of a folder tree and deleting one with progress, the download of a file, the
// plain progress window, and the start dialog. The settings of the program folder's setup file
// ([Online]) serve the download's time-out and the start dialog's release check.
#ifndef BRZ_SHELL_WIN_SERVICE_QDK_V6_H_
#define BRZ_SHELL_WIN_SERVICE_QDK_V6_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/win_service.h"

class ExDBSet;
class TGetCopyDBFrm;
class progress_view_abs;

class win_service_qdk_v6 : public win_service_abs {
 public:
  // The program's full file name and its arguments (argv after the program name); views of the
  // progress windows come from the factory (one a dialog).
  win_service_qdk_v6(const std::string& program, const std::vector<std::string>& arguments);
  ~win_service_qdk_v6() override;

  const char* program_path() override { return program_.c_str(); }
  const char* command_line() override { return tail_.empty() ? nullptr : tail_.c_str(); }
  bool choose_file(bool save, uint8_t language, const char* title, char* buffer, size_t size,
                   const char* filter) override;
  bool choose_folder(uint8_t language, const char* caption, char* buffer, size_t size) override;
  bool copy_tree(uint8_t language, const char* caption, const char* target, const char* source) override;
  // The program folder's copy into the folder; its program file is "brz9" there.
  bool install(const char* folder, bool desktop_shortcut) override;
  const char* install_source() override { return install_source_.empty() ? nullptr : install_source_.c_str(); }
  bool read_install_path(const char* name, char* buffer, size_t size) override;
  bool write_install_path(const char* name, const char* folder) override;
  void delete_install_key(const char* name) override;
  bool uninstall(char* buffer, size_t size) override;
  // The uninstall of the command line: the shortcuts go now, the folder at the engine's stop.
  bool uninstall() override;
  bool download_file(char* buffer, size_t size, const char* folder, const char* address, bool show) override;
  bool delete_tree(const char* folder) override;
  bool run_start_dialog(uint8_t language, bool* online) override;

  // The plain progress window (the copy form with empty paths, its bar 0..maximum at 0), its
  // position, and its close.
  void progress_open(int64_t maximum);
  void progress_set(int64_t position);
  void progress_close();
  TGetCopyDBFrm* progress_form() { return progress_.get(); }

  // Whether the start dialog is shown, and the choice of on-line work when it is not.
  void set_start_dialog(bool on, bool online) {
    start_dialog_ = on;
    online_without_dialog_ = online;
  }

  // The shortcuts and the record of an installation in the folder, without copying the program;
  // false when a shortcut could not be written.
  bool record_installation(const std::string& folder, bool desktop_shortcut);

  // The program folder (the program path up to its last "/").
  std::string program_folder() const;

 private:
  // The block set of the scans, over a private folder of the program's cache (made when first
  // needed; null when it cannot be made).
  ExDBSet* blocks();
  // Names the copied program file of an installation and makes it runnable; false when it cannot.
  bool make_installed_program(const std::string& folder);
  // [Online] TimeoutSeconds of the program folder's setup file.
  int online_timeout() const;

  std::string program_;
  std::string tail_;
  std::string blocks_folder_;
  std::string install_source_;  // the folder the last installation was copied from
  std::unique_ptr<ExDBSet> blocks_;
  std::unique_ptr<TGetCopyDBFrm> progress_;
  bool start_dialog_ = true;
  bool online_without_dialog_ = false;
};

// The registry key of a program name: "\Software\<name>".
std::string install_key(const char* name);

#endif  // BRZ_SHELL_WIN_SERVICE_QDK_V6_H_
