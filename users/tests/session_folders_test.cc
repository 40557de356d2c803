// Tests of session copies and the bounded delete of old session folders.
#include "users/session_folders.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "users/tests/fake_users_module.h"

namespace {

using users_test::ReadFile;
using users_test::Sandbox;
using users_test::TreeOf;
using users_test::WriteFile;

// Builds one source tree and copies it by both functions, so that the two can be compared on the
// same input. The complete listing of each target is checked, which makes an entry copied by
// mistake fail the test as surely as a missing one.
TEST(SessionFoldersTest, TreeCopySkipsStateAndSecret) {
  Sandbox box;
  WriteFile(box.path("from/a.txt"), "a");
  WriteFile(box.path("from/session.bin"), "state");
  WriteFile(box.path("from/session.key"), "secret");
  WriteFile(box.path("from/sub/deeper/b.txt"), "b");
  WriteFile(box.path("from/sub/session.bin"), "inner");
  // A copy that followed this link would walk the whole file system. The expected listing has no
  // root_link, so the link is neither followed nor copied.
  std::filesystem::create_directory_symlink("/", box.path("from/root_link"));
  std::filesystem::create_directories(box.path("to"));
  EXPECT_TRUE(copy_folder_tree(box.path("to").c_str(), box.path("from").c_str()));
  // "sub/session.bin" is absent here too, so the state file is left out at a deeper level as well
  // as at the top.
  EXPECT_EQ(TreeOf(box.path("to")),
            (std::set<std::string>{"a.txt", "sub/", "sub/deeper/", "sub/deeper/b.txt"}));

  std::filesystem::create_directories(box.path("flat"));
  // The flat copy has other rules than the tree copy: it stays at the top level and takes
  // session.bin along, but still leaves session.key behind.
  EXPECT_TRUE(copy_folder_files(box.path("flat").c_str(), box.path("from").c_str()));
  EXPECT_EQ(TreeOf(box.path("flat")), (std::set<std::string>{"a.txt", "session.bin"}));
  EXPECT_EQ(ReadFile(box.path("flat/session.bin")), "state");
}

TEST(SessionFoldersTest, OnlySessionFoldersAreDeleted) {
  Sandbox box;
  const std::string root = box.path("tmp");
  // A session folder lies below day_temp at a fixed depth: date, hour, minute, user, then the
  // folder of eight hex digits.
  const std::string session = root + "/day_temp/2007-03-05/09/41/alice/00c0ffee";
  WriteFile(session + "/session.bin", "x");
  WriteFile(box.path("outside/keep.txt"), "k");
  std::filesystem::create_directories(root + "/day_temp/2007-03-05/09/42");
  // The link stands where a user folder would. A path through it has the right number of levels
  // and still leads out of the root.
  std::filesystem::create_directory_symlink(box.path("outside"),
                                            root + "/day_temp/2007-03-05/09/42/bob");
  // The paths fail for different reasons: outside the root, one level short, ending in "..",
  // climbing by "..", passing through a link, a last name that begins with a dot, and empty.
  const std::string refused[] = {
      box.path("outside"),
      root + "/day_temp/2007-03-05/09/41/alice",
      root + "/day_temp/2007-03-05/09/41/alice/00c0ffee/..",
      root + "/day_temp/../../outside/a/b/c",
      root + "/day_temp/2007-03-05/09/42/bob/keep.txt",
      root + "/day_temp/2007-03-05/09/41/alice/.hidden",
      "",
  };
  for (const std::string& path : refused) {
    EXPECT_FALSE(remove_session_folder(root.c_str(), path.c_str())) << path;
  }
  // A false result alone would not show that nothing was deleted before the refusal, so the
  // linked-to file and the session are both looked at.
  EXPECT_EQ(ReadFile(box.path("outside/keep.txt")), "k");
  EXPECT_TRUE(std::filesystem::exists(session + "/session.bin"));
  EXPECT_TRUE(remove_session_folder(root.c_str(), session.c_str()));
  EXPECT_FALSE(std::filesystem::exists(session));
  // The delete takes the last level alone; the user's folder above it stays.
  EXPECT_TRUE(std::filesystem::exists(root + "/day_temp/2007-03-05/09/41/alice"));
  EXPECT_TRUE(remove_session_folder(root.c_str(), session.c_str()));  // gone already
}

TEST(SessionFoldersTest, SubfolderTestAndFolderLevels) {
  Sandbox box;
  std::filesystem::create_directories(box.path("p/0000abcd"));
  std::filesystem::create_directories(box.path("p/.hidden"));
  WriteFile(box.path("p/file"), "");
  EXPECT_TRUE(has_subfolder(box.path("p").c_str(), "0000abcd"));
  // This folder exists, so it is the leading dot of the name that makes the answer false.
  EXPECT_FALSE(has_subfolder(box.path("p").c_str(), ".hidden"));
  EXPECT_FALSE(has_subfolder(box.path("p").c_str(), "file"));
  EXPECT_FALSE(has_subfolder(box.path("none").c_str(), "x"));
  // Only a folder of its own name counts: neither a link to one, nor one further down, nor one
  // reached through "..".
  std::filesystem::create_directories(box.path("p/0000abcd/inner"));
  std::filesystem::create_directory_symlink(box.path("p/0000abcd"), box.path("p/linked"));
  // "../p" leads back to the existing folder p, and "0000ABCD" differs from an existing name in
  // case alone.
  for (const char* name : {"linked", "0000abcd/inner", "../p", "0000ABCD"}) {
    EXPECT_FALSE(has_subfolder(box.path("p").c_str(), name)) << name;
  }
  EXPECT_EQ(make_folder_level(box.path("p/new")), folder_made::kCreated);
  EXPECT_EQ(make_folder_level(box.path("p/new")), folder_made::kExisted);
  EXPECT_EQ(make_folder_level(box.path("p/file")), folder_made::kFailed);
  // One level is made per call: a missing parent is a failure and is not created on the way.
  EXPECT_EQ(make_folder_level(box.path("missing/deeper")), folder_made::kFailed);
}

// Both ways of making a level tell a new folder from an existing one and refuse a file or a link
// of the name; the one for levels that are usually there asks once for an existing level.
TEST(SessionFoldersTest, ALevelUsuallyThereIsAskedForOnce) {
  namespace fs = brz::fs;
  // Static, so that the lambdas below can count without capturing anything.
  static int mkdirs, stats;
  for (folder_made (*make)(const std::string&, int) : {&make_folder_level, &find_or_make_folder_level}) {
    Sandbox box;
    WriteFile(box.path("p/file"), "x");
    std::filesystem::create_directory_symlink(box.path("p"), box.path("linked"));
    // The order matters: the first case creates p/new, the second finds it, and the counted call
    // further down relies on it being there.
    const struct {
      std::string path;
      folder_made made;
    } cases[] = {{box.path("p/new"), folder_made::kCreated},
                 {box.path("p/new"), folder_made::kExisted},
                 {box.path("p/file"), folder_made::kFailed},
                 {box.path("linked"), folder_made::kFailed},
                 {box.path("missing/deeper"), folder_made::kFailed}};
    for (const auto& c : cases) {
      EXPECT_EQ(make(c.path, fs::kPrivateFolderMode), c.made) << c.path;
    }
    mkdirs = stats = 0;
    fs::Calls().mkdir = [](const char* path, int mode) { return ++mkdirs, fs::RealCalls().mkdir(path, mode); };
    fs::Calls().lstat = [](const char* path, fs::FileStat* st) { return ++stats, fs::RealCalls().lstat(path, st); };
    fs::Calls().stat = [](const char* path, fs::FileStat* st) { return ++stats, fs::RealCalls().stat(path, st); };
    const folder_made again = make(box.path("p/new"), fs::kPrivateFolderMode);
    // The real calls go back before the checks, so the counting ones do not stay in place for
    // later tests.
    fs::Calls() = fs::RealCalls();
    EXPECT_EQ(again, folder_made::kExisted);
    // The count is held to one for this function alone; the one call may be a mkdir or a stat. For
    // make_folder_level the result is checked, not the number of calls.
    if (make == &find_or_make_folder_level) {
      EXPECT_EQ(mkdirs + stats, 1);
    }
  }
}

}  // namespace
