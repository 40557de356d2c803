// The operating-system services object of a run without a window (the driver, the CGI front, the
// tests): it knows the program's path, shows no dialog (message boxes go to standard error through
// the platform's message box), answers the start dialog with off-line work, installs nothing and
// knows no recorded installation.
#ifndef BRZ_SITE_HEADLESS_SERVICES_H_
#define BRZ_SITE_HEADLESS_SERVICES_H_

#include <string>

#include "engine/win_service.h"

class headless_win_service : public win_service_abs {
 public:
  explicit headless_win_service(const std::string& program_path) : program_path_(program_path) {}

  const char* program_path() override { return program_path_.empty() ? nullptr : program_path_.c_str(); }
  const char* command_line() override { return nullptr; }
  bool choose_file(bool save, uint8_t language, const char* title, char* buffer, size_t size,
                   const char* filter) override;
  bool choose_folder(uint8_t language, const char* caption, char* buffer, size_t size) override;
  bool copy_tree(uint8_t language, const char* caption, const char* target, const char* source) override;
  bool install(const char* folder, bool desktop_shortcut) override;
  bool read_install_path(const char* name, char* buffer, size_t size) override;
  void delete_install_key(const char* /*name*/) override {}
  bool delete_tree(const char* folder) override;
  // Off-line, without showing anything; false (no dialog shown).
  bool run_start_dialog(uint8_t language, bool* online) override;

 private:
  std::string program_path_;
};

#endif  // BRZ_SITE_HEADLESS_SERVICES_H_
