// The session's database on the server road: each CGI request is a process of its own, so the
// edition the session opened (its code in the session block) is opened again when the request's
// engine starts, before the request is routed.
#include <cstring>
#include <string>

#include "engine/database_info.h"
#include "engine/editions.h"
#include "platform/file_system.h"
#include "site/brz9_2007.h"
#include "site/site_user.h"
#include "text/log_file.h"
#include "users/brz9_2007_user.h"

std::string brz9_2007::session_edition_folder(const char* code) {
  if (code == nullptr || code[0] == '\0' || module_ == nullptr) return std::string();
  brz_editions_mgr editions(module_, site_user_, module_->setup_ini(), module_->database_section(),
                            module_->database_folder(), nullptr);
  for (const char* name = editions.first_folder(); name != nullptr; name = editions.next_folder()) {
    if (!is_edition_folder(editions.database_folder(), name)) continue;
    const std::string folder = brz::fs::JoinPath(editions.database_folder(), name);
    uint8_t record[kDatabaseInfoSize];
    if (!ReadDatabaseInfoFile(brz::fs::JoinPath(folder, kEditionHeaderFileName).c_str(), record)) continue;
    char edition_code[kEditionCodeSize] = {};
    DatabaseInfoEditionCode(record, edition_code);
    if (std::strcmp(edition_code, code) == 0) return name;
  }
  return std::string();
}

bool brz9_2007::reopen_session_database() {
  brz9_2007_user* user = request_user();
  if (!server_road_ || user == nullptr || is_db_open()) return false;
  const std::string code = user->current_database();
  if (code.empty()) return false;
  const std::string edition = session_edition_folder(code.c_str());
  if (!edition.empty() && open_db(edition.c_str())) return true;
  // The edition is gone (deleted or rebuilt under another code): the session has none open.
  Brz_WriteToLogFile(("reopen_session_database - no edition of the session's code " + code).c_str());
  user->set_current_database("");
  return false;
}
