// The process log file. Each line is written whole by one write on a descriptor kept open for
// appending (under a shared lock, as several processes may append to the same log), so the log
// survives a crash and can be read while the program runs. The descriptor is opened again when
// the name no longer leads to its file (the log was deleted, rotated or redirected).
#include "text/log_file.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/clock.h"
#include "platform/file_system.h"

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
// Failures are ignored.
void Rotate(const char* name, const char* base) {
  std::string oldest = Rotated(base, 4);
  if (brz::fs::ExistsExact(oldest.c_str())) brz::fs::Delete(oldest.c_str());
  for (int n = 3; n >= 1; --n) {
    std::string from = Rotated(base, n);
    if (brz::fs::ExistsExact(from.c_str())) brz::fs::Rename(from.c_str(), Rotated(base, n + 1).c_str());
  }
  if (brz::fs::ExistsExact(name)) brz::fs::Rename(name, Rotated(base, 1).c_str());
}

// REQUIRES: g_mutex held.
void CloseKept() {
  if (g_log.fd >= 0) brz::fs::Close(g_log.fd);
  g_log.fd = -1;
  g_log.fd_name[0] = '\0';
  g_log.fd_path.clear();
}

// True when the kept descriptor is open on the file the current log name leads to.
// REQUIRES: g_mutex held.
bool KeptIsCurrent() {
  if (g_log.fd < 0) return false;
  brz::fs::FileStat st;
  if (strcmp(g_log.fd_name, g_log.current) == 0 &&
      brz::fs::Calls().stat(g_log.fd_path.c_str(), &st) == 0 && !st.is_folder &&
      st.device == g_log.device && st.inode == g_log.inode) {
    return true;
  }
  CloseKept();
  return false;
}

// Appends the bytes of a line at the end of the kept file under a shared lock; a file that would
// grow past the size limit, or a lock held by another handle, loses the line.
void AppendKept(const std::string& bytes) {
  brz::fs::SysCalls& calls = brz::fs::Calls();
  if (calls.lock(g_log.fd, brz::fs::kLockShared) != 0) return;
  const int64_t end = calls.seek(g_log.fd, 0, brz::fs::kFromEnd);
  if (end >= 0 && static_cast<uint64_t>(end) + bytes.size() <= static_cast<uint64_t>(brz::fs::kMaxFileSize)) {
    size_t done = 0;
    while (done < bytes.size()) {
      const int64_t w = calls.write(g_log.fd, bytes.data() + done, bytes.size() - done);
      if (w <= 0) break;
      done += static_cast<size_t>(w);
    }
  }
  calls.lock(g_log.fd, brz::fs::kUnlock);
}

// Appends one line to the current log. REQUIRES: g_mutex held.
void WriteLineLocked(const char* text) {
  if (g_log.current[0] == '\0' || g_log.on == 0) return;
  uint16_t year, month, day, hour, minute, second;
  Brz_GetCurDateAndTime(&year, &month, &day, &hour, &minute, &second);
  char stamp[64];
  snprintf(stamp, sizeof(stamp), "%.2d/%.2d/%.4d (%.2d:%.2d:%.2d) - ", day, month, year, hour, minute,
           second);
  std::string bytes = stamp;
  bytes += text != nullptr ? text : "";
  bytes += "\r\n";
  if (KeptIsCurrent()) {
    AppendKept(bytes);
    return;
  }
  const std::string path = brz::fs::ResolveExisting(g_log.current);
  if (path.empty()) {
    // A new file: its header and the first line, written by its creator.
    const int fd = brz::fs::Create(g_log.current);
    if (fd < 0) return;
    const std::string header =
        std::string("New log. file created:\r\n") + g_log.current + "\r\nO.K.\r\n" + kHeaderRule + "\r\n\r\n";
    brz::fs::Write(fd, (header + bytes).data(), header.size() + bytes.size());
    brz::fs::Close(fd);
    return;
  }
  const int fd = brz::fs::Calls().open(path.c_str(), brz::fs::kOpenAppend);
  if (fd < 0) return;
  brz::fs::FileStat st;
  if (brz::fs::Calls().fstat(fd, &st) != 0 || st.is_folder) {
    brz::fs::Close(fd);
    return;
  }
  g_log.fd = fd;
  memcpy(g_log.fd_name, g_log.current, sizeof(g_log.fd_name));
  g_log.fd_path = path;
  g_log.device = st.device;
  g_log.inode = st.inode;
  AppendKept(bytes);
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
  CloseKept();
  g_log.current[0] = '\0';
  g_log.on = 0;
  if (name == nullptr || name[0] == '\0' || !CopyName(g_log.current, name)) return;
  g_log.on = 1;
  RotationBase(g_log.current, g_log.base);
  Rotate(g_log.current, g_log.base);
}

const char* Brz_NewLogFile(const char* name) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (name == nullptr || strlen(name) > static_cast<size_t>(kMaxLogName)) return name;
  WriteLineLocked("");
  WriteLineLocked("log file redirected to:");
  WriteLineLocked("");
  WriteLineLocked(name);
  memcpy(g_log.saved, g_log.current, sizeof(g_log.saved));
  CopyName(g_log.current, name);
  return name;
}

void Brz_RestoreLogFile() {
  std::lock_guard<std::mutex> lock(g_mutex);
  WriteLineLocked("");
  WriteLineLocked("log file off!");
  WriteLineLocked("GO BACK to saved log file!");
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
  g_log.on = flag != 0 ? 1 : 0;
  return flag;
}

void Brz_WriteToLogFile(const char* text) {
  std::lock_guard<std::mutex> lock(g_mutex);
  WriteLineLocked(text);
}

int Brz_KillLogFile() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_log.current[0] == '\0') return 0;
  CloseKept();
  return brz::fs::Delete(g_log.current) ? 1 : 0;
}
