// Fakes of the window's side for the site tests: the window bridge (its calls recorded, folder
// trees deleted without following links), the services object (file dialog answer and copies
// recorded) and a progress receiver (process texts and positions recorded).
#ifndef BRZ_SITE_TESTS_FAKE_WINDOW_H_
#define BRZ_SITE_TESTS_FAKE_WINDOW_H_

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/win_service.h"
#include "engine/win_shell.h"
#include "platform/sys_message.h"

namespace site_test {

class FakeWindow : public brz9_win_shell_abs {
 public:
  void enable_controls() override { calls.push_back("enable_controls"); }
  void disable_controls() override { calls.push_back("disable_controls"); }
  void refill_address_list() override { calls.push_back("refill_address_list"); }
  void select_address(const char* text) override {
    calls.push_back(std::string("select_address ") + (text != nullptr ? text : "(none)"));
  }
  void navigate(const char* address) override { calls.push_back(std::string("navigate ") + address); }
  void export_report(const char*, const char*, bool, const char*, const char*, const char*) override {}
  void print_report(const char*, const char*, bool, const char*, const char*, const char*) override {}
  void progress_open(const char* talk_id, int32_t type, const char* caption, const char* id) override {
    calls.push_back(std::string("progress_open ") + talk_id + " " + std::to_string(type) + " " + caption + " " + id);
  }
  void progress_close() override { calls.push_back("progress_close"); }
  // Removes the tree; a link is removed, its target left alone.
  bool delete_tree(const char* folder) override {
    calls.push_back(std::string("delete_tree ") + folder);
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return !error;
  }

  std::vector<std::string> calls;
};

class FakeServices : public win_service_abs {
 public:
  const char* program_path() override { return nullptr; }
  const char* command_line() override { return nullptr; }
  bool choose_file(bool, uint8_t, const char*, char* buffer, size_t size, const char*) override {
    ++dialogs;
    if (chosen.empty() || chosen.size() >= size) return false;
    chosen.copy(buffer, chosen.size());
    buffer[chosen.size()] = '\0';
    return true;
  }
  bool choose_folder(uint8_t, const char*, char*, size_t) override { return false; }
  bool copy_tree(uint8_t, const char*, const char* target, const char* source) override {
    copies.push_back(std::string(target) + " <- " + source);
    return true;
  }
  bool install(const char*, bool) override { return installs; }
  bool read_install_path(const char*, char*, size_t) override { return false; }
  void delete_install_key(const char*) override {}
  bool delete_tree(const char*) override { return false; }
  bool run_start_dialog(uint8_t, bool* online) override {
    *online = false;
    return false;
  }

  bool installs = false;  // what install answers
  std::string chosen;  // the file the dialog gives ("" cancels)
  int dialogs = 0;
  std::vector<std::string> copies;
};

class FakeProgress : public SysMessage {
 public:
  void PROGRESS_BAR_PROCESS(const char* text) override { process += text; }
  void PROGRESS_BAR_SET_pos(int percentage) override { positions.push_back(percentage); }

  std::string process;
  std::vector<int> positions;
};

}  // namespace site_test

#endif  // BRZ_SITE_TESTS_FAKE_WINDOW_H_
