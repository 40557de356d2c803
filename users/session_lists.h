// The lists of a session: every search result and every list shown is saved into the session
// folder under a drawn name (eight hexadecimal digits) with its order file in the user folder.
// Only the newest of them are kept, so that a long session's folders do not grow with each search;
// an older page that names a list given up shows the list as gone.
#ifndef BRZ_USERS_SESSION_LISTS_H_
#define BRZ_USERS_SESSION_LISTS_H_

#include <string>
#include <vector>

// How many drawn lists a session keeps.
inline constexpr int kKeptSessionLists = 8;

// True for a list name the save draws: eight lower-case hexadecimal digits.
bool is_drawn_list_name(const char* name);

// Removes the drawn list files of `session_folder` beyond the `keep` newest (by modification time,
// then by name), each with its order file in `user_folder` (when not empty). The lists named in
// `spared` (those of the request under way) stay and are not counted; files of other names, and
// the temporary files of saves under way, stay.
void remove_older_session_lists(const char* session_folder, const char* user_folder, int keep,
                                const std::vector<std::string>& spared = {});

// Removes the order files of drawn lists from `user_folder` that have no list file beside them:
// those of the lists of a session that has ended. The user's own lists keep theirs.
void remove_orphan_order_files(const char* user_folder);

#endif  // BRZ_USERS_SESSION_LISTS_H_
