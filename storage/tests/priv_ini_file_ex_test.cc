// Tests of the settings file over a block borrowed from a pool.
#include "storage/priv_ini_file_ex.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/file_system.h"

namespace {

TEST(PrivIniFileExTest, BorrowsAndGivesBackItsBlock) {
  std::string dir = ::testing::TempDir() + "priv_ini_ex_" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(brz::fs::MakeFolder(dir.c_str()));
  std::string file = dir + "/form.dat";
  {
    ExDBSet pool(dir.c_str());
    {
      PrivIniFile_Ex ini(&pool);
      ASSERT_NE(ini.block(), nullptr);
      EXPECT_EQ(ini.block(), pool.Block(0));
      ASSERT_EQ(ini.Load(file.c_str()), 1);
      ASSERT_TRUE(ini.SetString("$FORM", "tag", "value"));
      EXPECT_EQ(ini.Save(0), 1);
      // While it is lent, the pool lends another block.
      PrivIniFile_Ex second(&pool);
      EXPECT_EQ(second.block(), pool.Block(1));
    }
    PrivIniFile_Ex again(&pool);
    EXPECT_EQ(again.block(), pool.Block(0));
    ASSERT_EQ(again.Load(file.c_str()), 1);
    EXPECT_EQ(again.GetLong("$FORM", "none", 5), 5);
    char value[8];
    again.GetString("$FORM", "tag", value, sizeof value, "");
    EXPECT_STREQ(value, "value");
  }
  // A pool without a folder lends nothing: the file loads and stores nothing.
  ExDBSet no_folder;
  PrivIniFile_Ex none(&no_folder);
  EXPECT_EQ(none.block(), nullptr);
  EXPECT_EQ(none.Load(file.c_str()), 0);
  EXPECT_FALSE(none.SetString("S", "k", "v"));
  std::filesystem::remove_all(dir);
}

}  // namespace
