// win_service_qdk_v6: the operating-system services object of the window. The command-line tail,
// the file and folder dialogs, the recorded installation folder (TRegistry, value "Path" under
// "\Software\<name>"), installing (shortcuts and the record) and uninstalling, the copy of a
// folder tree and deleting one with progress, and the start dialog.
#ifndef BRZ_SHELL_WIN_SERVICE_QDK_V6_H_
#define BRZ_SHELL_WIN_SERVICE_QDK_V6_H_

#include <string>
#include <vector>

#include "engine/win_service.h"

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
  bool install(const char* folder, bool desktop_shortcut) override;
  bool read_install_path(const char* name, char* buffer, size_t size) override;
  bool write_install_path(const char* name, const char* folder) override;
  void delete_install_key(const char* name) override;
  bool uninstall(char* buffer, size_t size) override;
  bool download_file(char* buffer, size_t size, const char* folder, const char* address, bool show) override;
  bool delete_tree(const char* folder) override;
  bool run_start_dialog(uint8_t language, bool* online) override;

  // Whether the start dialog is shown, and the choice of on-line work when it is not.
  void set_start_dialog(bool on, bool online) {
    start_dialog_ = on;
    online_without_dialog_ = online;
  }

  // The shortcuts and the record of an installation in the folder, without copying the program
  // (the copy is the installation issue's); false when a shortcut could not be written.
  bool record_installation(const std::string& folder, bool desktop_shortcut);

 private:
  std::string program_;
  std::string tail_;
  bool start_dialog_ = true;
  bool online_without_dialog_ = false;
};

// The registry key of a program name: "\Software\<name>".
std::string install_key(const char* name);

#endif  // BRZ_SHELL_WIN_SERVICE_QDK_V6_H_
