// usr_base: the user with a session. A session has its own folder
//   <day-temp root>/day_temp/<yyyy>-<mm>-<dd>/<hh>/<mi>/<name>/<tick %.8x>
// (date, hour and minute of the user object's start time), in which the user's storage set keeps
// its work files, the session's state is saved as session.bin (the registered parts one after the
// other, no header) and its secret and level as session.key (16 secret bytes and the i16 level,
// little-endian). The session is named by its token (session_token.h). The user's user.ini stays
// open from the opening of a session to its closing and is then saved with its backup. The user
// claims the prefix of its work files in the session folder (usr_base_work_claims.h) until its
// blocks are gone, so that requests of one session never share work files and the work files of
// a killed request are removed by the next.
#ifndef BRZ_USERS_USR_BASE_H_
#define BRZ_USERS_USR_BASE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "storage/ex_db_set.h"
#include "storage/priv_ini_file.h"
#include "users/lg2_stat.h"
#include "users/session_data.h"
#include "users/session_token.h"
#include "users/user_ini.h"
#include "users/user_table.h"
#include "users/usr_base_work_claims.h"

// The claims come first among the bases, so that they are let go after the storage set's blocks
// have removed their work files.
class usr_base : private work_file_claims, public user_table, public ExDBSet, public lg2_stat,
                 public PrivIniFile_abs {
 public:
  static constexpr int32_t kMaxParts = 64;
  // Bytes of session.key.
  static constexpr int32_t kSessionKeySize = 18;

  // No session; the start time is now and is the first session part.
  usr_base();
  // Closes the session. REQUIRES: a derived class whose parts are registered closes it first.
  ~usr_base() override;

  using lg2_stat::put_value;
  using udb_DataContainer_easy::put_value;

  // The users and day-temp mount points.
  virtual const char* users_root() = 0;
  virtual const char* day_temp_root() = 0;
  virtual const char* users_folder() { return "users"; }
  virtual const char* admin_folder() { return "admin"; }
  virtual const char* reg_folder() { return "reg"; }
  virtual const char* temp_folder() { return "temp"; }
  virtual const char* admin_table() { return "adm"; }
  virtual const char* reg_table() { return "rg"; }
  // The local user's name "localuser" and password (local_user_password).
  virtual void default_local_login(char* name, size_t name_size, char* password,
                                   size_t password_size);
  virtual const char* default_region() { return kDefaultRegion; }

  // The settings file interface over the open user.ini; a null section means [USER]. Without an
  // open user.ini nothing is stored and defaults are given.
  bool GetFirstSection(char* section) override;
  bool GetNextSection(char* section) override;
  bool GetFirstKey(const char* section, char* key, char* value, size_t value_size) override;
  bool GetNextKey(char* key, char* value, size_t value_size) override;
  // Reads the current value first and writes only when it differs.
  bool SetString(const char* section, const char* key, const char* value) override;
  int32_t GetString(const char* section, const char* key, char* buffer, size_t size,
                    const char* default_value) override;
  bool SetLong(const char* section, const char* key, int32_t number) override;
  int32_t GetLong(const char* section, const char* key, int32_t default_value) override;

  // The folder of the user's own log files ("").
  virtual const char* log_folder() { return ""; }
  // The passwords of the users the system makes itself: the settings, defaults "qzj" and "pulm".
  virtual void temp_user_password(char* buffer, size_t size);
  virtual void local_user_password(char* buffer, size_t size);

  // Opens a new session of the user (name and user folder set) with user.ini at ini_path: the
  // session folder, the storage set moved there, user.ini opened (LastLogin and tmp_folder set),
  // a new secret and the token. With `unwritten`, user.ini is a new file made of those keys,
  // first written when the session closes. False with code 21 after a report.
  bool open_session(const char* ini_path, int16_t level, int32_t* code,
                    const std::vector<user_ini_entry>* unwritten = nullptr);
  // Writes session.bin, saves user.ini with its backup, gives up the idle blocks of the storage
  // set (their work files deleted), lets the work-file claims go once no block is left, and
  // forgets the session and user folders.
  void close_session();
  // session.bin of the session folder, part by part; a missing file loads nothing (true). A load
  // waits for a save of another request that is under way; a save writes nothing (false) unless
  // the state was loaded in this session.
  bool save_session_data();
  bool load_session_data();
  // Appends a part (at most 64); false when full.
  bool add_session_part(session_data_abs* part);

  // A new temporary user "__<8 hex>" in users/temp/<date>/<hh>/<mi> with its session.
  bool new_temp_user(int32_t* code);
  // The local user of users/reg/localuser (made when missing) with a new session.
  bool login_local_user(int32_t* code);
  // The full login: the password checked in "adm" (admin) or "rg", the user's previous session
  // folder deleted, a new session opened (with copy, the files of the session before copied in)
  // and session.bin loaded. On failure (codes 10, 11, 21, the lookup's) the previous session is
  // taken up again from its token.
  bool login(const char* name, const char* password, bool admin, int32_t* code, bool copy);
  // Takes up the session a token names: an empty token makes a new temporary user; a token that
  // does not parse, whose secret or level digit does not match the session's, or whose check byte
  // does not match the stored password gives 21; a missing session folder, or one without its
  // session.bin (a session never finished), 12; a session.bin that could not be read (held by
  // another request past the wait) 13, with nothing taken up.
  bool resume_session(const char* token, int32_t* code);
  // Writes the record of a new password into the open user.ini and the new check byte into the
  // token; false without an open user.ini.
  bool set_password(const char* password);
  // Opens user.ini into the session's ini object (restored from its backup when Name or Password
  // is empty), or with `unwritten` takes those keys as the new file's; false unless both are
  // there. REQUIRES: the ini block is taken.
  bool open_user_ini(const char* path, const std::vector<user_ini_entry>* unwritten = nullptr);
  // True when the password matches the user's in "adm" (admin) or "rg"; else false with the
  // code (10, 11, 21 or the lookup's). The logged-in user is not changed.
  bool check_password(const char* name, const char* password, bool admin, int32_t* code);

  int16_t level() const { return level_; }
  const char* user_name() const { return name_; }
  // The password of the last login, lower-cased (its first 31 characters).
  const char* user_password() const { return password_; }
  const char* user_folder() const { return user_folder_; }
  // The session token; never null ("" before the first session).
  const char* session_code() const { return token_; }
  // The session folder; "" when no session is open.
  const char* tmp_folder() const { return session_folder_; }
  bool ini_open() const { return ini_open_ != 0; }
  // Saves the changes of the open user.ini now, which stays open; true when there was nothing to
  // save, false when it is not open or was not written (the old file kept).
  bool save_user_ini();
  session_data_sys& start_time() { return start_; }

 protected:
  void set_level(int16_t level) { level_ = level; }

 private:
  // Saves (or only frees) the open user.ini and gives its block back; false when it was to be
  // saved and could not be.
  bool close_user_ini(bool save);
  // The stored Password value of the open user.ini ("" when none or too long).
  std::string stored_password();
  // Folder of a user in the admin or reg folder from a table value; "" for a value that is not
  // a relative path of plain levels.
  std::string table_user_folder(bool admin, const char* value);
  // Takes up the token remembered by a failed login, keeping the login's code.
  void resume_after_failure(const char* token);
  bool write_session_key();
  // Writes session.bin from the parts, loaded or not.
  bool write_session_state();
  // Takes the state a session was just opened with as loaded: the parts hold it, as open_session
  // wrote it (or, for a new user, as the session's close will first write it).
  void take_opened_state() { state_loaded_ = true; }
  // Removes what requests killed while making a session left (ended_sessions.h), at most once
  // every few seconds across processes.
  void sweep_ended_requests();
  bool read_session_key(const std::string& folder, uint8_t* secret, int16_t* level);
  void forget_session();
  // Claims a free prefix of the work files in the session folder after the claims of blocks that
  // are gone have been let go; false when no prefix is left. With `listed`, the session folder's
  // listing the claim made (listed_folder); with `new_folder`, for the session folder this process
  // has just made.
  bool claim_work_files(listed_folder* listed = nullptr, bool new_folder = false);
  // Lets the work-file claims go when the storage set has no block left.
  void release_idle_claims();

  char name_[kUserNameSize] = {};
  char password_[kUserPasswordSize] = {};
  char token_[kSessionTokenSize] = {};
  int16_t level_ = kLevelNone;
  char user_folder_[kUserPathSize] = {};
  char session_folder_[kUserPathSize] = {};
  session_data_abs* parts_[kMaxParts] = {};
  int32_t last_part_ = -1;
  session_data_sys start_;
  int32_t ini_block_ = -1;
  std::unique_ptr<PrivIniFile> ini_;
  uint8_t ini_open_ = 0;
  bool state_loaded_ = false;  // session.bin was read (or was not there) for this session
  // The session's user is new: its user.ini is first written when the session closes.
  bool user_ini_unwritten_ = false;
  // The bytes session.bin holds as this session last read or wrote it whole (stored_state_known_),
  // so that a state left as it was is not written again.
  std::string stored_state_;
  bool stored_state_known_ = false;
  uint8_t secret_[kSessionSecretSize] = {};
};

#endif  // BRZ_USERS_USR_BASE_H_
