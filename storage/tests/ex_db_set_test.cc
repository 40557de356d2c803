// Tests of the scratch block pool (lending, reuse, prefixes, folders, failures, exhaustion) and of
// the temporary block.
#include "storage/ex_db_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/ex_data_block.h"
#include "storage/file_functions.h"
#include "text/log_file.h"

namespace {

namespace stdfs = std::filesystem;

// Each test runs in a folder of its own, named after the running test, and hands its "pool"
// subfolder to an ExDBSet or a TempBlock. Most tests lend and free blocks and then list the
// folder, because a block gets a work file just when it outgrows its first page. The log file and
// the temporary block folder are settings that outlive a test, so TearDown sets both back to null
// before the folders are removed.
class ExDBSetTest : public ::testing::Test {
 protected:
  // Clearing the root first drops what an aborted run left behind. "second" and "absent" are not
  // made here: the tests that need them rely on making them at a chosen moment.
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = stdfs::path(::testing::TempDir()) / (std::string("ex_db_set_") + info->name());
    stdfs::remove_all(root_);
    stdfs::create_directories(root_ / "pool");
  }
  void TearDown() override {
    Brz_SetLogFile(nullptr);
    SetTempBlockFolder(nullptr);
    stdfs::remove_all(root_);
  }

  std::string Path(const std::string& name) const { return (root_ / name).string(); }

  // A directory is iterated in no fixed order, so the names are sorted before tests compare them
  // with a list. A folder that does not exist throws.
  std::vector<std::string> Entries(const std::string& name) const {
    std::vector<std::string> names;
    for (const auto& e : stdfs::directory_iterator(Path(name))) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // A file that cannot be opened reads as "", the same as an empty one, so a comparison fails
  // instead of the test crashing.
  std::string ReadAll(const std::string& name) const {
    FileHandle f = FileOpenExisting(Path(name).c_str(), 1, 1);
    if (f == kNoFile) return "";
    std::string bytes(FileGetSize(f), '\0');
    if (!bytes.empty()) FileRead(f, bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileClose(f);
    return bytes;
  }

  stdfs::path root_;
};

using Names = std::vector<std::string>;

// Fills the block with one-byte items past its first page, so that it needs its work file; the
// first item is `first`.
void Spill(ExDataBlock* block, char first) {
  // The ASSERT macros need a void function, and a failure here leaves Spill but not the test that
  // called it.
  ASSERT_EQ(block->Reset(1), 0);
  *block->FixGetMem() = first;
  // With the first item taken, kPageSize more one-byte items make kPageSize + 1 bytes, one more
  // than the first page holds.
  for (int i = 0; i < ExDBSet::kPageSize; ++i) ASSERT_NE(block->FixGetMem(), nullptr);
}

// The lowest free slot is lent first, so kBlocks rounds of lend and free keep landing on slot 0.
// The inner scope ends the pool's life before the last folder check.
TEST_F(ExDBSetTest, LendingWithAFreeBetweenMakesOneBlock) {
  {
    ExDBSet pool(Path("pool").c_str());
    EXPECT_TRUE(Entries("pool").empty());  // nothing is made before the first lending
    for (int i = 0; i < ExDBSet::kBlocks; ++i) {
      int n = pool.OcupateBlock();
      ASSERT_EQ(n, 0);
      pool.FreeBlock(n);
    }
    // A block that stays on its first page lives in memory alone.
    EXPECT_TRUE(Entries("pool").empty());
    EXPECT_EQ(pool.Block(0)->GetPageSize(), static_cast<uint32_t>(ExDBSet::kPageSize));
    EXPECT_EQ(pool.Block(0)->GetFixStep(), 0u);
    // A slot that was never lent has no block, and an index outside 0 to kBlocks - 1 gives null
    // too.
    EXPECT_EQ(pool.Block(1), nullptr);
    EXPECT_EQ(pool.Block(-1), nullptr);
    EXPECT_EQ(pool.Block(ExDBSet::kBlocks), nullptr);
    // Slot 0 is free at this point, yet its block object still exists and takes items.
    Spill(pool.Block(0), 'a');
    EXPECT_EQ(Entries("pool"), Names({"bx0000.$$$"}));
  }
  EXPECT_TRUE(Entries("pool").empty());  // the pool deletes its work files
}

// Lending a block again does not reset it: the borrower finds the former item size, count and
// bytes, and must call Reset to start empty.
TEST_F(ExDBSetTest, AFreedBlockKeepsItsFileAndContents) {
  ExDBSet pool(Path("pool").c_str());
  int a = pool.OcupateBlock();
  int b = pool.OcupateBlock();
  ASSERT_EQ(a, 0);
  ASSERT_EQ(b, 1);
  pool.Block(a)->Reset(4);
  memcpy(pool.Block(a)->FixGetMem(), "abcd", 4);
  pool.Block(b)->Reset(4);
  memcpy(pool.Block(b)->FixGetMem(), "efgh", 4);
  // Block b outgrows its first page: its first page is read back from its work file.
  for (int i = 0; i < ExDBSet::kPageSize / 4; ++i) ASSERT_NE(pool.Block(b)->FixGetMem(), nullptr);
  pool.FreeBlock(a);
  pool.FreeBlock(b);

  EXPECT_EQ(pool.OcupateBlock(), a);
  // The value is the index of the last item, not a count: one item gives 0.
  EXPECT_EQ(pool.Block(a)->FixGetMaxUsedNum(), 0);
  EXPECT_EQ(memcmp(pool.Block(a)->FixJumpTo(0), "abcd", 4), 0);
  EXPECT_EQ(pool.OcupateBlock(), b);
  // One item plus kPageSize / 4 more puts the last index at kPageSize / 4.
  EXPECT_EQ(pool.Block(b)->FixGetMaxUsedNum(), ExDBSet::kPageSize / 4);
  EXPECT_EQ(memcmp(pool.Block(b)->FixJumpTo(0), "efgh", 4), 0);
  EXPECT_EQ(pool.OcupateBlock(), 2);
  // Blocks 0 and 2 never outgrew their first page, so block 1 alone has a file.
  EXPECT_EQ(Entries("pool"), Names({"bx0001.$$$"}));

  char name[kDbSetNameSize];
  // A name can be asked for a slot that was never lent; asking creates nothing.
  EXPECT_EQ(std::string(pool.dbSet_file_name(name, 7)), Path("pool") + "/bx0007.$$$");
}

// The first increment gives prefix 00. The number is decimal with at least two digits, so 1 gives
// "bx01_" and 255 gives "bx255_".
TEST_F(ExDBSetTest, PrefixCounterGivesFalseAt256) {
  ExDBSet pool(Path("pool").c_str());
  char name[kDbSetNameSize];
  std::string folder = Path("pool") + "/";
  EXPECT_TRUE(pool.dbSet_inc_prefix_count());
  EXPECT_EQ(std::string(pool.dbSet_file_name(name, 0)), folder + "bx00_0000.$$$");
  EXPECT_TRUE(pool.dbSet_inc_prefix_count());
  EXPECT_EQ(std::string(pool.dbSet_file_name(name, 3)), folder + "bx01_0003.$$$");
  // Two increments have set 0 and 1; this loop goes through 2 to 254, leaving 255 for the next
  // call.
  for (int counter = 2; counter < 255; ++counter) ASSERT_TRUE(pool.dbSet_inc_prefix_count());
  EXPECT_TRUE(pool.dbSet_inc_prefix_count());  // counter 255
  EXPECT_EQ(std::string(pool.dbSet_file_name(name, 0)), folder + "bx255_0000.$$$");
  // False does not undo the step: the counter stays at 256, and the file made below is named
  // "bx256_0000.$$$".
  EXPECT_FALSE(pool.dbSet_inc_prefix_count());  // counter 256

  EXPECT_EQ(pool.OcupateBlock(), 0);
  Spill(pool.Block(0), 'a');
  EXPECT_EQ(Entries("pool"), Names({"bx256_0000.$$$"}));
}

TEST_F(ExDBSetTest, FolderIsSetOnceAndMovedHard) {
  stdfs::create_directories(root_ / "second");
  ExDBSet pool;
  char name[kDbSetNameSize];
  // Without a folder the name comes back empty.
  EXPECT_STREQ(pool.dbSet_file_name(name, 0), "");
  // An empty string does not count as setting the folder, otherwise the next call would be
  // ignored.
  pool.dbSet_On("");
  pool.dbSet_On(Path("pool").c_str());
  pool.dbSet_On(Path("second").c_str());  // ignored: the pool has its folder
  int idle = pool.OcupateBlock();
  int lent = pool.OcupateBlock();
  Spill(pool.Block(idle), 'i');
  pool.FreeBlock(idle);
  Spill(pool.Block(lent), 'x');
  EXPECT_EQ(Entries("pool"), Names({"bx0000.$$$", "bx0001.$$$"}));
  EXPECT_TRUE(Entries("second").empty());

  // The idle block goes with its file; the lent one stays usable where it is.
  pool.dbSet_On_hard(Path("second").c_str());
  EXPECT_EQ(Entries("pool"), Names({"bx0001.$$$"}));
  EXPECT_EQ(*pool.Block(lent)->FixJumpTo(0), 'x');
  // The move emptied slot 0, so it is the lowest free one and gets a new block, whose file then
  // goes to the new folder.
  EXPECT_EQ(pool.OcupateBlock(), idle);
  EXPECT_EQ(pool.Block(idle)->FixGetMaxUsedNum(), -1);  // made again, empty
  Spill(pool.Block(idle), 'i');
  EXPECT_EQ(Entries("second"), Names({"bx0000.$$$"}));
  pool.FreeBlock(lent);
}

TEST_F(ExDBSetTest, ACreationFailureIsLoggedAndLeavesTheSlotFree) {
  Brz_SetLogFile(Path("run.log").c_str());
  ExDBSet pool(Path("absent").c_str());
  // A missing folder already fails the lending, although a work file would appear only once the
  // block grew.
  EXPECT_EQ(pool.OcupateBlock(), -1);
  EXPECT_EQ(pool.Block(0), nullptr);

  std::string log = ReadAll("run.log");
  std::string name = Path("absent") + "/bx0000.$$$";
  // Each log line is a 24-character time stamp, the text and CR LF.
  std::vector<std::string> texts;
  // The text starts 3 characters past the separator and ends before CR LF. For " - abc" at 0 the
  // end is 6, so substr(3, 3) gives "abc".
  for (size_t at = log.find(" - "); at != std::string::npos; at = log.find(" - ", at + 1)) {
    size_t end = log.find("\r\n", at);
    texts.push_back(log.substr(at + 3, end - at - 3));
  }
  EXPECT_EQ(texts, Names({"", "ExDBSet::OcupateBlock", name, "Block creation Error!!!", ""}));

  stdfs::create_directories(root_ / "absent");
  // The failed attempt used up no slot, so the same pool lends slot 0 once the folder exists.
  EXPECT_EQ(pool.OcupateBlock(), 0);
}

TEST_F(ExDBSetTest, ThirtyThirdLendingEndsTheProcess) {
  ExDBSet pool(Path("pool").c_str());
  for (int i = 0; i < ExDBSet::kBlocks - 1; ++i) ASSERT_EQ(pool.OcupateBlock(), i);
  EXPECT_EQ(pool.OcupateBlock(), ExDBSet::kBlocks - 1);
  // EXPECT_EXIT runs the call in a child process, so the pool here survives, still full. That is
  // why slot 5 has to be freed before the next lending succeeds.
  EXPECT_EXIT(pool.OcupateBlock(), ::testing::ExitedWithCode(255), "locate tmp\\. block!");
  pool.FreeBlock(5);
  EXPECT_EQ(pool.OcupateBlock(), 5);
}

TEST_F(ExDBSetTest, TempBlockLivesInTheTemporaryFolder) {
  SetTempBlockFolder(Path("pool").c_str());
  EXPECT_EQ(std::string(GetTempBlockFolder()), Path("pool"));
  {
    TempBlock temp;
    ASSERT_NE(temp.Block(), nullptr);
    EXPECT_EQ(temp.Block()->GetPageSize(), static_cast<uint32_t>(TempBlock::kPageSize));
    EXPECT_GE(temp.Block()->GetMem(100), 0);
    EXPECT_TRUE(Entries("pool").empty());  // nothing on disc while it keeps to its first page
    // The first 100 bytes leave too little room for an item of a whole page, so a second page and
    // with it the file are needed.
    EXPECT_GE(temp.Block()->GetMem(TempBlock::kPageSize), 0);
    Names files = Entries("pool");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].size(), 12u);
    EXPECT_EQ(files[0].substr(8), ".$$$");
    // The first character that is not an upper-case hex digit is the dot at index 8, so the name
    // is eight hex digits plus ".$$$".
    EXPECT_EQ(files[0].find_first_not_of("0123456789ABCDEF"), 8u);
  }
  EXPECT_TRUE(Entries("pool").empty());

  // Without a folder nothing is made and the block refuses items.
  SetTempBlockFolder(nullptr);
  Brz_SetLogFile(Path("run.log").c_str());
  TempBlock orphan;
  EXPECT_EQ(orphan.Block()->GetMem(10), -1);
  EXPECT_NE(ReadAll("run.log").find("TempBlock: no temporary folder"), std::string::npos);
}

}  // namespace
