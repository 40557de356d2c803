// The folders of the user that the program writes into: the XDG base folders with the program's
// own sub-folder "brazenhall", and the per-user temporary working folder
// ($XDG_RUNTIME_DIR/brz-temp, else /tmp/brz-temp-<uid>), made 0700 and checked to be this user's
// own folder and no link before it is used or cleared.
#ifndef BRZ_PLATFORM_USER_FOLDERS_H_
#define BRZ_PLATFORM_USER_FOLDERS_H_

#include <string>

namespace brz {

// The program's sub-folder name in the XDG folders.
inline constexpr char kXdgProgramFolder[] = "brazenhall";

// The XDG base folders: $XDG_DATA_HOME, $XDG_CACHE_HOME, $XDG_CONFIG_HOME when set to an absolute
// path, else $HOME/.local/share, $HOME/.cache, $HOME/.config; "" when neither can be had.
std::string XdgDataHome();
std::string XdgCacheHome();
std::string XdgConfigHome();

// The program's folders: "<base>/brazenhall" of the three above ("" when the base is "").
std::string ProgramDataFolder();
std::string ProgramCacheFolder();
std::string ProgramConfigFolder();

// The per-user temporary working folder: "$XDG_RUNTIME_DIR/brz-temp" when XDG_RUNTIME_DIR is an
// absolute path, else "/tmp/brz-temp-<uid>". Not created.
std::string UserTempFolderPath();

// True when the path is a folder itself (not a link), owned by this process's user and closed to
// group and others.
bool IsPrivateFolder(const char* path);

// Creates the folder with mode 0700 when missing, then checks it with IsPrivateFolder; false
// (nothing created or changed) when it is a link, someone else's, open to others or cannot be
// made.
bool MakePrivateFolder(const char* path);

}  // namespace brz

#endif  // BRZ_PLATFORM_USER_FOLDERS_H_
