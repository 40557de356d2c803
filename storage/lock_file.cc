// Lock files: testing, taking and removing "<folder>/<name>.lck".
//
// A lock file is created exclusively, so two processes can never both create it. Testing and
// taking a lock of a folder also happen while this process holds an exclusive advisory lock on
// the folder itself, so that no process removes a dead lock that another has just taken over. A process that finds the
// folder busy does not wait: the lock counts as held.
#include "storage/lock_file.h"

#include <cstring>
#include <string>

#include "platform/file_system.h"
#include "platform/process.h"
#include "storage/coding.h"
#include "text/str_copy.h"

namespace {

namespace fs = brz::fs;

// Most tests of an existing lock file by one lock call, and deletions of a dead one.
constexpr int kMaxTests = 10;
constexpr int kMaxDeletions = 10;

// True when no process has this id.
bool ProcessGone(int32_t pid) { return !brz::ProcessExists(pid); }

// The exclusive advisory lock on a folder while its lock files are tested or taken.
class FolderGuard {
 public:
  explicit FolderGuard(const std::string& folder) {
    std::string real = fs::ResolveExisting(folder.empty() ? "." : folder.c_str());
    fs::FileStat st;
    if (real.empty() || !fs::Stat(real.c_str(), &st) || !st.is_folder) return;
    fd_ = fs::Calls().open(real.c_str(), fs::kOpenRead);
    if (fd_ >= 0) busy_ = fs::Calls().lock(fd_, fs::kLockExclusive) != 0;
  }
  ~FolderGuard() {
    if (fd_ >= 0) fs::Calls().close(fd_);  // the advisory lock goes with the handle
  }
  FolderGuard(const FolderGuard&) = delete;
  FolderGuard& operator=(const FolderGuard&) = delete;

  // False when the folder does not exist or cannot be opened.
  bool found() const { return fd_ >= 0; }
  // True when another handle is testing or taking a lock of the folder.
  bool busy() const { return busy_; }

 private:
  int fd_ = -1;
  bool busy_ = false;
};

}  // namespace

lock_process::lock_process() { path_[0] = '\0'; }

int lock_process::RemoveLockFile() {
  // Stops at the first deletion that succeeds: a file found after it is another process's lock.
  for (int i = 0; i < kMaxDeletions; ++i) {
    if (!fs::ExistsExact(path_) || fs::Delete(path_)) return kLockDone;
  }
  return fs::ExistsExact(path_) ? kLockNotRemovable : kLockDone;
}

bool lock_process::SetPath(const char* folder, const char* name) {
  path_[0] = '\0';
  if (name == nullptr || !fs::IsPlainName(name)) return false;
  const std::string path = fs::NormalizePath(
      fs::JoinPath(folder != nullptr ? folder : "", std::string(name) + ".lck").c_str());
  if (path.size() >= sizeof path_) return false;
  StrCheckCopy(path_, path.c_str(), sizeof path_);
  return true;
}

int lock_process::TestHeld(bool* held) {
  *held = false;
  const std::string found = fs::ResolveExisting(path_);
  if (found.empty()) return kLockDone;
  // Read without a share lock, so that the holder's unlock is never refused meanwhile.
  const int fd = fs::Calls().open(found.c_str(), fs::kOpenRead);
  if (fd < 0) return kLockDone;  // unreadable: free, and left in place
  unsigned char bytes[kLockFileSize];
  const int64_t n = fs::Read(fd, bytes, sizeof bytes);
  fs::Close(fd);
  // A file cut short names no holder: it is dead like one with process id -1.
  if (n == kLockFileSize) {
    const int32_t pid = DecodeInt32(bytes);
    if (pid != -1 && !ProcessGone(pid)) {
      *held = true;
      return kLockDone;
    }
  }
  return RemoveLockFile();
}

int lock_process::Create(uint8_t flag) {
  const int32_t pid = brz::CurrentProcessId();
  const int fd = fs::CreateExclusive(path_);
  if (fd < 0) return kLockNotCreated;
  unsigned char bytes[kLockFileSize];
  EncodeInt32(bytes, pid);
  EncodeFixed8(bytes + 4, flag);
  const bool written = fs::Write(fd, bytes, sizeof bytes) == kLockFileSize;
  const bool closed = fs::Close(fd);
  if (written && closed) return kLockDone;
  fs::Delete(path_);
  return kLockNotCreated;
}

int lock_process::lock(const char* folder, const char* name, uint8_t flag) {
  if (!SetPath(folder, name)) return kLockNotCreated;
  FolderGuard guard(fs::FolderOf(path_));
  if (!guard.found()) return kLockNotCreated;
  if (guard.busy()) return kLockHeld;
  for (int tests = 0; tests < kMaxTests; ++tests) {
    if (!fs::ExistsExact(path_)) return Create(flag);
    bool held = false;
    const int result = TestHeld(&held);
    if (result != kLockDone) return result;
    if (held) return kLockHeld;
  }
  return kLockHeld;  // a lock file that stays and cannot be read
}

int lock_process::test_lock(const char* folder, const char* name, bool* held) {
  bool ignored = false;
  if (held == nullptr) held = &ignored;
  *held = false;
  if (!SetPath(folder, name)) return kLockNotCreated;
  FolderGuard guard(fs::FolderOf(path_));
  if (!guard.found()) return kLockDone;  // no folder, no lock file
  if (guard.busy()) {
    *held = true;
    return kLockDone;
  }
  return TestHeld(held);
}

int lock_process::unlock() {
  if (path_[0] == '\0') return kLockDone;
  return RemoveLockFile();
}
