// The replacement files that a writer killed before its rename leaves beside the file it was
// writing (named by fs::TempNameBeside after the writing process): a request of the session
// removes those of ended processes from the session's folder and the user's folder.
#ifndef BRZ_USERS_USR_BASE_ENDED_WRITES_H_
#define BRZ_USERS_USR_BASE_ENDED_WRITES_H_

#include <string>
#include <vector>

#include "platform/file_system.h"

// Removes the files of the folder named as replacements by a process that no longer runs; a file
// whose writer runs, or that another handle holds, stays. Gives the number removed.
int remove_ended_writes(const std::string& folder);
// The same over the folder's entries as a listing just made found them.
int remove_ended_writes(const std::string& folder, const std::vector<brz::fs::FolderEntry>& entries);

#endif  // BRZ_USERS_USR_BASE_ENDED_WRITES_H_
