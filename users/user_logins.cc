// The ways a user object gets its session: a new temporary user, the local user, the full login
// and the resume from a token.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/password_hash.h"
#include "text/log_file.h"
#include "text/str_copy.h"
#include "users/session_folders.h"
#include "users/session_lists.h"
#include "users/usr_base.h"
#include "users/usr_base_ended_writes.h"

namespace fs = brz::fs;

namespace {

// Makes each level below base in turn; false when one cannot be made. The levels are there most
// of the time, up to the first one made here.
bool MakeLevels(std::string* path, std::initializer_list<const char*> levels) {
  // The base itself is the first level tried, so a missing root is made too. The path grows before
  // its level is made: after a failure it names the level that could not be made, which is what
  // new_temp_user puts in its error report.
  folder_made made = find_or_make_folder_level(*path);
  for (const char* level : levels) {
    if (made == folder_made::kFailed) return false;
    *path = fs::JoinPath(*path, level);
    // Below a folder created a moment ago a search would be wasted, so the next level is made
    // directly. If another request makes that level first, the result is no longer kCreated and
    // the search is used again for the level after it.
    made = made == folder_made::kCreated ? make_folder_level(*path) : find_or_make_folder_level(*path);
  }
  return made != folder_made::kFailed;
}

// The keys of a new user.ini for a user the system makes itself. A temporary user's password is
// the installation's one setting for all of them: its record is a quick one, so that a new
// session does not wait for a slow hash that protects nothing of the visitor's.
bool OwnUserIniEntries(const char* name, const char* password, const char* region, bool temporary,
                       std::vector<user_ini_entry>* entries) {
  std::string record;
  return make_password_record(password, &record, temporary) &&
         new_user_ini_entries(name, record.c_str(), region, kStatusConfirm, entries);
}

// Writes a new user.ini of those keys.
bool WriteOwnUserIni(const std::string& path, const char* name, const char* password,
                     const char* region) {
  std::vector<user_ini_entry> entries;
  // The false asks for a full record, not a quick one. Unlike a temporary user's file, this one is
  // written before the session opens, because login_local_user reads it back from disk.
  return OwnUserIniEntries(name, password, region, false, &entries) &&
         write_new_user_ini(path.c_str(), user_ini_text(entries));
}

}  // namespace

// Gives the object a fresh visitor: a dated folder chain, a folder with a unique "__" name in it,
// then a session at kLevelTemp. The session held before is closed first, so a failure here leaves
// the object without one. The code stays kUsrFileError through the early exits and becomes kUsrOk
// only just before open_session, which may change it.
bool usr_base::new_temp_user(int32_t* code) {
  int32_t local = kUsrOk;
  if (code == nullptr) code = &local;
  close_session();
  sweep_ended_requests();
  *code = kUsrFileError;
  char date[32];
  char hour[16];
  char minute[16];
  // resume_session rebuilds this folder path from the date, hour, minute and name in the token, so
  // the order of the levels and their zero padding must stay the same in both places. Hour 9 and
  // minute 7 give the levels "09" and "07".
  std::snprintf(date, sizeof date, "%.4d-%.2d-%.2d", start_time().year(), start_time().month(),
                start_time().day());
  std::snprintf(hour, sizeof hour, "%.2d", start_time().hour());
  std::snprintf(minute, sizeof minute, "%.2d", start_time().minute());
  std::string path = users_root();
  if (path.empty() || !MakeLevels(&path, {users_folder(), temp_folder(), date, hour, minute})) {
    report_error(kUsrFileError, path.c_str());
    return false;
  }
  // From the tick count plus one upward, the first name whose folder this call creates.
  uint32_t number = GetTickCount() + 1;
  char name[kUserNameSize] = {};
  std::string folder;
  bool made = false;
  // Creating the folder is what claims the name: two requests with the same tick count cannot both
  // get kCreated, and the loser goes on to the next number. A tick count of 31 starts at
  // "__00000020". A real failure ends the loop at once, since another name would not help, and the
  // unsigned number may wrap without harm.
  for (int attempt = 0; attempt < 65536 && !made; ++attempt, ++number) {
    std::snprintf(name, sizeof name, "__%.8x", number);
    folder = fs::JoinPath(path, name);
    folder_made result = make_folder_level(folder);
    if (result == folder_made::kFailed) break;
    made = result == folder_made::kCreated;
  }
  // The path must fit user_folder_ with its NUL, so 259 characters are the most accepted. A longer
  // path would be cut by the copy below and name another folder.
  if (!made || folder.size() >= kUserPathSize) {
    report_error(kUsrFileError, folder.c_str());
    return false;
  }
  set_level(kLevelTemp);
  char password[kUserPasswordSize];
  temp_user_password(password, sizeof password);
  lower_user_text(password);
  std::string ini = fs::JoinPath(folder, kUserIniName);
  // Nobody can name the new user before its first page: its user.ini is written once, when the
  // session closes, with the keys the session adds.
  std::vector<user_ini_entry> entries;
  if (!OwnUserIniEntries(name, password, kDefaultRegion, true, &entries)) {
    report_error(kUsrFileError, folder.c_str());
    std::memset(password, 0, sizeof password);
    return false;
  }
  // open_session is not passed the name, the password or the user folder, so these members have to
  // be filled before it is called.
  StrCheckCopy(name_, name, sizeof name_);
  StrCheckCopy(password_, password, sizeof password_);
  StrCheckCopy(user_folder_, folder.c_str(), sizeof user_folder_);
  std::memset(password, 0, sizeof password);
  *code = kUsrOk;
  if (!open_session(ini.c_str(), kLevelTemp, code, &entries)) return false;
  take_opened_state();
  return true;
}

// Opens the session of the one fixed user "localuser", making its folder and user.ini on first
// use. No password is asked for. The default login supplies the text of a new file and password_,
// while name_ is taken from the Name key, so a name changed in the file is kept.
bool usr_base::login_local_user(int32_t* code) {
  int32_t local = kUsrOk;
  if (code == nullptr) code = &local;
  close_session();
  sweep_ended_requests();
  *code = kUsrOk;
  set_level(kLevelNone);
  std::string folder = fs::JoinPath(fs::JoinPath(fs::JoinPath(users_root(), users_folder()),
                                                 reg_folder()),
                                    "localuser");
  std::string ini = fs::JoinPath(folder, kUserIniName);
  char name[kUserNameSize];
  char password[kUserPasswordSize];
  default_local_login(name, sizeof name, password, sizeof password);
  lower_user_text(name);
  lower_user_text(password);
  // An existing file is left alone, even when the default login has changed since it was written.
  // The folder levels are made only here, because a file that exists proves that they do.
  if (FileExistsExact(ini.c_str()) == 0) {
    std::string path = users_root();
    if (path.empty() || !MakeLevels(&path, {users_folder(), reg_folder(), "localuser"}) ||
        !WriteOwnUserIni(ini, name, password, default_region())) {
      *code = kUsrFileError;
      report_error(kUsrFileError, ini.c_str());
      std::memset(password, 0, sizeof password);
      return false;
    }
  }
  user_ini_keys keys;
  if (folder.size() >= kUserPathSize || !read_user_ini_keys(ini.c_str(), &keys)) {
    *code = kUsrFileError;
    report_error(kUsrFileError, ini.c_str());
    std::memset(password, 0, sizeof password);
    return false;
  }
  StrCheckCopy(name_, keys.name, sizeof name_);
  StrCheckCopy(password_, password, sizeof password_);
  StrCheckCopy(user_folder_, folder.c_str(), sizeof user_folder_);
  std::memset(password, 0, sizeof password);
  if (keys.tmp_folder[0] != '\0') remove_session_folder(day_temp_root(), keys.tmp_folder);
  remove_orphan_order_files(folder.c_str());
  *code = kUsrOk;
  set_level(kLevelLocal);
  if (!open_session(ini.c_str(), kLevelLocal, code)) return false;
  take_opened_state();
  return true;
}

// Puts the visitor back into the session that login closed. The code goes to a local, so that the
// caller still sees why the login failed and not how the resume went. With an empty token
// resume_session makes a new temporary user.
void usr_base::resume_after_failure(const char* token) {
  int32_t ignored = kUsrOk;
  resume_session(token, &ignored);
}

// Swaps the current session for one of a registered or admin user. The name is looked up in its
// table, the table value gives the folder, and the user.ini there decides on the password. Until
// the password matches, a failure resumes the former session; when open_session fails it is not
// resumed. With copy set, the files of the former session are carried into the new one.
bool usr_base::login(const char* name, const char* password, bool admin, int32_t* code, bool copy) {
  int32_t local = kUsrOk;
  if (code == nullptr) code = &local;
  char remembered_folder[kUserPathSize] = {};
  char remembered_token[kSessionTokenSize];
  // The folder and the token are copied out before close_session ends the session they belong to.
  // The token is needed by the failure exits, the folder only when copy is set.
  if (copy) StrCheckCopy(remembered_folder, tmp_folder(), sizeof remembered_folder);
  StrCheckCopy(remembered_token, session_code(), sizeof remembered_token);
  close_session();
  sweep_ended_requests();
  set_level(kLevelNone);
  char lowered_name[kUserNameSize];
  // This buffer is larger than the usual password buffer because an older user.ini may hold a
  // plain password of up to 1023 characters, which has to be compared whole. Longer input does not
  // fit and is answered as a wrong password.
  char lowered_password[kPasswordValueMax + 1];
  const char* value = nullptr;
  if (!copy_lower_user_text(lowered_name, sizeof lowered_name, name)) {
    *code = kUsrBadLength;
  } else if (!copy_lower_user_text(lowered_password, sizeof lowered_password, password)) {
    *code = kUsrWrongPassword;
  } else {
    value = lookup(admin ? admin_table() : reg_table(), lowered_name, code);
  }
  if (value == nullptr) {
    Brz_WriteToLogFile("exit #1");
    std::memset(lowered_password, 0, sizeof lowered_password);
    resume_after_failure(remembered_token);
    return false;
  }
  std::string folder = table_user_folder(admin, value);
  std::string ini = fs::JoinPath(folder, kUserIniName);
  user_ini_keys keys;
  password_match match = password_match::kNo;
  // The file must exist before read_user_ini_keys is called, since that function would restore the
  // "$-bak" copy over a missing one. On any failure here match stays kNo, so a file error and a
  // wrong password leave by the same exit below and differ only in the code.
  if (folder.empty() || FileExistsExact(ini.c_str()) == 0 ||
      !read_user_ini_keys(ini.c_str(), &keys)) {
    *code = kUsrFileError;
    report_error(kUsrFileError, ini.c_str());
  } else {
    match = match_password(lowered_password, keys.password.c_str());
    if (match == password_match::kNo) *code = kUsrWrongPassword;
  }
  if (match == password_match::kNo) {
    std::memset(lowered_password, 0, sizeof lowered_password);
    resume_after_failure(remembered_token);
    return false;
  }
  // The session folder noted by an earlier login is removed before the new session opens. Once it
  // is gone, a token for it ends in resume_session with kUsrNoSession.
  if (keys.tmp_folder[0] != '\0') remove_session_folder(day_temp_root(), keys.tmp_folder);
  remove_orphan_order_files(folder.c_str());
  *code = kUsrOk;
  set_level(admin ? kLevelAdmin : kLevelRegistered);
  StrCheckCopy(name_, lowered_name, sizeof name_);
  StrCheckCopy(password_, lowered_password, sizeof password_);
  StrCheckCopy(user_folder_, folder.c_str(), sizeof user_folder_);
  if (!open_session(ini.c_str(), level(), code)) {
    Brz_WriteToLogFile("exit #77");
    std::memset(lowered_password, 0, sizeof lowered_password);
    return false;
  }
  // With a copy the state comes from the files just brought over, so they must be in the new
  // session folder before load_session_data reads it. Without one, the state that open_session
  // prepared is taken.
  if (copy && remembered_folder[0] != '\0') {
    copy_folder_files(session_folder_, remembered_folder);
    load_session_data();
  } else {
    take_opened_state();
  }
  // The rewrite waits until the password has matched and the session has user.ini open. If
  // set_password fails, the login still succeeds and the plain value stays, so the next login
  // tries again.
  if (match == password_match::kLegacyPlain && set_password(lowered_password)) {
    // The plain value leaves the file, and the backup an older version kept of it goes.
    ini_->Save(0);
    fs::Delete((ini + "$-bak").c_str());
  }
  std::memset(lowered_password, 0, sizeof lowered_password);
  return true;
}

// Reopens the session a token describes. The token gives the session folder, and the key stored
// there must agree with it. Then the user folder is found by the stored level, user.ini is opened,
// the password check is compared and the state is loaded. An empty token starts a new temporary
// user instead.
bool usr_base::resume_session(const char* token, int32_t* code) {
  int32_t local = kUsrOk;
  if (code == nullptr) code = &local;
  if (token == nullptr || token[0] == '\0') return new_temp_user(code);
  SSr_wait::wait(token);
  session_token_fields fields;
  if (!parse_session_token(token, &fields)) {
    *code = kUsrFileError;
    report_error(kUsrFileError, "invalid ss-record...");
    return false;
  }
  // The copy is taken before close_session, so that the value put into token_ at the end does not
  // depend on the caller's buffer surviving that call.
  char token_copy[kSessionTokenSize];
  StrCheckCopy(token_copy, token, sizeof token_copy);
  close_session();
  sweep_ended_requests();
  set_level(kLevelNone);
  char date[32];
  char tick_name[16];
  std::snprintf(date, sizeof date, "%.4d-%.2d-%.2d", fields.year, fields.month, fields.day);
  std::snprintf(tick_name, sizeof tick_name, "%.8x", fields.tick);
  std::string parent = fs::JoinPath(day_temp_root(), kDayTempFolder);
  for (const char* level_name : {static_cast<const char*>(date),
                                 static_cast<const char*>(fields.hour),
                                 static_cast<const char*>(fields.minute),
                                 static_cast<const char*>(fields.name)}) {
    parent = fs::JoinPath(parent, level_name);
  }
  if (day_temp_root()[0] == '\0' || !has_subfolder(parent.c_str(), tick_name)) {
    *code = kUsrNoSession;
    return false;
  }
  std::string folder = fs::JoinPath(parent, tick_name);
  // A session is whole before its token exists: a folder without its state was never finished.
  if (!FileExistsExact(fs::JoinPath(folder, kSessionBinName).c_str())) {
    *code = kUsrNoSession;
    return false;
  }
  uint8_t secret[kSessionSecretSize];
  int16_t stored_level = kLevelNone;
  // The level used from here on is the stored one; the digit in the token only has to agree with
  // it. A temporary session must also carry a name of the temporary form, because that name
  // becomes a level of the user folder path below.
  if (folder.size() >= kUserPathSize || !read_session_key(folder, secret, &stored_level) ||
      !SecretsEqual(secret, sizeof secret, fields.secret, sizeof fields.secret) ||
      session_level_digit(stored_level) != fields.level_digit ||
      (stored_level == kLevelTemp && !is_temp_user_name(fields.name))) {
    std::memset(secret, 0, sizeof secret);
    *code = kUsrFileError;
    report_error(kUsrFileError, "invalid ss-record...");
    return false;
  }
  std::memset(secret, 0, sizeof secret);
  *code = kUsrFileError;
  // From here the object holds parts of a session, so each failing exit below has to call
  // forget_session. Once opening user.ini has been tried, close_user_ini(false) goes before it.
  StrCheckCopy(session_folder_, folder.c_str(), sizeof session_folder_);
  dbSet_On_hard(session_folder_);
  // Requests of one session may run side by side: each works under a prefix of its own.
  listed_folder listed;
  if (!claim_work_files(&listed)) {
    forget_session();
    return false;
  }
  // The claim listed the session folder just now: its entries serve the look for ended writes.
  if (listed.path == fs::NormalizePath(session_folder_)) {
    remove_ended_writes(session_folder_, listed.entries);
  } else {
    remove_ended_writes(session_folder_);
  }
  std::string user_folder;
  if (stored_level == kLevelTemp) {
    user_folder = fs::JoinPath(fs::JoinPath(fs::JoinPath(users_root(), users_folder()),
                                            temp_folder()),
                               date);
    for (const char* level_name : {static_cast<const char*>(fields.hour),
                                   static_cast<const char*>(fields.minute),
                                   static_cast<const char*>(fields.name)}) {
      user_folder = fs::JoinPath(user_folder, level_name);
    }
  } else if (stored_level == kLevelLocal) {
    user_folder = fs::JoinPath(fs::JoinPath(fs::JoinPath(users_root(), users_folder()),
                                            reg_folder()),
                               "localuser");
  } else {
    // Registered and admin users are looked up again on each resume, so one who has left the table
    // loses the session. The lookup's own code is kept when it fails; on success the code goes
    // back to kUsrFileError for the exits that follow.
    bool admin = stored_level == kLevelAdmin;
    const char* value = lookup(admin ? admin_table() : reg_table(), fields.name, code);
    if (value == nullptr) {
      forget_session();
      return false;
    }
    user_folder = table_user_folder(admin, value);
    *code = kUsrFileError;
  }
  if (!user_folder.empty()) remove_ended_writes(user_folder);
  std::string ini = fs::JoinPath(user_folder, kUserIniName);
  ini_block_ = OcupateBlock();
  if (user_folder.empty() || user_folder.size() >= kUserPathSize || ini_block_ < 0 ||
      !open_user_ini(ini.c_str())) {
    report_error(-1, ini.c_str());
    close_user_ini(false);
    forget_session();
    return false;
  }
  ini_open_ = 1;
  // The token carries a code computed from the Password value. When that value changes, its code
  // normally changes too, and tokens given out earlier stop working.
  if (string_xor_code(stored_password().c_str()) != fields.check) {
    report_error(-1, "password (secondary access)");
    close_user_ini(false);
    forget_session();
    return false;
  }
  StrCheckCopy(name_, fields.name, sizeof name_);
  StrCheckCopy(user_folder_, user_folder.c_str(), sizeof user_folder_);
  StrCheckCopy(token_, token_copy, sizeof token_);
  std::memcpy(secret_, fields.secret, sizeof secret_);
  set_level(stored_level);
  if (!load_session_data()) {
    // Never a request on a state it could not read: the session stays as it is for the next one.
    report_error(kUsrSessionBusy, kSessionBinName);
    close_user_ini(false);
    forget_session();
    release_idle_claims();
    *code = kUsrSessionBusy;
    return false;
  }
  *code = kUsrOk;
  return true;
}
