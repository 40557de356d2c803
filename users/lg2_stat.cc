// The day-log record writer and the shared append to the day file.
#include "users/lg2_stat.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/file_system.h"
#include "text/log_file.h"
#include "text/str_copy.h"

namespace fs = brz::fs;

lg2_stat::lg2_stat() = default;

lg2_stat::~lg2_stat() { release(); }

bool lg2_stat::day_log_on(const char* root) {
  return root != nullptr && root[0] != '\0' && root[0] != '#';
}

void lg2_stat::release() {
  delete[] buffer_;
  buffer_ = nullptr;
  last_index_ = -1;
  event_open_ = 0;
}

void lg2_stat::append_char(char c) {
  if (buffer_ == nullptr || last_index_ + 1 >= kMaxChars) return;
  buffer_[++last_index_] = c;
  buffer_[last_index_ + 1] = '\0';
}

void lg2_stat::append_text(const char* text) {
  if (text == nullptr) text = "<null>";
  for (const char* p = text; *p != '\0'; ++p) append_char(*p == '\r' || *p == '\n' ? ' ' : *p);
}

void lg2_stat::append_value(const char* text) {
  if (text == nullptr) {
    append_text(nullptr);
    return;
  }
  for (const char* p = text; *p != '\0'; ++p) {
    char c = *p;
    if (c == ';') c = '^';
    if (c == '\r' || c == '\n') c = ' ';
    append_char(c);
  }
}

void lg2_stat::append_line_end() {
  append_char('\r');
  append_char('\n');
}

const char* lg2_stat::key_name(int32_t code) { return lg2_key_name(code); }

void lg2_stat::open_session_log(const char* user_name, lg2_Events_abs* events) {
  release();
  uint16_t t[6] = {};
  Brz_GetCurDateAndTime(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5]);
  std::snprintf(date_, sizeof date_, "%.4d-%.2d-%.2d", t[0], t[1], t[2]);
  std::snprintf(time_, sizeof time_, "%.2d:%.2d:%.2d", t[3], t[4], t[5]);
  buffer_ = new char[kBufferSize];
  buffer_[0] = '\0';
  last_index_ = -1;
  const char* address = std::getenv("REMOTE_ADDR");
  if (address == nullptr) address = "?";
  StrCheckCopy(address_, address, sizeof address_);
  append_text("$ON ");
  append_text(date_);
  append_text("[");
  append_text(time_);
  append_text("] ");
  append_text(address);
  append_text(" ");
  append_text(user_name != nullptr ? user_name : "__NoUser");
  append_line_end();
  event_open_ = 0;
  events_ = events;
}

void lg2_stat::put_event(int32_t code) {
  if (buffer_ == nullptr || events_ == nullptr) return;
  const char* name = events_->event_name(code);
  if (name == nullptr) return;
  end_event();
  append_text(" ev=");
  append_value(name);
  append_text(";");
  event_open_ = 1;
}

void lg2_stat::put_value(int32_t key, const char* text) {
  if (buffer_ == nullptr || event_open_ == 0) return;
  append_text(key_name(key));
  append_text("=");
  append_value(text);
  append_text(";");
}

void lg2_stat::put_value(int32_t key, char* text) {
  for (char* p = text; p != nullptr && *p != '\0'; ++p) {
    if (*p == ';') *p = '^';
  }
  put_value(key, static_cast<const char*>(text));
}

void lg2_stat::put_long(int32_t key, int32_t number) {
  char text[16];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(number));
  put_value(key, static_cast<const char*>(text));
}

void lg2_stat::end_event() {
  if (buffer_ == nullptr || event_open_ == 0) return;
  append_line_end();
  event_open_ = 0;
}

void lg2_stat::close_session_log(const char* root) {
  if (buffer_ == nullptr) return;
  if (!day_log_on(root) || !accept_address(address_)) {
    release();
    return;
  }
  const std::string logs = fs::JoinPath(root, "day_log");
  const std::string day = fs::JoinPath(logs, date_);
  const std::string path = fs::JoinPath(day, std::string(date_) + ".lg2");
  uint16_t t[3] = {};
  Brz_GetCurDateAndTime(nullptr, nullptr, nullptr, &t[0], &t[1], &t[2]);
  std::snprintf(time_, sizeof time_, "%.2d:%.2d:%.2d", t[0], t[1], t[2]);
  end_event();
  append_text("$OFF [");
  append_text(time_);
  append_text("]");
  append_line_end();
  // The day's folders are made when its file cannot be opened: on the day's first record.
  bool opened = false;
  bool written = lg2_append_to_file(path.c_str(), buffer_, last_index_ + 1, &opened);
  if (!opened) {
    fs::MakeFolder(logs.c_str());
    fs::MakeFolder(day.c_str());
    written = lg2_append_to_file(path.c_str(), buffer_, last_index_ + 1);
  }
  if (!written) {
    Brz_WriteToLogFile("Day log record not written to its day file:");
    Brz_WriteToLogFile(buffer_);
  }
  release();
}

namespace {

// Whether the text ends with a whole record: its last line is a "$OFF [" line with its end.
bool EndsWhole(const std::string& tail) {
  if (tail.size() < 2 || tail.compare(tail.size() - 2, 2, "\r\n") != 0) return false;
  const size_t before = tail.rfind('\n', tail.size() - 3);
  const size_t start = before == std::string::npos ? 0 : before + 1;
  return tail.compare(start, 6, "$OFF [") == 0;
}

// Where the whole records of the day file end, `end` bytes long, read under its lock. A writer
// killed in its write (a write to a file may stop between two of its pages) left the start of its
// record behind: that record starts at the last "$ON " line, and the records end there. -1 when
// the tail is no record's start or cannot be read: it is then left as it is.
int64_t WholeRecordsEnd(int fd, int64_t end) {
  if (end <= 0) return end;
  std::string tail(static_cast<size_t>(std::min<int64_t>(end, 64)), '\0');
  if (fs::ReadAt(fd, tail.data(), tail.size(), end - static_cast<int64_t>(tail.size())) !=
      static_cast<int64_t>(tail.size())) {
    return -1;
  }
  if (EndsWhole(tail)) return end;
  // A record is lg2_stat::kBufferSize bytes at the most, with the line end put before it.
  tail.assign(static_cast<size_t>(std::min<int64_t>(end, lg2_stat::kBufferSize + 2)), '\0');
  const int64_t from = end - static_cast<int64_t>(tail.size());
  if (fs::ReadAt(fd, tail.data(), tail.size(), from) != static_cast<int64_t>(tail.size())) return -1;
  // A record cut inside its first four bytes, after a whole record or at the file's start.
  const size_t last_end = tail.rfind('\n');
  const size_t line = last_end == std::string::npos ? 0 : last_end + 1;
  const size_t rest = tail.size() - line;
  if (rest > 0 && rest < 4 && std::string("$ON ").compare(0, rest, tail, line) == 0 &&
      (line == 0 ? from == 0 : EndsWhole(tail.substr(0, line)))) {
    return from + static_cast<int64_t>(line);
  }
  size_t on = tail.rfind("\n$ON ");
  if (on != std::string::npos) {
    ++on;
  } else if (from == 0 && tail.compare(0, 4, "$ON ") == 0) {
    on = 0;
  } else {
    return -1;
  }
  // After a whole record, what follows is not a record's start.
  const size_t off = tail.find("\n$OFF [", on);
  if (off != std::string::npos && tail.find('\n', off + 1) != std::string::npos) return -1;
  return from + static_cast<int64_t>(on);
}

}  // namespace

bool lg2_append_to_file(const char* path, const char* bytes, int32_t length, bool* opened) {
  if (opened != nullptr) *opened = false;
  if (path == nullptr || bytes == nullptr || length < 0) return false;
  std::string p = fs::NormalizePath(path);
  int fd = fs::Calls().open(p.c_str(), fs::kOpenCreateReadWrite);
  if (fd < 0) return false;
  if (opened != nullptr) *opened = true;
  // Every writer holds the lock for one write only, so waiting for it is short.
  bool locked = fs::Calls().lock(fd, fs::kLockExclusiveWait) == 0;
  int64_t end = locked ? fs::SeekEnd(fd) : -1;
  // What a killed writer left of its record is taken back, as a write that failed is: a record is
  // in the day file whole or not at all. A tail that is not ours keeps its bytes, its last line
  // ended so that this record's "$ON" line starts a line of its own and is read.
  std::string record;
  const int64_t whole = end >= 0 ? WholeRecordsEnd(fd, end) : -1;
  if (whole >= 0 && whole < end && fs::Truncate(fd, whole)) {
    end = whole;
  } else if (end > 0 && whole != end) {
    char last = '\0';
    if (fs::ReadAt(fd, &last, 1, end - 1) != 1 || last != '\n') record = "\r\n";
  }
  record.append(bytes, static_cast<size_t>(length));
  bool written = end >= 0 && fs::Seek(fd, end) == end &&
                 fs::Write(fd, record.data(), record.size()) == static_cast<int64_t>(record.size());
  // A write that failed in part is taken back, so that no record is left cut.
  if (!written && end >= 0) fs::Truncate(fd, end);
  fs::Close(fd);
  return written;
}
