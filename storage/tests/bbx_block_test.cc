// Tests of BBXBlock: records loaded from their binary form, path lookups with the language
// fallback, damaged and oversized records, and the text writer.
#include "storage/bbx_block.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "storage/coding.h"
#include "storage/ex_dir_manager.h"
#include "storage/file_functions.h"

namespace {

// Handler numbers: the directives' positions in full-name order.
constexpr uint16_t kCmp = 0;
constexpr uint16_t kName = 1;
constexpr uint16_t kSign = 2;
constexpr uint16_t kCountry = 3;
// Comes after the Cmp.Sign names although n precedes s in the alphabet: the order goes by
// character codes, where lower-case letters follow the capitals.
constexpr uint16_t kNext = 4;
constexpr uint8_t kEnglish = 2;
constexpr uint8_t kGerman = 15;
constexpr uint8_t kFrench = 26;
constexpr uint8_t kRussian = 18;

std::string U16(uint16_t value) {
  std::string s;
  PutFixed16(&s, value);
  return s;
}

// Builds a value: the opening byte 01, the handler in two bytes, the language byte, the text and a
// zero byte. The language is 0 for a value without one.
std::string Value(uint16_t handler, uint8_t language, const std::string& text) {
  return "\x01" + U16(handler) + std::string(1, static_cast<char>(language)) + text + std::string(1, '\0');
}

// Builds a list: 0xFE stands where a value has its language byte, then come the item count minus 1
// in 16 bits, the items and a closing zero byte. Three items store 2, and an empty list stores
// 0xFFFF, which is -1 in 16 bits.
std::string List(uint16_t handler, const std::vector<std::string>& items) {
  std::string s = "\x01" + U16(handler) + "\xFE" + U16(items.empty() ? 0xFFFF : static_cast<uint16_t>(items.size() - 1));
  for (const std::string& item : items) s += item;
  return s + std::string(1, '\0');
}

class BBXBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep runs that go on side by side out of each other's
    // folders.
    dir_ = ::testing::TempDir() + "bbx_block_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    dirs_.AddDirective(1001, "Cmp");
    dirs_.AddDirective(1002, "Cmp.Name");
    dirs_.AddDirective(1003, "Cmp.Sign");
    dirs_.AddDirective(1004, "Cmp.Sign.Country");
    dirs_.AddDirective(1005, "Cmp.next");
  }
  void TearDown() override {
    FileClose(file_);
    std::filesystem::remove_all(dir_);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Writes the record behind a 6-byte prefix and opens the file; gives the record's offset.
  int32_t Put(const std::string& record) {
    FileClose(file_);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is opened for reading below. The prefix puts the record at offset 6, so a
    // loader that ignored the offset would fail.
    std::ofstream(Path("rec.bin"), std::ios::binary) << "PREFIX" << record;
    file_ = FileOpenExisting(Path("rec.bin").c_str(), 1, 1);
    EXPECT_NE(file_, kNoFile);
    return 6;
  }

  // Put, then the block connected to the record (in two steps: the file is opened by Put).
  BBXList* Open(BBXBlock* block, const std::string& record) {
    // C++ does not fix the order in which arguments are evaluated; with Put inside the Connect
    // call, the old file_ could be passed.
    const int32_t at = Put(record);
    return block->Connect(file_, at, &dirs_);
  }

  // The tests rely on these positions: English at 0, German at 1, the Sign list at 2 and the
  // second English value at 3.
  std::string Company() const {
    return List(kCmp, {Value(kName, kEnglish, "English"), Value(kName, kGerman, "Deutsch"),
                       List(kSign, {Value(kCountry, 0, "RU")}), Value(kName, kEnglish, "Second English")});
  }

  std::string dir_;
  ExDirManager dirs_;
  FileHandle file_ = kNoFile;
};

TEST_F(BBXBlockTest, PathsFindValuesWithTheLanguageFallback) {
  BBXBlock block;
  BBXList* root = block.Connect(kNoFile, 0, &dirs_);
  EXPECT_EQ(root, nullptr);
  root = Open(&block, Company());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->list_handler, kCmp);
  // last_item is the index of the last item, so four items give 3.
  EXPECT_EQ(root->last_item, 3);
  ASSERT_EQ(root->items.size(), 4u);
  EXPECT_EQ(root->items[2].item_kind, kBBXItemList);

  // The wanted language goes in through the variable and the language of the value found comes
  // back in the same variable, compared with the last column.
  const struct {
    const char* path;
    uint8_t wanted;
    const char* text;  // null: none
    uint8_t found;
  } cases[] = {
      {"Cmp.Name", kRussian, "Second English", kEnglish},  // the last English one
      {"Cmp.Name", kGerman, "Deutsch", kGerman},
      {"Cmp.Name", 0, "English", kEnglish},
      {"Cmp.Sign.Country", 0, "RU", 0},
      {"Cmp.Sign.Country", kRussian, "RU", 0},  // the first of any
      {"Cmp", 0, nullptr, 0},
      {"Cmp.Nothing", 0, nullptr, 0},
      {"Cmp.next", 0, nullptr, 0},
      {"Cmp.Sign", 0, nullptr, 0},  // a list is no value
  };
  // Rows without a text end after the null check, so their last column is not compared.
  for (const auto& c : cases) {
    uint8_t language = c.wanted;
    const char* text = block.GetValue(c.path, &language);
    if (c.text == nullptr) {
      EXPECT_EQ(text, nullptr) << c.path;
      continue;
    }
    ASSERT_NE(text, nullptr) << c.path;
    EXPECT_STREQ(text, c.text) << c.path << " " << int(c.wanted);
    EXPECT_EQ(language, c.found) << c.path << " " << int(c.wanted);
  }
  uint8_t language = kRussian;
  block.GetValue("Cmp.Name", &language);
  // A lookup leaves the position of its hit in the list: the last English value is item 3.
  EXPECT_EQ(root->current, 3);
  // Without a language argument the first value is taken, not the last English one.
  EXPECT_STREQ(block.GetValue("Cmp.Name"), "English");

  int is_list = 0;
  BBXList* sign = block.GetList("Cmp.Sign");
  ASSERT_NE(sign, nullptr);
  EXPECT_EQ(block.Get("Cmp.Sign", &is_list), sign);
  EXPECT_EQ(is_list, 1);
  EXPECT_EQ(sign->items.size(), 1u);
  EXPECT_EQ(block.GetList("Cmp.Name"), nullptr);

  // Without any English value the first of any language is taken.
  Open(&block, List(kCmp, {Value(kName, kGerman, "Deutsch"), Value(kName, kFrench, "Francais")}));
  // Set again because the lookup above has overwritten it with English.
  language = kRussian;
  EXPECT_STREQ(block.GetValue("Cmp.Name", &language), "Deutsch");
  EXPECT_EQ(language, kGerman);

  block.UnConnect();
  EXPECT_EQ(block.GetValue("Cmp.Name"), nullptr);
}

TEST_F(BBXBlockTest, ListLookupsPickTheWantedItem) {
  BBXBlock block;
  BBXList* root = Open(&block, Company());
  ASSERT_NE(root, nullptr);
  uint8_t language = kRussian;
  // The list functions take handler numbers in place of paths but follow the same fallback: no
  // Russian value, so the last English one.
  EXPECT_STREQ(static_cast<const char*>(Bbxl_FindGetValue(root, kName, &language)), "Second English");
  EXPECT_EQ(language, kEnglish);
  EXPECT_EQ(root->current, 3);
  language = kGerman;
  EXPECT_STREQ(static_cast<const char*>(Bbxl_FindGetValue(root, kName, &language)), "Deutsch");
  EXPECT_EQ(root->current, 1);
  language = 0;
  EXPECT_EQ(Bbxl_FindGetValue(root, kSign, &language), nullptr);  // a sub-list met first
  // With a language wanted, the same lookup answers with the sub-list itself instead of null, so a
  // caller cannot take a non-null result for text.
  language = kRussian;
  EXPECT_EQ(Bbxl_FindGetValue(root, kSign, &language), root->items[2].list);
  EXPECT_EQ(Bbxl_FindGetValue(root, kNext, &language), nullptr);

  EXPECT_EQ(Bbxl_FindGetSubList(root, kSign), root->items[2].list);
  // Finding a sub-list moves the current position too.
  EXPECT_EQ(root->current, 2);
  // Name does occur in the list, but as values, and those do not count as sub-lists.
  EXPECT_EQ(Bbxl_FindGetSubList(root, kName), nullptr);
  EXPECT_EQ(Bbxl_FindGetSubList(root, kNext), nullptr);
}

TEST_F(BBXBlockTest, DamagedAndOversizedRecordsGiveNoList) {
  std::string deep = Value(kName, 0, "x");
  // Each round wraps the previous record in one more list, so the value ends up 70 lists deep.
  for (int i = 0; i < 70; ++i) deep = List(kCmp, {deep});
  const std::string company = Company();
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"no opening byte", "\x02" + company.substr(1)},
      {"a value as the record", Value(kName, 0, "x")},
      {"cut in the middle", company.substr(0, company.size() / 2)},
      {"an item without its opening byte", List(kCmp, {"\x02" + Value(kName, 0, "x").substr(1)})},
      {"no closing byte", company.substr(0, company.size() - 1) + "\x05"},
      {"more items than the page holds", "\x01" + U16(kCmp) + "\xFE" + U16(100) + Value(kName, 0, "x")},
      {"a text longer than the page", List(kCmp, {Value(kName, 0, std::string(600, 't'))})},
      {"lists nested 70 deep", deep},
      {"an empty file", ""},
  };
  // A new block for each row keeps a record loaded earlier from answering the lookup that must
  // give null.
  for (const auto& c : cases) {
    BBXBlock block;
    EXPECT_EQ(Open(&block, c.bytes), nullptr) << c.what;
    EXPECT_EQ(block.GetValue("Cmp.Name"), nullptr) << c.what;
  }
  // The same long text loads into a pool of bigger pages; 16,000 bytes never do.
  const _ExBBXBlockCreateStru big = {2048, 1};
  BBXBlock block(&big);
  // The 600 characters exceed a 512-byte page, which is why the table above expects a refusal, but
  // fit one of 2048.
  ASSERT_NE(Open(&block, List(kCmp, {Value(kName, 0, std::string(600, 't'))})), nullptr);
  EXPECT_EQ(std::strlen(block.GetValue("Cmp.Name")), 600u);
  const _ExBBXBlockCreateStru huge = {32000, 1};
  BBXBlock huge_block(&huge);
  // The two texts differ by one character, which places the limit exactly between 15,999 and
  // 16,000 although the page size stays at 32000.
  EXPECT_NE(Open(&huge_block, List(kCmp, {Value(kName, 0, std::string(15999, 't'))})), nullptr);
  EXPECT_EQ(Open(&huge_block, List(kCmp, {Value(kName, 0, std::string(16000, 't'))})), nullptr);
  // 61 items fit a 512-byte page (8 x 61 + 18 = 506), 62 do not.
  for (int items : {61, 62}) {
    // Empty texts keep the values as small as they get, so the number of items decides: a 62nd
    // would need 8 x 62 + 18 = 514 bytes, two more than the page has.
    std::vector<std::string> values(static_cast<size_t>(items), Value(kName, 0, ""));
    BBXBlock small;
    EXPECT_EQ(Open(&small, List(kCmp, values)) != nullptr, items == 61) << items;
  }
}

TEST_F(BBXBlockTest, WritesLoadedRecordsAsIndentedText) {
  BBXBlock block;
  // Covers the writer's cases: a text with parentheses, a list with a name, the Cmp.next list,
  // which is written without one, and an empty list.
  BBXList* root = Open(&block, List(kCmp, {Value(kName, kEnglish, "a (b)"), List(kSign, {Value(kCountry, 0, "RU")}),
                                            List(kNext, {Value(kName, 0, "x")}), List(kSign, {})}));
  ASSERT_NE(root, nullptr);
  FileHandle out = FileCreate(Path("out.txt").c_str());
  ASSERT_EQ(Bbxl_WriteBBEOut(out, root), 1);
  // A sub-list written by itself starts at the left margin, so the indentation counts from the
  // list passed in and not from its depth in the record.
  ASSERT_EQ(Bbxl_WriteBBEOut(out, root->items[1].list), 1);
  FileClose(out);
  // Parentheses delimit the text form, so those inside a value appear as their decimal character
  // codes, 40 and 41.
  EXPECT_EQ(ReadFile("out.txt"),
            "(Cmp:\r\n"
            "  (Name[EN]: a <40>b<41>)\r\n"
            "  (Sign:\r\n"
            "    (Country: RU)\r\n"
            "  )\r\n"
            "  (\r\n"
            "    (Name: x)\r\n"
            "  )\r\n"
            "  (Sign:\r\n"
            "  )\r\n"
            ")\r\n"
            "(Sign:\r\n"
            "  (Country: RU)\r\n"
            ")\r\n");
  EXPECT_EQ(Bbxl_WriteBBEOut(kNoFile, root), 0);
}

}  // namespace
