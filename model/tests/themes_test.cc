// Tests of the themes guide: the file's layout, walks, children, parents, names and a missing or
// damaged file.
#include "model/themes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/tests/products_test_support.h"
#include "model/themes_writer.h"
#include "storage/coding.h"

namespace {

using products_test::FileBytes;
using products_test::PatchFile;

// Gives each test a folder with a freshly written themes file and an open guide over it. The seven
// themes cover a name in one language, names in two, and none at all.
class ThemesTest : public products_test::FolderTest {
 protected:
  // Written out of order; sorted they are T01000 T01005 T01010 T02000 T02001 T03000 T03999.
  void SetUp() override {
    FolderTest::SetUp();
    std::string error;
    ASSERT_TRUE(write_themes(dir_,
                             {{"T02001", '3', {{2, "Bakeries"}}},
                              {"T01000", '2', {{18, "\xd1\xe5\xeb\xfc\xf1\xea\xee\xe5"}, {2, "Farming"}}},
                              {"T01010", '3', {{18, "\xd0\xfb\xe1\xe0"}}},
                              {"T03999", '3', {}},
                              {"T02000", '2', {{2, "Food"}, {15, "Essen"}}},
                              {"T01005", '3', {{2, "Crops"}}},
                              {"T03000", '2', {{2, "Mining"}}}},
                             &error))
        << error;
    ASSERT_TRUE(themes_.open_folder(dir_.c_str()));
  }

  std::string Code(int32_t item) {
    char code[kThemeCodeSize];
    themes_.code(code, sizeof code, item);
    return code;
  }
  std::vector<std::string> Children(int32_t item) {
    std::vector<std::string> codes;
    // Neither a valid item nor the end mark, so the check after the loop proves that a finished or
    // empty walk writes -1 itself.
    int32_t child = -2;
    for (bool ok = themes_.first_child(&child, item); ok; ok = themes_.next_child(&child)) codes.push_back(Code(child));
    EXPECT_EQ(child, -1);
    return codes;
  }

  zeq_themes themes_;
};

TEST_F(ThemesTest, HeaderPointsAtTheThreeBlocks) {
  const std::string bytes = FileBytes(Path(kThemesFileName));
  ASSERT_GT(bytes.size(), 176u);
  EXPECT_EQ(bytes.substr(0, 36), std::string(36, '\0'));
  EXPECT_EQ(bytes.substr(48, 128), std::string(128, '\0'));
  // The header is 36 zero bytes, three 4-byte block positions and 128 zero bytes, which makes 176,
  // where the item block starts. The positions must rise, and each must lead to a block label.
  int32_t previous = 0;
  for (int32_t offset : {kThemesItemsOffset, kThemesTreeOffset, kThemesNamesOffset}) {
    const int32_t at = DecodeInt32(bytes.data() + offset);
    EXPECT_GT(at, previous);
    EXPECT_EQ(bytes.substr(at, 27), "Ex. Data Block Label V.1999");
    previous = at;
  }
  EXPECT_EQ(DecodeInt32(bytes.data() + kThemesItemsOffset), 176);
  EXPECT_EQ(Names(), std::vector<std::string>({"themes.bin"}));  // no work file stays
}

TEST_F(ThemesTest, WalksTheItemsInCodeOrder) {
  std::vector<std::string> codes;
  int32_t item = -2;
  for (bool ok = themes_.first(&item); ok; ok = themes_.next(&item)) codes.push_back(Code(item));
  EXPECT_EQ(codes, std::vector<std::string>({"T01000", "T01005", "T01010", "T02000", "T02001", "T03000", "T03999"}));
  EXPECT_FALSE(themes_.next(&item));
  // Item numbers are ranks in the sorted codes, not the order of writing: T01010 was written third
  // and is item 2, while T02001 was written first and is item 4.
  for (int32_t n = 0; n < 7; ++n) EXPECT_EQ(themes_.find(codes[n].c_str()), n);
  EXPECT_EQ(themes_.find("T01001"), -1);
  EXPECT_EQ(themes_.find(""), -1);
  char code[kThemeCodeSize];
  char type = 0;
  ASSERT_TRUE(themes_.type_and_code(2, code, &type));
  EXPECT_STREQ(code, "T01010");
  EXPECT_EQ(type, '3');
  EXPECT_FALSE(themes_.type_and_code(7, code, &type));
  // The buffer still holds T01010 from the call above, so the check after this one shows that a
  // refused item empties it.
  EXPECT_FALSE(themes_.code(code, sizeof code, -1));
  EXPECT_STREQ(code, "");
}

TEST_F(ThemesTest, ChildrenOfTheTopAndOfATheme) {
  // The parent -1 stands for the top, whose children are the codes ending in 000. T03999 is
  // therefore left out, although it is the last item.
  EXPECT_EQ(Children(-1), std::vector<std::string>({"T01000", "T02000", "T03000"}));
  EXPECT_EQ(Children(themes_.find("T01000")), std::vector<std::string>({"T01005", "T01010"}));
  EXPECT_EQ(Children(themes_.find("T02000")), std::vector<std::string>({"T02001"}));
  EXPECT_EQ(Children(themes_.find("T03999")), std::vector<std::string>());  // the last item
  // Item 99 lies beyond the seven stored and gives an empty walk rather than a failure.
  EXPECT_EQ(Children(99), std::vector<std::string>());
}

TEST_F(ThemesTest, ParentReplacesTheSubThemeNumber) {
  struct Case {
    const char* item;
    const char* parent;  // "" for none
  };
  // The last three digits are replaced by 000 and the result is looked up: T03999 leads to T03000.
  // A code that already ends in 000 has no parent, and then -1 is written.
  for (const Case& c : {Case{"T01005", "T01000"}, Case{"T01010", "T01000"}, Case{"T02001", "T02000"},
                        Case{"T03999", "T03000"}, Case{"T01000", ""}, Case{"T03000", ""}}) {
    SCOPED_TRACE(c.item);
    int32_t parent = -2;
    EXPECT_EQ(themes_.parent(&parent, themes_.find(c.item)), c.parent[0] != '\0');
    EXPECT_EQ(parent, c.parent[0] != '\0' ? themes_.find(c.parent) : -1);
  }
  int32_t parent = -2;
  EXPECT_FALSE(themes_.parent(&parent, -1));
  EXPECT_EQ(parent, -1);
}

TEST_F(ThemesTest, IsWithinComparesTheThemeNumber) {
  const int32_t farming = themes_.find("T01000");
  // T01005 and T01000 share the digits 01 after the letter; T02001 has 02 and lies outside.
  EXPECT_TRUE(themes_.is_within(themes_.find("T01005"), farming));
  EXPECT_FALSE(themes_.is_within(themes_.find("T02001"), farming));
  EXPECT_FALSE(themes_.is_within(farming, farming));  // a top theme lies in none
  // Although -1 means the top when children are listed, no theme counts as lying within it.
  EXPECT_FALSE(themes_.is_within(themes_.find("T01005"), -1));
}

TEST_F(ThemesTest, NamesWithTheLanguageFound) {
  struct Case {
    const char* code;
    uint8_t asked;
    uint8_t found;
    std::string text;
  };
  const Case cases[] = {{"T01000", 18, 18, "\xd1\xe5\xeb\xfc\xf1\xea\xee\xe5"},
                        {"T01000", 2, 2, "Farming"},
                        {"T01000", 15, 2, "Farming"},  // English is the fallback
                        {"T02000", 15, 15, "Essen"},
                        {"T01010", 2, 18, "\xd0\xfb\xe1\xe0"}};  // else the first stored
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.asked));
    // Goes in as the language wanted and comes back as the language of the text found, so a caller
    // can tell when a fallback was used.
    uint8_t language = c.asked;
    char text[64];
    ASSERT_TRUE(themes_.name(themes_.find(c.code), &language, text, sizeof text));
    EXPECT_EQ(language, c.found);
    EXPECT_EQ(std::string(text), c.text);
  }
  uint8_t language = 2;
  // Room for three characters and the terminator.
  char text[4];
  ASSERT_TRUE(themes_.name(themes_.find("T01000"), &language, text, sizeof text));
  EXPECT_STREQ(text, "Far");  // cut to the buffer
  char room[64];
  EXPECT_FALSE(themes_.name(themes_.find("T03999"), &language, room, sizeof room));  // no name stored
  EXPECT_STREQ(room, "");

  // Walks the stored names of one theme without any fallback; each step overwrites both the
  // language and the buffer, so they are copied out before the next one.
  std::vector<std::pair<int, std::string>> names;
  for (bool ok = themes_.first_name(themes_.find("T02000"), &language, room, sizeof room); ok;
       ok = themes_.next_name(&language, room, sizeof room))
    names.push_back({language, room});
  EXPECT_EQ(names, (std::vector<std::pair<int, std::string>>{{2, "Food"}, {15, "Essen"}}));
}

TEST_F(ThemesTest, MissingFileAndUnsoundBlocks) {
  zeq_themes other;
  EXPECT_FALSE(other.open_folder((dir_ + "/none").c_str()));
  EXPECT_FALSE(other.open_folder(""));
  EXPECT_FALSE(other.open(nullptr, false));
  EXPECT_FALSE(other.is_open());

  // A block position past the end of the file: the guide opens without that block.
  themes_.close();
  // 1 << 30 is 1,073,741,824, far past the end of this small file.
  PatchFile(Path(kThemesFileName), kThemesItemsOffset, products_test::Le32(1 << 30));
  ASSERT_TRUE(other.open_folder(dir_.c_str()));
  // Without the item block there are no items, so the last index is -1 and a code that was stored
  // is no longer found.
  EXPECT_EQ(other.LastIndex(), -1);
  EXPECT_EQ(other.find("T01000"), -1);
  int32_t child = -2;
  EXPECT_FALSE(other.first_child(&child, 0));
  EXPECT_FALSE(other.first_child(&child, -1));  // tops are found by their code in the item block
  // The guide did open despite the lost block, so it still has to be closed.
  other.close();
  EXPECT_FALSE(other.is_open());
}

TEST(ThemesWriterTest, RefusesBadCodesAndLanguages) {
  const std::string folder = ::testing::TempDir();
  struct Case {
    std::vector<theme_source> themes;
    const char* fault;
  };
  // The second code has 12 characters, one over the limit. A code may not come twice even when the
  // types differ, as '2' and '3' do here. Language 7 is refused, whereas the fixture stores names
  // in 2, 15 and 18.
  const Case cases[] = {{{{"", '2', {}}}, "1 to 11 characters"},
                        {{{"T0100000000X", '2', {}}}, "1 to 11 characters"},
                        {{{"T01000", '2', {}}, {"T01000", '3', {}}}, "repeated"},
                        {{{"T01000", '2', {{7, "Dutch"}}}}, "language"}};
  for (const Case& c : cases) {
    // Declared inside the loop, so a message from an earlier case cannot satisfy the search below.
    std::string error;
    EXPECT_FALSE(write_themes(folder, c.themes, &error));
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
  }
}

}  // namespace
