// The process log file. Each line is written by one open-append-close sequence, so the log
// survives a crash and can be read while the program runs.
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

// Appends one line to the current log. REQUIRES: g_mutex held.
void WriteLineLocked(const char* text) {
  if (g_log.current[0] == '\0' || g_log.on == 0) return;
  std::string bytes;
  int fd;
  if (brz::fs::ExistsExact(g_log.current)) {
    fd = brz::fs::OpenExisting(g_log.current, false, true);
  } else {
    fd = brz::fs::Create(g_log.current);
    bytes = std::string("New log. file created:\r\n") + g_log.current + "\r\nO.K.\r\n" + kHeaderRule + "\r\n\r\n";
  }
  if (fd < 0) return;
  if (brz::fs::SeekEnd(fd) >= 0) {
    uint16_t year, month, day, hour, minute, second;
    Brz_GetCurDateAndTime(&year, &month, &day, &hour, &minute, &second);
    char stamp[64];
    snprintf(stamp, sizeof(stamp), "%.2d/%.2d/%.4d (%.2d:%.2d:%.2d) - ", day, month, year, hour, minute,
             second);
    bytes += stamp;
    bytes += text != nullptr ? text : "";
    bytes += "\r\n";
    brz::fs::Write(fd, bytes.data(), bytes.size());
  }
  brz::fs::Close(fd);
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
  return brz::fs::Delete(g_log.current) ? 1 : 0;
}
