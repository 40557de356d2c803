// Tests of the file functions: handles, offsets, failures, wildcard and exact-name tests.
#include "storage/file_functions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/file_system.h"

namespace {

// Runs the file functions on real files in a folder of its own for each process and test. The
// functions reach the system through the table brz::fs::Calls(), so a test can replace single
// entries to imitate a failing disc. A handle carries one position, which writes, reads and seeks
// move, so the order of the calls decides what each one sees.
class FileFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "ff_test_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // The call table is shared by the whole process; without this a replaced read or write would
    // stay in force for the tests that follow.
    brz::fs::Calls() = brz::fs::RealCalls();
    std::filesystem::remove_all(dir_);
  }
  std::string Path(const std::string& name) { return dir_ + "/" + name; }
  std::string dir_;
};

TEST_F(FileFunctionsTest, WriteSeekReadRoundTrip) {
  FileHandle f = FileCreate(Path("a.bin").c_str());
  ASSERT_NE(f, kNoFile);
  EXPECT_EQ(FileWrite(f, "hello world", 11), 11);
  EXPECT_EQ(FileSeekEnd(f), 11);
  EXPECT_EQ(FileGetSize(f), 11u);
  EXPECT_EQ(FileSeek(f, 6), 6);
  char buffer[16] = {};
  EXPECT_EQ(FileRead(f, buffer, sizeof buffer), 5);  // up to the end
  EXPECT_STREQ(buffer, "world");
  EXPECT_EQ(FileRead(f, buffer, sizeof buffer), 0);  // at the end
  // The position is 11 at this point, yet the file ends up empty: FileTruncate cuts to length
  // zero, not at the position.
  EXPECT_EQ(FileTruncate(f), 1);
  EXPECT_EQ(FileGetSize(f), 0u);
  EXPECT_EQ(FileSeekEnd(f), 0);
  FileClose(f);

  // Reopened read-only, a write fails; FileCreate truncates again.
  f = FileOpenExisting((dir_ + "\\A.BIN").c_str(), 1, 1);
  // The path had a backslash and capital letters, so opening it shows that both are resolved to
  // a.bin.
  ASSERT_NE(f, kNoFile);
  EXPECT_EQ(FileWrite(f, "x", 1), -1);
  FileClose(f);
  EXPECT_NE(FileDelete(Path("a.bin").c_str()), 0);
  EXPECT_EQ(FileDelete(Path("a.bin").c_str()), 0);
  EXPECT_EQ(FileOpenExisting(Path("a.bin").c_str(), 1, 1), kNoFile);
}

TEST_F(FileFunctionsTest, BadHandlesAndArgumentsFail) {
  char buffer[4];
  EXPECT_EQ(FileSeek(kNoFile, 0), -1);
  EXPECT_EQ(FileSeekEnd(kNoFile), -1);
  // The failure value differs by function: seeks and writes give -1, while reads, truncation and
  // size give 0. A read of 0 bytes therefore does not tell an error from the end of the file.
  EXPECT_EQ(FileRead(kNoFile, buffer, 4), 0);
  EXPECT_EQ(FileWrite(kNoFile, "x", 1), -1);
  EXPECT_EQ(FileTruncate(kNoFile), 0);
  EXPECT_EQ(FileGetSize(kNoFile), 0u);
  FileClose(kNoFile);
  EXPECT_EQ(FileCreate(nullptr), kNoFile);
  EXPECT_EQ(FileExists(nullptr), 0);
  FileHandle f = FileCreate(Path("b").c_str());
  ASSERT_NE(f, kNoFile);
  EXPECT_EQ(FileSeek(f, -1), -1);
  FileClose(f);
}

TEST_F(FileFunctionsTest, ReadErrorGivesZeroAndShortWriteGivesMinusOne) {
  FileHandle f = FileCreate(Path("c").c_str());
  ASSERT_NE(f, kNoFile);
  ASSERT_EQ(FileWrite(f, "0123456789", 10), 10);
  FileSeek(f, 0);
  // Only a lambda without captures converts to the plain function pointer in the table, so the
  // real call is passed to it through a static variable.
  static int64_t (*real_write)(int, const void*, size_t);
  real_write = brz::fs::RealCalls().write;
  // A disc that takes four bytes and then fails: the write is a failure, not a count.
  brz::fs::Calls().write = [](int fd, const void* b, size_t n) -> int64_t {
    static int calls = 0;
    return calls++ == 0 ? real_write(fd, b, n < 4 ? n : 4) : -1;
  };
  // The first call takes 4 of the 8 bytes, FileWrite calls again for the other 4 and gets -1, and
  // the 4 bytes already written are not reported.
  EXPECT_EQ(FileWrite(f, "abcdefgh", 8), -1);
  brz::fs::Calls().read = [](int, void*, size_t) -> int64_t { return -1; };
  char buffer[4];
  // Back at the start there are bytes to read, so the 0 below comes from the error and not from
  // the end of the file.
  FileSeek(f, 0);
  EXPECT_EQ(FileRead(f, buffer, 4), 0);
  FileClose(f);
}

TEST_F(FileFunctionsTest, ExistsWithPatternAndExactName) {
  for (const char* name : {"bx0001.$$$", "BX0000.$$$", "note.txt"}) {
    FileHandle f = FileCreate(Path(name).c_str());
    ASSERT_NE(f, kNoFile);
    FileClose(f);
  }
  char found[kFoundNameMax + 1];
  EXPECT_EQ(FileExists(Path("bx*.$$$").c_str(), found), 1);
  // Both bx names match whatever their case. The one expected is the first in name order, although
  // it was created second.
  EXPECT_STREQ(found, "BX0000.$$$");
  EXPECT_EQ(FileExists(Path("*.TXT").c_str()), 1);
  EXPECT_EQ(FileExists(Path("*.doc").c_str(), found), 0);
  EXPECT_EQ(FileExists(Path("NOTE.TXT").c_str(), found), 1);
  // The name is given as it is stored on disc, not as it was asked for.
  EXPECT_STREQ(found, "note.txt");
  // An outside name with a wildcard must not match other files.
  EXPECT_EQ(FileExistsExact(Path("*.txt").c_str()), 0);
  EXPECT_EQ(FileExistsExact(Path("note.txt").c_str()), 1);
}

TEST_F(FileFunctionsTest, LongFoundNameIsCut) {
  std::string name(255, 'n');
  FileHandle f = FileCreate(Path(name).c_str());
  ASSERT_NE(f, kNoFile);
  FileClose(f);
  char found[kFoundNameMax + 1];
  // With no zero byte left in the buffer, the comparison below holds only if FileExists ends the
  // name itself.
  std::memset(found, 'z', sizeof found);
  EXPECT_EQ(FileExists(Path("n*").c_str(), found), 1);
  EXPECT_EQ(std::string(found), name);
}

}  // namespace
