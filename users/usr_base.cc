// The user with a session: its settings file, opening and closing sessions, session.bin and
// session.key, password changes and checks.
#include "users/usr_base.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/password_hash.h"
#include "platform/random_bytes.h"
#include "storage/coding.h"
#include "text/brz_date.h"
#include "text/str_copy.h"
#include "users/ended_sessions.h"
#include "users/session_folders.h"
#include "users/user_services.h"

namespace fs = brz::fs;

namespace {

// Records drawn at most for a password change: one in 128 has the old record's check.
constexpr int kPasswordRecordDraws = 16;

const char* SectionOrUser(const char* section) { return section != nullptr ? section : kUserSection; }

bool IsPlainLevel(const std::string& part) {
  if (part.empty() || part[0] == '.') return false;
  for (char c : part) {
    if (static_cast<unsigned char>(c) < 0x20 || c == '\\') return false;
  }
  return true;
}

}  // namespace

usr_base::usr_base() { add_session_part(&start_); }

usr_base::~usr_base() { close_session(); }

void usr_base::default_local_login(char* name, size_t name_size, char* password,
                                   size_t password_size) {
  StrCheckCopy(name, "localuser", name_size);
  local_user_password(password, password_size);
}

void usr_base::temp_user_password(char* buffer, size_t size) {
  StrCheckCopy(buffer, kTempUserPasswordDefault, size);
}

void usr_base::local_user_password(char* buffer, size_t size) {
  StrCheckCopy(buffer, kLocalUserPasswordDefault, size);
}

bool usr_base::GetFirstSection(char* section) {
  return ini_ != nullptr && ini_->GetFirstSection(section);
}

bool usr_base::GetNextSection(char* section) {
  return ini_ != nullptr && ini_->GetNextSection(section);
}

bool usr_base::GetFirstKey(const char* section, char* key, char* value, size_t value_size) {
  return ini_ != nullptr && ini_->GetFirstKey(SectionOrUser(section), key, value, value_size);
}

bool usr_base::GetNextKey(char* key, char* value, size_t value_size) {
  return ini_ != nullptr && ini_->GetNextKey(key, value, value_size);
}

bool usr_base::SetString(const char* section, const char* key, const char* value) {
  if (ini_ == nullptr) return false;
  section = SectionOrUser(section);
  if (value != nullptr) {
    size_t size = std::strlen(value) + 128;
    std::vector<char> current(size);
    ini_->GetString(section, key, current.data(), size, nullptr);
    if (std::strcmp(current.data(), value) == 0) return true;
  }
  return ini_->SetString(section, key, value);
}

int32_t usr_base::GetString(const char* section, const char* key, char* buffer, size_t size,
                            const char* default_value) {
  if (ini_ == nullptr) {
    if (buffer == nullptr || size == 0) return 0;
    return StrCheckCopy(buffer, default_value, size);
  }
  return ini_->GetString(SectionOrUser(section), key, buffer, size, default_value);
}

bool usr_base::SetLong(const char* section, const char* key, int32_t number) {
  char text[16];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(number));
  return SetString(section, key, text);
}

int32_t usr_base::GetLong(const char* section, const char* key, int32_t default_value) {
  if (ini_ == nullptr) return default_value;
  return ini_->GetLong(SectionOrUser(section), key, default_value);
}

bool usr_base::add_session_part(session_data_abs* part) {
  if (part == nullptr || last_part_ + 1 >= kMaxParts) return false;
  parts_[++last_part_] = part;
  return true;
}

bool usr_base::save_session_data() {
  // A state that was not read is not written: it would put empty parts over the session's.
  if (session_folder_[0] == '\0' || !state_loaded_) return false;
  return write_session_state();
}

bool usr_base::write_session_state() {
  std::string bytes;
  for (int32_t i = 0; i <= last_part_; ++i) {
    int32_t size = parts_[i]->size();
    const uint8_t* data = parts_[i]->data(0);
    if (size > 0 && data != nullptr) bytes.append(reinterpret_cast<const char*>(data), size);
  }
  // A request that changed nothing of the state leaves the file as it is: the same bytes again
  // would cost a new file and its swap into place.
  if (stored_state_known_ && bytes == stored_state_) return true;
  std::string path = fs::JoinPath(session_folder_, kSessionBinName);
  stored_state_known_ = false;
  if (!fs::ReplaceSessionFileContents(path.c_str(), bytes.data(), bytes.size())) return false;
  stored_state_ = std::move(bytes);
  stored_state_known_ = true;
  return true;
}

bool usr_base::load_session_data() {
  state_loaded_ = false;
  stored_state_known_ = false;
  stored_state_.clear();
  if (session_folder_[0] == '\0') return false;
  std::string path = fs::JoinPath(session_folder_, kSessionBinName);
  // A session resumed has its state: the file is opened at once, and only a file that does not
  // open is asked whether it is there at all (a new session has none yet).
  FileHandle file = FileOpenExisting(path.c_str(), 1, 1);
  if (file == kNoFile) return FileExistsExact(path.c_str()) == 0 ? (state_loaded_ = true) : false;
  const uint32_t file_size = FileGetSize(file);
  for (int32_t i = 0; i <= last_part_; ++i) {
    int32_t size = parts_[i]->size();
    if (size <= 0) continue;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    int32_t got = FileRead(file, bytes.data(), static_cast<uint32_t>(size));
    if (got <= 0) break;
    std::memcpy(parts_[i]->data(1), bytes.data(), static_cast<size_t>(got));
    stored_state_.append(reinterpret_cast<const char*>(bytes.data()), static_cast<size_t>(got));
    if (got < size) break;
  }
  FileClose(file);
  // Known only when the file held exactly what was read.
  stored_state_known_ = file_size == stored_state_.size();
  return state_loaded_ = true;
}

bool usr_base::save_user_ini() { return ini_ != nullptr && ini_open_ != 0 && ini_->Save(0) == 1; }

bool usr_base::close_user_ini(bool save) {
  bool saved = true;
  if (ini_ != nullptr) {
    if (save && ini_open_ != 0) {
      // It holds the password record: no copy of it is left beside it.
      saved = ini_->SaveAndFree(0) == 1;
    } else {
      ini_->Free();
    }
    ini_.reset();
  }
  if (ini_block_ >= 0) FreeBlock(ini_block_);
  ini_block_ = -1;
  ini_open_ = 0;
  return saved;
}

void usr_base::forget_session() {
  state_loaded_ = false;
  stored_state_known_ = false;
  stored_state_.clear();
  session_folder_[0] = '\0';
  user_folder_[0] = '\0';
  user_ini_unwritten_ = false;
}

void usr_base::close_session() {
  bool open = session_folder_[0] != '\0';
  // The user's file before the session's state: a new user's user.ini is first written here, and
  // a session is whole only once its state is written, so that a whole session always has its
  // user. A request killed between the two, or a new user's file that could not be written, leaves
  // a half session, which the sweep removes.
  const bool user_kept = close_user_ini(true) || !user_ini_unwritten_;
  if (open && user_kept) save_session_data();
  // The idle blocks go with their work files, so that the folder can be deleted at the next login.
  if (open) dbSet_On_hard(session_folder_);
  release_idle_claims();
  forget_session();
  std::memset(password_, 0, sizeof password_);
}

void usr_base::sweep_ended_requests() {
  if (day_temp_root()[0] == '\0' || users_root()[0] == '\0') return;
  sweep_ended_sessions(fs::JoinPath(day_temp_root(), kDayTempFolder),
                       fs::JoinPath(fs::JoinPath(users_root(), users_folder()), temp_folder()));
}

void usr_base::release_idle_claims() {
  for (int n = 0; n < kBlocks; ++n) {
    if (Block(n) != nullptr) return;
  }
  release_claims();
}

bool usr_base::claim_work_files(listed_folder* listed, bool new_folder) {
  release_idle_claims();
  return claim_free_prefix(this, listed, new_folder);
}

bool usr_base::open_user_ini(const char* path, const std::vector<user_ini_entry>* unwritten) {
  ExDataBlock* block = Block(ini_block_);
  if (block == nullptr || path == nullptr) return false;
  ini_ = std::make_unique<PrivIniFile>(block);
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt == 1 && (unwritten != nullptr || ini_->RestoreBackup(path) != 1)) break;
    if (ini_->Load(path) != 1) continue;
    if (unwritten != nullptr) {
      for (const user_ini_entry& entry : *unwritten) ini_->SetString(kUserSection, entry.key, entry.value.c_str());
    }
    char name[kUserNameSize];
    char password[4];
    ini_->GetString(kUserSection, kKeyName, name, sizeof name, "");
    ini_->GetString(kUserSection, kKeyPassword, password, sizeof password, "");
    if (name[0] != '\0' && password[0] != '\0') return true;
  }
  ini_->Free();
  ini_.reset();
  return false;
}

std::string usr_base::stored_password() {
  if (ini_ == nullptr) return std::string();
  char value[kPasswordValueMax + 1];
  if (ini_->GetString(kUserSection, kKeyPassword, value, sizeof value, "") != 1) return std::string();
  return value;
}

bool usr_base::write_session_key() {
  uint8_t bytes[kSessionKeySize];
  std::memcpy(bytes, secret_, kSessionSecretSize);
  EncodeInt16(bytes + kSessionSecretSize, level_);
  std::string path = fs::JoinPath(session_folder_, kSessionKeyName);
  bool written = fs::ReplaceSessionFileContents(path.c_str(), bytes, sizeof bytes);
  std::memset(bytes, 0, sizeof bytes);
  return written;
}

bool usr_base::read_session_key(const std::string& folder, uint8_t* secret, int16_t* level) {
  std::string path = fs::JoinPath(folder, kSessionKeyName);
  FileHandle file = FileOpenExisting(path.c_str(), 1, 1);
  if (file == kNoFile) return false;
  uint8_t bytes[kSessionKeySize + 1];
  bool sound = FileGetSize(file) == kSessionKeySize &&
               FileRead(file, bytes, sizeof bytes) == kSessionKeySize;
  FileClose(file);
  if (!sound) return false;
  std::memcpy(secret, bytes, kSessionSecretSize);
  *level = DecodeInt16(bytes + kSessionSecretSize);
  std::memset(bytes, 0, sizeof bytes);
  return *level == kLevelTemp || *level == kLevelRegistered || *level == kLevelLocal ||
         *level == kLevelAdmin;
}

bool usr_base::open_session(const char* ini_path, int16_t level, int32_t* code,
                            const std::vector<user_ini_entry>* unwritten) {
  int32_t local = kUsrOk;
  if (code == nullptr) code = &local;
  *code = kUsrFileError;
  close_user_ini(true);
  session_folder_[0] = '\0';
  stored_state_known_ = false;
  char date[32];
  char hour[16];
  char minute[16];
  std::snprintf(date, sizeof date, "%.4d-%.2d-%.2d", start_.year(), start_.month(), start_.day());
  std::snprintf(hour, sizeof hour, "%.2d", start_.hour());
  std::snprintf(minute, sizeof minute, "%.2d", start_.minute());
  std::string path = fs::JoinPath(day_temp_root(), kDayTempFolder);
  bool made = day_temp_root()[0] != '\0' && is_session_user_name(name_);
  // The levels are there most of the time, up to the first one made here.
  folder_made last = folder_made::kExisted;
  for (const char* level_name : {"", static_cast<const char*>(date), static_cast<const char*>(hour),
                                 static_cast<const char*>(minute), static_cast<const char*>(name_)}) {
    if (!made) break;
    if (level_name[0] != '\0') path = fs::JoinPath(path, level_name);
    last = last == folder_made::kCreated ? make_folder_level(path) : find_or_make_folder_level(path);
    made = last != folder_made::kFailed;
  }
  uint32_t tick = GetTickCount();
  std::string folder;
  for (int attempt = 0; made && attempt < 1000; ++attempt, ++tick) {
    char tick_name[16];
    std::snprintf(tick_name, sizeof tick_name, "%.8x", tick);
    folder = fs::JoinPath(path, tick_name);
    folder_made result = make_folder_level(folder);
    if (result == folder_made::kCreated) break;
    if (result == folder_made::kFailed || attempt == 999) made = false;
  }
  if (!made || folder.size() >= sizeof session_folder_) {
    report_error(-1, path.c_str());
    return false;
  }
  StrCheckCopy(session_folder_, folder.c_str(), sizeof session_folder_);
  dbSet_On_hard(session_folder_);
  // The folder was made just now (made exclusively): nothing of another request can be in it.
  ini_block_ = claim_work_files(nullptr, true) ? OcupateBlock() : -1;
  if (ini_block_ < 0) {
    report_error(-1, session_folder_);
    session_folder_[0] = '\0';
    return false;
  }
  if (!open_user_ini(ini_path, unwritten)) {
    report_error(-1, ini_path);
    close_user_ini(false);
    session_folder_[0] = '\0';
    return false;
  }
  BRZDate today(static_cast<const char*>(nullptr));
  today.Today();
  SetString(kUserSection, kKeyLastLogin, static_cast<const char*>(today));
  SetString(kUserSection, kKeyTmpFolder, session_folder_);
  ini_open_ = 1;
  level_ = level;
  // A temporary user's user.ini goes with its session.
  ini_->SetSessionFile(level_ == kLevelTemp);
  std::string stored = stored_password();
  // The state before the key: a session folder with both files is whole, and a sweep removes one
  // without either that no live request is making (ended_sessions.h). A new user's state waits
  // for the session's close, after its user.ini: until then the folder is half made, so that a
  // request killed before it leaves no whole session without its user.
  const bool new_user = unwritten != nullptr;
  user_ini_unwritten_ = new_user;
  if (!GetRandomBytes(secret_, sizeof secret_) || (!new_user && !write_session_state()) ||
      !write_session_key() ||
      !make_session_token(token_, sizeof token_, start_, tick, level_, stored.c_str(), secret_,
                          name_)) {
    report_error(-1, session_folder_);
    close_user_ini(false);
    session_folder_[0] = '\0';
    return false;
  }
  *code = kUsrOk;
  return true;
}

bool usr_base::set_password(const char* password) {
  if (ini_ == nullptr || ini_open_ == 0) return false;
  // A token's check is one byte of the record it was made with: the new record is drawn (with a
  // salt of its own each time) until its check differs, so that no token of the old password,
  // this session's or another one's, is taken for one of the new.
  const uint8_t old_check = string_xor_code(stored_password().c_str());
  std::string record;
  bool drawn = false;
  for (int attempt = 0; attempt < kPasswordRecordDraws && !drawn; ++attempt) {
    if (!make_password_record(password, &record)) return false;
    drawn = string_xor_code(record.c_str()) != old_check;
  }
  if (!drawn || !ini_->SetString(kUserSection, kKeyPassword, record.c_str())) return false;
  set_token_check(token_, string_xor_code(record.c_str()));
  return true;
}

std::string usr_base::table_user_folder(bool admin, const char* value) {
  if (value == nullptr || value[0] == '\0') return std::string();
  std::string rest = value;
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find('/', start);
    if (end == std::string::npos) end = rest.size();
    if (!IsPlainLevel(rest.substr(start, end - start))) return std::string();
    start = end + 1;
  }
  std::string folder = fs::JoinPath(fs::JoinPath(users_root(), users_folder()),
                                    admin ? admin_folder() : reg_folder());
  folder = fs::JoinPath(folder, rest);
  return folder.size() < kUserPathSize ? folder : std::string();
}

bool usr_base::check_password(const char* name, const char* password, bool admin, int32_t* code) {
  int32_t local = kUsrOk;
  if (code == nullptr) code = &local;
  char lowered_name[kUserNameSize];
  char lowered_password[kPasswordValueMax + 1];
  copy_lower_user_text(lowered_name, sizeof lowered_name, name);
  copy_lower_user_text(lowered_password, sizeof lowered_password, password);
  const char* value = lookup(admin ? admin_table() : reg_table(), lowered_name, code);
  if (value == nullptr) return false;
  std::string folder = table_user_folder(admin, value);
  std::string path = fs::JoinPath(folder, kUserIniName);
  user_ini_keys keys;
  bool matches = false;
  if (folder.empty() || !read_user_ini_keys(path.c_str(), &keys)) {
    *code = kUsrFileError;
    report_error(kUsrFileError, path.c_str());
  } else {
    matches = match_password(lowered_password, keys.password.c_str()) != password_match::kNo;
    *code = matches ? kUsrOk : kUsrWrongPassword;
  }
  std::memset(lowered_password, 0, sizeof lowered_password);
  return matches;
}
