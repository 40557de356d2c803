// Requests killed while they make a new session (a temporary user with its session) leave a
// user folder without user.ini or with its replacement half written, a session folder without
// session.key or session.bin, claims of work files: the next request of any session removes it
// all once it has stood a few seconds, and a session that was never finished is not taken up.
#include "users/ended_sessions.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/tests/crash_points.h"
#include "users/brz9_2007_user.h"
#include "users/session_folders.h"
#include "users/tests/fake_users_module.h"
#include "users/user_ini.h"
#include "users/user_names.h"

namespace {

namespace stdfs = std::filesystem;
using users_test::FakeUsersModule;
using users_test::Sandbox;

class EndedSessionsTest : public ::testing::Test {
 protected:
  EndedSessionsTest() : module_(box_) {}

  std::string day_temp() const { return box_.path("day_temp_root/day_temp"); }
  std::string temp_users() const { return box_.path("users_root/users/temp"); }

  // A request of a new visitor: a temporary user with its session, closed again.
  bool NewVisitor(std::string* token = nullptr) {
    brz9_2007_user user(&module_);
    int32_t code = 0;
    if (!user.new_temp_user(&code)) return false;
    user.set_database_name("base");
    if (token != nullptr) *token = user.session_code();
    user.close_session();
    return true;
  }

  // Sets every entry below the sandbox a minute back, as if the killed request ended then.
  void AgeEverything() {
    const auto back = stdfs::file_time_type::clock::now() - std::chrono::minutes(1);
    std::error_code error;
    for (const auto& entry : stdfs::recursive_directory_iterator(box_.path(), error)) {
      stdfs::last_write_time(entry.path(), back, error);
    }
  }

  // What does not belong to a whole session: a session folder without one of its two files, a
  // temporary user without user.ini or without a session, a file half written, a claim.
  std::vector<std::string> Leftovers() {
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : stdfs::recursive_directory_iterator(box_.path(), error)) {
      const std::string path = entry.path().string();
      const std::string name = entry.path().filename().string();
      const std::string rel = stdfs::relative(entry.path(), box_.path()).string();
      if (name.ends_with(".new") || name.ends_with(".lck") || name.ends_with(".$$$")) found.push_back(rel);
      const stdfs::path parts(rel);
      const int depth = static_cast<int>(std::distance(parts.begin(), parts.end()));
      if (!entry.is_directory()) continue;
      if (rel.starts_with("day_temp_root/day_temp/") && depth == 7 &&
          !(stdfs::exists(path + "/" + kSessionKeyName) && stdfs::exists(path + "/" + kSessionBinName))) {
        found.push_back(rel + " (half session)");
      }
      if (rel.starts_with("users_root/users/temp/") && depth == 7) {
        if (!stdfs::exists(path + "/" + kUserIniName)) found.push_back(rel + " (no user.ini)");
        const std::string sessions = box_.path("day_temp_root/day_temp/" + rel.substr(22));
        if (!stdfs::is_directory(sessions) || stdfs::is_empty(sessions)) found.push_back(rel + " (no session)");
      }
    }
    return found;
  }

  Sandbox box_;
  FakeUsersModule module_;
};

// A new visitor's request killed at every write point: once its leftovers have stood, the next
// visitor's request removes them, and every session that is left is whole and opens.
TEST_F(EndedSessionsTest, AKilledNewVisitorLeavesNothingAfterTheNextRequest) {
  size_t killed_with_leftovers = 0;
  auto clean = [&](int64_t n) {
    if (!Leftovers().empty()) ++killed_with_leftovers;
    AgeEverything();
    std::string token;
    EXPECT_TRUE(NewVisitor(&token)) << "point " << n;
    const std::vector<std::string> left = Leftovers();
    std::string shown;
    for (const std::string& path : left) shown += "\n  " + path;
    EXPECT_TRUE(left.empty()) << "point " << n << ":" << shown;
    brz9_2007_user user(&module_);
    int32_t code = 0;
    EXPECT_TRUE(user.resume_session(token.c_str(), &code)) << "point " << n << " code " << code;
    EXPECT_EQ(user.database_name(), std::string("base")) << "point " << n;
    user.close_session();
    return !::testing::Test::HasFailure();
  };
  auto prepare = [&] {
    std::error_code error;
    stdfs::remove_all(day_temp(), error);
    stdfs::remove_all(temp_users(), error);
  };
  EXPECT_GT(crash_points::ForEachCrashPoint(prepare, [&] { return NewVisitor(); }, clean), 3);
  EXPECT_GT(killed_with_leftovers, 2u) << "too few kill points left anything to remove";
}

// A new visitor's request whose write fails at each point in turn (the disc full): once what it
// left has stood, the next visitor's request removes it, and every session left is whole.
TEST_F(EndedSessionsTest, ANewVisitorWhoseWriteFailsLeavesNothingAfterTheNextRequest) {
  int64_t points = 0;
  for (int64_t n = 0;; ++n) {
    std::error_code error;
    stdfs::remove_all(day_temp(), error);
    stdfs::remove_all(temp_users(), error);
    if (!crash_points::FailingAtPoint(n, ENOSPC, [&] { return NewVisitor(); }).reached) break;
    ++points;
    AgeEverything();
    std::string token;
    ASSERT_TRUE(NewVisitor(&token)) << "point " << n;
    std::string shown;
    for (const std::string& path : Leftovers()) shown += "\n  " + path;
    EXPECT_EQ(shown, "") << "point " << n;
  }
  EXPECT_GT(points, 3);
}

// What a live request is making, or made a moment ago, is not touched: a fresh half session and
// a fresh user folder without its session stay until they have stood.
TEST_F(EndedSessionsTest, FreshFoldersAndHeldClaimsStay) {
  std::string token;
  ASSERT_TRUE(NewVisitor(&token));
  brz9_2007_user user(&module_);
  int32_t code = 0;
  ASSERT_TRUE(user.resume_session(token.c_str(), &code)) << code;
  const std::string folder = user.tmp_folder();
  // The session's state gone while a request of it runs and holds its claim.
  stdfs::remove(folder + "/" + kSessionBinName);
  const std::string levels = stdfs::relative(folder, day_temp()).parent_path().parent_path().string();
  const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count();
  EXPECT_EQ(remove_ended_sessions_of_minute(day_temp(), temp_users(), levels, now + 60), 0);
  EXPECT_TRUE(stdfs::exists(folder));
  user.close_session();
  // Closed, the state is written again; without it the folder goes once it has stood.
  stdfs::remove(folder + "/" + kSessionBinName);
  EXPECT_EQ(remove_ended_sessions_of_minute(day_temp(), temp_users(), levels, now), 0);
  EXPECT_TRUE(stdfs::exists(folder));
  EXPECT_EQ(remove_ended_sessions_of_minute(day_temp(), temp_users(), levels, now + 60), 2);
  EXPECT_FALSE(stdfs::exists(folder));
  EXPECT_TRUE(Leftovers().empty());
}

// A sweep lists a whole session's folder once for its files, its claims and its ended writes, and
// leaves the session whole.
TEST_F(EndedSessionsTest, ASweepListsAWholeSessionOnce) {
  static std::map<std::string, int> lists;
  std::vector<std::string> tokens(2), folders;
  for (std::string& token : tokens) {
    ASSERT_TRUE(NewVisitor(&token));
    brz9_2007_user user(&module_);
    int32_t code = 0;
    ASSERT_TRUE(user.resume_session(token.c_str(), &code)) << code;
    folders.push_back(brz::fs::NormalizePath(user.tmp_folder()));
    user.close_session();
  }
  AgeEverything();
  const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count();
  std::set<std::string> minutes;
  for (const std::string& folder : folders) {
    minutes.insert(stdfs::relative(folder, day_temp()).parent_path().parent_path().string());
  }
  lists.clear();
  brz::fs::Calls().list = [](const char* folder, std::vector<brz::fs::FolderEntry>* out) {
    ++lists[brz::fs::NormalizePath(folder)];
    return brz::fs::RealCalls().list(folder, out);
  };
  for (const std::string& levels : minutes) {
    EXPECT_EQ(remove_ended_sessions_of_minute(day_temp(), temp_users(), levels, now + 60), 0);
  }
  brz::fs::Calls() = brz::fs::RealCalls();
  for (const std::string& folder : folders) EXPECT_EQ(lists[folder], 1) << folder;
  EXPECT_TRUE(Leftovers().empty());
  for (const std::string& token : tokens) {
    brz9_2007_user user(&module_);
    int32_t code = 0;
    EXPECT_TRUE(user.resume_session(token.c_str(), &code)) << code;
    user.close_session();
  }
}

// A drawn list's order file in a temporary user's folder without its list in the user's folder or
// in the session's (a request killed between the two) goes once it has stood; an order file with
// its list, and one written a moment ago, stay.
TEST_F(EndedSessionsTest, AnOrderFileWithoutItsListGoesOnceItHasStood) {
  std::string token;
  ASSERT_TRUE(NewVisitor(&token));
  brz9_2007_user user(&module_);
  int32_t code = 0;
  ASSERT_TRUE(user.resume_session(token.c_str(), &code)) << code;
  const std::string session = user.tmp_folder();
  const std::string folder = user.user_folder();
  user.close_session();
  users_test::WriteFile(folder + "/0000aaaa.ord", "orphan");
  users_test::WriteFile(folder + "/0000bbbb.ord", "of a session list");
  users_test::WriteFile(session + "/0000bbbb._ux", "list");
  users_test::WriteFile(folder + "/0000cccc.ord", "of a user list");
  users_test::WriteFile(folder + "/0000cccc._ux", "list");
  const std::string levels = stdfs::relative(session, day_temp()).parent_path().parent_path().string();
  const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count();
  remove_ended_sessions_of_minute(day_temp(), temp_users(), levels, now);
  EXPECT_TRUE(stdfs::exists(folder + "/0000aaaa.ord")) << "a fresh order file went";
  remove_ended_sessions_of_minute(day_temp(), temp_users(), levels, now + 60);
  EXPECT_FALSE(stdfs::exists(folder + "/0000aaaa.ord"));
  EXPECT_TRUE(stdfs::exists(folder + "/0000bbbb.ord"));
  EXPECT_TRUE(stdfs::exists(folder + "/0000cccc.ord"));
  ASSERT_TRUE(user.resume_session(token.c_str(), &code)) << code;
  user.close_session();
}

// A session folder without its state (a request killed before its first save under the old
// order of writes, or damaged) is never taken up: the token finds no session.
TEST_F(EndedSessionsTest, ASessionWithoutItsStateIsNotTakenUp) {
  std::string token;
  ASSERT_TRUE(NewVisitor(&token));
  brz9_2007_user first(&module_);
  int32_t code = 0;
  ASSERT_TRUE(first.resume_session(token.c_str(), &code)) << code;
  const std::string folder = first.tmp_folder();
  first.close_session();
  stdfs::remove(folder + "/" + kSessionBinName);
  brz9_2007_user again(&module_);
  EXPECT_FALSE(again.resume_session(token.c_str(), &code));
  EXPECT_EQ(code, kUsrNoSession);
}

}  // namespace
