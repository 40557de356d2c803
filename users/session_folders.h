// Folder work of the users and sessions: making a folder level (and telling a new one from an
// existing one), the sub-folder test, copying a session's files into another session, and
// deleting an old session folder only inside the day-temp tree. Links are never followed.
#ifndef BRZ_USERS_SESSION_FOLDERS_H_
#define BRZ_USERS_SESSION_FOLDERS_H_

#include <string>

#include "platform/file_system.h"

// The file of a session folder that holds its state, and the one that holds its secret and level
// (never copied into another session).
inline constexpr char kSessionBinName[] = "session.bin";
inline constexpr char kSessionKeyName[] = "session.key";
// The folder of the session folders below the day-temp root.
inline constexpr char kDayTempFolder[] = "day_temp";

enum class folder_made { kCreated, kExisted, kFailed };

// Makes one folder level with the permission bits. kExisted when a folder (not a link) is
// there already; kFailed when it cannot be made or something else has the name.
folder_made make_folder_level(const std::string& path, int mode = brz::fs::kPrivateFolderMode);

// make_folder_level for a level that is there most of the time (a day, hour or minute of the
// session folders): asked for first and made only when missing, so that an existing level costs
// one call instead of two. Links are never followed here either.
folder_made find_or_make_folder_level(const std::string& path, int mode = brz::fs::kPrivateFolderMode);

// True when the folder has a sub-folder (not a link) of that name; entries beginning with '.' are
// skipped.
bool has_subfolder(const char* folder, const char* name);

// Copies every file of the source folder and of all its sub-folders into the target, making the
// sub-folders; files named "session.bin" or "session.key" and links are skipped. False when a
// folder could not be listed or made or a file could not be copied (the rest is still copied).
bool copy_folder_tree(const char* target, const char* source);

// Copies the files (not the sub-folders) of the source folder into the target, "session.bin"
// included, "session.key" and links skipped. False when a copy failed.
bool copy_folder_files(const char* target, const char* source);

// Deletes an old session folder: only a path <day-temp root>/day_temp/<date>/<hh>/<mi>/<name>/<tick>
// whose levels are real folders (no links) is cleared and removed. True when it was removed or
// is not there; false (nothing touched) for any other path.
bool remove_session_folder(const char* day_temp_root, const char* folder);

#endif  // BRZ_USERS_SESSION_FOLDERS_H_
