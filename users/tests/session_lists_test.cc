// Tests of the lists a session keeps: the newest drawn lists of the session folder stay with their
// order files, older ones go; order files of ended sessions go, the user's own lists keep theirs.
#include "users/session_lists.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <string>

#include "users/tests/fake_users_module.h"

namespace {

using users_test::Sandbox;
using users_test::WriteFile;

std::set<std::string> NamesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// The drawn name of list i.
std::string Drawn(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "%.8x", 0x00c0ff00 + i);
  return name;
}

TEST(SessionListsTest, TheNewestDrawnListsStayWithTheirOrderFilesAndTheOthersGo) {
  Sandbox box;
  const std::string session = box.path("session");
  const std::string user = box.path("user");
  std::filesystem::create_directories(session);
  std::filesystem::create_directories(user);
  const auto now = std::filesystem::file_time_type::clock::now();
  for (int i = 0; i < 12; ++i) {
    WriteFile(session + "/" + Drawn(i) + "._ux", "list");
    WriteFile(user + "/" + Drawn(i) + ".ord", "order");
    // List i is i seconds newer than list 0, whatever order its name has.
    std::filesystem::last_write_time(session + "/" + Drawn(i) + "._ux", now + std::chrono::seconds(i - 20));
  }
  // What is not a drawn list stays whatever its age.
  for (const char* other : {"session.bin", "session.key", "CHOSEN._ux", "00c0ff01._ux.123-0.new", "ABCDEF01._ux"}) {
    WriteFile(session + "/" + other, "x");
    std::filesystem::last_write_time(session + "/" + other, now - std::chrono::hours(1));
  }
  remove_older_session_lists(session.c_str(), user.c_str(), 8);
  std::set<std::string> kept_session = {"session.bin", "session.key", "CHOSEN._ux", "00c0ff01._ux.123-0.new",
                                        "ABCDEF01._ux"};
  std::set<std::string> kept_user;
  for (int i = 4; i < 12; ++i) {
    kept_session.insert(Drawn(i) + "._ux");
    kept_user.insert(Drawn(i) + ".ord");
  }
  EXPECT_EQ(NamesIn(session), kept_session);
  EXPECT_EQ(NamesIn(user), kept_user);
  // Nothing more goes while no more than the kept number is there.
  remove_older_session_lists(session.c_str(), user.c_str(), 8);
  EXPECT_EQ(NamesIn(session), kept_session);
}

TEST(SessionListsTest, TheListsOfTheRequestStayAndAreNotCounted) {
  Sandbox box;
  const std::string session = box.path("session");
  std::filesystem::create_directories(session);
  const auto now = std::filesystem::file_time_type::clock::now();
  for (int i = 0; i < 10; ++i) {
    WriteFile(session + "/" + Drawn(i) + "._ux", "list");
    std::filesystem::last_write_time(session + "/" + Drawn(i) + "._ux", now + std::chrono::seconds(i - 20));
  }
  std::set<std::string> all;
  for (int i = 0; i < 10; ++i) all.insert(Drawn(i) + "._ux");
  // Two of ten spared: the other eight are the kept number, so none goes, the oldest included.
  remove_older_session_lists(session.c_str(), "", 8, {Drawn(0), Drawn(9)});
  EXPECT_EQ(NamesIn(session), all);
  // One spared of ten: the oldest of the nine counted goes, the spared oldest stays.
  remove_older_session_lists(session.c_str(), "", 8, {Drawn(0)});
  all.erase(Drawn(1) + "._ux");
  EXPECT_EQ(NamesIn(session), all);
}

TEST(SessionListsTest, OrderFilesOfAnEndedSessionGoAndTheUsersOwnListsKeepTheirs) {
  Sandbox box;
  const std::string user = box.path("user");
  std::filesystem::create_directories(user);
  for (const char* name : {"00000001._ux", "00000001.ord", "00000002.ord", "0000000f.ord", "named.ord", "user.ini",
                           "_ulist.all"}) {
    WriteFile(user + "/" + name, "x");
  }
  remove_orphan_order_files(user.c_str());
  EXPECT_EQ(NamesIn(user), (std::set<std::string>{"00000001._ux", "00000001.ord", "named.ord", "user.ini", "_ulist.all"}));
}

TEST(SessionListsTest, DrawnNamesAreEightLowerCaseHexDigits) {
  for (const char* name : {"00c0ffee", "12345678", "abcdef09"}) EXPECT_TRUE(is_drawn_list_name(name)) << name;
  for (const char* name : std::initializer_list<const char*>{"", "0c0ffee", "000c0ffee", "00C0FFEE", "0000000g",
                                                             "../00000", nullptr})
    EXPECT_FALSE(is_drawn_list_name(name)) << (name != nullptr ? name : "null");
}

}  // namespace
