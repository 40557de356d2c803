// Crash points of a writer, for the tests that show that a killed or failing write never leaves
// half a file. A write point is a call through the file table that changes the disc: write,
// truncate, rename, link and unlink. KilledAtPoint runs a writer in a forked child that is killed
// at point n (after n such calls; a write at that point is cut in the middle first, as a kill during
// the call would leave it); FailingAtPoint runs it here with the call at point n failing with an
// error (ENOSPC, EIO). ForEachCrashPoint steps n from 0 until the writer gets through.
// ObserveEachPoint runs a long writer once and looks at the disc at every point instead (a write
// cut in the middle there): what a kill at that moment would leave, without running the writer
// again for every point. ListPoints runs a writer once and names the call of every point (its kind
// and the file), so that a test can choose the points of a long writer to kill it at.
// The points are counted across the threads of a writer: the calls of several threads take the
// points in the order they come.
#ifndef BRZ_PLATFORM_TESTS_CRASH_POINTS_H_
#define BRZ_PLATFORM_TESTS_CRASH_POINTS_H_

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "platform/file_system.h"
#include "platform/process.h"

namespace crash_points {

// The call of a write point: its kind and the file it changes (the file written or truncated, the
// new name of a rename or link, the name unlinked).
enum class CallKind { kWrite, kTruncate, kRename, kLink, kUnlink };
struct PointCall {
  CallKind kind;
  std::string path;
};

struct PointState {
  int64_t at = -1;      // the point that kills or fails (-1: none)
  int64_t passed = 0;   // points passed so far
  int error = 0;        // 0: kill at the point; else the errno the call fails with
  bool reached = false;
  brz::fs::SysCalls real;
  const std::function<bool(int64_t)>* observer = nullptr;  // ObserveEachPoint's check
  int64_t failed_at = -1;                                  // the first point whose check failed
  std::vector<PointCall>* calls = nullptr;                 // ListPoints' record
};

inline PointState& State() {
  static PointState state;
  return state;
}

// Held while a point is counted, noted or checked.
inline std::recursive_mutex& PointMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

// True when the call at this point is to die or fail (then it has been handled: killed, or the
// errno set for the caller to give -1).
inline bool AtPoint() {
  std::lock_guard<std::recursive_mutex> lock(PointMutex());
  PointState& s = State();
  if (s.observer != nullptr) {
    // The check reads the disc through the real calls while the writer waits.
    const brz::fs::SysCalls counting = brz::fs::Calls();
    brz::fs::Calls() = s.real;
    const int64_t n = s.passed++;
    if (!(*s.observer)(n) && s.failed_at < 0) s.failed_at = n;
    brz::fs::Calls() = counting;
    return false;
  }
  if (s.at < 0 || s.passed++ != s.at) return false;
  s.reached = true;
  if (s.error == 0) brz::KillSelf();
  errno = s.error;
  return true;
}

// Records the call of the next point for ListPoints.
inline void NoteCall(CallKind kind, const std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(PointMutex());
  if (State().calls != nullptr) State().calls->push_back({kind, path});
}
inline std::string PathOf(int fd) {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error).string();
}

inline int64_t PointWrite(int fd, const void* buffer, size_t count) {
  PointState& s = State();
  if (s.calls != nullptr) NoteCall(CallKind::kWrite, PathOf(fd));
  if (s.observer != nullptr && count > 1) {
    const int64_t half = s.real.write(fd, buffer, count / 2);
    if (half < 0) return half;
    AtPoint();
    const int64_t rest = s.real.write(fd, static_cast<const char*>(buffer) + half, count - static_cast<size_t>(half));
    return rest < 0 ? rest : half + rest;
  }
  {
    // The cut write and the kill at the same point, with no other thread's call between them.
    std::lock_guard<std::recursive_mutex> lock(PointMutex());
    if (s.at >= 0 && s.passed == s.at && s.error == 0 && count > 1) s.real.write(fd, buffer, count / 2);
    if (AtPoint()) return -1;
  }
  return s.real.write(fd, buffer, count);
}
inline int PointTruncate(int fd, int64_t length) {
  if (State().calls != nullptr) NoteCall(CallKind::kTruncate, PathOf(fd));
  return AtPoint() ? -1 : State().real.truncate(fd, length);
}
inline int PointRename(const char* from, const char* to) {
  NoteCall(CallKind::kRename, to);
  return AtPoint() ? -1 : State().real.rename(from, to);
}
inline int PointLink(const char* from, const char* to) {
  NoteCall(CallKind::kLink, to);
  return AtPoint() ? -1 : State().real.link(from, to);
}
inline int PointUnlink(const char* path) {
  NoteCall(CallKind::kUnlink, path);
  return AtPoint() ? -1 : State().real.unlink(path);
}

// Puts the counting calls into the file table from now on.
inline void InstallPoints(int64_t at, int error) {
  PointState& s = State();
  s.real = brz::fs::RealCalls();
  s.at = at;
  s.passed = 0;
  s.error = error;
  s.reached = false;
  brz::fs::SysCalls& calls = brz::fs::Calls();
  calls.write = PointWrite;
  calls.truncate = PointTruncate;
  calls.rename = PointRename;
  calls.link = PointLink;
  calls.unlink = PointUnlink;
}

inline void RemovePoints() {
  brz::fs::Calls() = brz::fs::RealCalls();
  State().at = -1;
  State().observer = nullptr;
  State().calls = nullptr;
}

enum class Outcome { kKilled, kCompleted, kFailed, kNoChild };

// Runs the writer in a child killed at point n: kKilled when it died there, kCompleted when it got
// through with true before reaching the point, kFailed when it gave false, kNoChild when no child
// could be made.
inline Outcome KilledAtPoint(int64_t n, const std::function<bool()>& writer) {
  const int32_t pid = brz::ForkChild([&] {
    InstallPoints(n, 0);
    return writer() ? 0 : 1;
  });
  if (pid < 0) return Outcome::kNoChild;
  int32_t code = -1;
  if (!brz::WaitProcess(pid, 60000, &code)) {
    brz::StopProcess(pid, 100);
    return Outcome::kNoChild;
  }
  return code == 0 ? Outcome::kCompleted : code == 1 ? Outcome::kFailed : Outcome::kKilled;
}

// What a writer gave with the call at point n failing with the error, and whether it got there.
struct FailRun {
  bool reached = false;
  bool result = false;
};

inline FailRun FailingAtPoint(int64_t n, int error, const std::function<bool()>& writer) {
  InstallPoints(n, error);
  FailRun run;
  run.result = writer();
  run.reached = State().reached;
  RemovePoints();
  return run;
}

// Kills the writer at every point n = 0, 1, ... in turn; after each kill, check(n) tells whether
// what is on disc is whole (false stops the walk). prepare() sets the old state up before each run.
// Gives the number of points walked, -1 when a check failed, a child could not be made or the
// writer failed, or when it did not get through within max_points.
inline int64_t ForEachCrashPoint(const std::function<void()>& prepare, const std::function<bool()>& writer,
                                 const std::function<bool(int64_t)>& check, int64_t max_points = 5000) {
  for (int64_t n = 0; n < max_points; ++n) {
    prepare();
    const Outcome outcome = KilledAtPoint(n, writer);
    if (outcome == Outcome::kNoChild || outcome == Outcome::kFailed) return -1;
    if (!check(n)) return -1;
    if (outcome == Outcome::kCompleted) return n;
  }
  return -1;
}

// Runs the writer here once, calling check(n) at every point n (before the call; a write is cut in
// the middle first); then check(-1) on the end state. The number of points when every check held
// and the writer gave true; -1 otherwise (the first failing point is State().failed_at).
inline int64_t ObserveEachPoint(const std::function<bool()>& writer, const std::function<bool(int64_t)>& check) {
  InstallPoints(-1, 0);
  State().observer = &check;
  State().failed_at = -1;
  const bool written = writer();
  const int64_t points = State().passed;
  RemovePoints();
  if (!written || State().failed_at >= 0 || !check(-1)) return -1;
  return points;
}

// Runs the writer here once and gives the call of every point in turn; *written is what the
// writer gave.
inline std::vector<PointCall> ListPoints(const std::function<bool()>& writer, bool* written) {
  std::vector<PointCall> calls;
  InstallPoints(-1, 0);
  State().calls = &calls;
  *written = writer();
  RemovePoints();
  return calls;
}

}  // namespace crash_points

#endif  // BRZ_PLATFORM_TESTS_CRASH_POINTS_H_
