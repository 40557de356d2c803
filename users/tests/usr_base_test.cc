// Tests of sessions: opening, saving and resuming from the token, the refusal of altered tokens,
// logins, temporary and local users.
#include "users/usr_base.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_system.h"
#include "platform/password_hash.h"
#include "storage/ex_data_block.h"
#include "storage/ex_db_set.h"
#include "users/all_users.h"
#include "users/session_folders.h"
#include "users/tests/fake_users_module.h"
#include "users/user_ini.h"
#include "users/usr_http.h"

namespace {

using users_test::FakeUsersModule;
using users_test::FixedClock;
using users_test::ReadFile;
using users_test::Sandbox;
using users_test::TreeOf;
using users_test::WriteFile;

// A session part of eight bytes.
class TestPart : public session_data_abs {
 public:
  int32_t size() override { return 8; }
  uint8_t* data(int32_t /*flag*/) override { return bytes; }
  uint8_t bytes[8] = {};
};

// A user with the test part as its second session part.
class TestUser : public Prim_User {
 public:
  explicit TestUser(users_module_abs* module) : Prim_User(module) { add_session_part(&part); }
  ~TestUser() override { close_session(); }
  TestPart part;
};

class SessionTest : public ::testing::Test {
 protected:
  SessionTest() : clock_(2007, 3, 5, 9, 41, 7), module_(box_) { clock_.SetTick(0x00c0ffee); }

  void Register(const char* name, const char* password, bool admin = false) {
    database_all_users base(nullptr, &module_, nullptr, nullptr, 0);
    int32_t code = -1;
    ASSERT_TRUE(base.register_user(admin, name, password, &code, nullptr, kStatusConfirm));
  }
  std::string Users(const std::string& rel) { return module_.users_ + "/users/" + rel; }

  Sandbox box_;
  FixedClock clock_;
  FakeUsersModule module_;
};

TEST_F(SessionTest, OpenedSavedAndResumedGivesTheSameUserAndState) {
  Register("alice", "S3cret");
  std::string token;
  std::string folder;
  {
    TestUser user(&module_);
    int32_t code = -1;
    ASSERT_TRUE(user.login("Alice", "s3cret", false, &code, false));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(user.level(), kLevelRegistered);
    EXPECT_STREQ(user.user_name(), "alice");
    EXPECT_EQ(std::string(user.user_folder()), Users("reg/2007/03/05/alice"));
    folder = user.tmp_folder();
    EXPECT_TRUE(std::regex_match(folder, std::regex(".*/day_temp_root/day_temp/2007-03-05/09/41/"
                                                    "alice/00c0ffee")))
        << folder;
    token = user.session_code();
    EXPECT_EQ(token.substr(0, 23).substr(20, 1), "5");
    EXPECT_EQ(token.substr(55), "alice");
    std::memcpy(user.part.bytes, "PARTDATA", 8);
    user.SetString(nullptr, "Company", "Acme");
    user.close_session();
    EXPECT_STREQ(user.tmp_folder(), "");
  }
  EXPECT_EQ(ReadFile(folder + "/session.bin").size(), 12u + 8u);
  EXPECT_EQ(ReadFile(folder + "/session.key").size(), 18u);
  std::string ini = ReadFile(Users("reg/2007/03/05/alice/user.ini"));
  EXPECT_NE(ini.find("LastLogin=05-03-2007\r\n"), std::string::npos);
  EXPECT_NE(ini.find("tmp_folder=" + folder + "\r\n"), std::string::npos);
  // The file that holds the password record is saved without a copy beside it.
  EXPECT_FALSE(std::filesystem::exists(Users("reg/2007/03/05/alice/user.ini$-bak")));

  clock_.Set(2007, 3, 6, 12, 0, 0);  // a later request in another process
  TestUser again(&module_);
  int32_t code = -1;
  ASSERT_TRUE(again.resume_session(token.c_str(), &code));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(again.level(), kLevelRegistered);
  EXPECT_STREQ(again.user_name(), "alice");
  EXPECT_EQ(std::string(again.user_folder()), Users("reg/2007/03/05/alice"));
  EXPECT_EQ(std::string(again.tmp_folder()), folder);
  EXPECT_EQ(std::string(again.session_code()), token);
  EXPECT_EQ(std::memcmp(again.part.bytes, "PARTDATA", 8), 0);
  EXPECT_EQ(again.start_time().day(), 5);  // the session's start time came back
  EXPECT_EQ(again.start_time().minute(), 41);
  char company[32];
  again.GetString(nullptr, "Company", company, sizeof company, "");
  EXPECT_STREQ(company, "Acme");
}

// The file's number on its disc (0 when it is missing): a state swapped into place is a new file.
uint64_t FileNumber(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? static_cast<uint64_t>(status.st_ino) : 0;
}

// A request that leaves the state as it was leaves session.bin as it is; a changed state, and a
// file that holds more or less than the state, are written.
TEST_F(SessionTest, OnlyAChangedStateIsWrittenAgain) {
  Register("alice", "S3cret");
  std::string token;
  std::string bin;
  {
    TestUser user(&module_);
    int32_t code = -1;
    ASSERT_TRUE(user.login("alice", "S3cret", false, &code, false));
    std::memcpy(user.part.bytes, "PARTDATA", 8);
    token = user.session_code();
    bin = std::string(user.tmp_folder()) + "/session.bin";
  }
  const std::string stored = ReadFile(bin);
  ASSERT_EQ(stored.size(), 20u);
  EXPECT_EQ(stored.substr(12), "PARTDATA");
  auto request = [&](const char* part) {
    TestUser user(&module_);
    int32_t code = -1;
    ASSERT_TRUE(user.resume_session(token.c_str(), &code)) << code;
    if (part != nullptr) std::memcpy(user.part.bytes, part, 8);
  };
  const uint64_t number = FileNumber(bin);
  request(nullptr);
  request("PARTDATA");
  EXPECT_EQ(FileNumber(bin), number);
  EXPECT_EQ(ReadFile(bin), stored);

  request("CHANGED!");
  EXPECT_NE(FileNumber(bin), number);
  EXPECT_EQ(ReadFile(bin), stored.substr(0, 12) + "CHANGED!");

  for (const std::string& on_disc : {stored + "tail", stored.substr(0, 16)}) {
    WriteFile(bin, on_disc);
    request(nullptr);
    EXPECT_EQ(ReadFile(bin).size(), 20u) << on_disc.size();
    EXPECT_EQ(ReadFile(bin).substr(0, 16), stored.substr(0, 16)) << on_disc.size();
  }
}

// Records every path the file layer is asked about.
std::vector<std::string>* g_paths = nullptr;
brz::fs::SysCalls g_real;
void Note(const char* path) {
  if (g_paths != nullptr && path != nullptr) g_paths->push_back(path);
}

TEST_F(SessionTest, AlteredTokensAreRefusedAndTouchNothingOutside) {
  Register("alice", "pw");
  std::string token;
  {
    TestUser user(&module_);
    int32_t code = -1;
    ASSERT_TRUE(user.login("alice", "pw", false, &code, false));
    token = user.session_code();
  }
  // A secret is 32 hexadecimal digits at 23-54; the level digit is at 20.
  auto changed = [&](size_t at, char c) {
    std::string t = token;
    t[at] = t[at] == c ? (c == '1' ? '2' : '1') : c;
    return t;
  };
  const std::string name_part = token.substr(0, 55);
  struct Case {
    std::string token;
    int32_t code;
  };
  const Case cases[] = {
      {changed(30, 'f'), kUsrFileError},                // one character of the secret
      {changed(54, '0'), kUsrFileError},
      {changed(20, '9'), kUsrFileError},                // the level raised to an administrator
      {changed(20, '7'), kUsrFileError},
      {changed(20, '3'), kUsrFileError},
      {changed(21, 'f'), kUsrFileError},                // the check byte
      {name_part + "..", kUsrFileError},
      {name_part + "../../../etc", kUsrFileError},
      {".." + token.substr(2), kUsrFileError},          // minute
      {token.substr(0, 10) + ".." + token.substr(12), kUsrFileError},  // hour
      {token.substr(0, 24), kUsrFileError},             // cut short
      {token.substr(0, token.size() - 1), kUsrNoSession},  // "alic": no such session
      {name_part + "bob", kUsrNoSession},
  };
  auto before = TreeOf(box_.path());
  std::vector<std::string> paths;
  g_paths = &paths;
  g_real = brz::fs::RealCalls();
  brz::fs::SysCalls& calls = brz::fs::Calls();
  calls.open = [](const char* p, int how) { Note(p); return g_real.open(p, how); };
  calls.stat = [](const char* p, brz::fs::FileStat* s) { Note(p); return g_real.stat(p, s); };
  calls.lstat = [](const char* p, brz::fs::FileStat* s) { Note(p); return g_real.lstat(p, s); };
  calls.mkdir = [](const char* p, int m) { Note(p); return g_real.mkdir(p, m); };
  calls.unlink = [](const char* p) { Note(p); return g_real.unlink(p); };
  calls.rmdir = [](const char* p) { Note(p); return g_real.rmdir(p); };
  calls.rename = [](const char* f, const char* t) { Note(f); Note(t); return g_real.rename(f, t); };
  calls.list = [](const char* p, std::vector<brz::fs::FolderEntry>* o) {
    Note(p);
    return g_real.list(p, o);
  };
  for (const Case& c : cases) {
    TestUser user(&module_);
    int32_t code = -1;
    EXPECT_FALSE(user.resume_session(c.token.c_str(), &code)) << c.token;
    EXPECT_EQ(code, c.code) << c.token;
    EXPECT_EQ(user.level(), kLevelNone);
    EXPECT_STREQ(user.tmp_folder(), "");
  }
  brz::fs::Calls() = brz::fs::RealCalls();
  g_paths = nullptr;
  EXPECT_EQ(TreeOf(box_.path()), before);
  // Every path asked about lies in the sandbox, or is one of its parent folders (the look-up of a
  // name without regard to case walks down from them).
  const std::string inside = box_.path() + "/";
  for (const std::string& p : paths) {
    bool below = p.compare(0, inside.size(), inside) == 0;
    bool parent = inside.compare(0, p.size() + 1, p + "/") == 0;
    EXPECT_TRUE(below || parent) << p;
    EXPECT_EQ(p.find(".."), std::string::npos) << p;
  }
  // The token itself still resumes.
  TestUser user(&module_);
  int32_t code = -1;
  EXPECT_TRUE(user.resume_session(token.c_str(), &code));
}

// Fills a block past its first page, so that it has its work file.
void SpillBlock(ExDataBlock* block) {
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(block->Reset(1), 0);
  for (int i = 0; i <= ExDBSet::kPageSize; ++i) ASSERT_NE(block->FixGetMem(), nullptr);
}

TEST_F(SessionTest, TwoUsersOfOneSessionKeepTheirWorkFilesApart) {
  std::string token;
  std::string folder;
  {
    TestUser user(&module_);
    int32_t code = -1;
    ASSERT_TRUE(user.new_temp_user(&code));
    token = user.session_code();
    folder = user.tmp_folder();
  }
  TestUser first(&module_);
  TestUser second(&module_);
  int32_t code = -1;
  ASSERT_TRUE(first.resume_session(token.c_str(), &code));
  ASSERT_TRUE(second.resume_session(token.c_str(), &code));
  // Each fills a block past its first page, so that its work file is made.
  const int first_block = first.OcupateBlock();
  const int second_block = second.OcupateBlock();
  SpillBlock(first.Block(first_block));
  SpillBlock(second.Block(second_block));
  char first_file[kDbSetNameSize];
  char second_file[kDbSetNameSize];
  first.dbSet_file_name(first_file, first_block);
  second.dbSet_file_name(second_file, second_block);
  EXPECT_STRNE(first_file, second_file);
  EXPECT_TRUE(std::filesystem::exists(first_file));
  EXPECT_TRUE(std::filesystem::exists(second_file));
  EXPECT_EQ(std::filesystem::path(second_file).parent_path().string(), folder);
}

// The work file a parallel request of the session is making, hidden from the existence test (as
// when that request makes it just after the test looked).
std::string g_hidden_work_file;
int StatHidingTheWorkFile(const char* path, brz::fs::FileStat* out) {
  if (g_hidden_work_file == path) return -1;
  return brz::fs::RealCalls().stat(path, out);
}
int ListHidingTheWorkFile(const char* folder, std::vector<brz::fs::FolderEntry>* out) {
  const int result = brz::fs::RealCalls().list(folder, out);
  const std::filesystem::path hidden(g_hidden_work_file);
  if (hidden.parent_path() == folder) {
    std::erase_if(*out, [&](const brz::fs::FolderEntry& e) { return e.name == hidden.filename().string(); });
  }
  return result;
}

TEST_F(SessionTest, ARequestOfTheSessionRunningAlongsideNeverTakesTheSameWorkFiles) {
  std::string token;
  {
    TestUser user(&module_);
    int32_t code = -1;
    ASSERT_TRUE(user.new_temp_user(&code));
    token = user.session_code();
  }
  TestUser first(&module_);
  int32_t code = -1;
  ASSERT_TRUE(first.resume_session(token.c_str(), &code));
  char first_file[kDbSetNameSize];
  first.dbSet_file_name(first_file, 0);
  g_hidden_work_file = first_file;
  const brz::fs::SysCalls saved = brz::fs::Calls();
  brz::fs::Calls().stat = StatHidingTheWorkFile;
  brz::fs::Calls().list = ListHidingTheWorkFile;
  TestUser second(&module_);
  const bool resumed = second.resume_session(token.c_str(), &code);
  brz::fs::Calls() = saved;
  ASSERT_TRUE(resumed) << code;
  EXPECT_EQ(std::string(second.session_code()), token);
  char second_file[kDbSetNameSize];
  second.dbSet_file_name(second_file, 0);
  EXPECT_STRNE(first_file, second_file);
  // A block of the second that spills makes its file under the second's own prefix.
  const int block = second.OcupateBlock();
  SpillBlock(second.Block(block));
  char spilled[kDbSetNameSize];
  second.dbSet_file_name(spilled, block);
  EXPECT_EQ(std::string(spilled).substr(0, std::strlen(second_file) - 8),
            std::string(second_file).substr(0, std::strlen(second_file) - 8));
  EXPECT_TRUE(std::filesystem::exists(spilled));
}

// Holds a lock on a file, as another request reading (shared) or saving (exclusive) it does, and
// lets it go after `ms` milliseconds, or at once when ms is 0 and Release is called.
class HeldFile {
 public:
  HeldFile(const std::string& path, bool shared) : fd_(brz::fs::OpenExisting(path.c_str(), true, shared)) {}
  ~HeldFile() {
    if (waiter_.joinable()) waiter_.join();
    Release();
  }
  bool held() const { return fd_ >= 0; }
  void ReleaseAfter(int ms) {
    waiter_ = std::thread([this, ms] {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      Release();
    });
  }
  void Release() {
    if (fd_ >= 0) brz::fs::Close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
  std::thread waiter_;
};

// A temporary user's session with "STATE-01" as its part; gives its token and folder.
void MakeSessionWithState(FakeUsersModule* module, std::string* token, std::string* folder) {
  TestUser user(module);
  int32_t code = -1;
  ASSERT_TRUE(user.new_temp_user(&code));
  std::memcpy(user.part.bytes, "STATE-01", 8);
  *token = user.session_code();
  *folder = user.tmp_folder();
}

TEST_F(SessionTest, OverlappingRequestsOfOneSessionWaitForEachOtherAndKeepTheState) {
  std::string token;
  std::string folder;
  MakeSessionWithState(&module_, &token, &folder);
  const std::string state = folder + "/session.bin";
  int32_t code = -1;
  {
    // A request saving the state (its moment of an exclusive lock) while this one resumes: the
    // resume waits for it and reads the state whole.
    HeldFile saving(state, false);
    ASSERT_TRUE(saving.held());
    saving.ReleaseAfter(150);
    TestUser reader(&module_);
    ASSERT_TRUE(reader.resume_session(token.c_str(), &code)) << code;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reader.part.bytes), 8), "STATE-01");
  }
  {
    // A request reading the state while this one saves: the save waits and lands.
    TestUser writer(&module_);
    ASSERT_TRUE(writer.resume_session(token.c_str(), &code)) << code;
    std::memcpy(writer.part.bytes, "STATE-02", 8);
    HeldFile reading(state, true);
    ASSERT_TRUE(reading.held());
    reading.ReleaseAfter(150);
    EXPECT_TRUE(writer.save_session_data());
  }
  EXPECT_EQ(ReadFile(state).substr(12), "STATE-02");
}

TEST_F(SessionTest, AStateHeldPastTheWaitIsNeitherUsedNorOverwritten) {
  std::string token;
  std::string folder;
  MakeSessionWithState(&module_, &token, &folder);
  const std::string state = folder + "/session.bin";
  const std::string before = ReadFile(state);
  {
    HeldFile stuck(state, false);
    ASSERT_TRUE(stuck.held());
    TestUser user(&module_);
    int32_t code = -1;
    EXPECT_FALSE(user.resume_session(token.c_str(), &code));
    EXPECT_EQ(code, kUsrSessionBusy);
    EXPECT_STREQ(user.tmp_folder(), "");
    user.close_session();  // the end of such a request saves nothing
  }
  EXPECT_EQ(ReadFile(state), before);
  // The request of a busy session fails whole; it does not start a new session.
  {
    HeldFile stuck(state, false);
    TestUser user(&module_);
    int32_t code = -1;
    const std::string request = "SSr=" + token;
    EXPECT_FALSE(user.login_from_request(request.c_str(), 0, &code, false));
    EXPECT_EQ(code, kUsrSessionBusy);
  }
  TestUser next(&module_);
  int32_t code = -1;
  ASSERT_TRUE(next.resume_session(token.c_str(), &code)) << code;
  EXPECT_EQ(std::string(reinterpret_cast<char*>(next.part.bytes), 8), "STATE-01");
}

TEST_F(SessionTest, WrongPasswordLeavesTheSessionAsItWas) {
  Register("alice", "right");
  Register("bob", "other");
  TestUser user(&module_);
  int32_t code = -1;
  ASSERT_TRUE(user.login("alice", "right", false, &code, false));
  std::string token = user.session_code();
  std::string folder = user.tmp_folder();
  struct Case {
    const char* name;
    const char* password;
    int32_t code;
  };
  for (Case c : {Case{"alice", "wrong", kUsrWrongPassword}, Case{"bob", "right", kUsrWrongPassword},
                 Case{"carol", "x", kUsrNoSuchUser}, Case{"bob", "", kUsrWrongPassword},
                 Case{"ab", "x", kUsrBadLength}}) {
    EXPECT_FALSE(user.login(c.name, c.password, false, &code, false)) << c.name;
    EXPECT_EQ(code, c.code) << c.name;
    EXPECT_EQ(std::string(user.session_code()), token);
    EXPECT_EQ(std::string(user.tmp_folder()), folder);
    EXPECT_STREQ(user.user_name(), "alice");
    EXPECT_EQ(user.level(), kLevelRegistered);
  }
  // A password check for someone else changes nothing either.
  EXPECT_FALSE(user.check_password("bob", "nope", false, &code));
  EXPECT_EQ(code, kUsrWrongPassword);
  EXPECT_TRUE(user.check_password("bob", "OTHER", false, &code));
  EXPECT_STREQ(user.user_name(), "alice");
  EXPECT_EQ(user.level(), kLevelRegistered);
}

TEST_F(SessionTest, PasswordLongerThanTheFieldStillLogsIn) {
  const std::string password(40, 'p');
  Register("alice", password.c_str());
  TestUser user(&module_);
  int32_t code = -1;
  EXPECT_FALSE(user.login("alice", password.substr(0, 31).c_str(), false, &code, false));
  EXPECT_EQ(code, kUsrWrongPassword);
  ASSERT_TRUE(user.login("alice", password.c_str(), false, &code, false));
  EXPECT_EQ(std::string(user.user_password()), password.substr(0, 31));
}

TEST_F(SessionTest, PlainPasswordOfAnOlderFileIsAcceptedOnceAndRewritten) {
  Register("alice", "unused");
  std::string ini = Users("reg/2007/03/05/alice/user.ini");
  WriteFile(ini, "[USER]\r\nName=alice\r\nPassword=old\r\nRegion=XX:XX\r\n");
  std::string token;
  {
    TestUser user(&module_);
    int32_t code = -1;
    ASSERT_TRUE(user.login("alice", "OLD", false, &code, false));
    token = user.session_code();
    std::string text = ReadFile(ini);
    EXPECT_EQ(text.find("Password=old"), std::string::npos) << text;
    EXPECT_EQ(ReadFile(ini + "$-bak").find("Password=old"), std::string::npos);
  }
  std::string text = ReadFile(ini);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(text, m, std::regex("Password=([^\r\n]*)")));
  EXPECT_TRUE(PasswordMatchesRecord("old", std::string(m[1]).c_str()));
  TestUser next(&module_);
  int32_t code = -1;
  EXPECT_TRUE(next.resume_session(token.c_str(), &code)) << code;  // the check byte followed
  TestUser other(&module_);
  EXPECT_TRUE(other.login("alice", "old", false, &code, false));
  EXPECT_FALSE(other.login("alice", "Password=old", false, &code, false));
}

TEST_F(SessionTest, PasswordChangeKeepsTheTokenAndRevokesTheOldOne) {
  Register("alice", "one");
  int32_t code = -1;
  std::string old_token;
  {
    TestUser first(&module_);
    ASSERT_TRUE(first.login("alice", "one", false, &code, false));
    old_token = first.session_code();
  }
  std::string token;
  {
    TestUser second(&module_);
    ASSERT_TRUE(second.resume_session(old_token.c_str(), &code));
    ASSERT_TRUE(second.set_password("two"));
    token = second.session_code();
  }
  EXPECT_EQ(token.substr(0, 21), old_token.substr(0, 21));
  EXPECT_EQ(token.substr(23), old_token.substr(23));
  TestUser again(&module_);
  EXPECT_TRUE(again.resume_session(token.c_str(), &code));
  again.close_session();
  TestUser stale(&module_);
  EXPECT_FALSE(stale.resume_session(old_token.c_str(), &code));
  EXPECT_EQ(code, kUsrFileError);
  EXPECT_FALSE(stale.login("alice", "one", false, &code, false));
  EXPECT_EQ(code, kUsrWrongPassword);
  EXPECT_TRUE(stale.login("alice", "two", false, &code, false));
}

// The check of a token is one byte of the password record: a new record with the old one's check
// (one salt in 128) would leave every token of the old password valid.
TEST_F(SessionTest, EveryPasswordChangeRevokesTheTokensOfTheOldPassword) {
  Register("bob", "start");
  int32_t code = -1;
  TestUser user(&module_);
  ASSERT_TRUE(user.login("bob", "start", false, &code, false));
  for (int change = 0; change < 400; ++change) {
    const std::string before = user.session_code();
    ASSERT_TRUE(user.set_password(change % 2 == 0 ? "even" : "odd"));
    const std::string after = user.session_code();
    ASSERT_EQ(after.substr(23), before.substr(23));
    ASSERT_NE(after.substr(21, 2), before.substr(21, 2)) << "change " << change;
  }
}

TEST_F(SessionTest, ThousandTemporaryUsersGetDistinctFolders) {
  TestUser user(&module_);
  std::set<std::string> folders;
  std::set<std::string> names;
  for (int i = 0; i < 1000; ++i) {
    // The first twenty in one millisecond, then with the clock moving on.
    if (i >= 20) clock_.SetTick(0x00c0ffee + 2 * static_cast<uint32_t>(i));
    int32_t code = -1;
    ASSERT_TRUE(user.new_temp_user(&code)) << i;
    ASSERT_EQ(user.level(), kLevelTemp);
    folders.insert(user.user_folder());
    names.insert(user.user_name());
  }
  EXPECT_EQ(folders.size(), 1000u);
  EXPECT_EQ(names.size(), 1000u);
  EXPECT_EQ(*names.begin(), "__00c0ffef");  // the tick count plus one, counted on
  for (const std::string& folder : folders) {
    EXPECT_TRUE(std::regex_match(folder, std::regex(".*/users/temp/2007-03-05/09/41/__[0-9a-f]{8}")))
        << folder;
  }
  std::string ini = ReadFile(*folders.begin() + "/user.ini");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(ini, m, std::regex("Password=([^\r\n]*)")));
  EXPECT_TRUE(PasswordMatchesRecord("qzj", std::string(m[1]).c_str()));
}

TEST_F(SessionTest, TemporaryUserResumesAsTemporary) {
  module_.settings[kTempUserPasswordKey] = "Changed";
  std::string token;
  std::string folder;
  std::string name;
  std::string session;
  {
    TestUser user(&module_);
    int32_t code = -1;
    ASSERT_TRUE(user.resume_session("", &code));  // an empty token makes a temporary user
    token = user.session_code();
    folder = user.user_folder();
    name = user.user_name();
    session = user.tmp_folder();
    EXPECT_EQ(token[20], '2');
  }
  // The first request leaves the whole file: the keys of a new user, then those of its session.
  std::string ini = ReadFile(folder + "/user.ini");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(ini, m, std::regex("\\[USER\\]\r\nName=" + name +
                                                  "\r\nPassword=([^\r\n]*)\r\nRegion=XX:XX\r\n"
                                                  "RegDate=05-03-2007\r\nRegTime=09:41:07\r\n"
                                                  "UpdateDate=05-03-2007\r\nStatus=confirm\r\n"
                                                  "LastLogin=05-03-2007\r\ntmp_folder=([^\r\n]*)\r\n\r\n")))
      << ini;
  EXPECT_TRUE(PasswordMatchesRecord("changed", std::string(m[1]).c_str()));
  EXPECT_EQ(std::string(m[2]), session);
  TestUser user(&module_);
  int32_t code = -1;
  ASSERT_TRUE(user.resume_session(token.c_str(), &code));
  EXPECT_EQ(user.level(), kLevelTemp);
  EXPECT_EQ(std::string(user.user_folder()), folder);
}

TEST_F(SessionTest, TemporaryUsersGetQuickRecordsOfTheirSharedPasswordAndOthersTheSlowOnes) {
  // At the library's own cost, as the installed program runs: a temporary user's record is of
  // yescrypt's smallest parameters ("j/."), each with its own salt, and matches only the shared
  // password; a user of his own password keeps the library's cost.
  SetPasswordHashCost(0);
  std::vector<std::string> records;
  for (int i = 0; i < 2; ++i) {
    clock_.SetTick(0x00abc000 + 16 * static_cast<uint32_t>(i));
    TestUser user(&module_);
    int32_t code = -1;
    ASSERT_TRUE(user.new_temp_user(&code));
    const std::string folder = user.user_folder();
    user.close_session();
    std::smatch m;
    const std::string ini = ReadFile(folder + "/user.ini");
    ASSERT_TRUE(std::regex_search(ini, m, std::regex("Password=([^\r\n]*)")));
    records.push_back(m[1]);
  }
  for (const std::string& record : records) {
    EXPECT_EQ(record.substr(0, 7), "$y$j/.$") << record;
    EXPECT_TRUE(PasswordMatchesRecord("qzj", record.c_str()));
    EXPECT_FALSE(PasswordMatchesRecord("qzk", record.c_str()));
  }
  EXPECT_NE(records[0], records[1]);
  std::string own;
  ASSERT_TRUE(make_password_record("Secret", &own));
  EXPECT_NE(own.substr(0, 7), "$y$j/.$") << own;
  EXPECT_TRUE(PasswordMatchesRecord("secret", own.c_str()));
  SetPasswordHashCost(1);
}

TEST_F(SessionTest, DeletedSessionFolderGivesTwelve) {
  TestUser user(&module_);
  int32_t code = -1;
  ASSERT_TRUE(user.new_temp_user(&code));
  std::string token = user.session_code();
  std::string folder = user.tmp_folder();
  user.close_session();
  std::filesystem::remove_all(folder);
  TestUser other(&module_);
  EXPECT_FALSE(other.resume_session(token.c_str(), &code));
  EXPECT_EQ(code, kUsrNoSession);
}

TEST_F(SessionTest, CopyingLoginCarriesTheSessionState) {
  Register("alice", "pw");
  TestUser user(&module_);
  int32_t code = -1;
  ASSERT_TRUE(user.new_temp_user(&code));
  std::string temp_folder = user.tmp_folder();
  std::memcpy(user.part.bytes, "CARRIED!", 8);
  WriteFile(temp_folder + "/view.dat", "list");
  clock_.SetTick(0x00c10000);
  ASSERT_TRUE(user.login("alice", "pw", false, &code, true));
  std::string folder = user.tmp_folder();
  EXPECT_NE(folder, temp_folder);
  EXPECT_EQ(std::memcmp(user.part.bytes, "CARRIED!", 8), 0);
  EXPECT_EQ(ReadFile(folder + "/view.dat"), "list");
  // The new session keeps its own secret: its token resumes, the temporary one still names the
  // temporary session.
  std::string token = user.session_code();
  user.close_session();
  TestUser again(&module_);
  ASSERT_TRUE(again.resume_session(token.c_str(), &code));
  EXPECT_STREQ(again.user_name(), "alice");
}

TEST_F(SessionTest, LoginDeletesOnlyTheUsersOldSessionFolder) {
  Register("alice", "pw");
  TestUser user(&module_);
  int32_t code = -1;
  ASSERT_TRUE(user.login("alice", "pw", false, &code, false));
  std::string first = user.tmp_folder();
  user.close_session();
  clock_.SetTick(0x00c10000);
  ASSERT_TRUE(user.login("alice", "pw", false, &code, false));
  EXPECT_FALSE(std::filesystem::exists(first));
  // A tmp_folder outside the session folders is never deleted.
  std::string victim = box_.path("victim");
  WriteFile(victim + "/keep.txt", "x");
  user.SetString(nullptr, kKeyTmpFolder, victim.c_str());
  ASSERT_TRUE(user.ini_open());
  std::string ini = Users("reg/2007/03/05/alice/user.ini");
  user.close_session();
  std::string text = ReadFile(ini);
  ASSERT_NE(text.find("tmp_folder=" + victim), std::string::npos);
  ASSERT_TRUE(user.login("alice", "pw", false, &code, false));
  EXPECT_EQ(ReadFile(victim + "/keep.txt"), "x");
}

TEST_F(SessionTest, LocalUserIsMadeOnceAndReplacesItsOldSession) {
  std::string first;
  {
    TestUser user(&module_);
    int32_t code = -1;
    ASSERT_TRUE(user.login_local_user(&code));
    EXPECT_EQ(user.level(), kLevelLocal);
    EXPECT_STREQ(user.user_name(), "localuser");
    EXPECT_EQ(std::string(user.user_folder()), Users("reg/localuser"));
    EXPECT_EQ(user.session_code()[20], '7');
    first = user.tmp_folder();
  }
  std::string ini = ReadFile(Users("reg/localuser/user.ini"));
  std::smatch m;
  ASSERT_TRUE(std::regex_search(ini, m, std::regex("Password=([^\r\n]*)")));
  EXPECT_TRUE(PasswordMatchesRecord("pulm", std::string(m[1]).c_str()));
  EXPECT_NE(ini.find("Region=XX:XX"), std::string::npos);
  clock_.SetTick(0x00c10000);
  TestUser user(&module_);
  int32_t code = -1;
  ASSERT_TRUE(user.login_local_user(&code));
  EXPECT_FALSE(std::filesystem::exists(first));
  EXPECT_TRUE(std::filesystem::exists(user.tmp_folder()));
}

TEST_F(SessionTest, AdministratorsAreFoundInTheirOwnTable) {
  Register("root", "pw", true);
  TestUser user(&module_);
  int32_t code = -1;
  EXPECT_FALSE(user.login("root", "pw", false, &code, false));
  EXPECT_EQ(code, kUsrNoSuchUser);
  ASSERT_TRUE(user.login("root", "pw", true, &code, false));
  EXPECT_EQ(user.level(), kLevelAdmin);
  EXPECT_EQ(std::string(user.user_folder()), Users("admin/2007/03/05/root"));
  std::string token = user.session_code();
  user.close_session();
  TestUser again(&module_);
  ASSERT_TRUE(again.resume_session(token.c_str(), &code));
  EXPECT_EQ(again.level(), kLevelAdmin);
}

}  // namespace
