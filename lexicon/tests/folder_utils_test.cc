// Tests of the folder utilities: copying, deleting files, clearing trees (links never followed)
// and listing names into a block.
#include "lexicon/folder_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "storage/ex_data_block.h"
#include "storage/file_functions.h"

namespace {

namespace stdfs = std::filesystem;

// Runs the folder utilities on real trees below a temporary root and compares what is left or
// listed. The helpers take names relative to that root; the tests build files, folders and links
// with them, call a utility, then read back the tree or the list block. One block serves all
// listings of a test, so each listing has to replace the names of the one before. Folders outside
// the treated tree show whether a link was followed.
class FolderUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = stdfs::path(::testing::TempDir()) / (std::string("folder_utils_") + info->name());
    stdfs::remove_all(root_);
    stdfs::create_directories(root_);
    // The block keeps its file inside root_, which is why list.blk turns up when the root itself
    // is listed. It is closed in TearDown before the folder is removed.
    ASSERT_EQ(list_.Create(nullptr, 4096, 0, Path("list.blk").c_str()), 1);
  }
  void TearDown() override {
    list_.FreeAndCloseAll(1);
    stdfs::remove_all(root_);
  }

  std::string Path(const std::string& name) const { return (root_ / name).string(); }

  // Parent folders are made on the way, so "tree/sub/b.txt" alone builds both levels.
  void Write(const std::string& name, const std::string& bytes) {
    stdfs::create_directories(stdfs::path(Path(name)).parent_path());
    FileHandle f = FileCreate(Path(name).c_str());
    ASSERT_NE(f, kNoFile);
    ASSERT_EQ(FileWrite(f, bytes.data(), static_cast<uint32_t>(bytes.size())), static_cast<int32_t>(bytes.size()));
    FileClose(f);
  }

  std::string Read(const std::string& name) {
    FileHandle f = FileOpenExisting(Path(name).c_str(), 1, 1);
    // The marker tells a file that can't be opened from one that is empty.
    if (f == kNoFile) return "<missing>";
    std::string bytes(FileGetSize(f), '\0');
    if (!bytes.empty()) FileRead(f, bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileClose(f);
    return bytes;
  }

  // The names now in the list block.
  std::vector<std::string> Listed() {
    std::vector<std::string> names;
    EXPECT_EQ(list_.GetFixStep(), static_cast<uint32_t>(kFolderListItemSize));
    // The limit is the highest used index, not a count, hence "<="; for an empty list the loop
    // must not run at all.
    for (int32_t i = 0; i <= list_.FixGetMaxUsedNum(); ++i) names.emplace_back(list_.FixJumpTo(i));
    return names;
  }

  // Entries of a folder below root_, in name order.
  std::vector<std::string> Entries(const std::string& name) {
    std::vector<std::string> names;
    for (const auto& e : stdfs::directory_iterator(Path(name))) names.push_back(e.path().filename().string());
    // A directory iterator gives no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }

  stdfs::path root_;
  ExDataBlock list_;
};

using Names = std::vector<std::string>;

// The folder itself and its dot name stay, while the links go as entries of the tree. Their target
// is outside the tree, so its unchanged contents prove that only the links were removed.
TEST_F(FolderUtilsTest, ClearDirectoryKeepsDotNamesAndNeverFollowsLinks) {
  Write("outside/precious.txt", "keep me");
  Write("tree/.keep", "");
  Write("tree/a.txt", "a");
  Write("tree/sub/b.txt", "b");
  Write("tree/sub/deeper/c.txt", "c");
  stdfs::create_directories(Path("tree/empty"));
  stdfs::create_directory_symlink(Path("outside"), Path("tree/link_to_folder"));
  stdfs::create_symlink(Path("outside/precious.txt"), Path("tree/sub/link_to_file"));

  Brz_ClearDirectory(Path("tree").c_str());

  EXPECT_EQ(Entries("tree"), Names({".keep"}));
  EXPECT_EQ(Entries("outside"), Names({"precious.txt"}));
  EXPECT_EQ(Read("outside/precious.txt"), "keep me");
}

TEST_F(FolderUtilsTest, EmptyTextAndRootAreNeverCleared) {
  // Every removal goes through the call table: record any and let none happen.
  brz::fs::SysCalls saved = brz::fs::Calls();
  // The replacement functions must convert to plain function pointers and so can't capture; a
  // static is within their reach. It is set to 0 separately because it keeps its value if the test
  // is repeated in the same process.
  static int removals;
  removals = 0;
  // The comma expression counts the call and then returns -1, so the caller sees a failed removal
  // and nothing is deleted.
  brz::fs::Calls().unlink = [](const char*) { return ++removals, -1; };
  brz::fs::Calls().rmdir = [](const char*) { return ++removals, -1; };
  for (const char* folder : {"", "/", "//", "\\"}) {
    Brz_ClearDirectory(folder);
    Brz_DeleteAllFiles(folder);
  }
  Brz_ClearDirectory(nullptr);
  Brz_DeleteAllFiles(nullptr);
  // The call table is shared by the whole process, so it is put back before the check.
  brz::fs::Calls() = saved;
  EXPECT_EQ(removals, 0);
}

// Unlike clearing, this takes the dot file as well. The link to a file goes, but the link to a
// folder counts as a folder and stays.
TEST_F(FolderUtilsTest, DeleteAllFilesKeepsSubFolders) {
  Write("outside/precious.txt", "keep me");
  Write("work/a.txt", "a");
  Write("work/.hidden", "h");
  Write("work/sub/b.txt", "b");
  stdfs::create_symlink(Path("outside/precious.txt"), Path("work/link_to_file"));
  stdfs::create_directory_symlink(Path("outside"), Path("work/link_to_folder"));

  Brz_DeleteAllFiles(Path("work").c_str());

  EXPECT_EQ(Entries("work"), Names({"link_to_folder", "sub"}));
  EXPECT_EQ(Entries("work/sub"), Names({"b.txt"}));
  EXPECT_EQ(Read("outside/precious.txt"), "keep me");
}

// The mask ignores case, so "*.tlk" finds A.TLK. Dot names, folders and links without a target are
// left out, and a link to a file is listed. Capitals sort before small letters, which puts README
// ahead of b.tlk.
TEST_F(FolderUtilsTest, ListsFilesByMaskInNameOrder) {
  Write("db/b.tlk", "");
  Write("db/A.TLK", "");
  Write("db/c.txt", "");
  Write("db/README", "");
  Write("db/.d.tlk", "");
  Write("db/sub.tlk/x.tlk", "");
  stdfs::create_symlink(Path("db/b.tlk"), Path("db/link.tlk"));
  stdfs::create_symlink(Path("db/missing"), Path("db/dangling.tlk"));

  Brz_ListFilesEx(&list_, Path("db").c_str(), "*.tlk");
  EXPECT_EQ(Listed(), Names({"A.TLK", "b.tlk", "link.tlk"}));

  Brz_ListFiles(&list_, Path("db").c_str());
  EXPECT_EQ(Listed(), Names({"A.TLK", "README", "b.tlk", "c.txt", "link.tlk"}));

  // A mask may name a sub-folder.
  Brz_ListFilesEx(&list_, Path("db").c_str(), "sub.tlk/*.tlk");
  EXPECT_EQ(Listed(), Names({"x.tlk"}));
}

TEST_F(FolderUtilsTest, ListsSubFolders) {
  Write("db/zeta/f", "");
  Write("db/Alpha/f", "");
  Write("db/.hidden/f", "");
  Write("db/file", "");
  stdfs::create_directory_symlink(Path("db/zeta"), Path("db/linked"));

  Brz_ListSubDirectories(&list_, Path("db").c_str());
  EXPECT_EQ(Listed(), Names({"Alpha", "linked", "zeta"}));
}

TEST_F(FolderUtilsTest, AFolderThatCannotBeListedGivesAnEmptyList) {
  Write("db/a.tlk", "");
  // The block is filled first, so the empty lists below show that a failed listing removes the old
  // names.
  Brz_ListFiles(&list_, Path("db").c_str());
  ASSERT_EQ(Listed().size(), 1u);

  Brz_ListFiles(&list_, Path("absent").c_str());
  EXPECT_TRUE(Listed().empty());
  Brz_ListSubDirectories(&list_, Path("db/a.tlk").c_str());
  EXPECT_TRUE(Listed().empty());
  Brz_ListFilesEx(&list_, "", "*.*");
  EXPECT_TRUE(Listed().empty());
}

TEST_F(FolderUtilsTest, CopyFileTakesTheDestinationFirst) {
  std::string big(200000, '\0');
  // The bytes vary with their position, so a shifted or repeated part would show: index 37 gives
  // 259, which is stored as 3.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  Write("a.bin", "old contents of a");
  Write("b.bin", big);

  EXPECT_NE(Brz_CopyFile(Path("a.bin").c_str(), Path("b.bin").c_str()), 0);
  EXPECT_EQ(Read("a.bin"), big);
  EXPECT_EQ(Read("b.bin"), big);

  EXPECT_NE(Brz_CopyFile(Path("new.bin").c_str(), Path("b.bin").c_str()), 0);
  EXPECT_EQ(Read("new.bin"), big);

  // A missing source or an unwritable destination fails and leaves the destination whole.
  Write("a.bin", "short");
  EXPECT_EQ(Brz_CopyFile(Path("a.bin").c_str(), Path("missing.bin").c_str()), 0);
  EXPECT_EQ(Read("a.bin"), "short");
  EXPECT_EQ(Brz_CopyFile(Path("no_folder/a.bin").c_str(), Path("b.bin").c_str()), 0);
  stdfs::create_directories(Path("folder_in_the_way"));
  EXPECT_EQ(Brz_CopyFile(Path("folder_in_the_way").c_str(), Path("b.bin").c_str()), 0);
  // The full listing also proves that the failed copies left no partial file and did not create
  // no_folder.
  EXPECT_EQ(Entries(""), Names({"a.bin", "b.bin", "folder_in_the_way", "list.blk", "new.bin"}));
}

}  // namespace
