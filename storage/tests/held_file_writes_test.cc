// Tests of the writes held for a new file: the same results and bytes as the file functions give
// on the file itself, one write at the end, a failed write told, and the bound on what is held.
#include "storage/held_file_writes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "storage/file_functions.h"

namespace {

// Gives the same file function calls to a plain file and to one whose handle is under a
// HeldFileWrites object, then compares the results and the bytes in the end. Building the object
// with the handle starts the holding, the file functions then answer from the held bytes, and Put
// writes them out and ends it. Put comes before FileClose, and the bytes are read only once the
// file is closed. The write call can be swapped in the shared table brz::fs::Calls(), which
// TearDown sets back.
class HeldFileWritesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "held_writes_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // The table outlives the test, so a test that an ASSERT ends early would leave its own write
    // call to the next one.
    brz::fs::Calls() = brz::fs::RealCalls();
    std::filesystem::remove_all(dir_);
  }
  std::string Path(const std::string& name) { return dir_ + "/" + name; }
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string dir_;
};

// What a list file's writer does: pieces appended, a header written again in place, a read back,
// a write past the end, a cut; the results of every call in order.
std::vector<int64_t> Pieces(FileHandle f) {
  // int64_t takes offsets, counts and sizes alike. The end moves from 1050 to 1056 ("title" goes
  // in with its closing zero) and to 1062 after "phrase".
  std::vector<int64_t> results;
  const std::string header(1050, 'h');
  results.push_back(FileAppend(f, header.data(), static_cast<uint32_t>(header.size())));
  results.push_back(FileAppend(f, "title", 6));
  results.push_back(FileSeekEnd(f));
  results.push_back(FileWrite(f, "phrase", 6));
  results.push_back(FileGetSize(f));
  results.push_back(FileSeek(f, 10));
  char read[8] = {};
  results.push_back(FileRead(f, read, sizeof read));
  // The first byte read joins the list, so wrong content shows up and not just a wrong count.
  results.push_back(read[0]);
  results.push_back(FileSeek(f, 0));
  results.push_back(FileWrite(f, "HEADER", 6));
  // 1070 lies 8 bytes past the end at 1062, so this read asks where there is nothing.
  results.push_back(FileSeek(f, 1070));
  results.push_back(FileRead(f, read, sizeof read));
  // The write at 1100 leaves bytes 1062 to 1099 unwritten; what fills them is compared through the
  // final bytes of both files.
  results.push_back(FileSeek(f, 1100));
  results.push_back(FileWrite(f, "after a gap", 11));
  // The result of a negative offset is recorded too, and the append after it shows whether both
  // files still agree on their end.
  results.push_back(FileSeek(f, -1));
  results.push_back(FileAppend(f, "end", 3));
  results.push_back(FileGetSize(f));
  return results;
}

TEST_F(HeldFileWritesTest, PiecesEndAsTheyDoInTheFileItselfAndReachItOnlyAtThePut) {
  const FileHandle plain = brz::fs::CreateExclusive(Path("plain").c_str());
  const FileHandle held_file = brz::fs::CreateExclusive(Path("held").c_str());
  ASSERT_NE(plain, kNoFile);
  ASSERT_NE(held_file, kNoFile);
  const std::vector<int64_t> expected = Pieces(plain);
  {
    // The inner scope ends the object before its file is closed.
    HeldFileWrites held(held_file);
    EXPECT_EQ(Pieces(held_file), expected);
    EXPECT_EQ(std::filesystem::file_size(Path("held")), 0u) << "nothing in the file before the put";
    EXPECT_TRUE(held.Put());
    // The holding is over: the functions work on the file again.
    EXPECT_EQ(FileGetSize(held_file), FileGetSize(plain));
  }
  FileClose(plain);
  FileClose(held_file);
  EXPECT_EQ(Bytes(Path("held")), Bytes(Path("plain")));

  // A cut while held leaves the file empty as the cut file is.
  const FileHandle cut = brz::fs::CreateExclusive(Path("cut").c_str());
  HeldFileWrites held(cut);
  FileAppend(cut, "gone", 4);
  EXPECT_EQ(FileTruncate(cut), 1);
  // FileAppend returns the offset where its bytes start: 0 here, since the cut dropped the four
  // held bytes.
  EXPECT_EQ(FileAppend(cut, "kept", 4), 0);
  EXPECT_TRUE(held.Put());
  FileClose(cut);
  EXPECT_EQ(Bytes(Path("cut")), "kept");
}

int g_writes = 0;
int g_write_error = 0;
// Counts the call before it may fail, so a failed write counts too. It passes on through
// RealCalls(), because Calls().write is this very function during the test and would call itself
// without end.
int64_t CountedWrite(int fd, const void* buffer, size_t count) {
  ++g_writes;
  if (g_write_error != 0) {
    errno = g_write_error;
    return -1;
  }
  return brz::fs::RealCalls().write(fd, buffer, count);
}

TEST_F(HeldFileWritesTest, TheBytesGoInByOneWriteAndAFailedOneIsTold) {
  for (const int error : {0, ENOSPC}) {
    SCOPED_TRACE(error);
    const std::string path = Path("f" + std::to_string(error));
    const FileHandle f = brz::fs::CreateExclusive(path.c_str());
    ASSERT_NE(f, kNoFile);
    g_writes = 0;
    g_write_error = error;
    // Swapped in after the file is created, so the count covers just the appends and the put.
    brz::fs::Calls().write = CountedWrite;
    HeldFileWrites held(f);
    for (int i = 0; i < 20; ++i) ASSERT_GE(FileAppend(f, "piece", 5), 0);
    EXPECT_EQ(g_writes, 0);
    EXPECT_EQ(held.Put(), error == 0);
    // The second Put must repeat the outcome without writing again, even after a failure: the
    // count below stays at 1.
    EXPECT_EQ(held.Put(), error == 0) << "the put gives its outcome again";
    EXPECT_EQ(g_writes, 1);
    brz::fs::Calls() = brz::fs::RealCalls();
    g_write_error = 0;
    FileClose(f);
    // 20 pieces of 5 bytes make 100; the failing call passes nothing on, so that file stays empty.
    EXPECT_EQ(std::filesystem::file_size(path), error == 0 ? 100u : 0u);
  }
}

TEST_F(HeldFileWritesTest, MoreThanMayBeHeldGoesIntoTheFileAndTheWritesGoOnThere) {
  const FileHandle f = brz::fs::CreateExclusive(Path("big").c_str());
  ASSERT_NE(f, kNoFile);
  // A quarter of the limit for each page: with a limit that divides by 4, four pages fill it
  // exactly and are still held.
  const std::string page(HeldFileWrites::kHeldBytesMax / 4, 'p');
  const size_t pages = HeldFileWrites::kHeldBytesMax / page.size();
  HeldFileWrites held(f);
  for (size_t i = 0; i < pages; ++i) ASSERT_GE(FileAppend(f, page.data(), static_cast<uint32_t>(page.size())), 0);
  EXPECT_EQ(std::filesystem::file_size(Path("big")), 0u);
  // These 4 bytes go past the limit, so the pages and they reach the file at once, while the
  // offset returned is the same as for a plain append.
  EXPECT_EQ(FileAppend(f, "more", 4), static_cast<int32_t>(pages * page.size()));
  EXPECT_EQ(std::filesystem::file_size(Path("big")), pages * page.size() + 4);
  // No holding is left for the handle, so the seek and the write below work on the file itself and
  // Put has just its success to tell.
  EXPECT_EQ(HeldFileWrites::For(f), nullptr);
  EXPECT_EQ(FileSeek(f, 0), 0);
  EXPECT_EQ(FileWrite(f, "P", 1), 1);
  EXPECT_TRUE(held.Put());
  FileClose(f);
  std::ifstream in(Path("big"), std::ios::binary);
  EXPECT_EQ(in.get(), 'P');
  in.seekg(-4, std::ios::end);
  std::string tail(4, '\0');
  in.read(tail.data(), 4);
  EXPECT_EQ(tail, "more");
}

TEST_F(HeldFileWritesTest, AWriteThatWouldPassTheLargestFileIsRefusedAsInTheFile) {
  // Two bytes below the limit, so the four bytes written there would end two bytes beyond it.
  const int32_t near_end = static_cast<int32_t>(brz::fs::kMaxFileSize - 2);
  const auto past_the_end = [&](FileHandle f) {
    // A braced list is evaluated from left to right, so the seek comes before the write and the
    // size last.
    return std::vector<int64_t>{FileSeek(f, near_end), FileWrite(f, "four", 4), FileGetSize(f)};
  };
  const FileHandle plain = brz::fs::CreateExclusive(Path("plain").c_str());
  const FileHandle held_file = brz::fs::CreateExclusive(Path("held").c_str());
  const std::vector<int64_t> expected = past_the_end(plain);
  // Makes sure that the plain file did refuse the write; otherwise the comparison could match two
  // successes.
  EXPECT_EQ(expected[1], -1);
  HeldFileWrites held(held_file);
  EXPECT_EQ(past_the_end(held_file), expected);
  EXPECT_TRUE(held.Put());
  FileClose(plain);
  FileClose(held_file);
  EXPECT_EQ(std::filesystem::file_size(Path("held")), 0u);
}

}  // namespace
