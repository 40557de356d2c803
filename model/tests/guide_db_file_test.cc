// Tests of guide database files: a tree built, saved after other data and read back, children in
// key order, parents and ancestry, equal index keys, names, alphabetic orders, refused parts and
// the end of the process on a name larger than a storage page.
#include "model/guide_db_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model/tests/links_test_support.h"
#include "storage/coding.h"
#include "storage/ex_db_set.h"
#include "text/log_file.h"

namespace {

// Index key: the code cut to key_length characters; parent: the code without its last
// character; application name "app:" and the code; orders in languages 2 and 18.
class test_guide : public guide_database_abs {
 public:
  // A code too long for the buffer is cut, with the closing zero kept inside kGuideKeySize.
  void app_name(char* name, const char* code) override {
    std::snprintf(name, kGuideKeySize, "app:%s", code);
  }
  // Writes exactly key_length bytes: a shorter code is padded with zeros, while one that fills the
  // length gets no closing zero. With key_length 2, "AB1" gives "AB" and the rest of the buffer
  // stays as the caller left it.
  void index_key(char* key, const char* code) override {
    std::strncpy(key, code, static_cast<size_t>(key_length));
  }
  // A code of one character is a top item and leaves parent untouched. For "11" only the byte "1"
  // is copied, without a closing zero, so the buffer has to come in zeroed.
  bool parent_of(char* parent, const char* code) override {
    const size_t n = std::strlen(code);
    if (n <= 1) return false;
    std::memcpy(parent, code, n - 1);
    return true;
  }
  int32_t reserved_op14(int32_t item) override { return item; }
  int32_t alpha_count() override { return alphas; }
  uint8_t alpha_language(int32_t n) override { return n == 0 ? 2 : 18; }

  // Has to be the same when a guide is built and when it is read, since searches cut their codes
  // by it too.
  int key_length = kGuideKeySize;
  // The number of the last order rather than a count: 1 gives orders 0 and 1, and -1 gives none.
  int32_t alphas = 1;
};

// Holds pointers only, so the strings must outlive the build.
struct item_source {
  const char* code;
  const char* english;  // null: none
  const char* russian;  // Windows-1251; null: none
};

// Added out of order; "21" has no name.
const item_source kItems[] = {
    {"2", "Wood", nullptr},
    {"12", "Steel", nullptr},
    {"1", "Metals", "\xCC\xE5\xF2\xE0\xEB\xEB\xFB"},  // "Металлы"
    {"21", nullptr, nullptr},
    {"11", "Copper", "\xCC\xE5\xE4\xFC"},  // "Медь"
};

class GuideDbFileTest : public links_test::FolderTest {
 protected:
  // The pool works in the test's folder, so it is made after the base class has set that folder
  // up.
  void SetUp() override {
    FolderTest::SetUp();
    pool_ = std::make_unique<ExDBSet>(dir_.c_str());
  }
  // The file and the pool are let go before the base class ends its work on the folder they use.
  void TearDown() override {
    FileClose(file_);
    pool_.reset();
    FolderTest::TearDown();
  }

  // Builds the items into a new file after `before` bytes of other data; gives the part's
  // position.
  int32_t Build(test_guide* guide, const std::vector<item_source>& items, int32_t before) {
    // The filler makes the guide start away from the file's beginning, which shows that its inner
    // positions do not assume offset 0.
    Write(Path("guide.sgd"), std::string(static_cast<size_t>(before), 'x'));
    EXPECT_TRUE(guide->begin_build(pool_.get()));
    for (const item_source& item : items) {
      // Names are set first and go to the next item added. Without the clear, an unnamed item such
      // as "21" could take over those of the item before it.
      guide->clear_item_names();
      if (item.english != nullptr) {
        EXPECT_TRUE(guide->set_item_name(2, item.english));
      }
      if (item.russian != nullptr) {
        EXPECT_TRUE(guide->set_item_name(18, item.russian));
      }
      EXPECT_TRUE(guide->add_item(item.code));
    }
    FileHandle file = FileOpenExisting(Path("guide.sgd").c_str(), 0, 0);
    int32_t position = guide->save(file);
    FileClose(file);
    return position;
  }
  // Closes the file of an earlier call, so a test may open again and again. The new one stays open
  // for the guide to read from until the next call or TearDown.
  bool Open(test_guide* guide, int32_t position) {
    FileClose(file_);
    file_ = FileOpenExisting(Path("guide.sgd").c_str(), 1, 1);
    return guide->open(file_, position);
  }
  // A failed read gives "?", which then shows up in the compared lists.
  std::string Code(test_guide* guide, int32_t item) {
    char text[kGuideKeySize];
    return guide->code(text, sizeof text, item) ? text : "?";
  }
  // Item -1 asks for the top items. An item without children gives an empty list.
  std::vector<std::string> Children(test_guide* guide, int32_t item) {
    std::vector<std::string> codes;
    int32_t child = -1;
    for (bool ok = guide->first_child(&child, item); ok; ok = guide->next_child(&child))
      codes.push_back(Code(guide, child));
    return codes;
  }
  // The tree below an item: "code[lang:name,...](children)" for each child.
  std::string Tree(test_guide* guide, int32_t item) {
    std::string out;
    int32_t child = -1;
    // The children are gathered before any names are read or deeper levels entered, so that this
    // walk is not mixed with the others.
    std::vector<int32_t> children;
    for (bool ok = guide->first_child(&child, item); ok; ok = guide->next_child(&child))
      children.push_back(child);
    for (int32_t c : children) {
      out += Code(guide, c) + "[";
      uint8_t language = 0;
      char text[64];
      // next_name takes no item, so the guide itself remembers whose names are being read. The
      // loop must end before the recursion starts a new one.
      for (bool ok = guide->first_name(c, &language, text, sizeof text); ok;
           ok = guide->next_name(&language, text, sizeof text))
        out += std::to_string(language) + ":" + text + ",";
      out += "](" + Tree(guide, c) + ")";
    }
    return out;
  }
  std::unique_ptr<ExDBSet> pool_;
  FileHandle file_ = kNoFile;
};

// Checks the saved header bytes, then reads everything through a second guide object, so the
// answers come from the file and not from what the builder still holds.
TEST_F(GuideDbFileTest, TreeWrittenAfterOtherDataReadsBackTheSame) {
  test_guide built;
  const std::vector<item_source> items(std::begin(kItems), std::end(kItems));
  const int32_t position = Build(&built, items, 1000);
  ASSERT_EQ(position, 1000);
  const std::string bytes = Bytes(Path("guide.sgd"));
  // The part opens with an 18-character label, filled up with zeros to 32 bytes.
  EXPECT_EQ(bytes.substr(1000, 32), std::string("guide_database_abs", 18) + std::string(14, '\0'));
  EXPECT_EQ(DecodeInt32(&bytes[1000 + 304]), 1);
  EXPECT_EQ(bytes.substr(1000 + 308, 32), std::string(32, '\0'));

  test_guide guide;
  ASSERT_TRUE(Open(&guide, position));
  EXPECT_EQ(Tree(&guide, -1),
            "1[2:Metals,18:\xCC\xE5\xF2\xE0\xEB\xEB\xFB,]("
            "11[2:Copper,18:\xCC\xE5\xE4\xFC,]()12[2:Steel,]())"
            "2[2:Wood,](21[]())");
  // Item indexes follow the order of the index keys.
  std::vector<std::string> all;
  int32_t item = -1;
  for (bool ok = guide.first(&item); ok; ok = guide.next(&item)) all.push_back(Code(&guide, item));
  EXPECT_EQ(all, (std::vector<std::string>{"1", "11", "12", "2", "21"}));

  const int32_t top = guide.find("1");
  const int32_t copper = guide.find("11");
  const int32_t wood = guide.find("2");
  EXPECT_EQ(guide.find("3"), -1);
  // Starts at a value that is no answer here, so the checks show that parent() really writes it:
  // the parent's index on success, -1 for a top item.
  int32_t parent = 7;
  ASSERT_TRUE(guide.parent(&parent, copper));
  EXPECT_EQ(parent, top);
  EXPECT_FALSE(guide.parent(&parent, top));
  EXPECT_EQ(parent, -1);
  // There are five items, so 99 is out of range and is refused.
  EXPECT_FALSE(guide.parent(&parent, 99));
  EXPECT_TRUE(guide.has_children(-1));
  EXPECT_TRUE(guide.has_children(top));
  EXPECT_FALSE(guide.has_children(copper));
  EXPECT_EQ(Children(&guide, copper), std::vector<std::string>{});

  const struct {
    int32_t item;
    int32_t ancestor;
    bool within;
  } ancestry[] = {{copper, top, true}, {top, top, false}, {copper, -1, false}, {-1, top, false},
                  {copper, wood, false}, {guide.find("21"), wood, true}, {top, copper, false}};
  // The relation is strict: an item is not within itself, and the root -1 counts neither as an
  // ancestor nor as a descendant.
  for (const auto& a : ancestry) EXPECT_EQ(guide.is_within(a.item, a.ancestor), a.within);

  // A name asked in a language the item lacks falls back and says so.
  char text[64];
  // The language is both question and answer: 18 is asked for, and 2 comes back because "12" has
  // only an English name.
  uint8_t language = 18;
  ASSERT_TRUE(guide.name(guide.find("12"), &language, text, sizeof text));
  EXPECT_STREQ(text, "Steel");
  EXPECT_EQ(language, 2);
  language = 18;
  ASSERT_TRUE(guide.name(top, &language, text, sizeof text));
  EXPECT_EQ(language, 18);
  EXPECT_FALSE(guide.name(guide.find("21"), &language, text, sizeof text));
  EXPECT_STREQ(text, "");
  // Build sets no name for the guide as a whole, and this is the text it then answers with.
  EXPECT_TRUE(guide.guide_name(&language, text, sizeof text));
  EXPECT_STREQ(text, "guide name...");
  EXPECT_EQ(language, 2);
}

// Enough names for many pages of the name store: every item keeps both its names.
TEST_F(GuideDbFileTest, ManyItemsKeepTheirNames) {
  // All strings are stored before any pointer to them is taken below, since a growing vector moves
  // its strings and would leave earlier pointers dangling.
  std::vector<std::string> codes, english, russian;
  for (int i = 0; i < 3000; ++i) {
    char code[16];
    std::snprintf(code, sizeof code, "A%05d", i);
    codes.push_back(code);
    // The numbers in the names fall as the codes rise. With some 58 characters a name and two
    // names an item, the 3000 items need about 351,000 bytes, far more than one storage page of
    // 32768.
    english.push_back("name" + std::to_string(10000 - i) + std::string(50, 'z'));
    russian.push_back("r" + english.back());
  }
  std::vector<item_source> items;
  for (int i = 0; i < 3000; ++i) items.push_back({codes[i].c_str(), english[i].c_str(), russian[i].c_str()});
  test_guide built;
  const int32_t position = Build(&built, items, 0);
  ASSERT_GE(position, 0);
  test_guide guide;
  ASSERT_TRUE(Open(&guide, position));
  int32_t count = 0;
  int32_t item = -1;
  for (bool ok = guide.first(&item); ok; ok = guide.next(&item), ++count) {
    // Skips the letter and reads the digits as a decimal number, so "A00042" leads back to entry
    // 42 of the source lists.
    const int index = std::atoi(Code(&guide, item).c_str() + 1);
    ASSERT_GE(index, 0);
    ASSERT_LT(index, 3000);
    for (const auto& [language, name] : {std::pair<uint8_t, std::string>{18, russian[index]}, {2, english[index]}}) {
      char text[128];
      uint8_t found = language;
      ASSERT_TRUE(guide.name(item, &found, text, sizeof text)) << index;
      // Without this check a fallback to the other language would only show as a wrong text.
      ASSERT_EQ(found, language) << index;
      ASSERT_EQ(std::string(text), name) << index;
    }
  }
  EXPECT_EQ(count, 3000);
}

// Each order lists all items, including those without a name in its language.
TEST_F(GuideDbFileTest, AlphabeticOrdersPerLanguage) {
  test_guide built;
  const int32_t position = Build(&built, std::vector<item_source>(std::begin(kItems), std::end(kItems)), 0);
  ASSERT_EQ(position, 0);
  test_guide guide;
  ASSERT_TRUE(Open(&guide, position));
  EXPECT_EQ(guide.last_alpha(), 1);
  auto order = [&](int32_t n) {
    std::vector<std::string> codes;
    int32_t item = -1;
    for (bool ok = guide.first_alpha(&item, n); ok; ok = guide.next_alpha(&item))
      codes.push_back(Code(&guide, item));
    return codes;
  };
  // Language 2: the unnamed item first (empty key), then by English name.
  EXPECT_EQ(order(0), (std::vector<std::string>{"21", "11", "1", "12", "2"}));
  // Language 18: every item once; the Russian names in their order.
  std::vector<std::string> russian = order(1);
  ASSERT_EQ(russian.size(), 5u);
  EXPECT_EQ(std::set<std::string>(russian.begin(), russian.end()).size(), 5u);
  // The two Russian names part at their third letter, and the one of "11" has the earlier letter
  // there. The places of the other three items are left open.
  EXPECT_LT(std::find(russian.begin(), russian.end(), "11"), std::find(russian.begin(), russian.end(), "1"));
  int32_t item = -1;
  EXPECT_FALSE(guide.first_alpha(&item, 2));
  EXPECT_FALSE(guide.first_alpha(&item, -1));
  // After a refused order there is no walk to go on with.
  EXPECT_FALSE(guide.next_alpha(&item));
}

// With keys cut to two characters, "AB1" and "AB2" both become "AB", while "A" keeps its own key
// and sorts first.
TEST_F(GuideDbFileTest, EqualIndexKeysKeepTheirOrderAndEitherIsFound) {
  test_guide built;
  built.key_length = 2;
  built.alphas = -1;
  const int32_t position =
      Build(&built, {{"AB1", "first", nullptr}, {"AB2", "second", nullptr}, {"A", nullptr, nullptr}}, 10);
  ASSERT_EQ(position, 10);
  test_guide guide;
  // Left at the full length, the search for "AB1" would use a key that the index does not hold.
  guide.key_length = 2;
  ASSERT_TRUE(Open(&guide, position));
  EXPECT_EQ(guide.last_alpha(), -1);
  EXPECT_EQ(Code(&guide, 0), "A");
  EXPECT_EQ(Code(&guide, 1), "AB1");
  EXPECT_EQ(Code(&guide, 2), "AB2");
  const int32_t found = guide.find("AB1");
  EXPECT_TRUE(found == 1 || found == 2) << found;
  // find_key takes a ready key, and lands on the same one of the two equal items as find does.
  EXPECT_EQ(guide.find_key("AB"), found);
  int32_t item = -1;
  EXPECT_FALSE(guide.first_alpha(&item, 0));
}

TEST_F(GuideDbFileTest, PartsThatDoNotOpenAndBuildsThatDoNotSave) {
  test_guide guide;
  const int32_t position = Build(&guide, {{"1", "one", nullptr}}, 0);
  ASSERT_EQ(position, 0);
  const std::string good = Bytes(Path("guide.sgd"));

  EXPECT_FALSE(Open(&guide, 1));                                  // no header there
  EXPECT_FALSE(Open(&guide, static_cast<int32_t>(good.size())));  // beyond the file
  EXPECT_FALSE(Open(&guide, -5));
  EXPECT_FALSE(guide.open(kNoFile, 0));
  // A block position that points nowhere.
  for (int32_t offset : {32, 36, 40, 44}) {
    // Each round starts again from the good bytes, so only one position is wrong at a time. The
    // value 7 points into the label, where no block begins.
    std::string bad = good;
    EncodeInt32(&bad[static_cast<size_t>(offset)], 7);
    Write(Path("guide.sgd"), bad);
    EXPECT_FALSE(Open(&guide, 0)) << offset;
    guide.close();
  }
  Write(Path("guide.sgd"), good);
  // The same guide object opens normally after all the failed attempts.
  ASSERT_TRUE(Open(&guide, 0));
  EXPECT_EQ(Children(&guide, -1), std::vector<std::string>{"1"});
  guide.close();
  int32_t item = -1;
  // A closed guide answers like one that was never opened: every walk ends before its first item.
  EXPECT_FALSE(guide.first(&item));
  EXPECT_FALSE(guide.first_child(&item, -1));

  // Nothing was begun.
  test_guide idle;
  EXPECT_FALSE(idle.add_item("1"));
  EXPECT_FALSE(idle.set_item_name(2, "x"));
  EXPECT_EQ(idle.save(file_), -1);
  EXPECT_FALSE(idle.begin_build(nullptr));
}

// The process is meant to end inside EXPECT_EXIT, which runs the block in a child process. The log
// is set up before it, and its file is how the child's message reaches the checks here.
TEST_F(GuideDbFileTest, ANameLargerThanAStoragePageEndsTheProcess) {
  Brz_SetLogFile(Path("run.log").c_str());
  Brz_SetLogFileON(1);
  EXPECT_EXIT(
      {
        test_guide guide;
        guide.begin_build(pool_.get());
        guide.clear_item_names();
        guide.set_item_name(2, std::string(40000, 'n').c_str());
      },
      ::testing::ExitedWithCode(255), "");
  // The log is released before its file is read.
  Brz_SetLogFile(nullptr);
  const std::string log = Bytes(Path("run.log"));
  EXPECT_NE(log.find("Fatal overload!"), std::string::npos);
  EXPECT_NE(log.find("ExDataBlock capacity overflow (32768 bytes max)!"), std::string::npos);
}

}  // namespace
