// The editions manager: the database folder, the editions file, the current edition and its record,
// the listing of the edition folders and the making of new editions.
#include "engine/editions.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "html/page_services.h"
#include "platform/file_system.h"
#include "storage/ex_data_block.h"
#include "storage/ex_db_set.h"
#include "storage/fa_priv_ini_file.h"
#include "lexicon/folder_utils.h"
#include "text/log_file.h"
#include "text/str_copy.h"

namespace {

// The variants of an edition: folder suffix and flag triple (variant, first, second).
struct VariantKind {
  // Carries its own underscore because it is joined to the base name with nothing between: base
  // "abc" and "_S" give the folder "abc_S".
  const char* suffix;
  uint8_t variant_flag;
  uint8_t first_flag;
  uint8_t second_flag;
};

// The row order is the order in which create_edition and for_each_variant make the folders. Keep
// as many rows as kVariantCount: a missing row would be filled with zeros and leave a null suffix.
constexpr VariantKind kVariants[brz_editions_mgr::kVariantCount] = {
    {"_D", 0, 0, 0}, {"_S", 1, 0, 0}, {"_U", 1, 0, 1}, {"_M", 1, 1, 0}, {"_L", 1, 1, 1}};

// "<folder>/<base><suffix>" into out; false when the base is not a plain name or the path does not
// fit kFolderSize bytes.
bool VariantFolder(const char* folder, const char* base_name, const char* suffix, std::string* out) {
  if (folder == nullptr || folder[0] == '\0' || !brz::fs::IsPlainName(base_name)) return false;
  const std::string name = std::string(base_name) + suffix;
  if (!brz::fs::ResolveInFolder(folder, name.c_str(), out)) return false;
  // Strictly less, as the terminating zero needs a byte too: a path of 259 characters passes, one
  // of 260 is refused.
  return out->size() < brz_editions_mgr::kFolderSize;
}

// Copies a text into a buffer of `size` bytes; false (buffer empty) when it does not fit.
bool CopyWhole(char* buffer, size_t size, const char* text) {
  // Any answer but 1 counts as a failed copy, and the buffer is then emptied so that a caller
  // cannot go on with part of a path.
  if (StrCheckCopy(buffer, text, size) == 1) return true;
  buffer[0] = '\0';
  return false;
}

// A folder path "<folder>/<name>" into buffer (kFolderSize bytes); false (empty) when it does not fit.
bool JoinFolder(char* buffer, const char* folder, const char* name) {
  return CopyWhole(buffer, brz_editions_mgr::kFolderSize, brz::fs::JoinPath(folder, name).c_str());
}

}  // namespace

// The members load_efolders works from, database_folder_ and module_, must be set before it is
// called. The prefix plays no part in that reading and can follow it.
brz_editions_mgr::brz_editions_mgr(page_module_abs* module, page_user_abs* user,
                                   PrivIniFile_abs* setup, const char* section,
                                   const char* database_folder, const char* prefix)
    : module_(module), user_(user), setup_(setup) {
  // A given folder wins even when it is an empty string; the setup file is asked only when the
  // pointer is null.
  if (database_folder != nullptr) {
    StrCheckCopy(database_folder_, database_folder, sizeof database_folder_);
  } else if (setup_ != nullptr) {
    setup_->GetString(section != nullptr ? section : "DATABASE", "folder", database_folder_,
                      sizeof database_folder_, "");
  }
  // Construction goes on after this message. With an empty folder load_efolders returns at once
  // and first_folder gives null.
  if (database_folder_[0] == '\0') {
    Brz_WriteToLogFile("Error! In section [DATABASE] expected folder=<folder>");
  }
  load_efolders();
  if (prefix != nullptr) StrCheckCopy(prefix_, prefix, sizeof prefix_);
}

brz_editions_mgr::~brz_editions_mgr() { delete[] folder_list_; }

// A missing or empty key counts as success and leaves out untouched. The value is read into 260
// bytes, not 32, so that a name of 40 characters is seen as too long and refused instead of being
// cut to a different name.
bool brz_editions_mgr::read_short_folder(PrivIniFile_abs* ini, const char* key, char* out) {
  char value[kFolderSize] = {};
  ini->GetString(kEditionsSection, key, value, sizeof value, "");
  if (value[0] == '\0') return true;
  if (!brz::fs::IsPlainName(value) || std::strlen(value) >= kShortFolderSize) {
    Brz_WriteToLogFile("efolders.ini - not a plain folder name:");
    Brz_WriteToLogFile(key);
    return false;
  }
  StrCheckCopy(out, value, kShortFolderSize);
  return true;
}

namespace {

// The editions file as this process read it last, and the file's identity then: a request makes
// several managers over the same file, and each after the first takes the values from here. A file
// that made the reading log something is read again each time, so that the log tells it each time.
struct KeptEditionsFile {
  std::string path;
  brz::fs::SettledIdentity identity;
  uint8_t autoincrement = 1;
  int32_t cur_edition = -1;
  int32_t next_edition = -1;
  int32_t pe_open_count = 0;
  char cur_short[brz_editions_mgr::kShortFolderSize] = {};
  char cur_full[brz_editions_mgr::kFolderSize] = {};
  char next_short[brz_editions_mgr::kShortFolderSize] = {};
  char next_full[brz_editions_mgr::kFolderSize] = {};
};
// Guards g_kept, both the comparing and the copying. Only one file is kept: a clean reading of
// another path replaces it.
std::mutex g_kept_mutex;
std::optional<KeptEditionsFile> g_kept;

}  // namespace

// Answers false before any member is touched, so load_efolders can go on to read the file. The
// lock is held to the end, or keep_values on another thread could replace the values halfway
// through the copying.
bool brz_editions_mgr::take_kept_values(const std::string& path, const brz::fs::SettledIdentity& identity) {
  std::lock_guard<std::mutex> hold(g_kept_mutex);
  if (!g_kept || g_kept->path != path || !(g_kept->identity == identity)) return false;
  autoincrement_ = g_kept->autoincrement;
  cur_edition_ = g_kept->cur_edition;
  next_edition_ = g_kept->next_edition;
  pe_open_count_ = g_kept->pe_open_count;
  // A short folder name the file does not give leaves the manager's as it was, as a reading does.
  if (g_kept->cur_short[0] != '\0') std::memcpy(cur_short_, g_kept->cur_short, sizeof cur_short_);
  // Unlike the short names, the full paths are copied even when empty. The sizes agree because
  // both sides are declared with kFolderSize.
  std::memcpy(cur_full_, g_kept->cur_full, sizeof cur_full_);
  if (g_kept->next_short[0] != '\0') std::memcpy(next_short_, g_kept->next_short, sizeof next_short_);
  std::memcpy(next_full_, g_kept->next_full, sizeof next_full_);
  return true;
}

// Must run before load_efolders fills in a missing next edition: the kept next_edition then stays
// -1, and each manager works out the fallback and its paid-entry folders for itself. The short
// names come from ini and not from the members, which may still hold an earlier name when the key
// is missing.
void brz_editions_mgr::keep_values(const std::string& path, const brz::fs::SettledIdentity& identity,
                                   PrivIniFile_abs* ini) const {
  KeptEditionsFile kept;
  kept.path = path;
  kept.identity = identity;
  kept.autoincrement = autoincrement_;
  kept.cur_edition = cur_edition_;
  kept.next_edition = next_edition_;
  kept.pe_open_count = pe_open_count_;
  // The short names as the file gives them (plain names or none: the reading refused none).
  ini->GetString(kEditionsSection, "CurEdtFolderShort", kept.cur_short, sizeof kept.cur_short, "");
  std::memcpy(kept.cur_full, cur_full_, sizeof kept.cur_full);
  ini->GetString(kEditionsSection, "NextEdtFolderShort", kept.next_short, sizeof kept.next_short, "");
  std::memcpy(kept.next_full, next_full_, sizeof kept.next_full);
  // Locked only now, after the reads from ini, so that other managers wait for no more than the
  // move.
  std::lock_guard<std::mutex> hold(g_kept_mutex);
  g_kept = std::move(kept);
}

void brz_editions_mgr::load_efolders() {
  if (database_folder_[0] == '\0') return;
  const std::string path = brz::fs::JoinPath(database_folder_, kEditionsFileName);
  brz::fs::SettledIdentity identity;
  // The identity is taken before the file is loaded. If the file changes in between, the new
  // values are kept under the old identity, which the changed file does not match, and the next
  // manager reads it again.
  const bool settled = brz::fs::SettledIdentityOf(path.c_str(), &identity);
  fa_PrivIniFile ini;
  // Load is reached only when the identity is not settled or the kept values do not match. If it
  // fails too, the members stay as they were and the fallback below still applies.
  if ((!settled || !take_kept_values(path, identity)) && ini.Load(path.c_str()) == 1) {
    autoincrement_ = ini.GetLong(kEditionsSection, "autoincrement", 1) != 0 ? 1 : 0;
    cur_edition_ = ini.GetLong(kEditionsSection, "cur_edition", -1);
    bool clean = read_short_folder(&ini, "CurEdtFolderShort", cur_short_);
    ini.GetString(kEditionsSection, "CurEdtFolderFull", cur_full_, sizeof cur_full_, "");
    next_edition_ = ini.GetLong(kEditionsSection, "next_edition", -1);
    // The call stands to the left of && so that it runs even after the first name was refused; the
    // other way round the next folder would go unread.
    clean = read_short_folder(&ini, "NextEdtFolderShort", next_short_) && clean;
    ini.GetString(kEditionsSection, "NextEdtFolderFull", next_full_, sizeof next_full_, "");
    pe_open_count_ = ini.GetLong(kEditionsSection, "PE_OPEN_count", 0);
    if (settled && clean) keep_values(path, identity, &ini);
  }
  // -1 means no next edition, whether the key or the whole file is missing or the kept values say
  // so. The number is padded to eight digits, so 1 gives "e00000001".
  if (next_edition_ == -1) {
    next_edition_ = 1;
    std::snprintf(next_short_, sizeof next_short_, "e%.8d", next_edition_);
    JoinFolder(next_full_, database_folder_, next_short_);
  }
  const char* home = module_ != nullptr ? module_->home_folder() : nullptr;
  if (home != nullptr && home[0] != '\0') {
    // With home "/srv/app", short name "e00000001" and count 2 this gives
    // "/srv/app/pe/e00000001(2)", and the next folder ends in "(3)". snprintf returns the length
    // it needed, so a result of the buffer size or more means the path was cut, and it is emptied.
    const int current = std::snprintf(cur_pe_folder_, sizeof cur_pe_folder_, "%s/pe/%s(%d)", home,
                                      cur_short_, pe_open_count_);
    if (current < 0 || static_cast<size_t>(current) >= sizeof cur_pe_folder_) cur_pe_folder_[0] = '\0';
    const int next = std::snprintf(next_pe_folder_, sizeof next_pe_folder_, "%s/pe/%s(%d)", home,
                                   cur_short_, pe_open_count_ + 1);
    if (next < 0 || static_cast<size_t>(next) >= sizeof next_pe_folder_) next_pe_folder_[0] = '\0';
  }
}

bool brz_editions_mgr::set_current_folder(const char* name, DATABASE_INFO_abs* reader) {
  if (!brz::fs::IsPlainName(name) || std::strlen(name) >= kShortFolderSize) {
    Brz_WriteToLogFile("set_current_folder - not a plain folder name");
    return false;
  }
  char full[kFolderSize];
  // The path is built in a local buffer first, so one that is too long returns before the current
  // edition is changed.
  if (!JoinFolder(full, database_folder_, name)) return false;
  StrCheckCopy(cur_short_, name, sizeof cur_short_);
  StrCheckCopy(cur_full_, full, sizeof cur_full_);
  // Whichever reader is used, the record lands in this manager's record_. The folder names are
  // already set by then and stay set when the reading fails.
  DATABASE_INFO_abs* source = reader != nullptr ? reader : this;
  return source->read_info(record_, cur_full_);
}

// Each call builds the list anew in the same buffer, so names returned by an earlier walk are no
// longer valid. The cursor starts at -1, which makes next_folder give null if this method returns
// early.
const char* brz_editions_mgr::first_folder() {
  if (folder_list_ == nullptr) folder_list_ = new char[kFolderListSize];
  folder_list_[0] = '\0';
  folder_cursor_ = -1;
  ExDBSet* pool = user_ != nullptr ? user_->block_pool() : nullptr;
  if (pool == nullptr || database_folder_[0] == '\0') return nullptr;
  const int index = pool->OcupateBlock();
  ExDataBlock* block = pool->Block(index);
  if (block == nullptr) return nullptr;
  Brz_ListSubDirectories(block, database_folder_);
  size_t used = 0;
  // The bound is inclusive: FixGetMaxUsedNum is taken as the last index, not as a count.
  for (int32_t n = 0; n <= block->FixGetMaxUsedNum(); ++n) {
    const char* name = block->FixJumpTo(n);
    if (name == nullptr) break;
    if (!brz::fs::IsPlainName(name)) continue;  // names that cannot travel in a command
    const size_t length = std::strlen(name);
    // Counts the comma and the name and leaves a byte for the zero. With 4090 bytes used a name of
    // 4 fits, its zero in byte 4095, and a name of 5 does not. The loop goes on, as a shorter name
    // may still fit.
    if (used + length + 1 >= kFolderListSize) {
      Brz_WriteToLogFile("first_folder - the folder list is full; left out:");
      Brz_WriteToLogFile(name);
      continue;
    }
    if (used > 0) folder_list_[used++] = ',';
    std::memcpy(folder_list_ + used, name, length);
    used += length;
    folder_list_[used] = '\0';
  }
  // The block can go back to the pool here because the names were copied into folder_list_.
  pool->FreeBlock(index);
  if (used == 0) return nullptr;
  folder_cursor_ = 0;
  return next_folder();
}

// Cuts the list as it walks by overwriting each comma with a zero, so a second walk needs a new
// first_folder. For "e1,e2" it gives "e1" and sets the cursor to 3, then gives "e2" and sets it to
// -1, then gives null. The pointers lead into folder_list_, which the manager owns.
const char* brz_editions_mgr::next_folder() {
  if (folder_list_ == nullptr || folder_cursor_ < 0) return nullptr;
  char* name = folder_list_ + folder_cursor_;
  char* comma = std::strchr(name, ',');
  if (comma != nullptr) {
    *comma = '\0';
    folder_cursor_ = static_cast<int32_t>(comma + 1 - folder_list_);
  } else {
    folder_cursor_ = -1;
  }
  return name;
}

// The folder's own record is written first, with the flags just as the caller gave them. Nothing
// is undone on a failure: folders and records made before it stay.
bool brz_editions_mgr::create_edition(DATABASE_INFO_abs* writer, const char* folder,
                                      const database_info_fields& fields, const char* base_name) {
  DATABASE_INFO_abs* target = writer != nullptr ? writer : this;
  if (!target->write_info(folder, fields)) return false;
  for (const VariantKind& kind : kVariants) {
    std::string path;
    if (!VariantFolder(folder, base_name, kind.suffix, &path)) return false;
    if (!brz::fs::MakeFolder(path.c_str())) return false;
    // A fresh copy for each variant keeps the other fields as the caller gave them and leaves the
    // caller's record unchanged.
    database_info_fields variant = fields;
    variant.variant_flag = kind.variant_flag;
    variant.first_flag = kind.first_flag;
    variant.second_flag = kind.second_flag;
    if (!target->write_info(path.c_str(), variant)) return false;
  }
  return true;
}

// Writes no records itself; what goes into a folder is left to the visitor. The path passed to it
// lives for one round only, so a visitor that needs it later must copy it.
bool brz_editions_mgr::for_each_variant(brz_variant_visitor_abs* visitor, const char* folder,
                                        const char* base_name) {
  if (visitor == nullptr) return false;
  for (const VariantKind& kind : kVariants) {
    std::string path;
    if (!VariantFolder(folder, base_name, kind.suffix, &path)) return false;
    if (!brz::fs::MakeFolder(path.c_str())) return false;
    if (!visitor->visit_variant(path.c_str(), kind.variant_flag, kind.first_flag, kind.second_flag)) {
      return false;
    }
  }
  return true;
}
