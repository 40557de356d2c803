// Tests of a path's file identity.
#include "platform/file_identity.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/file_system.h"

namespace {

// The identity of a name is that of the file a descriptor opened by it has, for the exact name
// only, and it follows the name when another file takes it; a descriptor tells the same.
TEST(FileIdentityTest, IsThatOfTheFileTheExactNameNames) {
  const std::string dir = "/tmp/brz-file-identity-" + std::to_string(getpid());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir + "/b");
  std::ofstream(dir + "/a") << "1";
  std::ofstream(dir + "/c") << "2";
  const int fd = brz::fs::OpenExisting((dir + "/a").c_str(), true, true);
  ASSERT_GE(fd, 0);
  brz::fs::FileStat opened;
  ASSERT_EQ(brz::fs::Calls().fstat(fd, &opened), 0);
  brz::fs::FileIdentity id;
  ASSERT_TRUE(brz::fs::Identity((dir + "/a").c_str(), &id));
  EXPECT_EQ(id.device, opened.device);
  EXPECT_EQ(id.inode, opened.inode);
  EXPECT_FALSE(id.is_folder);
  EXPECT_EQ(id.size, 1);
  brz::fs::FileIdentity of_open;
  ASSERT_TRUE(brz::fs::IdentityOfOpen(fd, &of_open));
  EXPECT_EQ(of_open.device, opened.device);
  EXPECT_EQ(of_open.inode, opened.inode);
  EXPECT_EQ(of_open.size, 1);
  ASSERT_TRUE(brz::fs::Identity((dir + "/b").c_str(), &id));
  EXPECT_TRUE(id.is_folder);
  EXPECT_FALSE(brz::fs::Identity((dir + "/A").c_str(), &id));
  EXPECT_FALSE(brz::fs::Identity((dir + "/missing").c_str(), &id));
  std::filesystem::rename(dir + "/c", dir + "/a");
  ASSERT_TRUE(brz::fs::Identity((dir + "/a").c_str(), &id));
  EXPECT_NE(id.inode, opened.inode);
  brz::fs::Close(fd);
  EXPECT_FALSE(brz::fs::IdentityOfOpen(fd, &of_open));
  EXPECT_FALSE(brz::fs::IdentityOfOpen(-1, &of_open));
  std::filesystem::remove_all(dir);
}

}  // namespace
