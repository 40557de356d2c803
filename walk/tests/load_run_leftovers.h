// What the load run may find in the program's temporary folders when it is over: the live
// sessions' folders (day_temp/<date>/<hh>/<mi>/<name>/<tick>) and their users' folders
// (users/temp/<date>/<hh>/<mi>/<name>), each holding only the files a session keeps, and the mark
// of the last sweep of what killed requests left (day_temp/last_sweep). Anything else
// there (a request folder in temp/, a work file or claim of the storage set, a file half written
// under a temporary name, a folder of a session that no longer lives, an order file without its
// list) is a leftover.
#ifndef BRZ_WALK_TESTS_LOAD_RUN_LEFTOVERS_H_
#define BRZ_WALK_TESTS_LOAD_RUN_LEFTOVERS_H_

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "users/session_token.h"

namespace brz_test {

// Where a live session stands: "<date>/<hh>/<mi>/<name>" below day_temp/ and users/temp/, and
// the tick naming its session folder.
struct LiveSession {
  std::string levels;
  std::string tick;
};

// The live session of a token (empty levels when it does not parse).
inline LiveSession LiveSessionOf(const std::string& token) {
  session_token_fields fields;
  if (!parse_session_token(token.c_str(), &fields)) return {};
  char levels[128];
  char tick[16];
  std::snprintf(levels, sizeof levels, "%.4d-%.2d-%.2d/%s/%s/%s", fields.year, fields.month, fields.day, fields.hour,
                fields.minute, fields.name);
  std::snprintf(tick, sizeof tick, "%.8x", fields.tick);
  return {levels, tick};
}

// The entries below <program>/temp, <program>/day_temp and <program>/users/temp that are not the
// live sessions' (paths relative to the program folder, folders with a trailing "/").
inline std::vector<std::string> TemporaryLeftovers(const std::string& program, const std::vector<LiveSession>& live) {
  namespace fs = std::filesystem;
  std::set<std::string> folders;                       // every level of the live folders
  std::map<std::string, std::string> session_folders;  // each with its user's folder
  std::set<std::string> user_folders;
  for (const LiveSession& session : live) {
    if (session.levels.empty()) continue;
    for (size_t slash = session.levels.find('/'); ; slash = session.levels.find('/', slash + 1)) {
      const std::string upper = session.levels.substr(0, slash);
      folders.insert("day_temp/" + upper);
      folders.insert("users/temp/" + upper);
      if (slash == std::string::npos) break;
    }
    folders.insert("day_temp/" + session.levels + "/" + session.tick);
    session_folders["day_temp/" + session.levels + "/" + session.tick] = "users/temp/" + session.levels;
    user_folders.insert("users/temp/" + session.levels);
  }
  static const std::regex session_file(R"(session\.bin|session\.key|[0-9a-f]{8}\._ux|[0-9a-f]{8}\.L\$\$)");
  static const std::regex user_file(R"(user\.ini|user\.ini\$-bak|_ulist\.all|[0-9a-f]{8}\._ux|[0-9a-f]{8}\.ord)");
  // A list's order file stands in the user's folder, its list there (a user list) or in the
  // session's folder (a result list); the lists are named by their user's folder.
  std::set<std::string> lists;
  std::vector<std::pair<std::string, std::string>> orders;  // order file, its user folder
  std::vector<std::string> leftovers;
  for (const std::string root : {"temp", "day_temp", "users/temp"}) {
    std::error_code error;
    for (fs::recursive_directory_iterator it(program + "/" + root, error), end; !error && it != end; it.increment(error)) {
      const std::string path = fs::relative(it->path(), program).string();
      const std::string parent = fs::path(path).parent_path().string();
      const std::string name = it->path().filename().string();
      if (path == "day_temp/last_sweep") {
        // The mark of the last sweep of what killed requests left.
      } else if (it->is_directory() && !it->is_symlink()) {
        if (folders.count(path) == 0) {
          leftovers.push_back(path + "/");
          it.disable_recursion_pending();
        }
      } else if (session_folders.count(parent) != 0 && std::regex_match(name, session_file)) {
        if (name.ends_with("._ux")) lists.insert(session_folders[parent] + "/" + name.substr(0, 8));
      } else if (user_folders.count(parent) != 0 && std::regex_match(name, user_file)) {
        if (name.ends_with("._ux")) lists.insert(parent + "/" + name.substr(0, 8));
        if (name.ends_with(".ord")) orders.emplace_back(path, parent);
      } else {
        leftovers.push_back(path);
      }
    }
    if (error) leftovers.push_back(root + ": " + error.message());
  }
  for (const auto& [order, user_folder] : orders) {
    const std::string list = fs::path(order).stem().string();
    if (lists.count(user_folder + "/" + list) == 0) leftovers.push_back(order);
  }
  return leftovers;
}

}  // namespace brz_test

#endif  // BRZ_WALK_TESTS_LOAD_RUN_LEFTOVERS_H_
