// Tests of FastSmallFile: whole-file reading byte by byte, missing and empty files.
#include "storage/small_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sys_message.h"

namespace {

// Checks FastSmallFile against real files in a directory that is made afresh for each test and
// deleted after it. The fixture installs a receiver as the current SysMessage, so a stop message
// sent during a failed load lands in two parallel vectors that the tests compare with expected
// values. Each test writes its input with Write, loads it by path and reads it back character by
// character.
class RecordingReceiver : public SysMessage {
 public:
  void StopMessage(WindowHandle owner, const char* text) override {
    texts.push_back(text);
    owners.push_back(owner);
  }
  std::vector<std::string> texts;
  std::vector<WindowHandle> owners;
};

class FastSmallFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep runs that share one temporary folder from deleting each
    // other's files.
    dir_ = ::testing::TempDir() + "small_files_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    previous_ = set_current_SysMessage(&receiver_);
  }
  void TearDown() override {
    // receiver_ dies with the fixture, so leaving it installed would leave a dangling global
    // pointer.
    set_current_SysMessage(previous_);
    std::filesystem::remove_all(dir_);
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    // Binary mode keeps CR LF untranslated; the temporary stream closes at the end of this
    // statement, so the bytes are on file before the path is returned.
    std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
    return dir_ + "/" + name;
  }

  std::string dir_;
  RecordingReceiver receiver_;
  SysMessage* previous_ = nullptr;
};

TEST_F(FastSmallFileTest, GivesEveryByteThenZero) {
  // The byte 0xFF equals -1 as a signed char, so a reader that took it for end of file would lose
  // the 'z'.
  const std::string bytes("a\r\n\xFFz", 5);
  FastSmallFile f;
  ASSERT_EQ(f.Load(Write("five.txt", bytes).c_str()), 1);
  std::string got;
  while (!f.AtEnd()) got += f.GetChar();
  EXPECT_EQ(got, bytes);
  EXPECT_EQ(f.GetChar(), '\0');
  EXPECT_EQ(f.GetChar(), '\0');
  // A second load starts over with the new file; the file itself is not held open.
  ASSERT_EQ(f.Load(Write("two.txt", "xy").c_str()), 1);
  EXPECT_TRUE(std::filesystem::remove(dir_ + "/two.txt"));
  EXPECT_EQ(f.GetChar(), 'x');
  EXPECT_EQ(f.GetChar(), 'y');
  EXPECT_TRUE(f.AtEnd());
  f.Close();
  EXPECT_EQ(f.GetChar(), '\0');
  EXPECT_TRUE(receiver_.texts.empty());
}

TEST_F(FastSmallFileTest, EmptyAndMissingFiles) {
  FastSmallFile f;
  EXPECT_EQ(f.Load(Write("empty.txt", "").c_str()), 1);
  EXPECT_TRUE(f.AtEnd());
  EXPECT_EQ(f.GetChar(), '\0');

  const std::string missing = dir_ + "/missing.txt";
  EXPECT_EQ(f.Load(missing.c_str()), 0);
  EXPECT_EQ(receiver_.texts, std::vector<std::string>{missing});
  EXPECT_EQ(receiver_.owners, std::vector<WindowHandle>{nullptr});
  EXPECT_EQ(f.Load(dir_.c_str()), 0);  // a folder is not a file
  EXPECT_EQ(f.GetChar(), '\0');
}

}  // namespace
