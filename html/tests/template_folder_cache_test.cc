// Tests of the remembered missing template folders: the answer follows the file system when the
// folder is made, removed or made in another case, also after it was remembered as missing.
#include "html/template_folder_cache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace stdfs = std::filesystem;

class TemplateFolderCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = stdfs::path(::testing::TempDir()) / ("brz_template_folders_" + std::to_string(getpid()));
    stdfs::remove_all(root_);
    stdfs::create_directories(root_ / "edition");
  }
  void TearDown() override { stdfs::remove_all(root_); }
  std::string At(const char* name) const { return (root_ / name).string(); }

  stdfs::path root_;
};

TEST_F(TemplateFolderCacheTest, TheAnswerFollowsTheFolderAsItComesAndGoes) {
  const std::string folder = At("edition/patrns");
  for (int ask = 0; ask < 3; ++ask) EXPECT_TRUE(template_folder_missing(folder)) << ask;
  stdfs::create_directory(folder);
  EXPECT_FALSE(template_folder_missing(folder));
  stdfs::remove(folder);
  EXPECT_TRUE(template_folder_missing(folder));
  EXPECT_TRUE(template_folder_missing(folder));
  // Made in another case, as folders from a disc are: found as the file functions find it.
  stdfs::create_directory(At("edition/PATRNS"));
  EXPECT_FALSE(template_folder_missing(folder));
  stdfs::remove(At("edition/PATRNS"));
  EXPECT_TRUE(template_folder_missing(folder));
  // Without the holding folder, then with both.
  const std::string deeper = At("other/patrns");
  EXPECT_TRUE(template_folder_missing(deeper));
  stdfs::create_directories(deeper);
  EXPECT_FALSE(template_folder_missing(deeper));
}

}  // namespace
