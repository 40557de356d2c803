// Lock files between processes: "<folder>/<name>.lck" marks that one process does a job that
// must not run twice at once on shared data. The file holds 5 bytes: i32 process id of the holder
// (little-endian; -1 marks a dead lock) and the holder's flag byte. A lock whose holder process
// is gone is dead as well and is taken over. Lock names are plain names.
#ifndef BRZ_STORAGE_LOCK_FILE_H_
#define BRZ_STORAGE_LOCK_FILE_H_

#include <cstdint>

// Results of lock_process.
inline constexpr int kLockDone = 0;
inline constexpr int kLockHeld = 2;         // held by another process
inline constexpr int kLockNotCreated = 3;   // lock file not created (also a bad name or folder)
inline constexpr int kLockNotRemovable = 4; // lock file not removable
// Bytes of a lock file.
inline constexpr int kLockFileSize = 5;
// Bytes of the lock file's path text.
inline constexpr int kLockPathSize = 260;

class lock_process {
 public:
  lock_process();
  lock_process(const lock_process&) = delete;
  lock_process& operator=(const lock_process&) = delete;

  // Takes the lock "<folder>/<name>.lck" for this process with the caller's flag byte. A dead lock
  // is removed first. Gives kLockDone when taken, kLockHeld when a live process holds it (also
  // while another process is testing or taking a lock of that folder at this very moment, and
  // when a lock file stays that cannot be read), kLockNotCreated or kLockNotRemovable.
  int lock(const char* folder, const char* name, uint8_t flag);
  // Tests the lock: *held is true when a live process holds it (or another process is testing
  // or taking a lock of that folder right now). A dead lock file is deleted (up to 10 attempts).
  // Gives kLockDone, kLockNotRemovable (a dead lock that stays) or kLockNotCreated (bad name).
  int test_lock(const char* folder, const char* name, bool* held);
  // Deletes the lock file of the last lock or test (up to 10 attempts, each after checking that
  // it still exists). Gives kLockDone when it is gone, kLockNotRemovable when it stays.
  int unlock();

  // The path of the last lock or test ("" before the first or after a bad name).
  const char* path() const { return path_; }

 private:
  bool SetPath(const char* folder, const char* name);
  int TestHeld(bool* held);
  int Create(uint8_t flag);
  int RemoveLockFile();

  char path_[kLockPathSize];
};

#endif  // BRZ_STORAGE_LOCK_FILE_H_
