// The process log file. Each line is written whole by one write on a descriptor kept open for
// appending, so the log survives a crash and can be read while the program runs, and lines of
// several processes appending to the same log never mix. A new log is made with its header and
// first line before it has its name, so no process ever finds the name without the header and no
// appender needs a lock. The descriptor is opened again when the name no longer leads to its file
// (the log was deleted, rotated or redirected): a watch on the file and its folder tells when the
// name must be looked up again. Without a watch (a process that writes a few lines and ends) the
// file opened first takes every line of the process.
#include "text/log_file.h"

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/file_identity.h"
#include "platform/file_system.h"
#include "platform/file_watch.h"
#include "platform/removed_files.h"
#include "platform/write_failures.h"

namespace {

constexpr int kMaxLogName = kBrzLogNameSize - 1;
constexpr char kHeaderRule[] = "----------------------------";  // 28 dashes

struct LogState {
  char current[kBrzLogNameSize] = "";
  char base[kBrzLogNameSize] = "";
  char saved[kBrzLogNameSize] = "";
  int on = 0;
  // The kept descriptor: the log name it was opened for, the path found for that name and the
  // identity of the file.
  int fd = -1;
  char fd_name[kBrzLogNameSize] = "";
  std::string fd_path;
  uint64_t device = 0;
  uint64_t inode = 0;
  // Where the kept file ends as this process last knew it, and the lines written since the end
  // was last asked of the file system.
  int64_t known_end = 0;
  int lines_since_end = 0;
  brz::fs::FileWatch watch;
  bool watch_refused = false;
  // Off: no watch is set, the file opened first is kept (Brz_SetLogWatch).
  bool watch_off = false;
  // Open line groups, and the lines held for the write that closes the last of them.
  int groups = 0;
  std::string held;
};

std::mutex g_mutex;
LogState g_log;

// Copies a name that fits (at most 260 characters); false, and nothing copied, when it does not.
bool CopyName(char* to, const char* from) {
  size_t length = strlen(from);
  if (length > static_cast<size_t>(kMaxLogName)) return false;
  memcpy(to, from, length + 1);
  return true;
}

// The name up to the last "." of its last path component; the whole name when that component has
// no dot, or only a leading one.
void RotationBase(const char* name, char* base) {
  size_t length = strlen(name);
  size_t start = 0;
  for (size_t i = 0; i < length; ++i) {
    if (name[i] == '/' || name[i] == '\\') start = i + 1;
  }
  size_t cut = length;
  for (size_t i = length; i > start + 1; --i) {
    if (name[i - 1] == '.') {
      cut = i - 1;
      break;
    }
  }
  memcpy(base, name, cut);
  base[cut] = '\0';
}

std::string Rotated(const char* base, int n) { return std::string(base) + ".lo" + char('0' + n); }

// Keeps the four previous logs: .lo4 goes, .lo3 .. .lo1 move up one, the log becomes .lo1.
// The engine names its logs itself, so only the exact names are looked at: one call a name, and a
// name that is not there fails its call. .lo4 is deleted before .lo3 takes its name, so that no
// log is moved over another: ext4 writes out the data of a file renamed over an existing one
// at once (a rotation then takes some four times as long), and a log is a file just written.
// The oldest log's space is freed once the process lets its removed files go. Failures are
// ignored.
void Rotate(const char* name, const char* base) {
  brz::fs::SysCalls& calls = brz::fs::Calls();
  const std::string log = brz::fs::NormalizePath(name);
  const std::string older_base = brz::fs::NormalizePath(base);
  brz::fs::RemoveEntryFreedLater(Rotated(older_base.c_str(), 4).c_str());
  for (int n = 3; n >= 1; --n) {
    calls.rename(Rotated(older_base.c_str(), n).c_str(), Rotated(older_base.c_str(), n + 1).c_str());
  }
  calls.rename(log.c_str(), Rotated(older_base.c_str(), 1).c_str());
}

// REQUIRES: g_mutex held.
void CloseKept() {
  if (g_log.fd >= 0) brz::fs::Close(g_log.fd);
  g_log.watch.Stop();
  g_log.fd = -1;
  g_log.fd_name[0] = '\0';
  g_log.fd_path.clear();
}

// True when the kept descriptor is open on the file the current log name leads to.
// REQUIRES: g_mutex held.
bool NameLeadsToKept() {
  brz::fs::FileIdentity id;
  return brz::fs::Identity(g_log.fd_path.c_str(), &id) && !id.is_folder && id.device == g_log.device &&
         id.inode == g_log.inode;
}

// Watches the kept file (from a name found to lead to it after the watch was set), unless a watch
// was refused before. REQUIRES: g_mutex held.
void WatchKept() {
  if (g_log.watch_refused || g_log.watch_off) return;
  if (!g_log.watch.Watch(g_log.fd_path.c_str())) {
    g_log.watch_refused = true;
  } else if (!NameLeadsToKept()) {
    g_log.watch.Stop();
  }
}

// True when the kept descriptor is open on the file the current log name leads to.
// REQUIRES: g_mutex held.
bool KeptIsCurrent() {
  if (g_log.fd < 0) return false;
  if (strcmp(g_log.fd_name, g_log.current) == 0) {
    // Without a watch the process keeps writing to the file it opened: it writes a few lines and
    // ends (see Brz_SetLogWatch).
    if (g_log.watch_off || !g_log.watch.Changed()) return true;
    if (NameLeadsToKept()) {
      WatchKept();
      return true;
    }
  }
  CloseKept();
  return false;
}

// Lines written on the known end before the file system is asked again, and the room kept below
// the size limit within which it is asked on every line. Other processes may append meanwhile.
constexpr int kLinesOnKnownEnd = 64;
constexpr int64_t kEndSlack = int64_t{16} << 20;

// Appends the bytes of a line at the end of the kept file; a file that would grow past the size
// limit loses the line. The descriptor appends, so one write puts the whole line at the end
// whatever other processes append; the end is asked only to keep the size limit, and only now and
// then while the file is far from it.
void AppendKept(const char* bytes, size_t size) {
  brz::fs::SysCalls& calls = brz::fs::Calls();
  constexpr int64_t kMax = brz::fs::kMaxFileSize;
  const int64_t line = static_cast<int64_t>(size);
  if (g_log.known_end < 0 || g_log.lines_since_end >= kLinesOnKnownEnd ||
      g_log.known_end > kMax - kEndSlack - line) {
    g_log.known_end = calls.seek(g_log.fd, 0, brz::fs::kFromEnd);
    g_log.lines_since_end = 0;
  }
  if (g_log.known_end >= 0 && line <= kMax && g_log.known_end <= kMax - line) {
    size_t done = 0;
    while (done < size) {
      const int64_t w = calls.write(g_log.fd, bytes + done, size - done);
      if (w <= 0) break;
      done += static_cast<size_t>(w);
    }
    g_log.known_end += static_cast<int64_t>(done);
    ++g_log.lines_since_end;
  }
}

// Keeps a descriptor open for appending to the file found at `path` for the current name; false,
// the descriptor closed, when it is not open on a file. REQUIRES: g_mutex held.
bool Keep(int fd, const std::string& path) {
  // Its times are not asked (see Identity): a process taking up the log would otherwise make the
  // next write to it, by whichever writer, put the file's times into the journal.
  brz::fs::FileIdentity st;
  if (!brz::fs::IdentityOfOpen(fd, &st) || st.is_folder) {
    brz::fs::Close(fd);
    return false;
  }
  g_log.fd = fd;
  memcpy(g_log.fd_name, g_log.current, sizeof(g_log.fd_name));
  g_log.fd_path = path;
  g_log.device = st.device;
  g_log.inode = st.inode;
  g_log.known_end = st.size;
  g_log.lines_since_end = 0;
  WatchKept();
  return true;
}

// Opens the file of the current name and appends the line, or makes the file with its header and
// the line when the name leads nowhere. Another process may make or remove the file meanwhile:
// a try that finds the name changed under it looks again. REQUIRES: g_mutex held.
void OpenAndAppend(const char* bytes, size_t size) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    // The engine names its logs itself: the exact name, opened at once.
    const std::string path = brz::fs::NormalizePath(g_log.current);
    const int fd = brz::fs::Calls().open(path.c_str(), brz::fs::kOpenAppend);
    if (fd < 0 && errno != ENOENT) return;
    if (fd < 0) {
      std::string first = std::string("New log. file created:\r\n") + g_log.current + "\r\nO.K.\r\n" +
                          kHeaderRule + "\r\n\r\n";
      first.append(bytes, size);
      std::string made;
      // Its own name as it stands; only a folder of the name in another case is looked for.
      int new_fd = brz::fs::CreateWholeExact(g_log.current, first.data(), first.size(), &made);
      if (new_fd < 0 && errno == ENOENT) new_fd = brz::fs::CreateWhole(g_log.current, first.data(), first.size(), &made);
      if (new_fd >= 0) {
        // Its end is asked again at the next line, as for a log found by its name when opened.
        if (Keep(new_fd, made)) g_log.known_end = -1;
        return;
      }
      if (errno != EEXIST) return;
      continue;
    }
    if (Keep(fd, path)) AppendKept(bytes, size);
    return;
  }
}

// Writes a number in decimal, with leading zeros to at least `digits` digits; gives the end.
char* PutNumber(char* at, unsigned value, int digits) {
  char reversed[8];
  int n = 0;
  do {
    reversed[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n < digits) reversed[n++] = '0';
  while (n > 0) *at++ = reversed[--n];
  return at;
}

char* PutText(char* at, std::string_view text) {
  memcpy(at, text.data(), text.size());
  return at + text.size();
}

// Room for the stamp "dd/mm/yyyy (hh:mm:ss) - " of any date.
constexpr size_t kStampRoom = 40;

// Writes the stamp of the current UTC time; gives its end.
char* PutStamp(char* at) {
  uint16_t year, month, day, hour, minute, second;
  Brz_GetCurDateAndTime(&year, &month, &day, &hour, &minute, &second);
  at = PutNumber(at, day, 2);
  *at++ = '/';
  at = PutNumber(at, month, 2);
  *at++ = '/';
  at = PutNumber(at, year, 4);
  at = PutText(at, " (");
  at = PutNumber(at, hour, 2);
  *at++ = ':';
  at = PutNumber(at, minute, 2);
  *at++ = ':';
  at = PutNumber(at, second, 2);
  return PutText(at, ") - ");
}

// Whether the byte is a control character (C0 or DEL), which a line never holds as it is.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

// The text with every control character as \xNN (two lower-case hexadecimal digits), so that a
// text from outside can neither end its line nor forge another.
std::string EscapedControls(const char* text) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const char* c = text; *c != '\0'; ++c) {
    if (!IsControl(*c)) {
      out += *c;
      continue;
    }
    const unsigned char byte = static_cast<unsigned char>(*c);
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
  }
  return out;
}

// Appends whole lines to the current log in one write. REQUIRES: g_mutex held.
void AppendLines(const char* bytes, size_t size) {
  if (KeptIsCurrent()) {
    AppendKept(bytes, size);
  } else {
    OpenAndAppend(bytes, size);
  }
}

// Appends one line to the current log, or holds it while a group is open. REQUIRES: g_mutex held.
void WriteLineLocked(const char* text) {
  if (g_log.current[0] == '\0' || g_log.on == 0) return;
  // A log the disc refuses is nothing the user waits for.
  brz::fs::UnnotedWrites unnoted;
  if (text == nullptr) text = "";
  std::string escaped;
  if (std::any_of(text, text + strlen(text), IsControl)) {
    escaped = EscapedControls(text);
    text = escaped.c_str();
  }
  // A line is put together in place; only a long one takes memory for it.
  const size_t length = strlen(text);
  char line[512];
  std::string long_line;
  char* bytes = line;
  if (kStampRoom + length + 2 > sizeof line) {
    long_line.resize(kStampRoom + length + 2);
    bytes = long_line.data();
  }
  char* end = PutText(PutStamp(bytes), std::string_view(text, length));
  end = PutText(end, "\r\n");
  const size_t size = static_cast<size_t>(end - bytes);
  if (g_log.groups > 0) {
    g_log.held.append(bytes, size);
  } else {
    AppendLines(bytes, size);
  }
}

// Writes the lines held by the open groups to the current log; the current log, the switch and
// the groups' count must not change with lines held. REQUIRES: g_mutex held.
void WriteHeldLines() {
  if (g_log.held.empty()) return;
  brz::fs::UnnotedWrites unnoted;
  AppendLines(g_log.held.data(), g_log.held.size());
  g_log.held.clear();
}

}  // namespace

void Brz_GetCurDateAndTime(uint16_t* year, uint16_t* month, uint16_t* day, uint16_t* hour,
                           uint16_t* minute, uint16_t* second) {
  SystemTime now{};
  GetSystemTime(&now);
  if (year != nullptr) *year = now.year;
  if (month != nullptr) *month = now.month;
  if (day != nullptr) *day = now.day;
  if (hour != nullptr) *hour = now.hour;
  if (minute != nullptr) *minute = now.minute;
  if (second != nullptr) *second = now.second;
}

void Brz_SetLogFile(const char* name) {
  std::lock_guard<std::mutex> lock(g_mutex);
  brz::fs::UnnotedWrites unnoted;
  WriteHeldLines();
  CloseKept();
  g_log.current[0] = '\0';
  g_log.on = 0;
  if (name == nullptr || name[0] == '\0' || !CopyName(g_log.current, name)) return;
  g_log.on = 1;
  RotationBase(g_log.current, g_log.base);
  Rotate(g_log.current, g_log.base);
}

void Brz_SetLogWatch(int on) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_log.watch_off = on == 0;
  if (g_log.watch_off) g_log.watch.Stop();
}

const char* Brz_NewLogFile(const char* name) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (name == nullptr || strlen(name) > static_cast<size_t>(kMaxLogName)) return name;
  WriteLineLocked("");
  WriteLineLocked("log file redirected to:");
  WriteLineLocked("");
  WriteLineLocked(name);
  WriteHeldLines();
  memcpy(g_log.saved, g_log.current, sizeof(g_log.saved));
  CopyName(g_log.current, name);
  return name;
}

void Brz_RestoreLogFile() {
  std::lock_guard<std::mutex> lock(g_mutex);
  WriteLineLocked("");
  WriteLineLocked("log file off!");
  WriteLineLocked("GO BACK to saved log file!");
  WriteHeldLines();
  char redirected[kBrzLogNameSize];
  memcpy(redirected, g_log.current, sizeof(redirected));
  memcpy(g_log.current, g_log.saved, sizeof(g_log.current));
  WriteLineLocked(redirected);
  WriteLineLocked("");
  WriteLineLocked("log file restored...");
  WriteLineLocked("");
}

int Brz_SetLogFileON(int flag) {
  std::lock_guard<std::mutex> lock(g_mutex);
  WriteHeldLines();
  g_log.on = flag != 0 ? 1 : 0;
  return flag;
}

void Brz_WriteToLogFile(const char* text) {
  std::lock_guard<std::mutex> lock(g_mutex);
  WriteLineLocked(text);
}

void Brz_BeginLogLines() {
  std::lock_guard<std::mutex> lock(g_mutex);
  ++g_log.groups;
}

void Brz_EndLogLines() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_log.groups == 0 || --g_log.groups > 0) return;
  WriteHeldLines();
}

int Brz_KillLogFile() {
  std::lock_guard<std::mutex> lock(g_mutex);
  WriteHeldLines();
  if (g_log.current[0] == '\0') return 0;
  CloseKept();
  return brz::fs::Delete(g_log.current) ? 1 : 0;
}
