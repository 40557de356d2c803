// The site's editions: the scan of the usable editions at start, the description of an edition,
// and the database list of the main window's address box.
#include <cstring>
#include <string>

#include "engine/brz_abs2.h"
#include "engine/database_info.h"
#include "engine/editions.h"
#include "platform/file_system.h"
#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "storage/fa_priv_ini_file.h"
#include "lexicon/built_in_texts.h"
#include "text/lang_names.h"
#include "text/log_file.h"
#include "text/str_copy.h"

namespace {

constexpr char kOnlineNameEnglish[] = "ZEQ Register on-line";
constexpr char kOnlineCode[] = "ZEQI";
constexpr char kEditionInfoFileName[] = "cur_edt.inf";
// One entry is a fixed-size address field followed directly by the caption, and next_database
// reads the caption at the same offset.
constexpr uint32_t kDatabaseEntrySize = kDatabaseAddressSize + kDatabaseCaptionSize;

// Appends one entry (address, caption) to the block; an address that does not fit is left out.
bool AddDatabaseEntry(ExDataBlock* block, const std::string& address, const std::string& caption) {
  // The equal case is refused as well, because the terminator needs a byte. An address is left out
  // rather than cut, since a shortened one would no longer name its database; a caption may be
  // cut.
  if (address.size() >= kDatabaseAddressSize) {
    Brz_WriteToLogFile("address box - the address does not fit; left out:");
    Brz_WriteToLogFile(address.c_str());
    return false;
  }
  char* item = block->FixGetMem();
  if (item == nullptr) return false;
  // The zeros also end the address, as the memcpy below copies it without its terminator.
  std::memset(item, 0, kDatabaseEntrySize);
  std::memcpy(item, address.c_str(), address.size());
  StrCheckCopy(item + kDatabaseAddressSize, caption.c_str(), kDatabaseCaptionSize);
  return true;
}

// The entries of one description: "inet:<code>" when on line, "disk:<folder>" when on disk.
int32_t AddDescription(ExDataBlock* block, brz9_database_info* info) {
  uint8_t language = 2;
  char name[brz9_database_info::kNameSize] = {};
  info->get_name(&language, name, sizeof name);
  int32_t added = 0;
  // The two flags are tested separately, so one description can give two entries, an on-line one
  // and a local one, or none.
  if (info->on_line != 0 &&
      AddDatabaseEntry(block, std::string("inet:") + info->code, std::string(name) + " - Online")) {
    ++added;
  }
  if (info->on_disk != 0 &&
      AddDatabaseEntry(block, std::string("disk:") + info->folder, std::string(name) + " - local disk")) {
    ++added;
  }
  return added;
}

}  // namespace

// Counts the usable edition folders and keeps the name of the last one met. That name identifies
// the edition to open only when the count is 1, which is why the automatic opening at start tests
// for it. Without a module the count is 0 and the answer is still true.
bool brz_abs2::scan_editions(bool start) {
  edition_count_ = 0;
  last_edition_[0] = '\0';
  if (site_module_ == nullptr) return true;
  brz_editions_mgr editions(site_module_, site_user_, site_module_->setup_ini(),
                            site_module_->database_section(), site_module_->database_folder(), nullptr);
  for (const char* name = editions.first_folder(); name != nullptr; name = editions.next_folder()) {
    if (!is_edition_folder(editions.database_folder(), name)) continue;
    ++edition_count_;
    StrCheckCopy(last_edition_, name, sizeof last_edition_);
  }
  if (start && edition_count_ == 1 && auto_open_single_edition()) open_db(last_edition_);
  return true;
}

// Fills info from the folder name, then from the edition's two files. info is reset first, so a
// refused name leaves nothing from an earlier edition behind. Neither file is required: without
// them the answer is still true, with the folder and flags set but no name.
bool brz_abs2::read_edition_info(const char* database_folder, const char* name, brz9_database_info* info) {
  if (info == nullptr) return false;
  info->reset();
  if (!brz::fs::IsPlainName(name) || std::strlen(name) >= brz9_database_info::kFolderSize) return false;
  info->on_line = online_;
  info->on_disk = 1;
  info->edition_flag = 1;
  StrCheckCopy(info->folder, name, sizeof info->folder);
  const std::string folder = brz::fs::JoinPath(database_folder != nullptr ? database_folder : "", name);
  // Becomes true once the information file gives a name in a known language. The name in the
  // header record is used, as language 2, only when that did not happen.
  bool named = false;
  fa_PrivIniFile ini;
  if (ini.Load(brz::fs::JoinPath(folder, kEditionInfoFileName).c_str()) == 1) {
    ini.GetString("ON", "start_date", info->start_date, sizeof info->start_date, "");
    char key[kIniKeySize];
    char value[brz9_database_info::kNameSize];
    for (bool more = ini.GetFirstKey("NAMES", key, value, sizeof value); more;
         more = ini.GetNextKey(key, value, sizeof value)) {
      // Each key under NAMES is a language name; a key that gives language 0, or an empty value,
      // is skipped.
      const uint8_t language = GetLangIDByName(key);
      if (language != 0 && value[0] != '\0' && info->set_text(0, value, language)) named = true;
    }
  }
  uint8_t record[kDatabaseInfoSize];
  if (ReadDatabaseInfoFile(brz::fs::JoinPath(folder, kEditionHeaderFileName).c_str(), record)) {
    if (!named) {
      database_info_fields fields;
      DecodeDatabaseInfo(record, &fields);
      info->set_text(0, fields.name, 2);
    }
    // The code and number come from the header record whichever file gave the name.
    DatabaseInfoEditionCode(record, info->code);
    info->number = DecodeInt32(record + kInfoNumberOffset);
  }
  return true;
}

// Builds the whole address list in the scratch block and then hands out its first entry through
// next_database. Later calls of next_database read the same block, so it must not be refilled for
// something else while the list is being walked.
bool brz_abs2::first_database(char* address, char* caption) {
  database_count_ = 0;
  database_cursor_ = -1;
  ExDataBlock* block = scratch_block();
  if (block == nullptr || block->Reset(kDatabaseEntrySize) != 0) return false;
  int32_t descriptions = 0;
  if (online_ != 0) {
    brz9_database_info info;
    info.set_text(0, BuiltInTextDefault(kOnlineNameRussian), 18);
    info.set_text(0, kOnlineNameEnglish, 2);
    StrCheckCopy(info.code, kOnlineCode, sizeof info.code);
    info.on_line = 1;
    database_count_ += AddDescription(block, &info);
    ++descriptions;
  }
  if (site_module_ != nullptr) {
    brz_editions_mgr editions(site_module_, site_user_, site_module_->setup_ini(),
                              site_module_->database_section(), site_module_->database_folder(), nullptr);
    // The limit counts descriptions, with the on-line one included, and not entries. As a
    // description may give two entries, database_count_ can exceed kMaxDatabases.
    for (const char* name = editions.first_folder(); name != nullptr && descriptions < kMaxDatabases;
         name = editions.next_folder()) {
      if (!is_edition_folder(editions.database_folder(), name)) continue;
      brz9_database_info info;
      if (!read_edition_info(editions.database_folder(), name, &info)) continue;
      database_count_ += AddDescription(block, &info);
      ++descriptions;
    }
  }
  return next_database(address, caption);
}

bool brz_abs2::next_database(char* address, char* caption) {
  // The cursor is the index of the entry last given, -1 before the first. With two entries it goes
  // from -1 to 0 to 1, and the next call finds 1 + 1 >= 2 and answers false.
  if (database_cursor_ + 1 >= database_count_) return false;
  ExDataBlock* block = scratch_block();
  const char* item = block != nullptr ? block->FixJumpTo(database_cursor_ + 1) : nullptr;
  if (item == nullptr) return false;
  // Moved only once the entry was found, so a failed read does not skip it.
  ++database_cursor_;
  if (address != nullptr) StrCheckCopy(address, item, kDatabaseAddressSize);
  if (caption != nullptr) StrCheckCopy(caption, item + kDatabaseAddressSize, kDatabaseCaptionSize);
  return true;
}
