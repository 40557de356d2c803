// Tests of removing files whose space is given back later: the name goes at once, the file stays
// held until the process lets it go.
#include "platform/removed_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/file_system.h"

namespace brz::fs {
namespace {

// Removes entries with RemoveEntryFreedLater and checks both sides of it: the name is gone from
// the folder at once, while an open handle keeps the file until LetRemovedFilesGo. Each test works
// in a folder of its own, named after the process and the test. HeldRemoved counts the handles
// still held and Exists looks at the names, so the two can be compared after each step.
class RemovedFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The held files belong to the process, not to the fixture; starting from none keeps an
    // earlier test from using up the limit.
    LetRemovedFilesGo();
    dir_ = ::testing::TempDir() + "removed_files_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    ASSERT_TRUE(MakeFolder(dir_.c_str()));
  }
  void TearDown() override {
    LetRemovedFilesGo();
    std::filesystem::remove_all(dir_);
  }
  std::string Path(const std::string& name) { return JoinPath(dir_, name); }
  void MakeFile(const std::string& name, const std::string& bytes) {
    const int fd = Create(Path(name).c_str());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(Write(fd, bytes.data(), bytes.size()), static_cast<int64_t>(bytes.size()));
    Close(fd);
  }
  // How many handles of this process lead to removed entries of the test's folder.
  int HeldRemoved() {
    int held = 0;
    // Each entry here is a link to what a handle has open. Linux adds " (deleted)", 10 characters,
    // to the target once the name is removed.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
      // With an error code given, a handle that cannot be read is skipped instead of throwing.
      std::error_code error;
      const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
      if (!error && target.rfind(dir_ + "/", 0) == 0 && target.size() > 10 &&
          target.compare(target.size() - 10, 10, " (deleted)") == 0) {
        ++held;
      }
    }
    return held;
  }
  bool Exists(const std::string& name) {
    struct stat st;
    // lstat looks at the link itself, so a link counts as present whatever has become of its
    // target.
    return ::lstat(Path(name).c_str(), &st) == 0;
  }
  std::string dir_;
};

TEST_F(RemovedFilesTest, TheNameGoesAtOnceAndTheFileWhenItIsLetGo) {
  MakeFile("list.ux", std::string(20000, 'x'));
  ASSERT_TRUE(RemoveEntryFreedLater(Path("list.ux").c_str()));
  EXPECT_FALSE(Exists("list.ux"));
  EXPECT_EQ(HeldRemoved(), 1);
  // The name is free for a new file at once.
  MakeFile("list.ux", "new");
  EXPECT_TRUE(Exists("list.ux"));
  LetRemovedFilesGo();
  EXPECT_EQ(HeldRemoved(), 0);
  // The new file has the same name as the one let go, so letting go must work on the held handle
  // and not on the path.
  EXPECT_TRUE(Exists("list.ux"));
}

TEST_F(RemovedFilesTest, ALinkGoesAndWhatItLeadsToStays) {
  MakeFile("target", "kept");
  ASSERT_EQ(::symlink(Path("target").c_str(), Path("link").c_str()), 0);
  ASSERT_TRUE(RemoveEntryFreedLater(Path("link").c_str()));
  EXPECT_FALSE(Exists("link"));
  EXPECT_TRUE(Exists("target"));
  LetRemovedFilesGo();
  EXPECT_TRUE(Exists("target"));
}

TEST_F(RemovedFilesTest, WhatCannotBeRemovedFailsAndIsNotHeld) {
  ASSERT_TRUE(MakeFolder(Path("folder").c_str()));
  for (const char* name : {"missing", "folder"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(RemoveEntryFreedLater(Path(name).c_str()));
    EXPECT_EQ(HeldRemoved(), 0);
  }
  EXPECT_TRUE(Exists("folder"));
}

TEST_F(RemovedFilesTest, PastTheMostHeldTheOldestIsLetGoFirst) {
  // Six removals go past the limit; each must let one handle go, so the count stays at the limit.
  for (int i = 0; i < kMostRemovedFilesHeld + 6; ++i) {
    const std::string name = "f" + std::to_string(i);
    MakeFile(name, "bytes");
    ASSERT_TRUE(RemoveEntryFreedLater(Path(name).c_str()));
  }
  EXPECT_EQ(HeldRemoved(), kMostRemovedFilesHeld);
  LetRemovedFilesGo();
  EXPECT_EQ(HeldRemoved(), 0);
}

}  // namespace
}  // namespace brz::fs
