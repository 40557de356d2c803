// Tests of the remembered missing template folders and page files: the answer follows the file
// system when the path is made, removed or made in another case, also after it was remembered as
// missing, and also when the holding folder changes twice within one time stamp.
#include "html/template_folder_cache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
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
  // Gives a folder the time stamp of an hour ago, as the folders of an installed edition have.
  void Settle(const char* name) const {
    stdfs::last_write_time(root_ / name, stdfs::file_time_type::clock::now() - std::chrono::hours(1));
  }

  stdfs::path root_;
};

TEST_F(TemplateFolderCacheTest, TheAnswerFollowsTheFolderAsItComesAndGoes) {
  const std::string folder = At("edition/patrns");
  Settle("edition");
  for (int ask = 0; ask < 3; ++ask) EXPECT_TRUE(template_path_missing(folder)) << ask;
  stdfs::create_directory(folder);
  EXPECT_FALSE(template_path_missing(folder));
  stdfs::remove(folder);
  EXPECT_TRUE(template_path_missing(folder));
  EXPECT_TRUE(template_path_missing(folder));
  // Made in another case, as folders from a disc are: found as the file functions find it.
  stdfs::create_directory(At("edition/PATRNS"));
  EXPECT_FALSE(template_path_missing(folder));
  stdfs::remove(At("edition/PATRNS"));
  EXPECT_TRUE(template_path_missing(folder));
  // Without the holding folder, then with both.
  const std::string deeper = At("other/patrns");
  EXPECT_TRUE(template_path_missing(deeper));
  stdfs::create_directories(deeper);
  EXPECT_FALSE(template_path_missing(deeper));
}

TEST_F(TemplateFolderCacheTest, AnOptionalFileIsFoundOnceItIsMade) {
  for (const char* name : {"edition/dbm_32.png", "edition/patrns/dbm_32.png", "edition/patrns/x/menu.txt"}) {
    const std::string file = At(name);
    Settle("edition");
    EXPECT_TRUE(template_path_missing(file)) << name;
    EXPECT_TRUE(template_path_missing(file)) << name;
    // Its folders made one by one, then the file.
    stdfs::create_directories(stdfs::path(file).parent_path());
    EXPECT_TRUE(template_path_missing(file)) << name;
    std::ofstream(file) << "png";
    EXPECT_FALSE(template_path_missing(file)) << name;
    stdfs::remove_all(At("edition"));
    stdfs::create_directories(At("edition"));
  }
}

// A file system that keeps time stamps in clock ticks gives two changes within one tick the same
// stamp: a folder changed just now is asked again each time.
TEST_F(TemplateFolderCacheTest, AFolderChangedJustNowIsAskedAgain) {
  const std::string file = At("edition/cur_edt.inf");
  const auto stamp = stdfs::last_write_time(root_ / "edition");
  EXPECT_TRUE(template_path_missing(file));
  std::ofstream(file) << "[ON]";
  stdfs::last_write_time(root_ / "edition", stamp);
  EXPECT_FALSE(template_path_missing(file));
}

}  // namespace
