// Tests of the registration of new users.
#include "users/all_users.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>

#include "platform/file_system.h"
#include "platform/password_hash.h"
#include "storage/coding.h"
#include "users/tests/fake_users_module.h"
#include "users/user_ini.h"

namespace {

using users_test::FakeUsersModule;
using users_test::FixedClock;
using users_test::ReadFile;
using users_test::Sandbox;
using users_test::TreeOf;
using users_test::WriteFile;

// Registers names through database_all_users in a sandbox folder and checks what is left on disk:
// the dated user folder, the line in rg.edb, user.ini and the lock file. Register builds a new
// base object for each call, so calls share only the module and the files. The fixed clock decides
// the dated path, and tests move it when a second registration would need other folders. Tests of
// refusals take a TreeOf snapshot first and compare it afterwards, so a leftover file or folder
// shows.
class RegisterUserTest : public ::testing::Test {
 protected:
  RegisterUserTest() : clock_(2007, 3, 5, 9, 41, 7), module_(box_) {}

  bool Register(const char* name, const char* password, int32_t* code, bool admin = false) {
    database_all_users base(nullptr, &module_, nullptr, error_, sizeof error_);
    // folder_ and error_ belong to the fixture, so they can still be read after the base object is
    // gone, until the next call.
    return base.register_user(admin, name, password, code, folder_, kStatusConfirm);
  }
  std::string Users(const std::string& rel) { return module_.users_ + "/users/" + rel; }

  // A lock file of a process id.
  void PlantLock(const char* name, int32_t pid) {
    // The lock holds five bytes: the process id in the first four and a zero last.
    std::string bytes(5, '\0');
    EncodeInt32(bytes.data(), pid);
    WriteFile(Users(std::string(name) + ".lck"), bytes);
  }

  Sandbox box_;
  FixedClock clock_;
  FakeUsersModule module_;
  char error_[256] = {};
  char folder_[260] = {};
};

TEST_F(RegisterUserTest, WritesFolderTableLineAndHashedPassword) {
  int32_t code = -1;
  ASSERT_TRUE(Register("Alice", "S3cret", &code));
  EXPECT_EQ(code, 0);
  // The name is lower-cased for the folder, and the date part comes from the clock: 5 March 2007
  // gives 2007/03/05.
  EXPECT_EQ(std::string(folder_), Users("reg/2007/03/05/alice"));
  std::string table = ReadFile(Users("rg.edb"));
  EXPECT_NE(table.find("[STORE]\r\nalice=2007/03/05/alice\r\n"), std::string::npos) << table;
  std::string ini = ReadFile(Users("reg/2007/03/05/alice/user.ini"));
  std::smatch m;
  // regex_match has to cover the whole text, so an extra key, another order of lines or a line end
  // after "confirm" fails the test.
  ASSERT_TRUE(std::regex_match(
      ini, m,
      std::regex("\\[USER\\]\r\nName=alice\r\nPassword=([^\r\n]*)\r\nRegion=XX:XX\r\n"
                 "RegDate=05-03-2007\r\nRegTime=09:41:07\r\nUpdateDate=05-03-2007\r\n"
                 "Status=confirm")))
      << ini;
  std::string record = m[1];
  EXPECT_TRUE(IsPasswordRecord(record.c_str()));
  EXPECT_EQ(ini.find("s3cret"), std::string::npos);
  EXPECT_EQ(ini.find("S3cret"), std::string::npos);
  // "S3cret" was registered, yet the lower-case spelling matches: the case of a password does not
  // count.
  EXPECT_TRUE(PasswordMatchesRecord("s3cret", record.c_str()));
  // The lock is gone again.
  EXPECT_FALSE(brz::fs::ExistsExact(Users("regnew_r.lck").c_str()));

  database_all_users base(nullptr, &module_, nullptr, error_, sizeof error_);
  // The search ignores case and returns the path as the table holds it, without "reg/".
  // Administrators are looked up apart, so the same name is unknown there.
  EXPECT_STREQ(base.find_user(false, "ALICE", &code), "2007/03/05/alice");
  EXPECT_EQ(base.find_user(true, "alice", &code), nullptr);
  EXPECT_EQ(code, kUsrNoSuchUser);
}

TEST_F(RegisterUserTest, SameNameAgainGivesFiveAndMakesNothing) {
  int32_t code = -1;
  ASSERT_TRUE(Register("alice", "one", &code));
  auto before = TreeOf(box_.path());
  std::string table = ReadFile(Users("rg.edb"));
  clock_.Set(2007, 4, 6, 10, 0, 0);  // another day: another dated folder would be made
  EXPECT_FALSE(Register("alice", "two", &code));
  EXPECT_EQ(code, kUsrExists);
  EXPECT_EQ(TreeOf(box_.path()), before);
  EXPECT_EQ(ReadFile(Users("rg.edb")), table);
}

TEST_F(RegisterUserTest, BadNamesRefusedBeforeAnythingIsMade) {
  auto before = TreeOf(box_.path());
  struct Case {
    const char* name;
    int32_t code;
  };
  // Two characters are too few (3), while three suffice, as "bob" shows elsewhere. ".." has the
  // code of "ab", so its length refuses it. A "=" inside a name would also split its name=path
  // line in the table.
  for (Case c : {Case{"ab", 3}, Case{"a=b", 4}, Case{"#ab", 2}, Case{"__ab", 2},
                 Case{"a/b", 4}, Case{"..", 3}}) {
    int32_t code = -1;
    EXPECT_FALSE(Register(c.name, "x", &code)) << c.name;
    EXPECT_EQ(code, c.code) << c.name;
  }
  EXPECT_EQ(TreeOf(box_.path()), before);
}

TEST_F(RegisterUserTest, LiveLockRefusesDeadLockIsTakenOver) {
  // No registration has made the users folder yet, and the planted lock needs it.
  std::filesystem::create_directories(Users(""));
  PlantLock("regnew_r", 1);  // process 1 always runs
  int32_t code = -1;
  EXPECT_FALSE(Register("alice", "x", &code));
  EXPECT_EQ(code, kUsrLocked);
  EXPECT_FALSE(brz::fs::ExistsExact(Users("reg").c_str()));
  // The administrators' lock is another one.
  EXPECT_TRUE(Register("root1", "x", &code, true));

  PlantLock("regnew_r", 0x7ffffff0);  // no such process
  EXPECT_TRUE(Register("alice", "x", &code));
  EXPECT_EQ(code, 0);
  // To the POSIX kill call, -1 means every process it may signal, not a single one, so a lock with
  // this id must count as dead.
  PlantLock("regnew_r", -1);
  EXPECT_TRUE(Register("bob", "x", &code));
}

// Fails renames onto user.ini, so that writing a user's user.ini fails.
int FailingRename(const char* from, const char* to) {
  // "user.ini" has 8 characters; the length test keeps the pointer from going before the start of
  // a shorter path. Other renames go through to the real call.
  size_t n = std::strlen(to);
  if (n >= 8 && std::strcmp(to + n - 8, "user.ini") == 0) return -1;
  return brz::fs::RealCalls().rename(from, to);
}

TEST_F(RegisterUserTest, FailedRegistrationRemovesOnlyWhatItMade) {
  int32_t code = -1;
  ASSERT_TRUE(Register("alice", "x", &code));
  // On a new date the registration has to make 04/06 below the existing 2007, so the cleanup must
  // tell its own folders from older ones.
  clock_.Set(2007, 4, 6, 10, 0, 0);
  auto before = TreeOf(box_.path());
  std::string table = ReadFile(Users("rg.edb"));
  brz::fs::Calls().rename = FailingRename;
  bool done = Register("bob", "x", &code);
  // The call table is shared by the whole process, so it is restored before any check can leave
  // the test.
  brz::fs::Calls() = brz::fs::RealCalls();
  EXPECT_FALSE(done);
  EXPECT_EQ(code, kUsrFileError);
  EXPECT_EQ(TreeOf(box_.path()), before);  // 2007/04/06/bob made and removed; 2007/03 kept
  EXPECT_EQ(ReadFile(Users("rg.edb")), table);
  EXPECT_NE(std::string(error_).find("bob"), std::string::npos);
}

TEST_F(RegisterUserTest, LeftoverFolderOfTheNameIsNotTakenOver) {
  // This is exactly the path the fixture's date gives for alice, but the table has no line for
  // her. The refusal is therefore a file error, not kUsrExists, and the folder's contents stay.
  std::filesystem::create_directories(Users("reg/2007/03/05/alice"));
  WriteFile(Users("reg/2007/03/05/alice/form.dat"), "someone else's");
  int32_t code = -1;
  EXPECT_FALSE(Register("alice", "x", &code));
  EXPECT_EQ(code, kUsrFileError);
  EXPECT_EQ(ReadFile(Users("reg/2007/03/05/alice/form.dat")), "someone else's");
  EXPECT_FALSE(brz::fs::ExistsExact(Users("reg/2007/03/05/alice/user.ini").c_str()));
}

}  // namespace
