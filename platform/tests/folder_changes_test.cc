// Tests of the watch on folders: each kind of change in a watched folder moves the count, nothing
// else does, a folder removed or moved is no longer watched, and a child made by fork has a watch
// of its own.
#include "platform/folder_changes.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace brz::fs {
namespace {

namespace stdfs = std::filesystem;

// Fixture whose folder name joins the process id and the running test's name, so tests run side by
// side in separate processes do not share files. The tree holds the watched folder with one file
// and a subfolder, and a sibling folder outside the watch.
class FolderChangesTest : public ::testing::Test {
 protected:
  // Clearing the tree first makes this safe to call more than once, which the removal test does by
  // hand on each pass.
  void SetUp() override {
    dir_ = stdfs::path(::testing::TempDir()) / ("folder_changes_" + std::to_string(::getpid()) + "_" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    stdfs::remove_all(dir_);
    stdfs::create_directories(dir_ / "watched" / "below");
    std::ofstream(dir_ / "watched" / "file") << "one";
    stdfs::create_directories(dir_ / "other");
  }
  void TearDown() override { stdfs::remove_all(dir_); }
  std::string Watched() const { return (dir_ / "watched").string(); }

  stdfs::path dir_;
};

TEST_F(FolderChangesTest, EveryChangeInAWatchedFolderMovesTheCountAndNothingElseDoes) {
  FolderChanges changes;
  ASSERT_TRUE(changes.Watch(Watched()));
  EXPECT_TRUE(changes.Watched(Watched()));
  const stdfs::path in = dir_ / "watched";
  // The entries depend on their order: "new" is made, given a new time, renamed to "renamed",
  // moved out to "other", moved back in as "back" and then removed. Leaving out or reordering one
  // makes a later rename throw.
  const std::vector<std::pair<const char*, std::function<void()>>> moving = {
      {"a file written", [&] { std::ofstream(in / "file", std::ios::app) << "two"; }},
      {"a file made", [&] { std::ofstream(in / "new") << "x"; }},
      {"a file's time set", [&] { stdfs::last_write_time(in / "new", stdfs::file_time_type::clock::now()); }},
      {"a file renamed", [&] { stdfs::rename(in / "new", in / "renamed"); }},
      {"a file moved out", [&] { stdfs::rename(in / "renamed", dir_ / "other" / "renamed"); }},
      {"a file moved in", [&] { stdfs::rename(dir_ / "other" / "renamed", in / "back"); }},
      {"a file removed", [&] { stdfs::remove(in / "back"); }},
      {"a folder made", [&] { stdfs::create_directory(in / "made"); }},
  };
  for (const auto& [what, change] : moving) {
    const uint64_t before = changes.Count();
    // Asking twice with nothing in between shows that the question itself does not move the count,
    // so the rise checked below comes from the change.
    EXPECT_EQ(changes.Count(), before) << what << ": nothing changed yet";
    change();
    EXPECT_GT(changes.Count(), before) << what;
  }
  // Reading leaves the folder's contents alone, and the write under "below" shows that the watch
  // covers the folder itself and not the tree beneath it.
  const std::vector<std::pair<const char*, std::function<void()>>> standing = {
      {"a file read", [&] { std::ifstream(in / "file").get(); }},
      {"a file written in a folder below", [&] { std::ofstream(in / "below" / "deep") << "x"; }},
      {"a file written in another folder", [&] { std::ofstream(dir_ / "other" / "file") << "x"; }},
  };
  for (const auto& [what, change] : standing) {
    const uint64_t before = changes.Count();
    change();
    EXPECT_EQ(changes.Count(), before) << what;
  }
  EXPECT_FALSE(changes.Watch((dir_ / "missing").string()));
  EXPECT_FALSE(changes.Watched((dir_ / "missing").string()));
}

TEST_F(FolderChangesTest, AFolderRemovedOrMovedIsNoLongerWatched) {
  for (const bool move : {false, true}) {
    // The first pass leaves the folder remade and its contents altered, so each pass builds the
    // tree afresh under a new watch object.
    SetUp();
    FolderChanges changes;
    ASSERT_TRUE(changes.Watch(Watched()));
    const uint64_t before = changes.Count();
    if (move) {
      stdfs::rename(Watched(), dir_ / "moved");
    } else {
      stdfs::remove_all(Watched());
    }
    EXPECT_GT(changes.Count(), before) << move;
    EXPECT_FALSE(changes.Watched(Watched())) << move;
    // A new folder of the name is watched anew, and its changes are told.
    stdfs::create_directories(Watched());
    EXPECT_TRUE(changes.Watch(Watched())) << move;
    const uint64_t again = changes.Count();
    std::ofstream(dir_ / "watched" / "file") << "x";
    EXPECT_GT(changes.Count(), again) << move;
  }
}

TEST_F(FolderChangesTest, AChildMadeByForkWatchesOnItsOwnAndLeavesTheParentsChangesToIt) {
  FolderChanges changes;
  ASSERT_TRUE(changes.Watch(Watched()));
  const uint64_t before = changes.Count();
  // Written after the count is taken and before the fork, so the parent has not yet asked about
  // this change when the child starts. Had the child used it up, the parent's last count would
  // still equal the earlier one.
  std::ofstream(dir_ / "watched" / "file", std::ios::app) << "by the parent";
  const pid_t child = fork();
  if (child == 0) {
    // The child does not take the parent's queue: its folder is unwatched and its count moves.
    const bool unwatched = !changes.Watched(Watched());
    const bool moved = changes.Count() > before;
    // Leaving through _exit keeps the child from running TearDown, which would delete the tree the
    // parent still uses. The exit status is the child's only report, 0 when both conditions hold.
    _exit(unwatched && moved ? 0 : 1);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The parent still reads its own change.
  EXPECT_GT(changes.Count(), before);
  EXPECT_TRUE(changes.Watched(Watched()));
}

}  // namespace
}  // namespace brz::fs
