// The long-list file of a guide: creating, appending, finishing, opening, loading a page, storing
// its check boxes and replaying all lines; the base answers of the guide operations.
#include "pages/htm_list.h"

#include <cstdio>
#include <cstring>

#include "engine/decod_input.h"
#include "pages/htm_list_item.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "text/log_file.h"
#include "users/usr_base_work_claims.h"

namespace {

// Tries a list id takes before creating a list fails.
constexpr int kNameTries = 4096;
constexpr int32_t kPathBufferSize = 260;

// Id 0x1a2b gives "<folder>/00001a2b.L$$". snprintf returns the full length even when it cuts, so
// a path that does not fit gives an empty text instead of a shortened name that would point at a
// different file.
std::string LongListPath(const char* folder, uint32_t id) {
  char name[kPathBufferSize];
  const int n = std::snprintf(name, sizeof name, "%s/%.8x.L$$", folder != nullptr ? folder : "",
                              static_cast<unsigned>(id));
  return n > 0 && n < kPathBufferSize ? std::string(name) : std::string();
}

void LogList(const char* text, uint32_t id) {
  char line[128];
  std::snprintf(line, sizeof line, "htm_list: %s %.8x", text, static_cast<unsigned>(id));
  Brz_WriteToLogFile(line);
}

}  // namespace

// Leaves *value untouched on failure. "1F" is read as 1 * 16 + 15 = 31; signs, blanks and a "0x"
// prefix are refused.
bool parse_hex32(const char* text, uint32_t* value) {
  if (text == nullptr || text[0] == '\0') return false;
  uint32_t result = 0;
  int digits = 0;
  for (const char* c = text; *c != '\0'; ++c, ++digits) {
    int digit;
    if (*c >= '0' && *c <= '9') {
      digit = *c - '0';
    } else if (*c >= 'a' && *c <= 'f') {
      digit = *c - 'a' + 10;
    } else if (*c >= 'A' && *c <= 'F') {
      digit = *c - 'A' + 10;
    } else {
      return false;
    }
    // A ninth digit is refused, even after leading zeros, which keeps the result within 32 bits.
    if (digits >= 8) return false;
    result = result * 16 + static_cast<uint32_t>(digit);
  }
  *value = result;
  return true;
}

htm_list::htm_list(ExDBSet* pool, const char* folder, DecodInput* request)
    : view_searchRes_mgr(pool),
      folder_(folder != nullptr ? folder : ""),
      scratch_folder_(pool != nullptr ? work_scratch_folder(*pool) : std::string()),
      request_(request) {}

// create_long_list sets file_name_ and finish_long_list clears it, so a name still held here marks
// an unfinished list, whose file is removed. A list that was opened from disc is closed with its
// header written back instead.
htm_list::~htm_list() {
  if (!file_name_.empty()) {
    discard_long_list();
  } else if (file_ != kNoFile) {
    close_long_list();
  }
  close_store();
  close_collector();
  // In a destructor the call reaches this class's delete_item, not an override in a derived guide,
  // whose part is already destroyed.
  if (item_ != nullptr) delete_item(item_);
}

// The offset is checked while still 64 bits wide, before it is narrowed for FileSeek. A short
// write counts as a failure.
bool htm_list::write_at(int64_t offset, const void* bytes, uint32_t size) {
  if (file_ == kNoFile || offset < 0 || offset > brz::fs::kMaxFileSize) return false;
  return FileSeek(file_, static_cast<int32_t>(offset)) == offset &&
         FileWrite(file_, bytes, size) == static_cast<int32_t>(size);
}

// The file is closed before it is deleted, and clearing the name keeps the destructor from
// deleting it again.
void htm_list::discard_long_list() {
  FileClose(file_);
  file_ = kNoFile;
  if (!file_name_.empty()) FileDelete(file_name_.c_str());
  file_name_.clear();
  buffer_.clear();
  buffered_ = 0;
}

bool htm_list::create_long_list(const char* folder, int32_t kind, int32_t lines_per_page, uint8_t flag) {
  page_.clear();
  page_count_ = 0;
  if (file_ != kNoFile) close_long_list();
  header_ = long_list_header();
  header_.kind = kind;
  header_.lines_per_page = lines_per_page;
  header_.flag = flag;
  write_failed_ = false;
  // The tick count is only a starting point: a name already taken moves on to the next id.
  uint32_t id = GetTickCount();
  for (int attempt = 0; attempt < kNameTries; ++attempt, ++id) {
    const std::string path = LongListPath(folder, id);
    if (path.empty()) break;
    file_ = brz::fs::CreateExclusive(path.c_str());
    if (file_ == kNoFile) {
      // When creation fails although the name is free, the cause lies elsewhere, for example in
      // the folder, and further names would not help.
      if (!brz::fs::ExistsExact(path.c_str())) break;
      continue;
    }
    file_name_ = path;
    header_.id = id;
    uint8_t bytes[kLongListHeaderSize];
    encode_long_list_header(header_, bytes);
    // Writing the header now puts the records at their final offsets; finish_long_list overwrites
    // it with the final counts.
    if (!write_at(0, bytes, kLongListHeaderSize)) {
      LogList("header not written", id);
      discard_long_list();
      return false;
    }
    // A non-empty buffer also tells append_line that a list is being built.
    buffer_.assign(static_cast<size_t>(kLongListBlockLines) * kGuideLineRecordSize, 0);
    buffered_ = 0;
    return true;
  }
  Brz_WriteToLogFile(("htm_list: no long list made in " + std::string(folder != nullptr ? folder : "")).c_str());
  return false;
}

// header_.last already counts the buffered lines, so the first of them has index last + 1 -
// buffered_. With last 1029 and 6 lines buffered that is 1024, at byte 65 + 1024 * 16 = 16449. A
// failure is remembered in write_failed_, so later calls report it even when their own write
// succeeds.
bool htm_list::flush_lines() {
  if (buffered_ == 0) return !write_failed_;
  const int64_t offset = kLongListHeaderSize + static_cast<int64_t>(header_.last + 1 - buffered_) * kGuideLineRecordSize;
  if (!write_at(offset, buffer_.data(), static_cast<uint32_t>(buffered_) * kGuideLineRecordSize)) {
    write_failed_ = true;
  }
  buffered_ = 0;
  return !write_failed_;
}

bool htm_list::append_line(const guide_line& line) {
  if (file_ == kNoFile || buffer_.empty()) return false;
  const int32_t index = ++header_.last;
  // The current line starts a new count. Later lines with keep set count only until the page is
  // full, while lines with keep 0 count beyond it too: at 24 lines per page, 30 kept lines after
  // the current one give 24, and two more with keep 0 give 26.
  if (line.current != 0) {
    header_.current = index;
    header_.from_current = 1;
  } else if (header_.current >= 0) {
    if (line.keep == 0 || header_.from_current < header_.lines_per_page) ++header_.from_current;
  }
  pack_guide_line(line, buffer_.data() + static_cast<size_t>(buffered_) * kGuideLineRecordSize);
  if (++buffered_ >= kLongListBlockLines) return flush_lines();
  return !write_failed_;
}

// The id is returned in 64 bits so that every 32-bit id stays distinct from -1.
int64_t htm_list::finish_long_list() {
  if (file_ == kNoFile) return -1;
  bool ok = flush_lines();
  // load_page reads at most this many lines at once.
  if (header_.from_current > kLongListBlockLines) header_.from_current = kLongListBlockLines;
  uint8_t bytes[kLongListHeaderSize];
  encode_long_list_header(header_, bytes);
  ok = ok && write_at(0, bytes, kLongListHeaderSize);
  buffer_.clear();
  if (!ok) {
    LogList("list not written", header_.id);
    discard_long_list();
    return -1;
  }
  FileClose(file_);
  file_ = kNoFile;
  // From here on the file is a finished list, which the destructor must not delete.
  file_name_.clear();
  return header_.id;
}

bool htm_list::open_long_list(const char* folder, uint32_t id) {
  if (file_ != kNoFile) close_long_list();
  const std::string path = LongListPath(folder, id);
  if (path.empty()) return false;
  const FileHandle file = FileOpenExisting(path.c_str(), 0, 0);
  if (file == kNoFile) return false;
  uint8_t bytes[kLongListHeaderSize];
  // The header is decoded into a local, so header_ and file_ take over only a list that was read
  // in full and recognised.
  long_list_header header;
  if (FileRead(file, bytes, kLongListHeaderSize) != kLongListHeaderSize ||
      !decode_long_list_header(bytes, &header)) {
    LogList("not a long list:", id);
    FileClose(file);
    return false;
  }
  header_ = header;
  file_ = file;
  file_name_.clear();
  // A store id already known wins over the one in the request.
  if (!has_store_id() && request_ != nullptr) set_store_id_text(request_->Find("vsr_StrID", ""));
  return true;
}

// Picks a first line and a count by the command, then forces both into the list. With 100 lines,
// 24 a page and the page 72..95 shown, the next page would start at 96 and run past the end, so it
// is moved back to 76..99.
bool htm_list::load_page(int16_t command) {
  page_.clear();
  page_count_ = 0;
  first_page_node_ = -1;
  // The header's numbers come from the file and the request: reckoned wide, so none can overflow.
  const int64_t last = header_.last;
  int64_t lines = header_.lines_per_page;
  if (lines > last + 1) lines = last + 1;
  int64_t first = header_.first;
  int64_t count = header_.count;
  // The position left by a rebuild is used once: clearing it here, and writing the header back on
  // closing, lets the following requests page normally.
  if (header_.current >= 0) {
    first = header_.current;
    count = header_.from_current;
    header_.current = -1;
    header_.from_current = 0;
  } else if (command == kPageKeep) {
    // A first line of -1 means that no page has been shown yet; otherwise the shown page stays as
    // it is.
    if (first == -1) {
      first = 0;
      count = lines;
    }
  } else if (command == kPageFirst) {
    first = 0;
    count = lines;
  } else if (command == kPagePrevious) {
    count = lines;
    first = first - lines < 0 ? 0 : first - lines;
  } else if (command == kPageNext) {
    first = first + count;
    count = lines;
    if (first + lines - 1 > last) first = last - lines + 1;
  } else if (command == kPageLast) {
    count = lines;
    first = last - lines + 1;
  }
  // An empty list is recorded as first -1 and count 0, which a later kPageKeep reads as no page
  // shown.
  if (last < 0 || lines <= 0) {
    header_.first = -1;
    header_.count = 0;
    return false;
  }
  // The page always lies inside the list, whatever the request or the file said.
  if (first < 0) first = 0;
  // first is fixed before count, because the last cut of count relies on first lying within
  // 0..last.
  if (first > last) first = last;
  if (count < 1) count = 1;
  if (count > kLongListBlockLines) count = kLongListBlockLines;
  if (first + count - 1 > last) count = last - first + 1;
  header_.first = static_cast<int32_t>(first);
  header_.count = static_cast<int32_t>(count);
  page_.assign(static_cast<size_t>(count + 1) * kGuideLineRecordSize, 0);
  const int64_t offset = kLongListHeaderSize + first * kGuideLineRecordSize;
  const uint32_t bytes = static_cast<uint32_t>(count) * kGuideLineRecordSize;
  if (offset > brz::fs::kMaxFileSize || FileSeek(file_, static_cast<int32_t>(offset)) != offset ||
      FileRead(file_, page_.data(), bytes) != static_cast<int32_t>(bytes)) {
    LogList("page not read", header_.id);
    page_.clear();
    return false;
  }
  page_count_ = static_cast<int32_t>(count);
  // page_count_ must be set before this call, since page_line answers with an empty line for an
  // index outside the page.
  first_page_node_ = page_line(0).node;
  return true;
}

guide_line htm_list::page_line(int32_t i) const {
  if (i < 0 || i >= page_count_) return guide_line();
  return unpack_guide_line(page_.data() + static_cast<size_t>(i) * kGuideLineRecordSize);
}

// Needs the open file and the page that load_page left in page_ and header_.first.
bool htm_list::store_checks() {
  if (page_count_ <= 0) return true;
  for (int32_t i = 0; i < page_count_; ++i) {
    uint8_t* record = page_.data() + static_cast<size_t>(i) * kGuideLineRecordSize;
    guide_line line = unpack_guide_line(record);
    char name[32];
    std::snprintf(name, sizeof name, "BRZCHC%.8d", static_cast<int>(line.node));
    // A browser sends a check box field only when it is ticked, so a missing field means unticked.
    // For this reason all lines of the page are rewritten, not just those named in the request;
    // without a request all become unticked.
    line.checked = request_ != nullptr && request_->Find(name) != nullptr ? 1 : 0;
    pack_guide_line(line, record);
  }
  const int64_t offset = kLongListHeaderSize + static_cast<int64_t>(header_.first) * kGuideLineRecordSize;
  if (!write_at(offset, page_.data(), static_cast<uint32_t>(page_count_) * kGuideLineRecordSize)) {
    LogList("check boxes not written", header_.id);
    return false;
  }
  return true;
}

// Paging changes made in memory reach the file only here, so a list must be closed this way for
// the next request to see them.
bool htm_list::close_long_list() {
  bool ok = true;
  if (file_ != kNoFile) {
    uint8_t bytes[kLongListHeaderSize];
    encode_long_list_header(header_, bytes);
    ok = write_at(0, bytes, kLongListHeaderSize);
    if (!ok) LogList("header not written back", header_.id);
    FileClose(file_);
    file_ = kNoFile;
  }
  page_.clear();
  page_count_ = 0;
  // close_store stands first so that it runs even when the header was not written.
  return close_store() && ok;
}

// The header changes only when both values parse, so a first line is not paired with a count from
// another page. A value above 7fffffff turns negative in the cast; load_page brings such numbers
// back into range.
void htm_list::take_shown_page() {
  if (request_ == nullptr) return;
  uint32_t first = 0;
  uint32_t count = 0;
  if (parse_hex32(request_->Find("FITM"), &first) && parse_hex32(request_->Find("ITMOP"), &count)) {
    header_.first = static_cast<int32_t>(first);
    header_.count = static_cast<int32_t>(count);
  }
}

// On failure the id and has_list_ keep their earlier values.
bool htm_list::take_request_list_id() {
  uint32_t id = 0;
  if (request_ == nullptr || !parse_hex32(request_->Find("LSID"), &id)) return false;
  list_id_ = id;
  has_list_ = true;
  return true;
}

// Works in two openings of the file. The first stores the ticks of the shown page, and the second
// reads all records, so the replayed lines carry the user's latest ticks.
bool htm_list::replay_list(int16_t mode) {
  if (!has_list_ && !take_request_list_id()) return false;
  if (!open_list()) return false;
  // This must come before load_page, which with kPageKeep loads the page named in the header.
  take_shown_page();
  load_page(kPageKeep);
  const int32_t shown_first = first_page_node_;
  store_checks();
  close_long_list();
  if (!open_list()) return false;
  first_page_node_ = shown_first;
  const int64_t size = static_cast<int64_t>(FileGetSize(file_));
  int64_t lines = static_cast<int64_t>(header_.last) + 1;
  // The header's line count is held to the whole records the file contains: 230 bytes give (230 -
  // 65) / 16 = 10 lines.
  const int64_t stored = (size - kLongListHeaderSize) / kGuideLineRecordSize;
  if (lines > stored) lines = stored;
  std::vector<uint8_t> all;
  bool ok = true;
  if (lines > 0) {
    all.assign(static_cast<size_t>(lines) * kGuideLineRecordSize, 0);
    ok = FileSeek(file_, kLongListHeaderSize) == kLongListHeaderSize &&
         FileRead(file_, all.data(), static_cast<uint32_t>(all.size())) == static_cast<int32_t>(all.size());
  }
  const int32_t kind = header_.kind;
  // The records are in memory by now, so the list file is closed before the guide's handlers run.
  close_long_list();
  if (!ok) return false;
  for (int64_t i = 0; i < lines; ++i) {
    const guide_line line = unpack_guide_line(all.data() + static_cast<size_t>(i) * kGuideLineRecordSize);
    if (mode == kReplayExpand || mode == kReplayCollapse) {
      replay_line(line, mode);
    } else {
      take_position(kind, line);
    }
  }
  return true;
}

const char* htm_list::store_folder() { return folder_.c_str(); }
// While a file is open its header's id wins, because during a build list_id_ can still name the
// earlier list.
bool htm_list::store_id(int32_t* id) {
  if (!has_list_ && file_ == kNoFile) return false;
  *id = static_cast<int32_t>(file_ != kNoFile ? header_.id : list_id_);
  return true;
}

// The base answers from here on describe a guide with no tree and no output, so a derived guide
// overrides the ones it needs.
htm_list_USER_item_abs* htm_list::new_item() { return nullptr; }
void htm_list::delete_item(htm_list_USER_item_abs* item) { delete item; }
bool htm_list::read_node(htm_list_USER_item_abs*, int32_t) { return false; }
bool htm_list::is_below(int32_t, int32_t) { return false; }
bool htm_list::up_node(int32_t*) { return false; }
bool htm_list::can_open(int32_t) { return false; }
bool htm_list::first_child_node(int32_t*) { return false; }
bool htm_list::next_child_node(int32_t*) { return false; }
int32_t htm_list::page_lines() { return 24; }
bool htm_list::spare_flag() { return false; }
void htm_list::write_navigator(HTML_Sream*, OutputSream*, bool, int32_t, int32_t, int32_t, const char*,
                               const char*, const char*, const char*) {}
void htm_list::write_table_head(HTML_Sream*, OutputSream*) {}
void htm_list::write_row(HTML_Sream*, OutputSream*, const guide_row&) {}
void htm_list::write_table_tail(HTML_Sream*, OutputSream*) {}
void htm_list::after_page(OutputSream*) {}
// The buffer is emptied as well as false returned, so a caller that uses the text without looking
// at the result, as TD_content does, gets an empty script.
bool htm_list::command_script(char* out, int32_t size, const char*, bool, bool) {
  if (out != nullptr && size > 0) out[0] = '\0';
  return false;
}
bool htm_list::fill_content(list_item_content*) { return false; }
bool htm_list::show_code_column() { return false; }
void htm_list::take_position(int32_t, const guide_line&) {}
bool htm_list::show_delete_button() { return false; }
void htm_list::replay_line(const guide_line&, int16_t) {}
