// Which recorded installation folders uninstalling may delete.
#include "site/install_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "site/tests/program_fixture.h"

namespace site_test {
namespace {

using InstallFolderTest = ProgramTest;

TEST_F(InstallFolderTest, OnlyAFolderOfThisProgram) {
  const std::string folder = root_ + "/installed";
  // This name begins with brz9 too, so a check that matched only the prefix would accept the
  // folder too early.
  WriteFile(folder + "/brz9x.ini", "x");
  EXPECT_FALSE(is_deletable_install_folder(folder.c_str()));  // no program file
  WriteFile(folder + "/brz9", "x");
  EXPECT_TRUE(is_deletable_install_folder(folder.c_str()));
  EXPECT_TRUE(is_deletable_install_folder((folder + "/").c_str()));
  // The link and the ".." path below both lead to the folder just accepted, so only the form of
  // the path can cause their refusal.
  sfs::create_directory_symlink(folder, root_ + "/link");
  EXPECT_FALSE(is_deletable_install_folder((root_ + "/link").c_str()));
  EXPECT_FALSE(is_deletable_install_folder((folder + "/../installed").c_str()));
  for (const char* refused : {"/", "", "relative/installed", "/proc"}) {
    EXPECT_FALSE(is_deletable_install_folder(refused)) << refused;
  }
  // getenv returns null when HOME is unset; the home folder is then not tested.
  const char* home = std::getenv("HOME");
  if (home != nullptr) {
    EXPECT_FALSE(is_deletable_install_folder(home));
  }
}

}  // namespace
}  // namespace site_test
