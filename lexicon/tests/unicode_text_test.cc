// Tests of UTF-16 units of single-byte texts and of UTF-16 text files.
#include "lexicon/unicode_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Checks the conversion from the smallest step up: one byte to a unit, a text to an array of
// units, and a text appended to a file. The language code decides what a byte from 128 up means,
// so 0xC0 is a letter under 18 and "?" under 3. The file tests compare raw bytes, which fixes both
// the byte order mark and the order of bytes within a unit.
TEST(UnicodeTextTest, CharacterUnits) {
  EXPECT_EQ(ChrToUnicode(0xC0, 18), 0x0410);
  EXPECT_EQ(ChrToUnicode(0xFF, 18), 0x044F);
  EXPECT_EQ(ChrToUnicode(0xC0, 3), '?');
  EXPECT_EQ(ChrToUnicode('A', 3), 'A');
  EXPECT_EQ(ChrToUnicode(0xB9, 17), 0x0105);  // Polish ą
  EXPECT_EQ(ChrToUnicode(0xAB, 18), '?');
}

// Gives the units before the terminating 0. The array starts filled with 0xAAAA, so a missing
// terminator would show up as extra units in the result.
std::vector<uint16_t> Units(const char* text, uint8_t language, int32_t tagged, int32_t* bytes,
                            int16_t* overflow = nullptr, int32_t units = 64) {
  std::vector<uint16_t> out(64, 0xAAAA);
  *bytes = StrToUnicode(out.data(), units, text, language, tagged, overflow);
  std::vector<uint16_t> result;
  for (uint16_t u : out) {
    if (u == 0) break;
    result.push_back(u);
  }
  return result;
}

TEST(UnicodeTextTest, TextsToUnits) {
  int32_t bytes = 0;
  // The literal is split because a hex escape takes in every hex digit that follows: "\xC6a" would
  // be one escape.
  EXPECT_EQ(Units("\xC6"
                  "a",
                  18, 0, &bytes),
            (std::vector<uint16_t>{0x0416, 'a'}));
  EXPECT_EQ(bytes, 4);
  // Untagged, run markers are plain characters.
  EXPECT_EQ(Units("<U+65>", 2, 0, &bytes).size(), 6u);
  // Tagged: a Unicode run gives one unit, a language run its letters in its language.
  EXPECT_EQ(Units("x<U+1055>y<[ru]\xC6>", 2, 1, &bytes),
            (std::vector<uint16_t>{'x', 1055, 'y', 0x0416}));
  EXPECT_EQ(bytes, 8);
  // 70000 does not fit in 16 bits and becomes "?".
  EXPECT_EQ(Units("<U+70000>", 2, 1, &bytes), (std::vector<uint16_t>{'?'}));
  int16_t overflow = 0;
  std::string many;
  // Twenty repeats give 40 parts, a letter and a run each. The split stops at 32, each giving one
  // unit, and overflow reports the rest.
  for (int i = 0; i < 20; ++i) many += "a<U+66>";
  EXPECT_EQ(Units(many.c_str(), 2, 1, &bytes, &overflow).size(), 32u);
  EXPECT_EQ(overflow, 1);
  // Cut to the array, the terminator included.
  std::vector<uint16_t> out(4, 0xAAAA);
  // Room for 3 units means two letters and the terminator: 4 bytes are reported and the fourth
  // element stays untouched.
  EXPECT_EQ(StrToUnicode(out.data(), 3, "abcd", 2, 0, nullptr), 4);
  EXPECT_EQ(out, (std::vector<uint16_t>{'a', 'b', 0, 0xAAAA}));
  // With no room, not even a terminator is written.
  EXPECT_EQ(StrToUnicode(out.data(), 0, "abcd", 2, 0, nullptr), 0);
}

// Gives each test a directory named after it and empties it before use, so files left by an
// interrupted run cannot affect the result.
class UnicodeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::path(::testing::TempDir()) /
           (std::string("brz_unicode_") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::filesystem::path dir_;
};

TEST_F(UnicodeFileTest, WritesLittleEndianUnitsAfterTheByteOrderMark) {
  const std::filesystem::path path = dir_ / "out.txt";
  const FileHandle file = OpenUnicodeTextFile(path.c_str());
  ASSERT_NE(file, kNoFile);
  // The starting value 5 shows that the calls reset overflow to 0 themselves.
  int16_t overflow = 5;
  EXPECT_EQ(WriteTextToUnicodeFile(file, "", 18, 0, &overflow), 0);
  EXPECT_EQ(WriteTextToUnicodeFile(file, "\xC6", 18, 0, &overflow), 1);
  // 8364 is 0x20AC, stored low byte first as AC 20.
  EXPECT_EQ(WriteTextToUnicodeFile(file, "a<U+8364>", 18, 1, &overflow), 1);
  EXPECT_EQ(overflow, 0);
  CloseUnicodeTextFile(file);
  // The length 8 is given because the bytes contain a NUL, where a plain C string would end. The
  // literal is split so that the "a" is not read as part of the escape \x04.
  EXPECT_EQ(Bytes(path), std::string("\xFF\xFE\x16\x04"
                                     "a\0\xAC\x20",
                                     8));
}

TEST_F(UnicodeFileTest, FailuresAreResults) {
  EXPECT_EQ(OpenUnicodeTextFile((dir_ / "missing" / "out.txt").c_str()), kNoFile);
  // An existing file is truncated to the byte order mark.
  const std::filesystem::path path = dir_ / "old.txt";
  // The temporary stream closes at the end of this statement, so the old contents are on disk
  // before the file is opened again.
  std::ofstream(path) << "old contents";
  const FileHandle file = OpenUnicodeTextFile(path.c_str());
  ASSERT_NE(file, kNoFile);
  CloseUnicodeTextFile(file);
  EXPECT_EQ(Bytes(path), "\xFF\xFE");
  EXPECT_EQ(WriteTextToUnicodeFile(kNoFile, "abc", 2, 0, nullptr), -1);
}

}  // namespace
