// HOME and the XDG folders of a test pointed into its own folder, and put back afterwards.
#ifndef BRZ_SHELL_TESTS_TEMPORARY_HOME_H_
#define BRZ_SHELL_TESTS_TEMPORARY_HOME_H_

#include <cstdlib>
#include <string>

class temporary_home {
 public:
  // HOME is <folder>/home; the data, config and desktop folders lie below it.
  temporary_home(const std::string& folder, const std::string& desktop = "Desktop") {
    const char* home = std::getenv("HOME");
    home_ = home != nullptr ? home : "";
    setenv("HOME", (folder + "/home").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/home/.local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder + "/home/.config").c_str(), 1);
    setenv("XDG_DESKTOP_DIR", (folder + "/home/" + desktop).c_str(), 1);
  }
  ~temporary_home() {
    if (!home_.empty()) setenv("HOME", home_.c_str(), 1);
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DESKTOP_DIR"}) unsetenv(name);
  }
  temporary_home(const temporary_home&) = delete;
  temporary_home& operator=(const temporary_home&) = delete;

 private:
  std::string home_;
};

#endif  // BRZ_SHELL_TESTS_TEMPORARY_HOME_H_
