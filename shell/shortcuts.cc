// Writing and removing the program's desktop entries.
#include "shell/shortcuts.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/file_system.h"
#include "platform/user_folders.h"

namespace {

// A relative HOME counts as none, so that no entry is written relative to the working directory.
std::string Home() {
  const char* home = std::getenv("HOME");
  return home != nullptr && home[0] == '/' ? home : "";
}

// The desktop folder named in user-dirs.dirs ("$HOME/..." or an absolute path); "" when none.
std::string DesktopOfUserDirs() {
  const std::string config = brz::XdgConfigHome();
  if (config.empty()) return std::string();
  std::string text;
  const std::string path = config + "/user-dirs.dirs";
  const int fd = brz::fs::Calls().open(path.c_str(), brz::fs::kOpenRead);
  if (fd < 0) return std::string();
  char buffer[4096];
  // A read error ends the loop like the end of the file, and whatever was read so far is searched.
  for (int64_t n; (n = brz::fs::Calls().read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  brz::fs::Calls().close(fd);
  const std::string key = "XDG_DESKTOP_DIR=\"";
  size_t at = 0;
  while ((at = text.find(key, at)) != std::string::npos) {
    // Only a key at the start of a line counts, which passes over commented lines such as
    // "#XDG_DESKTOP_DIR=...".
    if (at == 0 || text[at - 1] == '\n') {
      const size_t end = text.find('"', at + key.size());
      if (end == std::string::npos) return std::string();
      std::string value = text.substr(at + key.size(), end - at - key.size());
      // With the home "/home/u", the value "$HOME/Desk" becomes "/home/u/Desk". Without a home the
      // value is emptied, so desktop_folder goes on to its next choice.
      if (value.compare(0, 5, "$HOME") == 0) value = Home().empty() ? "" : Home() + value.substr(5);
      // The first line found settles it: a relative value gives "" and later lines are not tried.
      return !value.empty() && value[0] == '/' ? value : "";
    }
    at += key.size();
  }
  return std::string();
}

// Sets mode 0755 after the contents are in place. The executable bits matter because some desktops
// start an entry only when it has them; failing to set them is not reported as a failure.
bool WriteEntry(const std::string& path, const std::string& text) {
  if (!brz::fs::ReplaceFileContents(path.c_str(), text.data(), text.size())) return false;
  std::error_code error;
  std::filesystem::permissions(path, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                         std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                         std::filesystem::perms::others_exec, error);
  return true;
}

}  // namespace

std::string desktop_folder() {
  const char* named = std::getenv("XDG_DESKTOP_DIR");
  if (named != nullptr && named[0] == '/') return named;
  const std::string listed = DesktopOfUserDirs();
  if (!listed.empty()) return listed;
  return Home().empty() ? std::string() : Home() + "/Desktop";
}

std::string program_group_folder() {
  const std::string data = brz::XdgDataHome();
  return data.empty() ? std::string() : data + "/applications/Brazenhall";
}

std::string exec_argument(const std::string& argument) {
  // "%" is not in this list: it needs doubling, not quotes.
  static const std::string kReserved = " \t\n\"'\\><~|&;$*?#()`";
  std::string quoted;
  // An empty argument is written as a pair of quotes, otherwise it would vanish from the command
  // line.
  if (argument.empty() || argument.find_first_of(kReserved) != std::string::npos) {
    quoted = "\"";
    for (const char c : argument) {
      // Inside double quotes these four characters keep a special meaning unless a backslash
      // stands before them.
      if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
      quoted += c;
    }
    quoted += "\"";
  } else {
    quoted = argument;
  }
  // The second pass works on the quoted text, because a reader undoes the string escapes before it
  // splits the command line. So a$b becomes "a\$b" in the first pass and "a\\$b" here, and one
  // backslash in an argument ends up as four.
  std::string out;
  for (const char c : quoted) {
    // A single "%" would start a field code such as %f, so "50%" is written "50%%".
    if (c == '%') {
      out += "%%";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += c;
    }
  }
  return out;
}

std::string desktop_entry_text(const std::string& name, const std::string& folder, const std::string& program,
                               const std::vector<std::string>& arguments) {
  std::string exec = exec_argument(folder + "/" + program);
  for (const std::string& argument : arguments) exec += " " + exec_argument(argument);
  std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
  text += "Name=" + name + "\n";
  text += std::string("Comment=") + kShortcutDescription + "\n";
  text += "Exec=" + exec + "\n";
  std::string path_value;
  // Path is a plain string value and no command line, so it takes the backslash escape but neither
  // quotes nor a doubled "%".
  for (const char c : folder) path_value += c == '\\' ? std::string("\\\\") : std::string(1, c);
  text += "Path=" + path_value + "\n";
  text += "Icon=brazenhall\nTerminal=false\nCategories=Office;\n";
  return text;
}

// Stops at the first entry that cannot be written and leaves the earlier ones in place.
bool create_shortcuts(const std::string& folder, const std::string& program, bool desktop, std::string* failed) {
  failed->clear();
  const std::string group = program_group_folder();
  std::error_code error;
  if (desktop) {
    const std::string place = desktop_folder();
    // The error is not looked at here, since a folder that could not be made shows up as a failed
    // write below.
    std::filesystem::create_directories(place, error);
    const std::string path = place + "/" + kShortcutName;
    // The test for an empty place comes first, because the path would otherwise lie directly under
    // "/".
    if (place.empty() || !WriteEntry(path, desktop_entry_text(kShortcutDescription, folder, program, {}))) {
      *failed = path;
      return false;
    }
  }
  std::filesystem::create_directories(group, error);
  const std::string main_path = group + "/" + kShortcutName;
  if (group.empty() || !WriteEntry(main_path, desktop_entry_text(kShortcutDescription, folder, program, {}))) {
    *failed = main_path;
    return false;
  }
  const std::string uninstall_path = group + "/" + kUninstallShortcutName;
  // The group is known to be non-empty here, as the main entry has just been written into it.
  if (!WriteEntry(uninstall_path, desktop_entry_text("UnInstall", folder, program, {kUninstallArgument}))) {
    *failed = uninstall_path;
    return false;
  }
  return true;
}

// The folders are looked up afresh, so entries are found only while the environment still leads to
// the folders used at creation. The desktop entry is deleted whether or not it was asked for, and
// the results of the deletions are ignored.
void remove_shortcuts() {
  const std::string place = desktop_folder();
  if (!place.empty()) brz::fs::Delete((place + "/" + kShortcutName).c_str());
  const std::string group = program_group_folder();
  if (group.empty()) return;
  brz::fs::Delete((group + "/" + kShortcutName).c_str());
  brz::fs::Delete((group + "/" + kUninstallShortcutName).c_str());
  // This comes last, since the folder can go only once both entries are out of it.
  brz::fs::RemoveFolder(group.c_str());
}
