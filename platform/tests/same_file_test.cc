// Tests of the same-file test.
#include "platform/same_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Builds a small tree with a folder, a file and a link, then compares paths that reach one entry
// by different spellings, and paths that do not.
TEST(SameFileTest, PathsOfOneFolderWrittenDifferentlyAreTheSame) {
  const std::string dir = "/tmp/brz-same-file-" + std::to_string(getpid());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir + "/a/b");
  std::filesystem::create_directory_symlink(dir + "/a", dir + "/link");
  std::ofstream(dir + "/a/f") << "x";
  EXPECT_TRUE(brz::fs::SameFileOrFolder((dir + "/a").c_str(), (dir + "/a/").c_str()));
  EXPECT_TRUE(brz::fs::SameFileOrFolder((dir + "/a").c_str(), (dir + "/a/b/..").c_str()));
  EXPECT_TRUE(brz::fs::SameFileOrFolder((dir + "/a").c_str(), (dir + "/link").c_str()));
  // Two differences at once: backslashes in the first path are taken as slashes, and the second
  // path goes through the link.
  EXPECT_TRUE(brz::fs::SameFileOrFolder((dir + "\\a\\f").c_str(), (dir + "/link/f").c_str()));
  EXPECT_FALSE(brz::fs::SameFileOrFolder((dir + "/a").c_str(), (dir + "/a/b").c_str()));
  EXPECT_FALSE(brz::fs::SameFileOrFolder((dir + "/a").c_str(), (dir + "/none").c_str()));
  EXPECT_FALSE(brz::fs::SameFileOrFolder(nullptr, dir.c_str()));
  std::filesystem::remove_all(dir);
}

}  // namespace
