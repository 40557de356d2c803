// Tests of ExDataBlock: saved bytes, join in place, work files, bad headers, I/O failures.
#include "storage/ex_data_block.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/mapped_file.h"
#include "platform/sys_message.h"
#include "storage/coding.h"
#include "storage/file_functions.h"

namespace {

class RecordingReceiver : public SysMessage {
 public:
  void StopMessage(WindowHandle, const char* text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

class CountingHandler : public ExDataBlockProc_RW_Error {
 public:
  explicit CountingHandler(std::vector<int32_t> answers) : answers_(std::move(answers)) {}
  void HandleError(ExDataBlockErrorInfo* info) override {
    codes.push_back(info->code);
    texts.push_back(info->text);
    EXPECT_EQ(info->answer, 1);
    info->answer = calls < answers_.size() ? answers_[calls] : 1;
    ++calls;
  }
  size_t calls = 0;
  std::vector<int32_t> codes;
  std::vector<std::string> texts;

 private:
  std::vector<int32_t> answers_;
};

class ExDataBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "edb_test_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    previous_ = set_current_SysMessage(&receiver_);
  }
  void TearDown() override {
    brz::fs::Calls() = brz::fs::RealCalls();
    set_current_SysMessage(previous_);
    std::filesystem::remove_all(dir_);
  }
  std::string Path(const std::string& name) { return dir_ + "/" + name; }

  // The whole file as bytes.
  std::string Bytes(const std::string& name) {
    FileHandle f = FileOpenExisting(Path(name).c_str(), 1, 1);
    std::string b(FileGetSize(f), '\0');
    EXPECT_EQ(FileRead(f, b.data(), static_cast<uint32_t>(b.size())), static_cast<int32_t>(b.size()));
    FileClose(f);
    return b;
  }

  // A block of `count` fixed items of `item` bytes, item i filled with the byte 'A' + i.
  void FillFixed(ExDataBlock* block, uint32_t page, uint32_t item, int count) {
    ASSERT_EQ(block->Create(nullptr, page, item, Path("work.$$$").c_str()), 1);
    for (int i = 0; i < count; ++i) {
      char* p = block->FixGetMem();
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(block->CurItemPtr(), p);
      std::memset(p, 'A' + i, item);
    }
  }

  // Saves `block` at the end of the file `name` (created when `fresh`); gives the offset.
  int32_t SaveInto(ExDataBlock* block, const std::string& name, bool fresh) {
    FileHandle f = fresh ? FileCreate(Path(name).c_str()) : FileOpenExisting(Path(name).c_str(), 0, 0);
    EXPECT_NE(f, kNoFile);
    int32_t at = block->Save(f);
    FileClose(f);
    return at;
  }

  // Checks that fixed item i of `block` holds `item` bytes 'A' + i, for i < count.
  void ExpectFixed(ExDataBlock* block, uint32_t item, int count) {
    EXPECT_EQ(block->FixGetMaxUsedNum(), count - 1);
    for (int i = count - 1; i >= 0; --i) {
      const char* p = block->FixJumpTo(i);
      ASSERT_NE(p, nullptr) << i;
      EXPECT_EQ(std::string(p, item), std::string(item, static_cast<char>('A' + i))) << i;
    }
    EXPECT_EQ(block->FixJumpTo(count), nullptr);
  }

  RecordingReceiver receiver_;
  SysMessage* previous_ = nullptr;
  std::string dir_;
};

TEST_F(ExDataBlockTest, SavedFixedBlockBytes) {
  ExDataBlock block;
  FillFixed(&block, 100, 30, 4);
  ASSERT_EQ(SaveInto(&block, "b.bin", true), 0);
  std::string b = Bytes("b.bin");
  ASSERT_EQ(b.size(), 250u);  // 120 + 1 x 100 + 30
  EXPECT_EQ(b.substr(0, 32), std::string("Ex. Data Block Label V.1999\r\n\0\0\0", 32));
  const uint32_t fields[] = {100, 30, 3, 1, 30, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(DecodeFixed32(b.data() + 32 + 4 * i), fields[i]) << i;
  EXPECT_EQ(b.substr(56, 64), std::string(64, '\0'));
  EXPECT_EQ(b.substr(120, 90), std::string(30, 'A') + std::string(30, 'B') + std::string(30, 'C'));
  EXPECT_EQ(b.substr(220, 30), std::string(30, 'D'));  // item 3 opens page 1
  EXPECT_TRUE(receiver_.texts.empty());
}

TEST_F(ExDataBlockTest, NewBlockCountsAndRefusals) {
  ExDataBlock block;
  EXPECT_EQ(block.FixGetMem(), nullptr);  // no work file
  EXPECT_EQ(block.GetMem(1), -1);
  EXPECT_EQ(block.JmpTo(0), nullptr);
  ASSERT_EQ(block.Create(nullptr, 100, 30, Path("w.$$$").c_str()), 1);
  EXPECT_EQ(block.FixGetMaxUsedNum(), -1);
  EXPECT_EQ(block.FixJumpTo(0), nullptr);
  EXPECT_NE(block.FixGetMem(), nullptr);
  EXPECT_EQ(block.FixGetMaxUsedNum(), 0);
  EXPECT_EQ(block.FixJumpTo(-1), nullptr);
  EXPECT_EQ(block.GetMem(10), -1);  // fixed items
  EXPECT_EQ(block.GetPageSize(), 100u);
  EXPECT_EQ(block.GetFixStep(), 30u);
  EXPECT_EQ(block.Reset(101), -1);  // larger than a page: refused, nothing changed
  EXPECT_EQ(block.FixGetMaxUsedNum(), 0);
  EXPECT_EQ(block.Reset(), 0);
  EXPECT_EQ(block.FixGetMem(), nullptr);  // variable items now
  EXPECT_EQ(block.GetMem(101), -1);
  EXPECT_EQ(block.GetMem(100), 0);  // exactly one page
  EXPECT_EQ(block.GetMem(1), 100);
}

TEST_F(ExDataBlockTest, RunsOfFixedItemsAreTheItemsAppendedOneByOne) {
  // 12 items of 8 bytes on a page of 100: a run stops at the page's end, the next opens a page.
  const struct {
    const char* name;
    std::vector<uint32_t> runs;
    std::vector<uint32_t> got;
  } cases[] = {
      {"within a page", {3, 4}, {3, 4}},
      {"a full page, then the next", {12, 1}, {12, 1}},
      {"up to the page's end", {5, 9, 2}, {5, 7, 2}},
      {"longer than a page", {30}, {12}},
      {"an empty run", {0, 2, 0}, {0, 2, 0}},
  };
  for (const auto& c : cases) {
    ExDataBlock runs;
    ASSERT_EQ(runs.Create(nullptr, 100, 8, Path("runs.$$$").c_str()), 1);
    int count = 0;
    for (size_t r = 0; r < c.runs.size(); ++r) {
      uint32_t got = 99;
      char* first = runs.FixGetRun(c.runs[r], &got);
      EXPECT_EQ(got, c.got[r]) << c.name << " run " << r;
      EXPECT_EQ(first == nullptr, got == 0) << c.name;
      if (got > 0) {
        EXPECT_EQ(runs.CurItemPtr(), first + 8 * (got - 1)) << c.name;
      }
      for (uint32_t i = 0; i < got; ++i) std::memset(first + 8 * i, 'A' + count++, 8);
    }
    ExDataBlock single;
    FillFixed(&single, 100, 8, count);
    const std::string name = c.name;
    ASSERT_EQ(SaveInto(&runs, name + ".runs", true), 0);
    ASSERT_EQ(SaveInto(&single, name + ".single", true), 0);
    EXPECT_EQ(Bytes(name + ".runs"), Bytes(name + ".single")) << c.name;
    ExpectFixed(&runs, 8, count);
    runs.FreeAndCloseAll();
  }
  ExDataBlock variable;
  ASSERT_EQ(variable.Create(nullptr, 100, Path("var.$$$").c_str()), 1);
  uint32_t got = 5;
  EXPECT_EQ(variable.FixGetRun(3, &got), nullptr);  // variable items
  EXPECT_EQ(got, 0u);
}

TEST_F(ExDataBlockTest, VariableItemsPositionsAndSavedLength) {
  ExDataBlock block;
  ASSERT_EQ(block.Create(nullptr, 100, Path("v.$$$").c_str()), 1);
  const struct { uint32_t size; int32_t position; char fill; } items[] = {
      {60, 0, 'x'}, {40, 60, 'y'}, {1, 100, 'z'}};
  for (const auto& item : items) {
    ASSERT_EQ(block.GetMem(item.size), item.position);
    std::memset(block.CurItemPtr(), item.fill, item.size);
  }
  ASSERT_EQ(SaveInto(&block, "v.bin", true), 0);
  EXPECT_EQ(Bytes("v.bin").size(), 221u);

  FileHandle f = FileOpenExisting(Path("v.bin").c_str(), 1, 1);
  ExDataBlock joined;
  ASSERT_EQ(joined.Join(nullptr, f, 0), 1);
  for (const auto& item : items) {
    const char* p = joined.JmpTo(item.position);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(p, item.size), std::string(item.size, item.fill));
  }
  EXPECT_EQ(joined.JmpTo(101), nullptr);  // behind the last item
  EXPECT_EQ(joined.JmpTo(-1), nullptr);
  EXPECT_EQ(joined.GetMem(1), -1);  // read-only
  EXPECT_EQ(joined.FlushCurPage(), 0);
  joined.FreeAndCloseAll();
  FileClose(f);
}

TEST_F(ExDataBlockTest, EmptyLastPageSavesOnlyFullPages) {
  ExDataBlock block;
  ASSERT_EQ(block.Create(nullptr, 100, Path("v.$$$").c_str()), 1);
  ASSERT_EQ(block.GetMem(100), 0);
  ASSERT_EQ(block.GetMem(100), 100);
  ASSERT_EQ(block.GetMem(1), 200);
  ASSERT_EQ(block.Reset(), 0);  // empties it
  ASSERT_EQ(SaveInto(&block, "e.bin", true), 0);
  EXPECT_EQ(Bytes("e.bin").size(), 120u);
}

TEST_F(ExDataBlockTest, BlocksAppendedIntoALargerFileJoinInPlace) {
  // A file with a small header of its own, then two saved blocks.
  FileHandle f = FileCreate(Path("ref.bin").c_str());
  ASSERT_EQ(FileWrite(f, "HEAD\0\0\0", 7), 7);
  FileClose(f);
  ExDataBlock a;
  FillFixed(&a, 100, 30, 4);
  ExDataBlock b;
  ASSERT_EQ(b.Create(nullptr, 64, 8, Path("b.$$$").c_str()), 1);
  for (int i = 0; i < 20; ++i) std::memset(b.FixGetMem(), 'A' + i, 8);
  int32_t at_a = SaveInto(&a, "ref.bin", false);
  int32_t at_b = SaveInto(&b, "ref.bin", false);
  EXPECT_EQ(at_a, 7);
  EXPECT_EQ(at_b, 7 + 250);
  EXPECT_EQ(Bytes("ref.bin").size(), 257u + 120 + 2 * 64 + 4 * 8);

  f = FileOpenExisting(Path("ref.bin").c_str(), 1, 1);
  ExDataBlock ja, jb;
  ASSERT_EQ(ja.Join(nullptr, f, at_a), 1);
  ASSERT_EQ(jb.Join(nullptr, f, at_b), 1);
  // Both joined blocks share one handle: interleaved reads must each seek.
  ExpectFixed(&jb, 8, 20);
  ExpectFixed(&ja, 30, 4);
  EXPECT_EQ(ja.FixGetMem(), nullptr);
  // A joined block can be saved into another file: the same bytes come out.
  ASSERT_EQ(SaveInto(&jb, "copy.bin", true), 0);
  EXPECT_EQ(Bytes("copy.bin"), Bytes("ref.bin").substr(at_b));
  ja.FreeAndCloseAll();
  jb.FreeAndCloseAll();
  EXPECT_EQ(FileSeekEnd(f), 257 + 280);  // the caller's file stays open
  FileClose(f);
  EXPECT_TRUE(receiver_.texts.empty());
}

TEST_F(ExDataBlockTest, SaveIntoTheFileTheBlockIsJoinedTo) {
  ExDataBlock a;
  FillFixed(&a, 100, 30, 4);
  ASSERT_EQ(SaveInto(&a, "same.bin", true), 0);
  FileHandle f = FileOpenExisting(Path("same.bin").c_str(), 0, 0);
  ExDataBlock joined;
  ASSERT_EQ(joined.Join(nullptr, f, 0), 1);
  ASSERT_EQ(joined.Save(f), 250);
  ExDataBlock second;
  ASSERT_EQ(second.Join(nullptr, f, 250), 1);
  ExpectFixed(&second, 30, 4);
  joined.FreeAndCloseAll();
  second.FreeAndCloseAll();
  FileClose(f);
}

TEST_F(ExDataBlockTest, BadHeadersAreReportedAndJoinFails) {
  ExDataBlock good;
  FillFixed(&good, 100, 30, 4);
  ASSERT_EQ(SaveInto(&good, "good.bin", true), 0);
  const std::string bytes = Bytes("good.bin");
  struct Case {
    const char* what;
    int at;         // byte offset of a u32 to change, or -1
    uint32_t value;
    size_t keep;    // bytes of the file kept
    int32_t join_at;
  };
  const Case cases[] = {
      {"offset without a label", -1, 0, 250, 7},
      {"negative offset", -1, 0, 250, -1},
      {"offset behind the end", -1, 0, 250, 1000},
      {"header cut short", -1, 0, 100, 0},
      {"pages cut off", -1, 0, 249, 0},
      {"other label", 0, 0x20202020, 250, 0},
      {"page size 0", 32, 0, 250, 0},
      {"huge page size", 32, 0xFFFFFFF0u, 250, 0},
      {"item larger than page", 36, 101, 250, 0},
      {"items on page wrong", 40, 4, 250, 0},
      {"variable block with items on page", 36, 0, 250, 0},
      {"more items on last page than fit", 52, 4, 250, 0},
      {"bytes on last page beyond page", 48, 101, 250, 0},
      {"max page beyond the file", 44, 0x10000000u, 250, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string b = bytes.substr(0, c.keep);
    if (c.at >= 0) EncodeFixed32(b.data() + c.at, c.value);
    FileHandle f = FileCreate(Path("bad.bin").c_str());
    ASSERT_EQ(FileWrite(f, b.data(), static_cast<uint32_t>(b.size())), static_cast<int32_t>(b.size()));
    receiver_.texts.clear();
    ExDataBlock block;
    EXPECT_EQ(block.Join(nullptr, f, c.join_at), 0);
    ASSERT_EQ(receiver_.texts.size(), 1u);
    EXPECT_EQ(receiver_.texts[0], "ExDataBlock::Join -> Label not found in defined position");
    EXPECT_EQ(block.FixJumpTo(0), nullptr);  // unusable, no crash
    EXPECT_EQ(block.JmpTo(0), nullptr);
    ExDataBlock restored;  // the same header through Restore
    receiver_.texts.clear();
    if (c.at != 0) {
      EXPECT_EQ(restored.Restore(nullptr, Path("r.$$$").c_str(), f, c.join_at), 0);
      ASSERT_EQ(receiver_.texts.size(), 1u);
      EXPECT_EQ(receiver_.texts[0], "Restore error!\nLabel not found!");
      EXPECT_FALSE(brz::fs::ExistsExact(Path("r.$$$").c_str()));  // no work file stays
    }
    FileClose(f);
  }
}

TEST_F(ExDataBlockTest, RestoreCopiesASavedBlockIntoAWritableOne) {
  ExDataBlock saved;
  FillFixed(&saved, 100, 30, 4);
  ASSERT_EQ(SaveInto(&saved, "s.bin", true), 0);
  saved.FreeAndCloseAll();
  FileHandle f = FileOpenExisting(Path("s.bin").c_str(), 1, 1);
  ExDataBlock block;
  ASSERT_EQ(block.Restore(nullptr, Path("r.$$$").c_str(), f, 0), 1);
  FileClose(f);
  EXPECT_EQ(block.GetPageSize(), 100u);
  EXPECT_EQ(block.GetFixStep(), 30u);
  ExpectFixed(&block, 30, 4);
  std::memset(block.FixGetMem(), 'E', 30);  // writable: it grows
  ExpectFixed(&block, 30, 5);
  // In the work file every page takes a full page.
  EXPECT_EQ(block.FlushCurPage(), 1);
  brz::fs::FileStat st;
  ASSERT_TRUE(brz::fs::Stat(Path("r.$$$").c_str(), &st));  // held exclusively: only a stat
  EXPECT_EQ(st.size, 120 + 2 * 100);
}

TEST_F(ExDataBlockTest, RestoreDataChecksLabelAndPageSize) {
  ExDataBlock source;
  FillFixed(&source, 100, 30, 5);
  ASSERT_EQ(SaveInto(&source, "s.bin", true), 0);
  FileHandle f = FileOpenExisting(Path("s.bin").c_str(), 1, 1);

  ExDataBlock same;
  ASSERT_EQ(same.Create(nullptr, 100, 10, Path("a.$$$").c_str()), 1);
  for (int i = 0; i < 25; ++i) std::memset(same.FixGetMem(), 'z', 10);
  ASSERT_EQ(same.RestoreData(nullptr, f, 0), 1);
  ExpectFixed(&same, 30, 5);
  EXPECT_TRUE(receiver_.texts.empty());

  ExDataBlock other;
  ASSERT_EQ(other.Create(nullptr, 64, 8, Path("b.$$$").c_str()), 1);
  EXPECT_EQ(other.RestoreData(nullptr, f, 0), 0);
  EXPECT_EQ(other.RestoreData(nullptr, f, 3), 0);
  EXPECT_EQ(receiver_.texts,
            (std::vector<std::string>{"Can't restore!\nDifferent page size!",
                                      "Restore error!\nLabel not found!"}));
  ExDataBlock joined;  // not writable
  ASSERT_EQ(joined.Join(nullptr, f, 0), 1);
  EXPECT_EQ(joined.RestoreData(nullptr, f, 0), 0);
  joined.FreeAndCloseAll();
  FileClose(f);
}

TEST_F(ExDataBlockTest, PagesAreWrittenBackOnEverySwitch) {
  ExDataBlock block;
  FillFixed(&block, 64, 8, 40);  // 5 pages
  // Change items through the pointers only; the page switch writes them back.
  std::memset(block.FixJumpTo(3), 'a', 8);
  std::memset(block.FixJumpTo(37), 'b', 8);
  EXPECT_EQ(std::string(block.FixJumpTo(3), 8), std::string(8, 'a'));
  EXPECT_EQ(std::string(block.FixJumpTo(37), 8), std::string(8, 'b'));
  EXPECT_EQ(std::string(block.FixJumpTo(20), 8), std::string(8, 'A' + 20));
  EXPECT_EQ(block.RestorePage(99), 0);  // no such page
}

// Writes counted by the injected write call.
int g_writes = 0;
int64_t CountedWrite(int fd, const void* buffer, size_t count) {
  ++g_writes;
  return brz::fs::RealCalls().write(fd, buffer, count);
}

// A page reached only for reading is not written back when it is left; one changed through a
// pointer is, and the reads see the change.
TEST_F(ExDataBlockTest, PagesOnlyReadAreNotWrittenBack) {
  ExDataBlock block;
  FillFixed(&block, 64, 8, 40);  // 5 pages, page 4 current and never written
  g_writes = 0;
  brz::fs::Calls().write = CountedWrite;
  for (int i = 0; i < 40; ++i) {
    const char* p = block.FixReadAt(i);
    ASSERT_NE(p, nullptr) << i;
    EXPECT_EQ(std::string(p, 8), std::string(8, static_cast<char>('A' + i))) << i;
  }
  EXPECT_EQ(g_writes, 1);  // page 4, left for page 0
  std::memset(block.FixJumpTo(3), 'a', 8);
  EXPECT_EQ(std::string(block.FixReadAt(37), 8), std::string(8, 'A' + 37));
  EXPECT_EQ(std::string(block.FixReadAt(3), 8), std::string(8, 'a'));
  EXPECT_EQ(g_writes, 2);  // page 0 went back with its change; page 4 was only read
  EXPECT_EQ(block.FixReadAt(40), nullptr);
  EXPECT_EQ(block.FixReadAt(-1), nullptr);
  brz::fs::Calls() = brz::fs::RealCalls();
  ASSERT_EQ(SaveInto(&block, "s.bin", true), 0);
  FileHandle f = FileOpenExisting(Path("s.bin").c_str(), 1, 1);
  ExDataBlock joined;
  ASSERT_EQ(joined.Join(nullptr, f, 0), 1);
  EXPECT_EQ(std::string(joined.FixReadAt(3), 8), std::string(8, 'a'));
  EXPECT_EQ(std::string(joined.FixReadAt(36), 8), std::string(8, 'A' + 36));
  joined.FreeAndCloseAll();
  FileClose(f);

  ExDataBlock variable;
  ASSERT_EQ(variable.Create(nullptr, 100, Path("v.$$$").c_str()), 1);
  ASSERT_EQ(variable.GetMem(3), 0);
  std::memcpy(variable.CurItemPtr(), "ab", 3);
  ASSERT_EQ(variable.GetMem(100), 100);
  EXPECT_STREQ(variable.ReadAt(0), "ab");
  EXPECT_NE(variable.ReadAt(199), nullptr);
  EXPECT_EQ(variable.ReadAt(200), nullptr);  // behind the last item
  EXPECT_EQ(variable.ReadAt(-1), nullptr);
}

// One use of a block: variable items of the given sizes (item_size 0) or as many fixed items.
struct BlockUse {
  uint32_t item_size;
  std::vector<uint32_t> sizes;
};

// Appends the items of `use`, item i filled with `fill` + i (or `fill` alone when `same`), and
// gives the pages as they must be saved: the items at their positions, zero everywhere else. After
// each item the first one is read back, so that pages are left and loaded again.
std::string Apply(ExDataBlock* block, const BlockUse& use, char fill, bool same) {
  std::string pages;
  const uint32_t page = block->GetPageSize();
  for (size_t i = 0; i < use.sizes.size(); ++i) {
    const char c = same ? fill : static_cast<char>(fill + i);
    int64_t at = 0;
    uint32_t size = use.item_size;
    if (use.item_size == 0) {
      size = use.sizes[i];
      at = block->GetMem(size);
      EXPECT_GE(at, 0) << i;
      if (at < 0) break;
      std::memset(block->CurItemPtr(), c, size);
      EXPECT_NE(i % 2 == 0 ? block->ReadAt(0) : block->JmpTo(0), nullptr);
    } else {
      char* p = block->FixGetMem();
      EXPECT_NE(p, nullptr) << i;
      if (p == nullptr) break;
      std::memset(p, c, size);
      const uint32_t on_page = page / size;
      at = static_cast<int64_t>(i / on_page) * page + static_cast<int64_t>(i % on_page) * size;
      EXPECT_NE(i % 2 == 0 ? block->FixReadAt(0) : block->FixJumpTo(0), nullptr);
    }
    pages.resize(static_cast<size_t>(at), '\0');
    pages.append(size, c);
  }
  return pages;
}

// A block emptied after a larger use holds only what was written since: saved, it gives the
// items on zeroed pages and the bytes of a fresh block with the same items, and its work file,
// reopened, holds the empty block of the new item size.
TEST_F(ExDataBlockTest, ReusedBlockIsAFreshBlock) {
  const std::vector<uint32_t> full(5, 100);
  const struct { BlockUse before, now; } cases[] = {
      {{0, full}, {0, {60, 60, 30, 50, 70, 100, 1}}},  // tails of earlier pages on old bytes
      {{0, full}, {8, std::vector<uint32_t>(27, 0)}},   // fixed items over variable ones
      {{30, std::vector<uint32_t>(14, 0)}, {0, {45, 45, 45, 10}}},
      {{0, full}, {0, {}}},                             // emptied only
      {{0, {70}}, {0, {20, 20}}},                       // all on page 0
      {{0, full}, {0, {100, 30, 80, 10}}},  // a short last page loaded over a full one
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(n);
    const std::string reused_name = "r" + std::to_string(n) + ".$$$";
    ExDataBlock reused, fresh;
    ASSERT_EQ(reused.Create(nullptr, 100, c.before.item_size, Path(reused_name).c_str()), 1);
    Apply(&reused, c.before, 'x', true);
    ASSERT_EQ(reused.Reset(c.now.item_size), 0);
    const std::string pages = Apply(&reused, c.now, 'a', false);
    ASSERT_EQ(fresh.Create(nullptr, 100, c.now.item_size, Path("f" + std::to_string(n) + ".$$$").c_str()), 1);
    Apply(&fresh, c.now, 'a', false);
    const std::string r = "r" + std::to_string(n) + ".bin", f = "f" + std::to_string(n) + ".bin";
    ASSERT_EQ(SaveInto(&reused, r, true), 0);
    ASSERT_EQ(SaveInto(&fresh, f, true), 0);
    EXPECT_EQ(Bytes(r).substr(kExDataBlockHeaderSize), pages);
    EXPECT_EQ(Bytes(r), Bytes(f));

    ASSERT_EQ(reused.Reset(c.now.item_size), 0);
    reused.FreeAndCloseAll(0);
    ExDataBlock again;
    ASSERT_EQ(again.Continue(nullptr, Path(reused_name).c_str()), 1);
    EXPECT_EQ(again.GetFixStep(), c.now.item_size);
    EXPECT_EQ(again.FixGetMaxUsedNum(), -1);
    EXPECT_EQ(again.JmpTo(0), nullptr);
    EXPECT_EQ(again.FixJumpTo(0), nullptr);
    ++n;
  }
  EXPECT_TRUE(receiver_.texts.empty());
}

TEST_F(ExDataBlockTest, WorkFileLifetimeAndContinue) {
  {
    ExDataBlock block;
    FillFixed(&block, 100, 30, 2);
    EXPECT_TRUE(brz::fs::ExistsExact(Path("work.$$$").c_str()));
  }
  EXPECT_FALSE(brz::fs::ExistsExact(Path("work.$$$").c_str()));  // the destructor deletes it

  // Continue sees the block as its header was written at Create: here a restored block.
  ExDataBlock saved;
  FillFixed(&saved, 100, 30, 4);
  ASSERT_EQ(SaveInto(&saved, "s.bin", true), 0);
  saved.FreeAndCloseAll();
  FileHandle f = FileOpenExisting(Path("s.bin").c_str(), 1, 1);
  ExDataBlock first;
  ASSERT_EQ(first.Restore(nullptr, Path("keep.$$$").c_str(), f, 0), 1);
  FileClose(f);
  first.FreeAndCloseAll(0);
  EXPECT_TRUE(brz::fs::ExistsExact(Path("keep.$$$").c_str()));
  ExDataBlock again;
  ASSERT_EQ(again.Continue(nullptr, Path("keep.$$$").c_str()), 1);
  ExpectFixed(&again, 30, 4);
  again.FreeAndCloseAll();
  EXPECT_FALSE(brz::fs::ExistsExact(Path("keep.$$$").c_str()));

  ExDataBlock missing;
  EXPECT_EQ(missing.Continue(nullptr, Path("none.$$$").c_str()), 0);
  FileHandle junk = FileCreate(Path("junk.$$$").c_str());
  FileWrite(junk, "not a block", 11);
  FileClose(junk);
  EXPECT_EQ(missing.Continue(nullptr, Path("junk.$$$").c_str()), 0);
  EXPECT_EQ(receiver_.texts, (std::vector<std::string>{Path("none.$$$"), Path("junk.$$$")}));
  EXPECT_TRUE(brz::fs::ExistsExact(Path("junk.$$$").c_str()));  // a refused file is kept
}

TEST_F(ExDataBlockTest, CreateFailures) {
  ExDataBlock block;
  EXPECT_EQ(block.Create(nullptr, 100, Path("no/such/w.$$$").c_str()), 0);
  EXPECT_EQ(block.Create(nullptr, 0, Path("w.$$$").c_str()), 0);
  EXPECT_EQ(block.Create(nullptr, 100, 200, Path("w.$$$").c_str()), 0);
  EXPECT_EQ(receiver_.texts, (std::vector<std::string>{Path("no/such/w.$$$"), "BrzExDataBlock::Create",
                                                       "BrzExDataBlock::Create"}));
  EXPECT_FALSE(brz::fs::ExistsExact(Path("w.$$$").c_str()));
  // A work file another block holds cannot be taken over.
  ExDataBlock holder;
  ASSERT_EQ(holder.Create(nullptr, 100, Path("w.$$$").c_str()), 1);
  EXPECT_EQ(block.Create(nullptr, 100, Path("w.$$$").c_str()), 0);
}

TEST_F(ExDataBlockTest, ShortReadAsksTheHandlerAndGivesNoItem) {
  ExDataBlock saved;
  FillFixed(&saved, 100, 30, 5);
  ASSERT_EQ(SaveInto(&saved, "s.bin", true), 0);
  FileHandle f = FileOpenExisting(Path("s.bin").c_str(), 0, 1);
  ExDataBlock joined, plain;
  ASSERT_EQ(joined.Join(nullptr, f, 0), 1);
  ASSERT_EQ(plain.Join(nullptr, f, 0), 1);
  CountingHandler handler({kExDataBlockRetry, 1});
  std::string long_text(300, 't');
  joined.SetErrHandling(&handler, long_text.c_str());
  ASSERT_TRUE(brz::fs::Truncate(f, 120 + 100 + 10));  // the file shrinks behind the blocks' back
  EXPECT_EQ(joined.FixJumpTo(4), nullptr);
  EXPECT_EQ(handler.calls, 2u);  // retried once, then given up
  EXPECT_EQ(handler.codes, (std::vector<int32_t>{kExDataBlockShortRead, kExDataBlockShortRead}));
  EXPECT_EQ(handler.texts[0], std::string(259, 't'));
  EXPECT_NE(joined.FixJumpTo(0), nullptr);  // other pages still load
  EXPECT_EQ(plain.FixJumpTo(4), nullptr);   // no handler: no item either
  EXPECT_EQ(plain.FixJumpTo(3), nullptr);   // nor a partly read one on the same page
  FileHandle out = FileCreate(Path("out.bin").c_str());
  ASSERT_EQ(FileWrite(out, "before", 6), 6);
  EXPECT_EQ(plain.Save(out), -1);  // page 1 cannot be read: the file is cut back
  EXPECT_EQ(FileGetSize(out), 6u);
  FileClose(out);
  EXPECT_EQ(handler.calls, 2u);
  joined.SetErrHandling(&handler, nullptr);
  EXPECT_EQ(joined.HError(kExDataBlockShortRead), 1);  // no text: the handler is not called
  EXPECT_EQ(handler.calls, 2u);
  ExDataBlock late;
  EXPECT_EQ(late.Join(nullptr, f, 0), 0);  // the header no longer fits the file
  joined.FreeAndCloseAll();
  plain.FreeAndCloseAll();
  FileClose(f);
}

TEST_F(ExDataBlockTest, FailedWriteBackKeepsThePageAndIsReported) {
  ExDataBlock block;
  FillFixed(&block, 64, 8, 12);  // pages 0 and 1 (4 items on page 1)
  std::memset(block.FixJumpTo(10), 'q', 8);  // changed on the current page 1
  brz::fs::Calls().write = [](int, const void*, size_t) -> int64_t { return -1; };
  EXPECT_EQ(block.FixJumpTo(0), nullptr);  // cannot leave page 1 without losing the change
  EXPECT_EQ(block.FlushCurPage(), 0);
  EXPECT_EQ(block.Save(kNoFile), -1);
  for (int i = 12; i < 16; ++i) ASSERT_NE(block.FixGetMem(), nullptr);  // page 1 has room
  EXPECT_EQ(block.FixGetMem(), nullptr);  // a full page cannot be written back
  EXPECT_EQ(block.FixGetMaxUsedNum(), 15);
  brz::fs::Calls() = brz::fs::RealCalls();
  EXPECT_NE(block.FixJumpTo(0), nullptr);
  EXPECT_EQ(std::string(block.FixJumpTo(10), 8), std::string(8, 'q'));

  ExDataBlock variable;
  ASSERT_EQ(variable.Create(nullptr, 100, Path("v.$$$").c_str()), 1);
  ASSERT_EQ(variable.GetMem(90), 0);
  brz::fs::Calls().write = [](int, const void*, size_t) -> int64_t { return -1; };
  EXPECT_EQ(variable.GetMem(20), -1);
  FileHandle out = FileCreate(Path("out.bin").c_str());
  EXPECT_EQ(variable.Save(out), -1);
  brz::fs::Calls() = brz::fs::RealCalls();
  EXPECT_EQ(variable.GetMem(20), 100);
  EXPECT_EQ(variable.Save(out), 0);
  FileClose(out);
}

TEST_F(ExDataBlockTest, ForceWriteChangesAJoinedBlockInPlace) {
  ExDataBlock saved;
  FillFixed(&saved, 100, 30, 4);
  ASSERT_EQ(SaveInto(&saved, "s.bin", true), 0);
  FileHandle f = FileOpenExisting(Path("s.bin").c_str(), 0, 0);
  ExDataBlock joined;
  ASSERT_EQ(joined.Join(nullptr, f, 0), 1);
  std::memset(joined.FixJumpTo(3), 'w', 30);
  EXPECT_EQ(joined.FixJumpTo(0)[0], 'A');  // without force-write the change is dropped
  EXPECT_EQ(joined.FixJumpTo(3)[0], 'D');
  joined.SetForceWriteMode(1);
  std::memset(joined.FixJumpTo(3), 'w', 30);
  EXPECT_EQ(joined.FlushCurPage(), 1);
  joined.FreeAndCloseAll();
  FileClose(f);
  std::string b = Bytes("s.bin");
  ASSERT_EQ(b.size(), 250u);  // only the last page's 30 bytes were written
  EXPECT_EQ(b.substr(220), std::string(30, 'w'));
}

TEST_F(ExDataBlockTest, JoinedBlockKeptInMemoryReadsNoMore) {
  ExDataBlock saved;
  FillFixed(&saved, 100, 30, 10);  // four pages of three items
  ASSERT_EQ(SaveInto(&saved, "k.bin", true), 0);
  EXPECT_EQ(saved.KeepPagesInMemory(1 << 20), 0);  // not a joined block
  FileHandle f = FileOpenExisting(Path("k.bin").c_str(), 1, 1);
  ExDataBlock larger;
  ASSERT_EQ(larger.Join(nullptr, f, 0), 1);
  EXPECT_EQ(larger.KeepPagesInMemory(399), 0);
  ExpectFixed(&larger, 30, 10);
  ExDataBlock kept;
  ASSERT_EQ(kept.Join(nullptr, f, 0), 1);
  ASSERT_EQ(kept.KeepPagesInMemory(400), 1);
  const char* first = kept.FixJumpTo(0);
  ExpectFixed(&kept, 30, 10);  // every page read once
  FileClose(f);                // from here on a read from the file would fail
  ExpectFixed(&kept, 30, 10);
  EXPECT_EQ(kept.FixJumpTo(0), first);  // each page keeps its own buffer
  EXPECT_EQ(first[0], 'A');
}

TEST_F(ExDataBlockTest, APageBufferLeftByAnotherBlockIsZeroBehindWhatIsRead) {
  // A saved block whose only page holds 10 bytes.
  ExDataBlock short_block;
  ASSERT_EQ(short_block.Create(nullptr, 136, Path("s.$$$").c_str()), 1);
  ASSERT_EQ(short_block.GetMem(10), 0);
  std::memset(short_block.CurItemPtr(), 's', 10);
  ASSERT_EQ(SaveInto(&short_block, "s.bin", true), 0);
  short_block.FreeAndCloseAll();
  // Blocks of the same page size fill their pages and go: a written page, and pages kept in
  // memory while read.
  ExDataBlock full;
  ASSERT_EQ(full.Create(nullptr, 136, Path("f.$$$").c_str()), 1);
  for (int i = 0; i < 3; ++i) {
    ASSERT_GE(full.GetMem(136), 0);
    std::memset(full.CurItemPtr(), 'f', 136);
  }
  ASSERT_EQ(SaveInto(&full, "f.bin", true), 0);
  FileHandle f = FileOpenExisting(Path("f.bin").c_str(), 1, 1);
  ExDataBlock kept;
  ASSERT_EQ(kept.Join(nullptr, f, 0), 1);
  ASSERT_EQ(kept.KeepPagesInMemory(1 << 20), 1);
  for (int32_t at : {0, 136, 272, 0}) ASSERT_NE(kept.ReadAt(at), nullptr);
  kept.FreeAndCloseAll();
  full.FreeAndCloseAll();
  FileClose(f);
  for (int round = 0; round < 4; ++round) {
    f = FileOpenExisting(Path("s.bin").c_str(), 1, 1);
    ExDataBlock joined;
    ASSERT_EQ(joined.Join(nullptr, f, 0), 1);
    if (round % 2 == 1) {
      ASSERT_EQ(joined.KeepPagesInMemory(1 << 20), 1);
    }
    const char* page = joined.ReadAt(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(std::string(page, 10), std::string(10, 's')) << round;
    EXPECT_EQ(std::string(page + 10, 126), std::string(126, '\0')) << round;
    joined.FreeAndCloseAll();
    FileClose(f);
  }
}

// A file of three saved blocks and bytes behind them, joined through a handle open for reading
// only (read through the file's mapping) and through one open for writing as well (read through
// the handle).
class MappedJoinTest : public ExDataBlockTest {
 protected:
  void SetUp() override {
    ExDataBlockTest::SetUp();
    // Texts: page 0 full and ending in a zero byte, page 1 holding "xyz" without one.
    ExDataBlock texts;
    ASSERT_EQ(texts.Create(nullptr, 64, Path("t.$$$").c_str()), 1);
    ASSERT_EQ(texts.GetMem(4), 0);
    std::memcpy(texts.CurItemPtr(), "abc", 4);
    ASSERT_EQ(texts.GetMem(60), 4);
    std::memset(texts.CurItemPtr(), 'p', 59);
    texts.CurItemPtr()[59] = '\0';
    ASSERT_EQ(texts.GetMem(3), 64);
    std::memcpy(texts.CurItemPtr(), "xyz", 3);
    // Fixed items of eight bytes, seven letters and a zero: a full page and one item.
    ExDataBlock items;
    ASSERT_EQ(items.Create(nullptr, 64, 8, Path("i.$$$").c_str()), 1);
    for (int i = 0; i < 9; ++i) {
      char* p = items.FixGetMem();
      std::memset(p, 'A' + i, 7);
      p[7] = '\0';
    }
    // Two items of four bytes, each a text, whose header is made to claim five.
    ExDataBlock damaged;
    ASSERT_EQ(damaged.Create(nullptr, 64, 4, Path("d.$$$").c_str()), 1);
    for (int i = 0; i < 2; ++i) std::memcpy(damaged.FixGetMem(), "ddd", 4);
    texts_at_ = SaveInto(&texts, "m.bin", true);
    items_at_ = SaveInto(&items, "m.bin", false);
    damaged_at_ = SaveInto(&damaged, "m.bin", false);
    FileHandle f = FileOpenExisting(Path("m.bin").c_str(), 0, 0);
    unsigned char five[4];
    EncodeFixed32(five, 5);
    ASSERT_EQ(FileSeek(f, damaged_at_ + 52), damaged_at_ + 52);
    ASSERT_EQ(FileWrite(f, five, 4), 4);
    ASSERT_GE(FileSeekEnd(f), 0);
    const std::string tail(200, 'z');
    ASSERT_EQ(FileWrite(f, tail.data(), 200), 200);
    FileClose(f);
    read_only_ = FileOpenExisting(Path("m.bin").c_str(), 1, 1);
    read_write_ = FileOpenExisting(Path("m.bin").c_str(), 0, 1);
    ASSERT_NE(read_only_, kNoFile);
    ASSERT_NE(read_write_, kNoFile);
  }
  void TearDown() override {
    FileClose(read_only_);
    FileClose(read_write_);
    ExDataBlockTest::TearDown();
  }
  // True when the pointer lies in the mapping of the read-only handle's file.
  bool InMapping(const char* p) {
    auto map = brz::fs::SharedReadOnlyMapping(read_only_);
    const char* first = reinterpret_cast<const char*>(map->data());
    return p >= first && p < first + map->size();
  }

  int32_t texts_at_ = 0, items_at_ = 0, damaged_at_ = 0;
  FileHandle read_only_ = kNoFile, read_write_ = kNoFile;
};

TEST_F(MappedJoinTest, ItemsFromTheMappingAreThoseReadThroughTheHandle) {
  ExDataBlock mapped, read;
  // Texts: each position read up to its page's end, and as a text.
  ASSERT_EQ(mapped.Join(nullptr, read_only_, texts_at_), 1);
  ASSERT_EQ(read.Join(nullptr, read_write_, texts_at_), 1);
  for (int32_t at : {64, 0, 4, 66, 64}) {
    const char* m = mapped.JmpTo(at);
    const char* r = read.JmpTo(at);
    ASSERT_NE(m, nullptr) << at;
    ASSERT_NE(r, nullptr) << at;
    EXPECT_EQ(std::string(m, 64 - at % 64), std::string(r, 64 - at % 64)) << at;
    EXPECT_EQ(std::string(m), std::string(r)) << at;
  }
  EXPECT_EQ(std::string(mapped.JmpTo(64)), "xyz");  // zeros behind the last page's bytes, not the file's next
  EXPECT_TRUE(InMapping(mapped.JmpTo(4)));           // a page ending in a zero is read in place
  EXPECT_FALSE(InMapping(mapped.JmpTo(64)));
  EXPECT_EQ(mapped.JmpTo(67), nullptr);
  // Fixed items, and items a damaged header claims behind the page's bytes.
  for (int32_t at : {items_at_, damaged_at_}) {
    ASSERT_EQ(mapped.Join(nullptr, read_only_, at), 1);
    ASSERT_EQ(read.Join(nullptr, read_write_, at), 1);
    const uint32_t size = mapped.GetFixStep();
    ASSERT_EQ(mapped.FixGetMaxUsedNum(), read.FixGetMaxUsedNum());
    for (int32_t n = mapped.FixGetMaxUsedNum(); n >= 0; --n) {
      ASSERT_NE(mapped.FixJumpTo(n), nullptr) << at << " " << n;
      EXPECT_EQ(std::string(mapped.FixJumpTo(n), size), std::string(read.FixJumpTo(n), size)) << at << " " << n;
    }
  }
  EXPECT_EQ(std::string(mapped.FixJumpTo(4), 4), std::string(4, '\0'));
  ASSERT_EQ(mapped.Join(nullptr, read_only_, items_at_), 1);
  EXPECT_TRUE(InMapping(mapped.FixJumpTo(3)));
  EXPECT_TRUE(InMapping(mapped.FixJumpTo(8)));
  // A joined block saved into another file gives the bytes it was saved with.
  ASSERT_EQ(SaveInto(&mapped, "copy.bin", true), 0);
  EXPECT_EQ(Bytes("copy.bin"), Bytes("m.bin").substr(items_at_, damaged_at_ - items_at_));
  EXPECT_TRUE(receiver_.texts.empty());
}

TEST_F(MappedJoinTest, KeptPagesAndForceWriteHoldTheirItems) {
  ExDataBlock kept;
  ASSERT_EQ(kept.Join(nullptr, read_only_, texts_at_), 1);
  ASSERT_EQ(kept.KeepPagesInMemory(1 << 20), 1);
  const char* in_place = kept.ReadAt(4);
  const char* copied = kept.ReadAt(64);
  EXPECT_EQ(kept.ReadAt(4), in_place);
  EXPECT_EQ(kept.ReadAt(64), copied);
  EXPECT_EQ(std::string(in_place), std::string(59, 'p'));
  EXPECT_EQ(std::string(copied), "xyz");
  // In force-write mode the current page is in the page buffer, the item pointer following it:
  // a change through it is the block's, not a write into the mapping.
  ExDataBlock joined;
  ASSERT_EQ(joined.Join(nullptr, read_only_, items_at_), 1);
  ASSERT_TRUE(InMapping(joined.FixJumpTo(2)));
  joined.SetForceWriteMode(1);
  char* item = joined.CurItemPtr();
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(InMapping(item));
  EXPECT_EQ(std::string(item), std::string(7, 'C'));
  std::memset(item, 'w', 7);
  EXPECT_EQ(std::string(joined.FixJumpTo(2)), std::string(7, 'w'));
  // Out of force-write mode pages are read in place again; the change, never written, is gone.
  joined.SetForceWriteMode(0);
  EXPECT_TRUE(InMapping(joined.FixJumpTo(8)));
  EXPECT_EQ(std::string(joined.FixJumpTo(2)), std::string(7, 'C'));
}

// Reads fail while set, through the file system's call table.
bool g_mapped_reads_fail = false;
int64_t FailingReadWhileSet(int fd, void* buffer, size_t count) {
  return g_mapped_reads_fail ? -1 : brz::fs::RealCalls().read(fd, buffer, count);
}

TEST_F(MappedJoinTest, AStandInForReadsSeesEveryPageRead) {
  ExDataBlock joined;
  ASSERT_EQ(joined.Join(nullptr, read_only_, items_at_), 1);
  brz::fs::Calls().read = FailingReadWhileSet;
  g_mapped_reads_fail = true;
  EXPECT_EQ(joined.FixJumpTo(8), nullptr);  // page 1 cannot be read
  g_mapped_reads_fail = false;
  ASSERT_NE(joined.FixJumpTo(8), nullptr);
  EXPECT_EQ(std::string(joined.FixJumpTo(8)), std::string(7, 'I'));
  EXPECT_FALSE(InMapping(joined.FixJumpTo(0)));
  ExDataBlock late;
  g_mapped_reads_fail = true;
  EXPECT_EQ(late.Join(nullptr, read_only_, items_at_), 0);  // nor its header
  g_mapped_reads_fail = false;
  brz::fs::Calls() = brz::fs::RealCalls();
}

TEST_F(MappedJoinTest, ABlockOfOnePageIsReadThroughTheHandleALongerOneFromTheMapping) {
  // The items of one page give 4 bytes and read past the damaged header's 8 as zeros.
  const struct {
    const char* name;
    int32_t at;
    int32_t item;
    bool mapped;
  } cases[] = {{"two pages of fixed items", items_at_, 8, true}, {"one page", damaged_at_, 2, false}};
  for (const auto& c : cases) {
    ExDataBlock joined, read;
    ASSERT_EQ(joined.JoinUnmappedIfOnePage(nullptr, read_only_, c.at), 1) << c.name;
    ASSERT_EQ(read.Join(nullptr, read_write_, c.at), 1) << c.name;
    ASSERT_EQ(joined.FixGetMaxUsedNum(), read.FixGetMaxUsedNum()) << c.name;
    for (int32_t n = joined.FixGetMaxUsedNum(); n >= 0; --n) {
      ASSERT_NE(joined.FixJumpTo(n), nullptr) << c.name << " " << n;
      EXPECT_EQ(std::string(joined.FixJumpTo(n), joined.GetFixStep()),
                std::string(read.FixJumpTo(n), read.GetFixStep()))
          << c.name << " " << n;
    }
    EXPECT_EQ(InMapping(joined.FixJumpTo(c.item)), c.mapped) << c.name;
  }
  ExDataBlock bad;
  EXPECT_EQ(bad.JoinUnmappedIfOnePage(nullptr, read_only_, damaged_at_ + 1), 0);
  ASSERT_FALSE(receiver_.texts.empty());
  EXPECT_EQ(receiver_.texts.back(), "ExDataBlock::Join -> Label not found in defined position");
  // A stand-in for reads sees the header and the page read.
  brz::fs::Calls().read = FailingReadWhileSet;
  g_mapped_reads_fail = true;
  ExDataBlock failing;
  EXPECT_EQ(failing.JoinUnmappedIfOnePage(nullptr, read_only_, damaged_at_), 0);
  g_mapped_reads_fail = false;
  brz::fs::Calls() = brz::fs::RealCalls();
}

TEST_F(ExDataBlockTest, ShowStatusText) {
  ExDataBlock block;
  FillFixed(&block, 100, 30, 4);
  block.ShowStatus();
  ASSERT_EQ(receiver_.texts.size(), 1u);
  EXPECT_EQ(receiver_.texts[0],
            "{\nDBS.PageSize = 100;\nDBS.ItemSize = 30;\nDBS.ItemsOnPage = 3;\nDBS.MaxPage = 1;\n"
            "DBS.BytesOnLastPage = 30;\nDBS.ItemsOnLastPage = 1;\n}\nFirstPagePos = 120;\n"
            "CurPage = 1;\nCurPagePos = 220;");
  block.FreeAndCloseAll();
  block.ShowStatus();
  EXPECT_NE(receiver_.texts[1].find("CurPage = 4294967295;"), std::string::npos);
}

}  // namespace

namespace {

// Puts `count` fixed items of 10 bytes into the block, item i filled with 'a' + i.
void PutItems(ExDataBlock* block, int count) {
  for (int i = 0; i < count; ++i) {
    char* p = block->FixGetMem();
    ASSERT_NE(p, nullptr);
    std::memset(p, 'a' + i, 10);
  }
}

}  // namespace

TEST_F(ExDataBlockTest, ABlockCreatedOnSpillMakesItsFileOnlyWhenItOutgrowsItsFirstPage) {
  // Page of 100 bytes, items of 10: 10 items keep to the first page, 11 spill.
  for (int count : {0, 10, 11, 25}) {
    SCOPED_TRACE(count);
    const std::string lazy_name = "lazy.$$$", eager_name = "eager.$$$";
    {
      ExDataBlock lazy, eager;
      ASSERT_EQ(lazy.CreateOnSpill(nullptr, 100, 10, Path(lazy_name).c_str()), 1);
      ASSERT_EQ(eager.Create(nullptr, 100, 10, Path(eager_name).c_str()), 1);
      PutItems(&lazy, count);
      PutItems(&eager, count);
      const bool spilled = count > 10;
      EXPECT_EQ(brz::fs::ExistsExact(Path(lazy_name).c_str()), spilled);
      // A spilled work file holds what the eagerly made one holds.
      if (spilled) {
        EXPECT_EQ(Bytes(lazy_name), Bytes(eager_name));
      }
      // Saved, both give the same bytes, with or without the file.
      ASSERT_EQ(SaveInto(&lazy, "lazy.bin", true), 0);
      ASSERT_EQ(SaveInto(&eager, "eager.bin", true), 0);
      EXPECT_EQ(Bytes("lazy.bin"), Bytes("eager.bin"));
      for (int i = 0; i < count; ++i) {
        const char* item = lazy.FixReadAt(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(std::string(item, 10), std::string(10, static_cast<char>('a' + i)));
      }
      // Emptied and filled again within one page, a spilled block keeps its file; one that never
      // spilled still has none.
      ASSERT_EQ(lazy.Reset(10), 0);
      PutItems(&lazy, 3);
      EXPECT_EQ(brz::fs::ExistsExact(Path(lazy_name).c_str()), spilled);
      EXPECT_EQ(lazy.FixGetMaxUsedNum(), 2);
    }
    EXPECT_FALSE(brz::fs::ExistsExact(Path(lazy_name).c_str()));
  }
  EXPECT_TRUE(receiver_.texts.empty());
}

TEST_F(ExDataBlockTest, ABlockCreatedOnSpillInAMissingFolderFailsWhenItSpills) {
  ExDataBlock block;
  const std::string name = Path("no/such/w.$$$");
  ASSERT_EQ(block.CreateOnSpill(nullptr, 100, 10, name.c_str()), 1);
  PutItems(&block, 10);
  EXPECT_TRUE(receiver_.texts.empty());
  EXPECT_EQ(block.FixGetMem(), nullptr);  // the eleventh item needs the work file
  EXPECT_EQ(receiver_.texts, std::vector<std::string>{name});
  EXPECT_EQ(block.FixGetMaxUsedNum(), 9);
  EXPECT_EQ(std::string(block.FixReadAt(9), 10), std::string(10, 'j'));
  // Sizes no page can hold are refused at once.
  EXPECT_EQ(block.CreateOnSpill(nullptr, 100, 101, Path("w.$$$").c_str()), 0);
}
