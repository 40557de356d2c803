// The program's shortcuts: per-user desktop entries. "Brazenhall (v 9).desktop" in the desktop
// folder (when asked) and in the program group $XDG_DATA_HOME/applications/Brazenhall/, with
// "UnInstall.desktop" beside it (the program with the argument "~~~UNINSTALL~~~"). The Exec line is
// quoted by the desktop-entry rules, so blanks, quotes, "$" or "%" in a folder's name stay one
// argument.
#ifndef BRZ_SHELL_SHORTCUTS_H_
#define BRZ_SHELL_SHORTCUTS_H_

#include <string>
#include <vector>

inline constexpr char kShortcutName[] = "Brazenhall (v 9).desktop";
inline constexpr char kUninstallShortcutName[] = "UnInstall.desktop";
inline constexpr char kShortcutDescription[] = "Brazenhall (v 9)";
inline constexpr char kUninstallArgument[] = "~~~UNINSTALL~~~";

// The user's desktop folder: $XDG_DESKTOP_DIR, else the XDG_DESKTOP_DIR line of
// $XDG_CONFIG_HOME/user-dirs.dirs, else $HOME/Desktop; "" when there is no home.
std::string desktop_folder();
// The program group: "$XDG_DATA_HOME/applications/Brazenhall" ("" when there is no home).
std::string program_group_folder();

// One argument quoted for an Exec line (quoting only when needed), "%" doubled, and the result
// escaped as a desktop-entry string value.
std::string exec_argument(const std::string& argument);

// The text of a desktop entry starting the program file in the folder with the arguments.
std::string desktop_entry_text(const std::string& name, const std::string& folder, const std::string& program,
                               const std::vector<std::string>& arguments);

// Writes the shortcuts of an installation into the folder (the desktop one when asked); false
// with the file that could not be written in *failed.
bool create_shortcuts(const std::string& folder, const std::string& program, bool desktop, std::string* failed);
// Removes exactly the files create_shortcuts writes and the program group when it is empty then.
void remove_shortcuts();

#endif  // BRZ_SHELL_SHORTCUTS_H_
