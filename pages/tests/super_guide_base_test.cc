// The super guide's data file: what a saved file holds, files that do not open (forged offsets,
// short or foreign files), a failed save that leaves the old file whole, and the codes a build
// refuses.
#include "pages/super_guide_base.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/tests/site_fixtures.h"
#include "platform/process.h"
#include "storage/ex_db_set.h"

namespace {

namespace sfs = std::filesystem;

// Every test starts with an empty folder. The process id in its name keeps test processes that run
// at the same time apart.
class SuperGuideBaseTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = (sfs::temp_directory_path() / ("supergd_base_" + std::to_string(brz::CurrentProcessId()))).string();
    sfs::remove_all(folder_);
    sfs::create_directories(folder_);
    pool_ = std::make_unique<ExDBSet>(folder_.c_str());
  }
  void TearDown() override {
    // The pool was opened on this folder, so it is released before the folder is deleted.
    pool_.reset();
    sfs::remove_all(folder_);
  }
  std::string Read(const std::string& name) { return module_test::ReadFile(folder_ + "/" + name); }
  void Write(const std::string& name, const std::string& bytes) { module_test::WriteFile(folder_ + "/" + name, bytes); }
  // Saves a small guide: the group 'b', its sub-group and one value.
  bool SaveSmall(const char* name) {
    // Parents are added before their children, and the chain stops at the first refusal, so a true
    // result means that the whole guide was built and saved.
    brz9_2007_super_guide_base data;
    return data.begin(pool_.get()) && data.add_position("b", 18, "Products") &&
           data.add_position("b.b]00000000", 18, "chosen") && data.add_position("b.b]00000000.00000001", 2, "12.345") &&
           data.save_file(folder_.c_str(), name);
  }

  std::string folder_;
  std::unique_ptr<ExDBSet> pool_;
};

TEST_F(SuperGuideBaseTest, ASavedFileOpensWithItsTree) {
  ASSERT_TRUE(SaveSmall("default.sgd"));
  const std::string bytes = Read("default.sgd");
  // The length is given explicitly because the signature has 14 characters and a zero byte;
  // without it the string would end before that byte.
  EXPECT_EQ(bytes.substr(0, 15), std::string("Super guide...\0", 15));
  // The four bytes, lowest first, are 0x265, which is 613: the place in the file where the guide's
  // data begins, right after the header.
  EXPECT_EQ(bytes.substr(545, 4), std::string("\x65\x02\x00\x00", 4));
  // Bytes 14 to 544 are all zero, so nothing from memory slips into the unused part of the header.
  EXPECT_EQ(bytes.find_first_not_of('\0', 14), 545u);
  brz9_2007_super_guide_base data;
  ASSERT_TRUE(data.open_file(folder_.c_str(), "default.sgd"));
  const int32_t group = data.find("b");
  const int32_t sub = data.find("b.b]00000000");
  const int32_t value = data.find("b.b]00000000.00000001");
  ASSERT_GE(value, 0);
  // Items are numbered in the order of their codes, a parent before its children.
  EXPECT_LT(group, sub);
  EXPECT_LT(sub, value);
  int32_t parent = -1;
  ASSERT_TRUE(data.parent(&parent, value));
  EXPECT_EQ(parent, sub);
  EXPECT_EQ(data.item_level(value), 3);
  EXPECT_EQ(data.reserved_op14(group), 1);
  char name[64] = {};
  uint8_t language = 18;
  ASSERT_TRUE(data.name(value, &language, name, sizeof name));
  EXPECT_STREQ(name, "12.345");
  // The temporary file of the save must be gone once the save has succeeded.
  EXPECT_FALSE(sfs::exists(folder_ + "/default.sgd.tmp"));
}

TEST_F(SuperGuideBaseTest, FilesThatDoNotHoldAGuideDoNotOpen) {
  ASSERT_TRUE(SaveSmall("good.sgd"));
  const std::string good = Read("good.sgd");
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string past_end = good;
  // 0x7FFFFFFF, the largest signed 32-bit offset, far past the end of the file.
  past_end.replace(545, 4, std::string("\xFF\xFF\xFF\x7F", 4));
  std::string inside_header = good;
  // Offset 16 lies inside the header, so it is within the file and still wrong.
  inside_header.replace(545, 4, std::string("\x10\x00\x00\x00", 4));
  std::string negative = good;
  // 0x80000000 is the lowest signed 32-bit number. A test against the file's size alone would let
  // it pass.
  negative.replace(545, 4, std::string("\x00\x00\x00\x80", 4));
  std::string foreign = good;
  foreign.replace(0, 5, "Other");
  // The header takes 613 bytes: 600 cut it short, and exactly 613 leave a sound header with no
  // data behind it.
  const Case cases[] = {
      {"past_end.sgd", past_end},          {"inside_header.sgd", inside_header}, {"negative.sgd", negative},
      {"foreign.sgd", foreign},            {"short.sgd", good.substr(0, 600)},  {"header_only.sgd", good.substr(0, 613)},
      {"empty.sgd", ""},
  };
  for (const Case& c : cases) {
    Write(c.name, c.bytes);
    brz9_2007_super_guide_base data;
    EXPECT_FALSE(data.open_file(folder_.c_str(), c.name)) << c.name;
    // After a failed opening the object must not count as open.
    EXPECT_FALSE(data.file_open()) << c.name;
  }
  brz9_2007_super_guide_base data;
  EXPECT_FALSE(data.open_file(folder_.c_str(), "missing.sgd"));
}

TEST_F(SuperGuideBaseTest, AFailedSaveLeavesTheOldFileWhole) {
  ASSERT_TRUE(SaveSmall("default.sgd"));
  const std::string before = Read("default.sgd");
  brz9_2007_super_guide_base not_built;
  // Nothing was begun, so there is nothing to save, and the existing file must not be replaced by
  // an empty one.
  EXPECT_FALSE(not_built.save_file(folder_.c_str(), "default.sgd"));
  EXPECT_EQ(Read("default.sgd"), before);
  brz9_2007_super_guide_base nowhere;
  ASSERT_TRUE(nowhere.begin(pool_.get()));
  ASSERT_TRUE(nowhere.add_position("b", 18, "Products"));
  EXPECT_FALSE(nowhere.save_file((folder_ + "/no/such/folder").c_str(), "default.sgd"));
  for (const auto& entry : sfs::directory_iterator(folder_)) {
    // The final dot makes the search match leftovers such as default.sgd.tmp but not the guide
    // itself.
    EXPECT_EQ(entry.path().filename().string().find("default.sgd."), std::string::npos) << entry.path();
  }
}

TEST_F(SuperGuideBaseTest, ABuildRefusesLongAndRepeatedCodes) {
  brz9_2007_super_guide_base data;
  ASSERT_TRUE(data.begin(pool_.get()));
  // A code may have 31 characters at most; with its closing zero it fills 32 bytes.
  EXPECT_TRUE(data.add_position(std::string(31, 'd').c_str(), 18, "longest"));
  EXPECT_FALSE(data.add_position(std::string(32, 'd').c_str(), 18, "too long"));
  EXPECT_FALSE(data.add_position("", 18, "empty"));
  EXPECT_TRUE(data.add_position("e", 18, "first"));
  EXPECT_FALSE(data.add_position("e", 18, "second"));
  ASSERT_TRUE(data.save_file(folder_.c_str(), "default.sgd"));
  // The object that built the guide can open the saved file itself, so what follows is read from
  // disc.
  ASSERT_TRUE(data.open_file(folder_.c_str(), "default.sgd"));
  char name[32] = {};
  uint8_t language = 18;
  ASSERT_TRUE(data.name(data.find("e"), &language, name, sizeof name));
  EXPECT_STREQ(name, "first");
  int32_t item = -1;
  int32_t count = 0;
  for (bool more = data.first(&item); more; more = data.next(&item)) ++count;
  // Only the 31-character code and "e" are there. The three refused positions left no item behind,
  // and the first "e" kept its name.
  EXPECT_EQ(count, 2);
}

}  // namespace
