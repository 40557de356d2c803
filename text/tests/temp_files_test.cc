// Tests of temporary file names and of deleting temporary files.
#include "text/temp_files.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/file_system.h"

namespace {

// Gives each test a folder named after it, emptied and made anew before the test and removed
// afterwards. The tests ask for temporary names, which consist of the folder, a slash, eight hex
// digits taken from the tick count and ".$$$", and then check which files a clean-up deletes.
// Names are only handed out, not created as files, so tests that need an existing file make it
// with Touch.
class TempFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "brz_tmp_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Files left by an earlier run that was broken off would change the names and listings checked
    // below.
    Clear();
    ASSERT_TRUE(brz::fs::MakeFolder(dir_.c_str()));
  }
  void TearDown() override {
    // Runs after a failed test too, so a fixed tick count does not reach the next test.
    SetFixedTickCount(nullptr);
    Clear();
  }
  // Goes one level deep, which is enough because the one subfolder made here stays empty. The
  // contents go before the folder itself.
  void Clear() {
    std::vector<brz::fs::FolderEntry> entries;
    if (brz::fs::ListFolder(dir_.c_str(), &entries)) {
      for (const auto& e : entries) {
        std::string path = brz::fs::JoinPath(dir_, e.name);
        if (e.is_folder) {
          brz::fs::RemoveFolder(path.c_str());
        } else {
          brz::fs::Delete(path.c_str());
        }
      }
    }
    brz::fs::RemoveFolder(dir_.c_str());
  }
  void Touch(const std::string& name) {
    int fd = brz::fs::Create(brz::fs::JoinPath(dir_, name).c_str());
    // A failure here leaves only Touch; the calling test goes on.
    ASSERT_GE(fd, 0);
    brz::fs::Close(fd);
  }
  std::vector<std::string> Names() const {
    std::vector<brz::fs::FolderEntry> entries;
    brz::fs::ListFolder(dir_.c_str(), &entries);
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.name);
    return names;
  }
  std::string dir_;
};

// Pads with zeros as the generated names do: 0x1F gives "0000001F".
std::string Hex8(uint32_t value) {
  char text[16];
  snprintf(text, sizeof(text), "%.8X", static_cast<unsigned>(value));
  return text;
}

}  // namespace

TEST_F(TempFilesTest, NameIsFolderSlashEightHexDigitsAndDollarExtension) {
  char name[kTmpNameSize];
  EXPECT_EQ(Brz_GetTmpFileName(name, dir_.c_str()), name);
  std::string text(name);
  ASSERT_EQ(text.substr(0, dir_.size() + 1), dir_ + "/");
  EXPECT_TRUE(std::regex_match(text.substr(dir_.size() + 1), std::regex("[0-9A-F]{8}\\.\\$\\$\\$")));
  EXPECT_TRUE(Names().empty());  // the file is not created
}

TEST_F(TempFilesTest, NamesWithinOneTickDifferAndSkipExistingFiles) {
  uint32_t tick = GetTickCount() + 1000000u;  // ahead of every name given so far
  SetFixedTickCount(&tick);
  // Takes the name that would follow the first one, so the second call has to go on to tick + 2.
  Touch(Hex8(tick + 1) + ".$$$");
  char first[kTmpNameSize], second[kTmpNameSize], third[kTmpNameSize];
  Brz_GetTmpFileName(first, dir_.c_str());
  Brz_GetTmpFileName(second, dir_.c_str());  // same tick, first name not created
  Brz_GetTmpFileName(third, dir_.c_str());
  EXPECT_EQ(std::string(first), dir_ + "/" + Hex8(tick) + ".$$$");
  EXPECT_EQ(std::string(second), dir_ + "/" + Hex8(tick + 2) + ".$$$");
  EXPECT_EQ(std::string(third), dir_ + "/" + Hex8(tick + 3) + ".$$$");
}

TEST_F(TempFilesTest, FolderTooLongForANameGivesEmptyName) {
  std::string folder(248, 'f');  // 248 + 13 = 261 characters: one too many
  char name[kTmpNameSize] = "old";
  EXPECT_STREQ(Brz_GetTmpFileName(name, folder.c_str()), "");
  folder.pop_back();
  // Now 247 characters, a slash, eight digits and four for the extension make 260, the longest
  // name accepted. The folder does not have to exist.
  Brz_GetTmpFileName(name, folder.c_str());
  EXPECT_EQ(std::string(name).size(), 260u);
}

TEST_F(TempFilesTest, DeleteAllRemovesOnlyDollarFiles) {
  for (const char* name : {"0000ABCD.$$$", "b.$$$", "keep.txt", "x.$$$.bak", "$$$"}) Touch(name);
  ASSERT_TRUE(brz::fs::MakeFolder(brz::fs::JoinPath(dir_, "sub.$$$").c_str()));
  Brz_DeleteAllTmpFiles(dir_.c_str());
  // A name must end in ".$$$" with its dot, and folders are kept even then. The comparison also
  // depends on the order in which ListFolder gives the names.
  EXPECT_EQ(Names(), (std::vector<std::string>{"$$$", "keep.txt", "sub.$$$", "x.$$$.bak"}));
  // A missing folder and a null one only have to be survived; there is no result to check.
  Brz_DeleteAllTmpFiles((dir_ + "/missing").c_str());
  Brz_DeleteAllTmpFiles(nullptr);
}
