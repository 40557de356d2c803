// What requests killed while they made a session leave behind, and its removal: a session folder
// (day_temp/<date>/<hh>/<mi>/<name>/<tick>) without session.key or session.bin whose work-file
// claims no process holds, and a temporary user's folder (users/temp/<date>/<hh>/<mi>/<name>)
// left without a session or with the replacement of its user.ini half written; in a whole
// session, the work files and half-written files of its killed requests, and in its temporary
// user's folder the order files of drawn lists that neither folder holds. A session is made
// whole (both files) before its token exists, so such a folder never belongs to a session a
// client can name. A folder changed within the last seconds may be one a live request is making
// and is left for a later sweep. The sweep looks only at the minute folders since the one before
// the last sweep (at most an hour of them), and runs at most once every few seconds across all
// processes: the time of the last sweep is the modification time of day_temp/last_sweep.
#ifndef BRZ_USERS_ENDED_SESSIONS_H_
#define BRZ_USERS_ENDED_SESSIONS_H_

#include <cstdint>
#include <string>

// The marker file of the last sweep, in the day-temp folder.
inline constexpr char kLastSweepName[] = "last_sweep";
// Seconds a folder must stand unchanged before a sweep counts it as left by an ended request.
inline constexpr int64_t kEndedFolderAge = 5;

// Removes what ended requests left in the minute folders since the last sweep, when the last
// sweep is at least kEndedFolderAge seconds old; `day_temp` is the folder of the session folders
// (<root>/day_temp), `temp_users` the folder of the temporary users (<users>/temp). Gives the
// number of session and user folders removed.
int sweep_ended_sessions(const std::string& day_temp, const std::string& temp_users);

// The sweep of one minute: `levels` is "<date>/<hh>/<mi>", `now` the current time in seconds
// since 1970-01-01 UTC. Gives the number of session and user folders removed.
int remove_ended_sessions_of_minute(const std::string& day_temp, const std::string& temp_users,
                                    const std::string& levels, int64_t now);

#endif  // BRZ_USERS_ENDED_SESSIONS_H_
