// Tests of the buffered reader: bytes, lines, attaching inside a file, refills, cut lines, and the
// text-only line reader.
#include "storage/buf_input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace {

class BufInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "buf_input_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    ASSERT_TRUE(brz::fs::MakeFolder(dir_.c_str()));
  }
  void TearDown() override {
    for (FileHandle f : open_) FileClose(f);
    std::filesystem::remove_all(dir_);
  }
  // Writes the bytes to a new file and gives it opened read-only.
  FileHandle Open(const std::string& bytes) {
    std::string path = dir_ + "/f" + std::to_string(open_.size());
    FileHandle w = FileCreate(path.c_str());
    EXPECT_NE(w, kNoFile);
    EXPECT_EQ(FileWrite(w, bytes.data(), static_cast<uint32_t>(bytes.size())),
              static_cast<int32_t>(bytes.size()));
    FileClose(w);
    FileHandle r = FileOpenExisting(path.c_str(), 1, 1);
    EXPECT_NE(r, kNoFile);
    open_.push_back(r);
    return r;
  }
  // All lines of the file through ReadLineAll into a buffer of `size` bytes.
  std::vector<std::string> AllLines(const std::string& bytes, size_t size = 8192) {
    BufInput in;
    in.SetFile(Open(bytes), 0);
    std::vector<std::string> lines;
    std::vector<char> line(size);
    while (in.ReadLineAll(line.data(), line.size())) lines.emplace_back(line.data());
    return lines;
  }
  // All lines handed out by the text-only reader with the given capacity.
  std::vector<std::string> TextLines(const std::string& bytes, int32_t capacity) {
    BufInput_txt_protect in;
    in.SetFile(Open(bytes), 0);
    std::vector<std::string> lines;
    std::vector<char> line(capacity);
    while (in.NextLine(line.data(), capacity)) lines.emplace_back(line.data());
    return lines;
  }
  std::string dir_;
  std::vector<FileHandle> open_;
};

using Lines = std::vector<std::string>;

TEST_F(BufInputTest, GetCharReadsNulAsBlankAndZeroAtTheEnd) {
  BufInput in;
  in.SetFile(Open(std::string("a\0b\n", 4)), 0);
  EXPECT_EQ(in.GetChar(), 'a');
  EXPECT_EQ(in.GetChar(), ' ');
  EXPECT_EQ(in.Tell(), 2);
  EXPECT_EQ(in.GetChar(), 'b');
  EXPECT_EQ(in.GetChar(), '\n');
  EXPECT_EQ(in.GetChar(), 0);
  EXPECT_EQ(in.GetChar(), 0);
  EXPECT_EQ(in.Tell(), 4);

  BufInput high;
  high.SetFile(Open("\xFF"), 0);
  EXPECT_EQ(high.GetChar(), 255);
}

TEST_F(BufInputTest, ReadLineAllSplitsLines) {
  struct {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"a\r\n\nb", {"a", "", "b"}},
      {std::string("a\0b\n", 4), {"a b"}},
      {"", {}},
      {"\n", {""}},
      {"end", {"end"}},
      {"x\r\r\ny\r", {"x", "y"}},
  };
  for (const auto& c : cases) EXPECT_EQ(AllLines(c.bytes), c.lines) << c.bytes;
}

TEST_F(BufInputTest, NoFileGivesTheEndAtOnce) {
  BufInput in;
  char line[16] = "old";
  EXPECT_EQ(in.GetChar(), 0);
  EXPECT_FALSE(in.ReadLineAll(line));
  EXPECT_STREQ(line, "");
}

TEST_F(BufInputTest, LinesAcrossBufferRefills) {
  // Lines of 700, 1500 and 3 bytes cross the 1024-byte refills at different places.
  std::string bytes = std::string(700, 'a') + "\r\n" + std::string(1500, 'b') + "\n" + "end";
  EXPECT_EQ(AllLines(bytes), (Lines{std::string(700, 'a'), std::string(1500, 'b'), "end"}));
}

// Reads that give fewer bytes than asked before the end (as a pipe or a network file may) still
// hand out every byte once, in order, with each line's position; the reader and a direct read of
// the same handle do not move each other.
TEST_F(BufInputTest, ShortReadsGiveEveryByteOnceInOrder) {
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes += i % 97 == 96 ? '\n' : static_cast<char>('a' + i % 26);
  FileHandle f = Open(bytes);
  static brz::fs::SysCalls saved;
  saved = brz::fs::Calls();
  for (size_t most : {size_t{1}, size_t{7}, size_t{1000}}) {
    SCOPED_TRACE(most);
    static size_t limit;
    limit = most;
    brz::fs::Calls().read_at = [](int fd, void* b, size_t n, int64_t at) {
      return saved.read_at(fd, b, n > limit ? limit : n, at);
    };
    BufInput in;
    in.SetFile(f, 0);
    ASSERT_EQ(FileSeek(f, 5), 5);
    std::string got;
    int32_t position = -1;
    std::vector<int32_t> positions;
    char line[200];
    while (in.ReadLine(line, sizeof line, &position) != 0) {
      positions.push_back(position);
      got += line;
      got += '\n';
    }
    brz::fs::Calls() = saved;
    std::string expected = bytes;
    if (expected.back() != '\n') expected += '\n';
    EXPECT_EQ(got, expected);
    ASSERT_EQ(positions.size(), 31u);
    for (size_t n = 0; n < positions.size(); ++n) EXPECT_EQ(positions[n], static_cast<int32_t>(97 * n));
    char byte = 0;
    EXPECT_EQ(FileRead(f, &byte, 1), 1);
    EXPECT_EQ(byte, bytes[5]);
  }
}

TEST_F(BufInputTest, AttachedInsideAFileReadsFromThere) {
  std::string bytes;
  for (int i = 0; i < 200; ++i) bytes += static_cast<char>('A' + i % 26);
  FileHandle f = Open(bytes);
  BufInput in;
  in.SetFile(f, 100);
  EXPECT_EQ(in.Tell(), 100);
  std::string got;
  for (int32_t c; (c = in.GetChar()) != 0;) got += static_cast<char>(c);
  EXPECT_EQ(got, bytes.substr(100));

  // Attached again, it starts over; another reader on the same handle does not disturb it.
  in.SetFile(f, 198);
  BufInput other;
  other.SetFile(f, 0);
  EXPECT_EQ(other.GetChar(), 'A');
  EXPECT_EQ(in.GetChar(), bytes[198]);
  EXPECT_EQ(in.GetChar(), bytes[199]);
  EXPECT_EQ(in.GetChar(), 0);
}

TEST_F(BufInputTest, LongLinesAreCutAndTheNextLineFollows) {
  EXPECT_EQ(AllLines("abcdef\nxy\n", 4), (Lines{"abc", "xy"}));
  EXPECT_EQ(AllLines("abc\n", 4), (Lines{"abc"}));
  char one[1];
  BufInput in;
  in.SetFile(Open("zz\nq"), 0);
  EXPECT_TRUE(in.ReadLineAll(one));
  EXPECT_STREQ(one, "");
}

TEST_F(BufInputTest, ReadLineGivesThePositionOfEachLine) {
  BufInput in;
  in.SetFile(Open("ab\r\ncd\n"), 0);
  char line[8];
  int32_t position = -1;
  ASSERT_EQ(in.ReadLine(line, sizeof line, &position), 1);
  EXPECT_EQ(position, 0);
  ASSERT_EQ(in.ReadLine(line, sizeof line, &position), 1);
  EXPECT_STREQ(line, "cd");
  EXPECT_EQ(position, 4);
  EXPECT_EQ(in.ReadLine(line, sizeof line, &position), 0);
  EXPECT_EQ(position, 7);
  EXPECT_EQ(in.ReadLine(line, 0, nullptr), 0);
}

TEST_F(BufInputTest, TextReaderSkipsRefusedAndOverlongLines) {
  struct {
    std::string bytes;
    int32_t capacity;
    Lines lines;
  } cases[] = {
      {"abc\nx\x01y\n1234567\nok\n", 8, {"abc", "ok"}},
      // 6 characters (capacity - 2) still fit.
      {"123456\n", 8, {"123456"}},
      // The line after a skipped one is checked from its first byte on.
      {"x\x01y\n\x02zz\nok", 8, {"ok"}},
      {"\x01\nok\n", 8, {"ok"}},
      // The CR and LF bytes after a skipped line go with it, so its following empty lines too.
      {"x\x01\r\n\n\nok\n", 8, {"ok"}},
      {"a\n\nb\n", 8, {"a", "", "b"}},
      {"tab\there\r\n\xE9t\xE9\n", 16, {"tab\there", "\xE9t\xE9"}},
      {"end", 8, {"end"}},
      {"ok\nlonglonglong", 8, {"ok"}},
      {"ok\nbad\x7F", 8, {"ok", "bad\x7F"}},
      {"ok\nbad\x1B", 8, {"ok"}},
      {"", 8, {}},
      {"\n", 8, {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(TextLines(c.bytes, c.capacity), c.lines) << c.bytes;
}

TEST_F(BufInputTest, TextReaderUsesTheOverriddenTest) {
  struct NoDigits : BufInput_txt_protect {
    bool IsTextChar(int32_t c) override {
      return !(c >= '0' && c <= '9') && BufInput_txt_protect::IsTextChar(c);
    }
  } in;
  in.SetFile(Open("a1\nbb\n2\ncc"), 0);
  char line[8];
  int32_t position = -1;
  ASSERT_EQ(in.ReadLine(line, sizeof line, &position), 1);
  EXPECT_STREQ(line, "bb");
  EXPECT_EQ(position, 0);
  ASSERT_EQ(in.NextLine(line, sizeof line), 1);
  EXPECT_STREQ(line, "cc");
  EXPECT_EQ(in.NextLine(line, sizeof line), 0);
}

}  // namespace
