// Tests of the XDG folders and the per-user temporary working folder and its checks.
#include "platform/user_folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace sfs = std::filesystem;

// Sets an environment variable for the life of the object and restores the old value.
class ScopedEnv {
 public:
  // A null value removes the variable for the object's life. Only the pointer to the name is kept,
  // so the name must outlive the object, as the string literals used here do.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    // had_ tells a variable that was unset from one set to an empty string, so that the destructor
    // removes the first and sets the second again.
    had_ = old != nullptr;
    // The old value is copied because a later setenv or unsetenv may invalidate the pointer that
    // getenv returned.
    if (had_) old_ = old;
    if (value != nullptr) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

class UserFoldersTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = sfs::path(testing::TempDir()) /
            ("user_folders_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Each test has a folder named after itself, and whatever an interrupted earlier run left in
    // it is cleared first.
    sfs::remove_all(root_);
    sfs::create_directories(root_);
  }
  void TearDown() override { sfs::remove_all(root_); }

  sfs::path root_;
};

TEST_F(UserFoldersTest, XdgFoldersFromTheEnvironmentOrHome) {
  ScopedEnv home("HOME", "/home/someone");
  {
    ScopedEnv data("XDG_DATA_HOME", "/x/data");
    // A relative path counts as not set, so the cache folder falls back to the one under HOME,
    // just as the unset config variable does below.
    ScopedEnv cache("XDG_CACHE_HOME", "relative/is/ignored");
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(brz::ProgramDataFolder(), "/x/data/brazenhall");
    EXPECT_EQ(brz::XdgCacheHome(), "/home/someone/.cache");
    EXPECT_EQ(brz::ProgramConfigFolder(), "/home/someone/.config/brazenhall");
  }
  ScopedEnv data("XDG_DATA_HOME", nullptr);
  // Hides the HOME set at the top of the test. Objects are destroyed in reverse order, so this one
  // puts "/home/someone" back first and the outer one then restores the real value.
  ScopedEnv no_home("HOME", nullptr);
  EXPECT_EQ(brz::ProgramDataFolder(), "");
}

TEST_F(UserFoldersTest, TemporaryFolderIsPerUser) {
  {
    ScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/77");
    EXPECT_EQ(brz::UserTempFolderPath(), "/run/user/77/brz-temp");
  }
  ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
  EXPECT_EQ(brz::UserTempFolderPath(), "/tmp/brz-temp-" + std::to_string(::getuid()));
}

TEST_F(UserFoldersTest, MakesAFolderClosedToOthersAndAcceptsItAgain) {
  const std::string folder = (root_ / "brz-temp").string();
  ASSERT_TRUE(brz::MakePrivateFolder(folder.c_str()));
  // The mask drops the special bits, so that only the nine permission bits are compared with 0700.
  EXPECT_EQ(sfs::status(folder).permissions() & sfs::perms::all, sfs::perms::owner_all);
  std::ofstream(root_ / "brz-temp" / "kept") << "x";
  EXPECT_TRUE(brz::MakePrivateFolder(folder.c_str()));
  // The file survives the second call, so an existing private folder is accepted as it is and not
  // emptied or made anew.
  EXPECT_TRUE(sfs::exists(root_ / "brz-temp" / "kept"));
}

TEST_F(UserFoldersTest, RefusesALinkAFolderOpenToOthersAndAFile) {
  sfs::create_directories(root_ / "victim");
  // The link's target is itself a folder that would pass, owned by this user with mode 0700. The
  // refusal can therefore only come from the link.
  sfs::permissions(root_ / "victim", sfs::perms::owner_all);
  sfs::create_directory_symlink(root_ / "victim", root_ / "link");
  EXPECT_FALSE(brz::MakePrivateFolder((root_ / "link").c_str()));
  EXPECT_FALSE(brz::IsPrivateFolder((root_ / "link").c_str()));
  EXPECT_TRUE(sfs::is_empty(root_ / "victim"));

  sfs::create_directories(root_ / "open");
  sfs::permissions(root_ / "open", sfs::perms::owner_all | sfs::perms::group_read | sfs::perms::others_read);
  EXPECT_FALSE(brz::MakePrivateFolder((root_ / "open").c_str()));
  // The folder was given mode 0744; its read bit for others is still there, so a refused folder is
  // not quietly tightened to make it pass.
  EXPECT_EQ(sfs::status(root_ / "open").permissions() & sfs::perms::others_read, sfs::perms::others_read);

  std::ofstream(root_ / "file") << "x";
  EXPECT_FALSE(brz::MakePrivateFolder((root_ / "file").c_str()));
  EXPECT_FALSE(brz::MakePrivateFolder(""));
}

TEST_F(UserFoldersTest, RefusesAnotherUsersFolder) {
  // Only root may give a folder to another user, so the test is skipped for anyone else.
  if (::getuid() != 0) GTEST_SKIP() << "needs root to give a folder away";
  sfs::create_directories(root_ / "theirs");
  // With mode 0700 the owner is the only thing left that can cause the refusal.
  sfs::permissions(root_ / "theirs", sfs::perms::owner_all);
  ASSERT_EQ(::chown((root_ / "theirs").c_str(), 12345, 12345), 0);
  EXPECT_FALSE(brz::MakePrivateFolder((root_ / "theirs").c_str()));
}

}  // namespace
