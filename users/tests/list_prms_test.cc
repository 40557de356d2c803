// Tests of the list-file header: its bytes, reading it back, the refusal of unsound headers and
// the title and note lookups.
#include "users/list_prms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/coding.h"
#include "users/tests/fake_users_module.h"

namespace {

using users_test::FixedClock;
using users_test::Le32;
using users_test::ReadFile;
using users_test::Sandbox;
using users_test::WriteFile;

// Six one-byte characters. The byte checks below count on that length: 6 in the title's entry, and
// 7 bytes in the file with the terminator.
const std::string kRussianTitle = "\xd1\xef\xe8\xf1\xee\xea";  // "Список" in Windows-1251

// The path is made from the sandbox and the clock is fixed, so the header's written time can be
// compared byte for byte.
class ListPrmsTest : public ::testing::Test {
 protected:
  ListPrmsTest() : clock_(2024, 2, 29, 23, 58, 7), path_(box_.path("list._ux")) {}

  // A header with two titles and a note written to path_.
  void WriteSample() {
    // The helper returns void because gtest's ASSERT macros need that. A failed ASSERT leaves only
    // this helper, and the calling test goes on. Each call creates the file at path_ anew, so a
    // test may damage it and call again.
    list_prms header;
    header.set_kind("test kind");
    header.set_number(77);
    ASSERT_TRUE(header.set_name("abc"));
    header.set_item_size(4);
    ASSERT_TRUE(header.add_title(18, kRussianTitle.c_str()));
    ASSERT_TRUE(header.add_title(2, "List"));
    ASSERT_TRUE(header.add_note(2, "a note"));
    // Index 127 is the last byte of the 128-byte kind data, so a block cut short by even one byte
    // would show up.
    header.kind_data()[127] = 9;
    const FileHandle file = FileCreate(path_.c_str());
    ASSERT_NE(file, kNoFile);
    EXPECT_EQ(header.write_header(file, "alice"), 0);
    // The header is written a second time at offset 0, so the bytes checked later are those left
    // after the rewrite.
    EXPECT_TRUE(header.rewrite_header(file, 0));
    FileClose(file);
  }
  // The result is kept until the file is closed, so the tests can write to the same path straight
  // after a refused read.
  bool Read(list_prms* header, const char* kind = "test kind") {
    const FileHandle file = FileOpenExisting(path_.c_str(), 1, 1);
    const bool read = header->read_header(file, 0, kind);
    FileClose(file);
    return read;
  }

  // Members are initialised in declaration order, so box_ must stay above path_, whose value comes
  // from it.
  Sandbox box_;
  FixedClock clock_;
  std::string path_;
};

TEST_F(ListPrmsTest, HeaderBytesThenTheTexts) {
  WriteSample();
  const std::string bytes = ReadFile(path_);
  // The fixed part takes 1050 bytes and the texts follow with their terminators: the first title
  // at 1050, the second at 1050 + 7 = 1057, the note at 1057 + 5 = 1062. The file ends at 1069.
  const int32_t first_text = 1050, second_text = first_text + 7, note_text = second_text + 5;
  ASSERT_EQ(bytes.size(), static_cast<size_t>(note_text + 7));
  EXPECT_EQ(bytes.substr(0, 32), std::string("list! V. of 2004, proto 1993!") + std::string(3, '\0'));
  EXPECT_EQ(bytes.substr(32, 32), std::string("test kind") + std::string(23, '\0'));
  EXPECT_EQ(bytes.substr(64, 4), Le32(77));
  EXPECT_EQ(bytes.substr(68, 10), std::string("abc") + std::string(7, '\0'));
  EXPECT_EQ(bytes.substr(78, 4), Le32(4));
  // A title entry is 11 bytes, low byte first: a 2-byte length without the terminator, a 4-byte
  // file offset, a language byte (0x12 is 18) and four zero bytes.
  EXPECT_EQ(bytes.substr(114, 11), std::string("\x06\x00", 2) + Le32(first_text) + "\x12" + std::string(4, '\0'));
  EXPECT_EQ(bytes.substr(125, 11), std::string("\x04\x00", 2) + Le32(second_text) + "\x02" + std::string(4, '\0'));
  // The 30 unused entries of the 32-entry title table stay zero: 136 + 30 * 11 = 466, where the
  // index of the last title begins.
  EXPECT_EQ(bytes.substr(136, 466 - 136), std::string(466 - 136, '\0'));
  // This is the index of the last entry, not a count: two titles give 1, and the single note at
  // 822 gives 0.
  EXPECT_EQ(bytes.substr(466, 4), Le32(1));
  EXPECT_EQ(bytes.substr(470, 11), std::string("\x06\x00", 2) + Le32(note_text) + "\x02" + std::string(4, '\0'));
  EXPECT_EQ(bytes.substr(822, 4), Le32(0));
  EXPECT_EQ(bytes.substr(826, 32), std::string("alice") + std::string(27, '\0'));
  // Six 16-bit values from the fixed clock: 0x07e8 is 2024, then 2, 29, 23, 58 and 7.
  EXPECT_EQ(bytes.substr(858, 12), std::string("\xe8\x07\x02\x00\x1d\x00\x17\x00\x3a\x00\x07\x00", 12));
  // Both block offsets are -1 here, and the read below accepts them, so -1 is valid while other
  // negative offsets are refused.
  EXPECT_EQ(bytes.substr(914, 8), Le32(-1) + Le32(-1));
  EXPECT_EQ(bytes.substr(922, 128), std::string(127, '\0') + "\x09");
  EXPECT_EQ(bytes.substr(first_text), kRussianTitle + '\0' + "List" + '\0' + "a note" + '\0');

  list_prms read;
  ASSERT_TRUE(Read(&read));
  EXPECT_STREQ(read.signature(), "list! V. of 2004, proto 1993!");
  EXPECT_EQ(read.number(), 77);
  EXPECT_STREQ(read.name(), "abc");
  EXPECT_EQ(read.item_size(), 4);
  EXPECT_STREQ(read.owner(), "alice");
  EXPECT_EQ(read.written_time()[0], 2024);
  EXPECT_EQ(read.written_time()[5], 7);
  // ASSERT rather than EXPECT, because the next lines dereference the returned titles.
  ASSERT_EQ(read.last_title(), 1);
  EXPECT_EQ(read.title(0)->text, kRussianTitle);
  EXPECT_EQ(read.title(0)->offset, first_text);
  EXPECT_EQ(read.title(1)->language, 2);
  EXPECT_EQ(read.title(2), nullptr);
  EXPECT_EQ(read.note(0)->text, "a note");
  EXPECT_EQ(read.kind_data()[127], 9);
  EXPECT_EQ(read.order_offset(), -1);
}

// Each patch overwrites a few bytes of a freshly written sample, so one unsound field alone causes
// the refusal. Offsets are those of the layout test: a title index of 32 would mean 33 entries,
// and a length of 0x40 at offset 1050 would reach 1114 in a file of 1069 bytes.
TEST_F(ListPrmsTest, UnsoundOrForeignHeadersAreRefusedAndEmptied) {
  struct Patch {
    const char* what;
    size_t at;
    std::string bytes;
  };
  const std::vector<Patch> patches = {
      {"item size 0", 78, Le32(0)},
      {"item size too large", 78, Le32(5000)},
      {"33 titles", 466, Le32(32)},
      {"title index below -1", 466, Le32(-2)},
      {"note index 40", 822, Le32(40)},
      {"title text past the end", 114, std::string("\x40\x00", 2)},
      {"negative text length", 114, std::string("\xff\xff", 2)},
      {"title text not written", 116, Le32(-1)},
      {"note text offset past the end", 472, Le32(100000)},
      {"name without terminator", 68, std::string(10, 'n')},
      {"order block past the end", 914, Le32(5000)},
      {"item block before the file", 918, Le32(-7)},
  };
  for (const Patch& patch : patches) {
    WriteSample();
    std::string bytes = ReadFile(path_);
    bytes.replace(patch.at, patch.bytes.size(), patch.bytes);
    WriteFile(path_, bytes);
    list_prms read;
    // The item size is set before the read because a refused header must keep the caller's value,
    // 4, even when the file holds 0 or 5000. The other fields checked go back to their empty
    // values.
    read.set_item_size(4);
    EXPECT_FALSE(Read(&read)) << patch.what;
    EXPECT_STREQ(read.kind(), "") << patch.what;
    EXPECT_EQ(read.last_title(), -1) << patch.what;
    EXPECT_EQ(read.number(), -1) << patch.what;
    EXPECT_EQ(read.item_size(), 4) << patch.what;
  }
  WriteSample();
  list_prms read;
  EXPECT_FALSE(Read(&read, "another kind"));
  EXPECT_EQ(read.last_note(), -1);
  // One byte less than the fixed part of 1050 bytes.
  WriteFile(path_, ReadFile(path_).substr(0, 1049));  // short
  EXPECT_FALSE(Read(&read));
}

// The language argument works both ways: the caller passes the wanted one and gets back that of
// the title found. With no titles the result is a fixed name in language 2, whereas a missing note
// gives a null pointer.
TEST(ListTitlesTest, TitleOfTheLanguageThenEnglishThenTheFirst) {
  list_prms header;
  uint8_t language = 9;
  EXPECT_STREQ(header.title_for_language(&language), "UNNAMED");
  EXPECT_EQ(language, 2);
  language = 9;
  EXPECT_EQ(header.note_for_language(&language), nullptr);

  header.add_title(18, "ru");
  header.add_title(5, "bg");
  language = 9;
  EXPECT_STREQ(header.title_for_language(&language), "ru");  // no English: the first
  EXPECT_EQ(language, 18);
  header.add_title(2, "en");
  for (auto [asked, title, given] : {std::tuple{9, "en", 2}, {18, "ru", 18}, {5, "bg", 5}, {0, "en", 2}}) {
    language = static_cast<uint8_t>(asked);
    EXPECT_STREQ(header.title_for_language(&language), title) << asked;
    EXPECT_EQ(language, given) << asked;
  }
}

// The tables hold 32 entries, so the last valid index is 31. Repeated languages are accepted, and
// a null note still takes an entry, with empty text.
TEST(ListTitlesTest, AThirtyThirdTitleOrNoteIsRefusedAndLongTextsAreCut) {
  list_prms header;
  for (int i = 0; i < 32; ++i) {
    ASSERT_TRUE(header.add_title(2, "t"));
    ASSERT_TRUE(header.add_note(2, nullptr));
  }
  EXPECT_FALSE(header.add_title(2, "one more"));
  EXPECT_FALSE(header.add_note(2, "one more"));
  EXPECT_EQ(header.last_title(), 31);
  EXPECT_EQ(header.note(31)->text, "");

  list_prms cut;
  cut.add_title(2, std::string(40000, 'x').c_str());
  // 32767 is the largest value of the signed 16-bit length kept in the entry.
  EXPECT_EQ(cut.title(0)->text.size(), 32767u);
  header.clear();
  EXPECT_EQ(header.last_title(), -1);
  EXPECT_EQ(header.last_note(), -1);
}

TEST_F(ListPrmsTest, ReadTitleOfAFile) {
  WriteSample();
  list_prms header;
  uint8_t language = 18;
  char title[5];
  // Starts as true so that the false expected below proves the call wrote it.
  bool has_order = true;
  ASSERT_EQ(header.read_title(path_.c_str(), &language, title, sizeof title, &has_order, "test kind"), 1);
  // Five bytes hold four characters and the terminator.
  EXPECT_STREQ(title, kRussianTitle.substr(0, 4).c_str());  // cut to the buffer
  EXPECT_EQ(language, 18);
  EXPECT_FALSE(has_order);
  // No title has language 0, so the English one is chosen.
  language = 0;
  char full[64];
  ASSERT_EQ(header.read_title(path_.c_str(), &language, full, sizeof full, nullptr, "test kind"), 1);
  EXPECT_STREQ(full, "List");
  EXPECT_EQ(header.read_title(path_.c_str(), &language, full, sizeof full, nullptr, "other"), 0);
  EXPECT_EQ(header.read_title(box_.path("none._ux").c_str(), &language, full, sizeof full, nullptr, "test kind"), 0);
}

}  // namespace
