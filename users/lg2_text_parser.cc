// Parsing text day files.
#include "users/lg2_text_parser.h"

#include <cstring>

#include "platform/file_system.h"
#include "users/lg2_stat_bin.h"

namespace fs = brz::fs;

namespace {

// Reads `count` decimal digits at p; -1 when one is not a digit.
int Digits(const char* p, int count) {
  int value = 0;
  for (int i = 0; i < count; ++i) {
    // A NUL is not a digit either, so the loop stops at the end of a short string.
    if (p[i] < '0' || p[i] > '9') return -1;
    value = value * 10 + (p[i] - '0');
  }
  return value;
}

// "hh:mm:ss" at p into t[0..2]; false when it is not a time.
bool ParseTime(const char* p, int* t) {
  // Reads up to p[7] without checking the length; the caller must have made sure of it.
  if (p[2] != ':' || p[5] != ':') return false;
  t[0] = Digits(p, 2);
  t[1] = Digits(p + 3, 2);
  t[2] = Digits(p + 6, 2);
  // The lower bounds catch the -1 that Digits gives for a non-digit. Second 60 is let through, as
  // in a leap second.
  return t[0] >= 0 && t[0] <= 23 && t[1] >= 0 && t[1] <= 59 && t[2] >= 0 && t[2] <= 60;
}

// "$ON yyyy-mm-dd[hh:mm:ss] <address> <user>" (the line without its end).
bool StartRecord(const std::string& line, lg2_stat_parse_abs* receiver) {
  // "$ON " + 10 + "[" + 8 + "] " = 25 characters before the address.
  if (line.size() < 25 || line.compare(0, 4, "$ON ") != 0) return false;
  // From here p[i] is line[i + 4]: p[10] is the "[" at 14 and p[20] the blank at 24. The length
  // check above makes all these reads valid.
  const char* p = line.c_str() + 4;
  const int year = Digits(p, 4);
  const int month = Digits(p + 5, 2);
  const int day = Digits(p + 8, 2);
  int t[3];
  // A failed Digits gives -1, which the lower bounds refuse. The day is checked against 31 only,
  // not against the month's length.
  if (year < 1 || p[4] != '-' || p[7] != '-' || month < 1 || month > 12 || day < 1 || day > 31 ||
      p[10] != '[' || !ParseTime(p + 11, t) || p[19] != ']' || p[20] != ' ') {
    return false;
  }
  const std::string rest = line.substr(25);
  // The first blank ends the address: "host a b" gives the address "host" and the user "a b".
  // Without a blank the whole rest is the address and the user is empty.
  const size_t blank = rest.find(' ');
  const std::string address = rest.substr(0, blank);
  const std::string user = blank == std::string::npos ? std::string() : rest.substr(blank + 1);
  receiver->on_record_start(static_cast<int16_t>(year), static_cast<uint8_t>(month),
                            static_cast<uint8_t>(day), static_cast<uint8_t>(t[0]),
                            static_cast<uint8_t>(t[1]), static_cast<uint8_t>(t[2]), address.c_str(),
                            user.c_str());
  return true;
}

// " ev=<name>;<key>=<value>;..." (the line without its end).
void ReadEvent(const std::string& line, lg2_stat_parse_abs* receiver) {
  // Skips " ev=". In " ev=login;id=5" the name runs from 4 to the ";" at 9, and the loop then
  // takes "id=5".
  size_t at = 4;
  size_t end = line.find(';', at);
  // Without a ";" end is npos, and substr cuts the huge count to the rest of the line.
  receiver->on_event_start(line.substr(at, end - at).c_str());
  while (end != std::string::npos) {
    at = end + 1;
    end = line.find(';', at);
    const std::string pair =
        line.substr(at, end == std::string::npos ? std::string::npos : end - at);
    const size_t equals = pair.find('=');
    // Also passes over the empty piece that a trailing ";" leaves.
    if (equals == std::string::npos) continue;
    // The split is at the first "=", so a value may itself hold "=".
    receiver->on_event_value(pair.substr(0, equals).c_str(), pair.substr(equals + 1).c_str());
  }
  receiver->on_event_end();
}

}  // namespace

int32_t lg2_parse_day_text(const char* text, size_t length, lg2_stat_parse_abs* receiver) {
  if (text == nullptr || receiver == nullptr) return 0;
  int32_t records = 0;
  bool open = false;
  size_t at = 0;
  while (at < length) {
    const void* found = std::memchr(text + at, '\n', length - at);
    // A last line without a line feed runs to the end of the text; at then becomes length + 1,
    // which ends the loop.
    size_t end = found != nullptr ? static_cast<const char*>(found) - text : length;
    std::string line(text + at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.compare(0, 4, "$ON ") == 0) {
      // An "$ON" line closes the open record even when it turns out malformed itself. In that case
      // open becomes false, and the event lines after it are skipped until a valid "$ON".
      if (open) receiver->on_record_end();
      open = StartRecord(line, receiver);
      if (open) ++records;
    } else if (line.compare(0, 6, "$OFF [") == 0) {
      if (open) receiver->on_record_end();
      open = false;
    } else if (open && line.compare(0, 4, " ev=") == 0) {
      ReadEvent(line, receiver);
    }
  }
  if (open) receiver->on_record_end();
  return records;
}

bool lg2_read_day_file(const char* path, std::string* out) {
  out->clear();
  if (path == nullptr) return false;
  const std::string p = fs::NormalizePath(path);
  const int fd = fs::Calls().open(p.c_str(), fs::kOpenRead);
  if (fd < 0) return false;
  fs::FileStat st;
  // The lock comes before the status and the reading, and a folder is refused although it may have
  // opened.
  bool read = fs::Calls().lock(fd, fs::kLockSharedWait) == 0 && fs::Calls().fstat(fd, &st) == 0 &&
              !st.is_folder;
  if (read) {
    char buffer[65536];
    int64_t n;
    while ((n = fs::Read(fd, buffer, sizeof buffer)) > 0)
      out->append(buffer, static_cast<size_t>(n));
    // Zero is the end of the file, a negative count a failure; out may then hold the part read so
    // far.
    read = n == 0;
  }
  fs::Close(fd);
  return read;
}
