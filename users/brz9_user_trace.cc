// Building, opening and reading the per-user trace of a month.
#include "users/brz9_user_trace.h"

#include <cstdio>
#include <cstring>

#include "platform/file_system.h"
#include "storage/block_sort.h"
#include "storage/coding.h"
#include "storage/date_coding.h"
#include "storage/ex_db_set.h"
#include "users/lg2_index.h"
#include "users/lg2_process.h"
#include "users/lg2_stat.h"
#include "users/session_token.h"
#include "users/user_names.h"
#include "users/user_services.h"

namespace fs = brz::fs;

namespace {

// True for a name that may become part of the cache's file name: a session user's name in any
// case (so letters, digits and the name characters only; no separator, no leading dot).
bool TraceNameValid(const char* user) {
  // The lower-case copy serves only the check; the cache's file name is built from the name as it
  // was given.
  char lower[kUserNameSize];
  return user != nullptr && copy_lower_user_text(lower, sizeof lower, user) &&
         is_session_user_name(lower);
}

// True when the "type" pair of event i has the value.
bool EventTypeIs(lg2_process* reader, int32_t i, const char* type) {
  char key[kLg2KeyNameSize] = {};
  for (const char* value = reader->first_pair(i, key); value != nullptr;
       value = reader->next_pair(key)) {
    // The first "type" pair decides; an event without one matches no type.
    if (std::strcmp(key, "type") == 0) return std::strcmp(value, type) == 0;
    key[0] = '\0';
  }
  return false;
}

}  // namespace

brz9_user_trace::brz9_user_trace(users_module_abs* module, ExDBSet* pool,
                                 const char* session_folder, const char* user, int32_t year,
                                 int32_t month)
    : module_(module) {
  // A refusal here leaves path_ empty and nothing joined, so last_item gives -1 and item gives
  // false.
  if (session_folder == nullptr || session_folder[0] == '\0' || !TraceNameValid(user) ||
      !lg2_month_valid(month, year)) {
    return;
  }
  // For user "anna", month 3 and year 2009 the name is "anna-03-2009.$$$": 12 characters after the
  // user name, within the 16 added here.
  char name[kUserNameSize + 16];
  std::snprintf(name, sizeof name, "%s-%.2d-%.2d.$$$", user, static_cast<int>(month),
                static_cast<int>(year));
  path_ = fs::JoinPath(session_folder, name);
  // build only writes the file; the second open_cache reads it back under the same checks as a
  // cache left by an earlier request.
  if (!open_cache() && build(pool, user, year, month)) open_cache();
}

brz9_user_trace::~brz9_user_trace() {
  close_day();
  close_cache();
}

bool brz9_user_trace::open_cache() {
  close_cache();
  file_ = FileOpenExisting(path_.c_str(), 1, 1);
  if (file_ == kNoFile) return false;
  const uint32_t size = FileGetSize(file_);
  joined_ = block_.Join(nullptr, file_, 0) == 1 && block_.GetFixStep() == kTraceItemSize;
  // Every item must lie in the file behind the block's header.
  const int64_t items = joined_ ? static_cast<int64_t>(block_.FixGetMaxUsedNum()) + 1 : 0;
  // A last index of 2 means 3 items, so 45 bytes must follow the header. The product is taken in
  // 64 bits, so a large count from a damaged file cannot wrap and pass.
  if (!joined_ || items * kTraceItemSize > static_cast<int64_t>(size) - kExDataBlockHeaderSize) {
    close_cache();
    return false;
  }
  return true;
}

void brz9_user_trace::close_cache() {
  // The block is let go before the file it was joined to is closed.
  block_.FreeAndCloseAll(0);
  joined_ = false;
  FileClose(file_);
  file_ = kNoFile;
}

bool brz9_user_trace::build(ExDBSet* pool, const char* user, int32_t year, int32_t month) {
  lg2_info info(module_);
  int64_t first = -1;
  int64_t last = -1;
  if (pool == nullptr || !info.open_year(year) ||
      !info.find_range(&first, &last, month, -1, month, 255, kLgyUser, user, -1)) {
    return false;
  }
  // From here on there is one way out, so that the lent block goes back to the pool on failure
  // too.
  const int lent = pool->OcupateBlock();
  ExDataBlock* block = pool->Block(lent);
  bool built = block != nullptr && block->Reset(kTraceItemSize) == 0;
  // A sound index gives the range in time order already; only an index out of order is sorted.
  bool in_order = true;
  BrzDateTime previous = {};
  for (int64_t i = first; built && i <= last; ++i) {
    lg2_index_record record;
    char* item = nullptr;
    built = info.read_record(i, &record) && (item = block->FixGetMem()) != nullptr;
    if (!built) break;
    // Equal times count as in order; a single step back in time makes the whole block be sorted
    // below.
    in_order = in_order && (i == first || compare_date_time(&previous, &record.stamp, 0) <= 0);
    previous = record.stamp;
    // The stamp takes bytes 0-6, the record index 7-10 and the value 11-14; item() decodes the
    // same offsets.
    EncodeBrzDateTime(item, record.stamp);
    EncodeInt32(item + 7, record.day_record);
    EncodeInt32(item + 11, record.value);
  }
  built = built &&
          (in_order || sort_block_in_set(block, pool, nullptr, SortCompareDateTime, nullptr, 0) >= 0);
  info.close();
  if (built) {
    // Written whole under another name, so that a second request of the session building the
    // same cache at once never sees half a file.
    const std::string temp = fs::TempNameBeside(path_);
    FileHandle file = FileCreate(temp.c_str());
    built = file != kNoFile && block->Save(file) == 0;
    FileClose(file);
    built = built && fs::Rename(temp.c_str(), path_.c_str());
    // After a failed save or rename the temporary file is deleted; nothing touches path_ before
    // the rename.
    if (!built) FileDelete(temp.c_str());
  }
  if (lent >= 0) pool->FreeBlock(lent);
  return built;
}

int32_t brz9_user_trace::last_item() {
  return joined_ ? block_.FixGetMaxUsedNum() : -1;
}

bool brz9_user_trace::item(int32_t i, brz9_trace_item* out) {
  if (!joined_) return false;
  const char* bytes = block_.FixJumpTo(i);
  if (bytes == nullptr) return false;
  out->stamp = DecodeBrzDateTime(bytes);
  out->day_record = DecodeInt32(bytes + 7);
  out->value = DecodeInt32(bytes + 11);
  return true;
}

bool brz9_user_trace::open_day(const BrzDateTime& date) {
  // The old day goes first, so a failed open leaves no day open and the next load_record tries
  // again.
  close_day();
  char root[kUsersBufferSize] = {};
  if (module_ == nullptr || !module_->day_log_folder(root) || !lg2_stat::day_log_on(root) ||
      !lg2_month_valid(date.month, date.year) || date.day < 1 || date.day > 31) {
    return false;
  }
  char day[32];
  // 5 March 2009 gives "day_log/2009-03-05/2009-03-05.lgx" under the root. The date can come from
  // a cache file, hence the range check above.
  std::snprintf(day, sizeof day, "%.4d-%.2d-%.2d", date.year, date.month, date.day);
  const std::string path =
      fs::JoinPath(fs::JoinPath(fs::JoinPath(root, "day_log"), day), std::string(day) + ".lgx");
  if (!day_file_.open(path.c_str())) return false;
  day_ = date;
  return true;
}

void brz9_user_trace::close_day() {
  day_file_.close();
  day_ = {};
}

bool brz9_user_trace::load_record(lg2_process* reader, int32_t i) {
  brz9_trace_item entry;
  if (reader == nullptr || !item(i, &entry)) return false;
  // Items are in time order, so a run of items of one day shares the open file; only the date part
  // is compared.
  const bool same_day =
      day_file_.is_open() && compare_date_time(&day_, &entry.stamp, kCompareToDay) == 0;
  if (!same_day && !open_day(entry.stamp)) return false;
  // Attached on each call, since the day file may have changed or the caller may pass another
  // reader.
  reader->attach(day_file_.records(), day_file_.texts());
  return reader->read_record(entry.day_record);
}

bool brz9_user_trace::record_skipped(lg2_process* reader) {
  bool profile = false;
  bool only_pages = true;
  for (int32_t i = 0; i <= reader->last_event_index(); ++i) {
    if (reader->event_code(i) != kEvPg) {
      only_pages = false;
      continue;
    }
    // One such event settles it whatever else the record holds, while "PROFILE" can be judged only
    // after the last event.
    if (EventTypeIs(reader, i, "DIALOG") || EventTypeIs(reader, i, "SttPage")) return true;
    profile = profile || EventTypeIs(reader, i, "PROFILE");
  }
  // A record with a "PROFILE" page and a "Select" event is kept, and so is one without events.
  return profile && only_pages;
}

bool brz9_user_trace::record_ends_page(lg2_process* reader) {
  for (int32_t i = 0; i <= reader->last_event_index(); ++i) {
    switch (reader->event_code(i)) {
      case kEvTblKWSearch:
      case kEvSelect:
      case kEvList:
      case kEvCoInList:
      case kEvVCo:
        return true;
      default:
        break;
    }
  }
  return false;
}

int32_t brz9_user_trace::next_page_start(lg2_process* reader, int32_t start) {
  const int32_t last = last_item();
  for (int32_t i = start < 0 ? 0 : start; i <= last; ++i) {
    // A left-out record cannot end a page, even with a search or company event in it.
    if (!load_record(reader, i) || record_skipped(reader)) continue;
    // With last 9 and start 0, a first ending record at 4 gives 5; one at 9 gives -1, since no
    // item follows it.
    if (record_ends_page(reader)) return i < last ? i + 1 : -1;
  }
  return -1;
}
