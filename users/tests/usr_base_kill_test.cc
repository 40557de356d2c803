// Kill tests of a session's files: closing a session (session.bin, user.ini with its backup)
// killed at every write point, or failing there with a full disc or an I/O error, leaves every file
// whole, and the session is taken up again from its token with the old state or the new one.
#include "users/usr_base.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>

#include "platform/tests/crash_points.h"
#include "users/brz9_2007_user.h"
#include "users/session_folders.h"
#include "users/tests/fake_users_module.h"
#include "users/user_ini.h"

namespace {

using users_test::FakeUsersModule;
using users_test::ReadFile;
using users_test::Sandbox;
using users_test::WriteFile;

class SessionKillTest : public ::testing::Test {
 protected:
  SessionKillTest() : module_(box_) {
    brz9_2007_user user(&module_);
    int32_t code = 0;
    EXPECT_TRUE(user.new_temp_user(&code)) << code;
    user.set_database_name("old base");
    token_ = user.session_code();
    session_bin_ = std::string(user.tmp_folder()) + "/" + kSessionBinName;
    user_ini_ = std::string(user.user_folder()) + "/" + kUserIniName;
    user.close_session();
    for (const std::string& path : {session_bin_, user_ini_, user_ini_ + "$-bak"}) old_[path] = ReadFile(path);
  }

  // The session as the previous request left it.
  void Prepare() {
    for (const auto& [path, bytes] : old_) WriteFile(path, bytes);
  }
  // A request: the session taken up, the open database changed, a setting of user.ini changed
  // and the session closed again.
  bool Request() {
    brz9_2007_user user(&module_);
    int32_t code = 0;
    if (!user.resume_session(token_.c_str(), &code) || !user.load_session_data()) return false;
    user.set_database_name("new base");
    user.SetString("setup", "FontSize", "FLarge");
    user.close_session();
    return true;
  }
  // The database name the session holds when taken up again ("" when it cannot be).
  std::string Resumed() {
    brz9_2007_user user(&module_);
    int32_t code = 0;
    if (!user.resume_session(token_.c_str(), &code) || !user.load_session_data()) return "";
    std::string name = user.database_name();
    user.close_session();
    return name;
  }

  Sandbox box_;
  FakeUsersModule module_;
  std::string token_;
  std::string session_bin_;
  std::string user_ini_;
  std::map<std::string, std::string> old_;
};

TEST_F(SessionKillTest, ClosingASessionLeavesWholeFilesAtEveryWritePoint) {
  ASSERT_FALSE(old_[session_bin_].empty());
  ASSERT_FALSE(old_[user_ini_].empty());
  const std::string old_ini = old_[user_ini_];
  auto whole = [&](int64_t n) {
    const std::string bin = ReadFile(session_bin_);
    EXPECT_TRUE(bin.size() == old_[session_bin_].size()) << "point " << n << ": session.bin of " << bin.size();
    const std::string ini = ReadFile(user_ini_);
    EXPECT_TRUE(ini == old_ini || ini.find("FontSize=FLarge") != std::string::npos) << "point " << n << ": " << ini;
    const std::string backup = ReadFile(user_ini_ + "$-bak");
    EXPECT_TRUE(backup.empty() || backup == old_[user_ini_ + "$-bak"] || backup == old_ini)
        << "point " << n << ": backup of " << backup.size() << " bytes";
    const std::string resumed = Resumed();
    EXPECT_TRUE(resumed == "old base" || resumed == "new base") << "point " << n << ": '" << resumed << "'";
    return !::testing::Test::HasFailure();
  };
  const int64_t points = crash_points::ForEachCrashPoint([&] { Prepare(); }, [&] { return Request(); }, whole);
  EXPECT_GT(points, 2);
  for (int error : {ENOSPC, EIO}) {
    for (int64_t n = 0; n < points; ++n) {
      Prepare();
      const crash_points::FailRun run = crash_points::FailingAtPoint(n, error, [&] { return Request(); });
      EXPECT_TRUE(run.reached) << n;
      EXPECT_TRUE(whole(n)) << "error " << error;
    }
  }
}

// A request killed at any write point leaves nothing in the session's or the user's folder once
// the next request of the session has run: no half-written replacement file, no work file.
TEST_F(SessionKillTest, TheNextRequestRemovesWhatAKilledOneLeft) {
  const std::string folders[] = {session_bin_.substr(0, session_bin_.rfind('/')),
                                 user_ini_.substr(0, user_ini_.rfind('/'))};
  auto leftovers = [&] {
    std::string found;
    for (const std::string& folder : folders) {
      for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".new") || name.ends_with(".$$$") || name.ends_with(".lck")) found += " " + name;
      }
    }
    return found;
  };
  size_t killed_with_leftovers = 0;
  auto clean = [&](int64_t n) {
    killed_with_leftovers += leftovers().empty() ? 0 : 1;
    EXPECT_NE(Resumed(), "") << "point " << n;
    EXPECT_EQ(leftovers(), "") << "point " << n;
    return !::testing::Test::HasFailure();
  };
  EXPECT_GT(crash_points::ForEachCrashPoint([&] { Prepare(); }, [&] { return Request(); }, clean), 2);
  EXPECT_GT(killed_with_leftovers, 0u) << "no kill point left anything to remove";
}

// A new user.ini written whole or not at all: killed or failing at any point, the old file stays.
TEST(UserIniKillTest, NewUserIniIsWrittenWhole) {
  Sandbox box;
  const std::string path = box.path("user.ini");
  std::string old_text;
  std::string new_text;
  ASSERT_TRUE(format_user_ini("ivan", "rec-old", kDefaultRegion, kStatusConfirm, &old_text));
  ASSERT_TRUE(format_user_ini("ivan", "rec-new", kDefaultRegion, kStatusConfirm, &new_text));
  auto prepare = [&] { WriteFile(path, old_text); };
  auto write = [&] { return write_new_user_ini(path.c_str(), new_text); };
  auto whole = [&](int64_t n) {
    const std::string now = ReadFile(path);
    EXPECT_TRUE(now == old_text || now == new_text) << "point " << n << ": " << now.size() << " bytes";
    user_ini_keys keys;
    EXPECT_TRUE(read_user_ini_keys(path.c_str(), &keys)) << "point " << n;
    return !::testing::Test::HasFailure();
  };
  const int64_t points = crash_points::ForEachCrashPoint(prepare, write, whole);
  EXPECT_GT(points, 0);
  for (int error : {ENOSPC, EIO}) {
    for (int64_t n = 0; n < points; ++n) {
      prepare();
      const crash_points::FailRun run = crash_points::FailingAtPoint(n, error, write);
      EXPECT_TRUE(run.reached) << n;
      EXPECT_FALSE(run.result) << "point " << n << " error " << error;
      EXPECT_EQ(ReadFile(path), old_text) << "point " << n;
    }
  }
}

}  // namespace
