// Tests of talk sources: cleaning physical lines into logical lines and reading entries, with the
// format errors that end a source.
#include "lexicon/talk_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/file_functions.h"
#include "lexicon/tests/talk_fixture.h"

namespace {

using talk_test::TalkFolderTest;

// The logical line made of the physical lines, and whether the last one asked to go on.
std::string Clean(const std::vector<std::string>& lines, size_t capacity = kTalkLogicalLineSize) {
  // The zero fill makes the buffer an empty string, which TalkAppendCleanLine needs because it
  // appends to what is already there.
  std::vector<char> logical(capacity, '\0');
  for (const std::string& line : lines) {
    // False means the logical line is complete, so any further physical lines are ignored.
    if (!TalkAppendCleanLine(logical.data(), capacity, line.c_str())) break;
  }
  return logical.data();
}

TEST(TalkAppendCleanLineTest, CleansOneLine) {
  struct Case {
    const char* physical;
    const char* logical;
  };
  const Case cases[] = {
      {"T_X [en] a // note", "T_X [en] a"},
      {"T_Y [en] a/b", "T_Y [en] a/b"},
      {"T_Z [en] and/or/", "T_Z [en] and/or/"},
      {"T_S [en] a / b", "T_S [en] a / b"},
      {"T_U [en] see http://x", "T_U [en] see http:"},
      {"\t  T_A \t [en]   x  \t y \t ", "T_A [en] x y"},
      {"// only a comment", ""},
      {"   \t ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Clean({c.physical}), c.logical) << c.physical;
}

TEST(TalkAppendCleanLineTest, BackslashGoesOnWithTheNextLine) {
  std::vector<char> logical(kTalkLogicalLineSize, '\0');
  EXPECT_TRUE(TalkAppendCleanLine(logical.data(), logical.size(), "T_TWO [en] first \\"));
  // The space before the backslash is kept while the next line's leading blanks are dropped, so
  // exactly one space separates the joined words.
  EXPECT_STREQ(logical.data(), "T_TWO [en] first ");
  EXPECT_FALSE(TalkAppendCleanLine(logical.data(), logical.size(), "  second"));
  EXPECT_STREQ(logical.data(), "T_TWO [en] first second");

  // Without a space before the backslash the pieces join directly. A blank after the backslash
  // does not cancel the continuation.
  EXPECT_EQ(Clean({"T_A [en] a\\", "b\\ ", "c"}), "T_A [en] abc");
  // The space kept for the continuation is trimmed once the closing line turns out to be empty.
  EXPECT_EQ(Clean({"T_A [en] a \\", ""}), "T_A [en] a");
}

TEST(TalkAppendCleanLineTest, StopsAtTheCapacity) {
  EXPECT_EQ(Clean({"abcdefgh"}, 5), "abcd");
  // The capacity covers the whole logical line and its closing zero, so "ab" leaves room for just
  // two more characters.
  EXPECT_EQ(Clean({"ab\\", "cdefgh"}, 5), "abcd");
  const std::string long_line(5000, 'x');
  EXPECT_EQ(Clean({long_line}).size(), kTalkLogicalLineSize - 1);
}

class TalkSourceTest : public TalkFolderTest {
 protected:
  struct Entry {
    std::string id;
    std::string text;
    int language;
    int delete_flag;
    // EXPECT_EQ on vectors of entries needs this operator; the default compares all four fields.
    bool operator==(const Entry&) const = default;
  };
  // Every entry of the source bytes, as the loader reads them.
  std::vector<Entry> Entries(const std::string& bytes) {
    const std::string name = Path("source.txt");
    Write(name, bytes);
    talk3_TextFile_Loader loader(pool_.get(), Talk().c_str(), "mod", Path("tmp").c_str());
    FileHandle file = FileOpenExisting(name.c_str(), 1, 1);
    // Not an ASSERT, because fatal gtest assertions can't be used in a function that returns a
    // value.
    EXPECT_NE(file, kNoFile);
    // The loader reads from the handle set here, so this must precede the first next_entry. The
    // helper opened the file and closes it itself.
    loader.reader.SetFile(file, 0);
    std::vector<Entry> entries;
    // next_entry takes no sizes, so both arrays must have these exact capacities.
    char id[kTalkEntryIdSize];
    char text[kTalkEntryTextSize];
    uint8_t language = 0;
    uint8_t delete_flag = 0;
    while (loader.next_entry(id, text, &language, &delete_flag)) entries.push_back({id, text, language, delete_flag});
    EXPECT_FALSE(loader.next_entry(id, text, &language, &delete_flag));  // stays at the end
    FileClose(file);
    return entries;
  }
};

TEST_F(TalkSourceTest, ReadsEveryKindOfLine) {
  // Blanks inside an id are removed, so "T_ ONE" becomes "T_ONE". A bare "\n" ends a line as well
  // as "\r\n" does. [DELETE] sets the flag and drops the text after it, and a line without
  // brackets gives language 0. Empty and comment lines give no entry.
  const std::string source =
      "T_HELLO [en]   Hello there\r\n"
      "\r\n"
      "  // a comment line\r\n"
      "T_ ONE [ru] Raz\n"
      "T_UA [ua] alias\r\n"
      "T_TWO [en] first \\\r\n"
      "second\r\n"
      "T_GONE [DELETE] whatever\r\n"
      "T_ID ONLY\r\n"
      "T_EMPTY [de]\r\n";
  EXPECT_EQ(Entries(source), (std::vector<Entry>{
                                 {"T_HELLO", "Hello there", 2, 0},
                                 {"T_ONE", "Raz", 18, 0},
                                 {"T_UA", "alias", 23, 0},
                                 {"T_TWO", "first second", 2, 0},
                                 {"T_GONE", "", 0, 1},
                                 {"T_IDONLY", "", 0, 0},
                                 {"T_EMPTY", "", 15, 0},
                             }));
}

TEST_F(TalkSourceTest, FormatErrorsEndTheSource) {
  struct Case {
    const char* bad_line;
    const char* message;
  };
  // An unknown or cut-off code is a language error. "[en text" has a valid code, so there the
  // absent bracket is reported instead.
  const Case cases[] = {
      {"T_X [xx] text", "Invalid language!"},
      {"T_X [e", "Invalid language!"},
      {"T_X [en text", "Invalid format (']' - expected)!"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    // The bad line stands between two good ones: T_A must be read, and T_B must not, since the
    // error ends the source. The call has to run while stdout is captured.
    const std::vector<Entry> entries = Entries(std::string("T_A [en] a\r\n") + c.bad_line + "\r\nT_B [en] b\r\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message) << c.bad_line;
    EXPECT_EQ(entries, (std::vector<Entry>{{"T_A", "a", 2, 0}})) << c.bad_line;
  }
}

TEST_F(TalkSourceTest, CutsLongIdsTextsAndPhysicalLines) {
  const std::string id(70, 'I');
  std::string text_lines;
  // Eleven lines of 400 characters exceed the logical limit, while each stays below the 511
  // characters kept of a physical line. So just the logical limit cuts this text.
  for (int i = 0; i < 11; ++i) text_lines += std::string(400, 'a' + i) + "\\\r\n";
  const std::string source = id + " [en] x\r\n" + "T_LONG [en] " + text_lines + "end\r\n" +
                             "T_WIDE [en] " + std::string(600, 'w') + "\r\n";
  const std::vector<Entry> entries = Entries(source);
  // The cut-off remainders must not show up as entries of their own.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].id, id.substr(0, 63));
  // "T_LONG [en] " takes 12 of the 4,095 characters, leaving 4,083 for the text.
  EXPECT_EQ(entries[1].text.size(), 4095u - std::string("T_LONG [en] ").size());
  EXPECT_EQ(entries[1].text.substr(0, 3), "aaa");
  // The physical limit applies here: 511 less the 12 characters before the text leaves 499 of the
  // 600.
  EXPECT_EQ(entries[2].text, std::string(511 - std::string("T_WIDE [en] ").size(), 'w'));
}

}  // namespace
