// Tests of lock_process: lock file bytes, dead and live holders, removal failures, a busy
// folder, and processes racing for one lock.
#include "storage/lock_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "storage/coding.h"

namespace {

namespace fs = brz::fs;

// Takes, tests and drops locks in a folder of the test's own and looks at the lock file after each
// step. A lock is the file "<name>.lck" of five bytes, the holder's process id and a flag. lock()
// writes it unless it names a living process or the folder is busy, test_lock() tells whether it
// is held and removes a dead one, and unlock() deletes it. Some tests swap entries of the shared
// table fs::Calls(), which TearDown sets back before it removes the folder.
class LockFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "lock_file_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    fs::Calls() = fs::RealCalls();
    std::filesystem::remove_all(dir_);
  }
  std::string Path(const std::string& name) { return dir_ + "/" + name; }
  std::string Bytes(const std::string& name) {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The temporary stream is closed at the end of the statement, so the file is complete before a
  // lock is tried.
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  // The id fills the first four bytes and the flag the fifth. The length is given to the string
  // because these bytes may be zero.
  static std::string LockBytes(int32_t pid, uint8_t flag) {
    char b[5];
    EncodeInt32(b, pid);
    b[4] = static_cast<char>(flag);
    return std::string(b, 5);
  }
  // The id of a process that has ended and been reaped.
  static int32_t GonePid() {
    // The child leaves by _exit, so it runs none of the exit handlers copied from the test
    // process. Without waitpid it would remain a zombie, whose id still exists, and would not pass
    // for gone.
    pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
  }

  std::string dir_;
};

TEST_F(LockFileTest, LockTakesFreeAndDeadLocksAndRefusesLiveOnes) {
  struct Case {
    const char* what;
    bool present;
    std::string bytes;
    int result;
    bool held;  // what test_lock reports beforehand
  };
  // What decides is whether the id belongs to a living process: the parent's file is held with
  // flag 7 just as this process's is with flag 0. Two bytes cannot hold an id, so the cut file
  // counts as free.
  const Case cases[] = {
      {"no file", false, "", kLockDone, false},
      {"dead mark", true, LockBytes(-1, 1), kLockDone, false},
      {"holder gone", true, LockBytes(GonePid(), 0), kLockDone, false},
      {"cut short", true, std::string("\x01\x02", 2), kLockDone, false},
      {"this process", true, LockBytes(getpid(), 0), kLockHeld, true},
      {"parent process", true, LockBytes(getppid(), 7), kLockHeld, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(Path("regnew_r.lck"));
    if (c.present) Write("regnew_r.lck", c.bytes);

    lock_process tester;
    // Starts as the opposite of the expected answer, so test_lock must really set it.
    bool held = !c.held;
    EXPECT_EQ(tester.test_lock(dir_.c_str(), "regnew_r", &held), kLockDone);
    EXPECT_EQ(held, c.held);
    EXPECT_EQ(std::filesystem::exists(Path("regnew_r.lck")), c.held);  // a dead lock is removed

    // Written again because test_lock has removed a dead file; lock() has to meet and replace it
    // by itself.
    if (c.present) Write("regnew_r.lck", c.bytes);
    lock_process locker;
    EXPECT_EQ(locker.lock(dir_.c_str(), "regnew_r", 9), c.result);
    if (c.result == kLockDone) {
      EXPECT_EQ(Bytes("regnew_r.lck"), LockBytes(getpid(), 9));
      EXPECT_STREQ(locker.path(), Path("regnew_r.lck").c_str());
      EXPECT_EQ(locker.unlock(), kLockDone);
      // Unlocking twice is allowed, and the second call is also reported as done.
      EXPECT_EQ(locker.unlock(), kLockDone);
      EXPECT_FALSE(std::filesystem::exists(Path("regnew_r.lck")));
    } else {
      EXPECT_EQ(Bytes("regnew_r.lck"), c.bytes);  // left as it was
    }
  }
}

TEST_F(LockFileTest, ASecondLockOfTheSameNameIsRefused) {
  lock_process first;
  lock_process second;
  ASSERT_EQ(first.lock(dir_.c_str(), "rebld_a", 0), kLockDone);
  // The file names this process, which is alive, so a second object is refused even within one
  // process.
  EXPECT_EQ(second.lock(dir_.c_str(), "rebld_a", 0), kLockHeld);
  EXPECT_EQ(second.lock(dir_.c_str(), "rebld_r", 0), kLockDone);  // another name is free
  EXPECT_EQ(first.unlock(), kLockDone);
  EXPECT_EQ(second.lock(dir_.c_str(), "rebld_a", 0), kLockDone);
}

TEST_F(LockFileTest, BadNamesAndFoldersAreResults) {
  lock_process lock;
  for (const char* name : {"", "../x", "a/b", "a\\b", ".hidden", "*"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(lock.lock(dir_.c_str(), name, 0), kLockNotCreated);
    // Set to true beforehand: a refused name must still clear it.
    bool held = true;
    EXPECT_EQ(lock.test_lock(dir_.c_str(), name, &held), kLockNotCreated);
    EXPECT_FALSE(held);
    EXPECT_EQ(lock.unlock(), kLockDone);  // no path: nothing to remove
  }
  const std::string missing = Path("missing");
  EXPECT_EQ(lock.lock(missing.c_str(), "regnew_a", 0), kLockNotCreated);
  bool held = true;
  // No folder means no lock, so the test succeeds with "not held", while lock() above fails
  // because it cannot create its file.
  EXPECT_EQ(lock.test_lock(missing.c_str(), "regnew_a", &held), kLockDone);
  EXPECT_FALSE(held);
  // The folder is still empty: none of the refused calls left a file in it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 0);
}

int FailingUnlink(const char*) { return -1; }

// Fails just the opening of ".lck" files for reading; creating them and opening anything else goes
// to the real call. The length check keeps path + n - 4 inside the text.
int UnreadableLockFiles(const char* path, int how) {
  const size_t n = std::strlen(path);
  if (how == fs::kOpenRead && n > 4 && std::strcmp(path + n - 4, ".lck") == 0) return -1;
  return fs::RealCalls().open(path, how);
}

TEST_F(LockFileTest, LockFilesThatStayGiveCodesWithoutSpinning) {
  // A dead lock, so it would be free for the taking if its file could be removed.
  Write("regnew_a.lck", LockBytes(-1, 0));
  fs::Calls().unlink = FailingUnlink;
  lock_process lock;
  bool held = true;
  // The lock is not held, yet the file stays: the result tells of the file and the flag of the
  // holder.
  EXPECT_EQ(lock.test_lock(dir_.c_str(), "regnew_a", &held), kLockNotRemovable);
  EXPECT_FALSE(held);
  EXPECT_EQ(lock.lock(dir_.c_str(), "regnew_a", 0), kLockNotRemovable);
  // unlock gives the same code for as long as the file cannot be deleted.
  EXPECT_EQ(lock.unlock(), kLockNotRemovable);
  fs::Calls() = fs::RealCalls();

  // A lock file that cannot be read counts as free but stays: lock gives up as held.
  fs::Calls().open = UnreadableLockFiles;
  EXPECT_EQ(lock.test_lock(dir_.c_str(), "regnew_a", &held), kLockDone);
  EXPECT_FALSE(held);
  EXPECT_EQ(lock.lock(dir_.c_str(), "regnew_a", 0), kLockHeld);
  fs::Calls() = fs::RealCalls();
  // The lock file that could not be read was neither removed nor written over.
  EXPECT_EQ(Bytes("regnew_a.lck"), LockBytes(-1, 0));
}

TEST_F(LockFileTest, AFolderBusyWithAnotherLockerCountsAsHeld) {
  const int folder = open(dir_.c_str(), O_RDONLY);
  ASSERT_GE(folder, 0);
  // Holding the folder's own lock plays another locker in the middle of its work.
  ASSERT_EQ(fs::RealCalls().lock(folder, fs::kLockExclusive), 0);
  lock_process lock;
  EXPECT_EQ(lock.lock(dir_.c_str(), "regnew_r", 0), kLockHeld);
  bool held = false;
  // The call itself succeeds and reports the busy folder as held, although there is no lock file.
  EXPECT_EQ(lock.test_lock(dir_.c_str(), "regnew_r", &held), kLockDone);
  EXPECT_TRUE(held);
  EXPECT_FALSE(std::filesystem::exists(Path("regnew_r.lck")));
  // Closing the descriptor gives up its lock on the folder, so the next lock() gets through.
  close(folder);
  EXPECT_EQ(lock.lock(dir_.c_str(), "regnew_r", 0), kLockDone);
}

// What the racing children share.
struct RaceBoard {
  // How many children are between a successful lock() and their unlock(); it must not pass 1.
  std::atomic<int> holders;
  std::atomic<int> overlaps;
  std::atomic<int> taken;
  // Counts results other than done or held, and unlocks that failed.
  std::atomic<int> errors;
};

TEST_F(LockFileTest, RacingProcessesNeverHoldTheLockTogether) {
  // Shared and mapped before the forks, so all the children count in the same memory; an ordinary
  // variable would be copied into each of them.
  void* memory = mmap(nullptr, sizeof(RaceBoard), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS,
                      -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  RaceBoard* board = new (memory) RaceBoard{};
  constexpr int kChildren = 4;
  constexpr int kAttempts = 300;
  std::vector<pid_t> children;
  for (int c = 0; c < kChildren; ++c) {
    pid_t child = fork();
    if (child == 0) {
      lock_process lock;
      for (int i = 0; i < kAttempts; ++i) {
        const int result = lock.lock(dir_.c_str(), "regnew_r", static_cast<uint8_t>(c));
        // Being refused is normal in a race: the attempt is used up and not counted as an error.
        if (result == kLockHeld) continue;
        if (result != kLockDone) {
          board->errors.fetch_add(1);
          continue;
        }
        // fetch_add returns the value before the addition: 0 for a lone holder, 1 when another
        // child is still inside, which counts as an overlap.
        if (board->holders.fetch_add(1) != 0) board->overlaps.fetch_add(1);
        board->taken.fetch_add(1);
        // Holding the lock for a moment gives the other children time to run into it.
        usleep(50);
        // Counted down before the unlock; the other way round, the next child could take the lock,
        // still read 1 and report an overlap that never was.
        board->holders.fetch_sub(1);
        if (lock.unlock() != kLockDone) board->errors.fetch_add(1);
      }
      // Keeps the child from running on into the parent's part of the test.
      _exit(0);
    }
    ASSERT_GT(child, 0);
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(board->overlaps.load(), 0);
  EXPECT_EQ(board->errors.load(), 0);
  // Without this the test would pass even if every attempt had been refused.
  EXPECT_GT(board->taken.load(), 0);
  EXPECT_FALSE(std::filesystem::exists(Path("regnew_r.lck")));
  munmap(memory, sizeof(RaceBoard));
}

}  // namespace
