// Tests of the blocks of fixed items without a work file: a written block has the bytes of
// ExDataBlock::Save of a work block that received the items, at the page and buffer edges, in a
// work block used before and behind other bytes of the file; unusable sizes write nothing; the
// pages of a work block and of a joined one give back every item.
#include "storage/fixed_block_image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "storage/ex_data_block.h"
#include "storage/file_functions.h"

namespace {

class FixedBlockImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "fbi_test_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The items: item i of `size` bytes made of bytes derived from i (never all zero).
  static std::string Items(size_t count, uint32_t size) {
    std::string items(count * size, '\0');
    for (size_t i = 0; i < items.size(); ++i) items[i] = static_cast<char>(1 + (i * 7 + i / size) % 251);
    return items;
  }

  // What ExDataBlock::Save writes for the items given to `block` after a Reset.
  std::string Saved(ExDataBlock* block, uint32_t size, const std::string& items) {
    EXPECT_EQ(block->Reset(size), 0);
    for (size_t at = 0; at < items.size(); at += size) {
      char* item = block->FixGetMem();
      EXPECT_NE(item, nullptr);
      if (item != nullptr) items.copy(item, size, at);
    }
    const std::string path = dir_ + "/saved.bin";
    std::filesystem::remove(path);
    FileHandle file = FileCreate(path.c_str());
    EXPECT_NE(file, kNoFile);
    EXPECT_EQ(block->Save(file), 0);
    std::string bytes(FileGetSize(file), '\0');
    EXPECT_EQ(FileSeek(file, 0), 0);
    EXPECT_EQ(FileRead(file, bytes.data(), static_cast<uint32_t>(bytes.size())), static_cast<int32_t>(bytes.size()));
    FileClose(file);
    return bytes;
  }

  // The file that a writer gives the items appended one by one, behind `before`.
  std::string Written(uint32_t page, uint32_t size, const std::string& items, const std::string& before = "") {
    const std::string path = dir_ + "/written.bin";
    std::filesystem::remove(path);
    FileHandle file = FileCreate(path.c_str());
    EXPECT_EQ(FileWrite(file, before.data(), static_cast<uint32_t>(before.size())), static_cast<int32_t>(before.size()));
    FixedBlockWriter writer(file, page, size, items.size() / size);
    EXPECT_TRUE(writer.ok());
    for (size_t at = 0; at < items.size(); at += size) items.copy(writer.append(), size, at);
    EXPECT_TRUE(writer.finish());
    std::string bytes(FileGetSize(file), '\0');
    EXPECT_EQ(FileSeek(file, 0), 0);
    EXPECT_EQ(FileRead(file, bytes.data(), static_cast<uint32_t>(bytes.size())), static_cast<int32_t>(bytes.size()));
    FileClose(file);
    return bytes;
  }

  std::string dir_;
};

TEST_F(FixedBlockImageTest, SameBytesAsTheSavedWorkBlock) {
  struct Case {
    uint32_t page, size;
    size_t count;
  } cases[] = {
      {64, 5, 0},   {64, 5, 1},    {64, 5, 12},   {64, 5, 13},   {64, 5, 25},  {64, 5, 37},
      {64, 4, 16},  {64, 4, 32},   {64, 64, 3},   {64, 64, 20},  {64, 60, 11}, {64, 3, 21 * 8},
      {64, 3, 21 * 8 + 1}, {64, 3, 21 * 40 + 5}, {32768, 5, 6553 * 3 + 17}, {32768, 5, 6553 * 20 + 1},
  };
  for (const Case& c : cases) {
    ExDataBlock block;
    ASSERT_EQ(block.Create(nullptr, c.page, c.size, (dir_ + "/work.$$$").c_str()), 1);
    const std::string items = Items(c.count, c.size);
    EXPECT_EQ(Written(c.page, c.size, items), Saved(&block, c.size, items))
        << "page " << c.page << ", item " << c.size << ", " << c.count << " items";
  }
}

TEST_F(FixedBlockImageTest, SameBytesAsAWorkBlockThatHeldMoreBefore) {
  // The work file keeps the pages of its earlier use; the padding of a full page stays zero.
  ExDataBlock block;
  ASSERT_EQ(block.Create(nullptr, 64, 0, (dir_ + "/work.$$$").c_str()), 1);
  Saved(&block, 7, Items(40, 7));
  const std::string items = Items(14, 5);
  EXPECT_EQ(Written(64, 5, items), Saved(&block, 5, items));
  // Behind other bytes: the block is appended at the end of the file.
  EXPECT_EQ(Written(64, 5, items, "xyz"), "xyz" + Saved(&block, 5, items));
}

TEST_F(FixedBlockImageTest, UnusableSizesWriteNothing) {
  const std::string path = dir_ + "/refused.bin";
  FileHandle file = FileCreate(path.c_str());
  EXPECT_FALSE(FixedBlockWriter(file, 64, 0, 4).ok());
  EXPECT_FALSE(FixedBlockWriter(file, 4, 8, 4).ok());
  EXPECT_FALSE(FixedBlockWriter(file, kExDataBlockMaxPageSize + 1, 8, 4).ok());
  // 2^31 bytes of pages: past the limit of every stored offset.
  EXPECT_FALSE(FixedBlockWriter(file, 1u << 20, 1u << 20, 2048).ok());
  EXPECT_FALSE(FixedBlockWriter(kNoFile, 64, 8, 4).ok());
  EXPECT_EQ(FileGetSize(file), 0u);
  FileClose(file);
}

TEST_F(FixedBlockImageTest, ThePagesOfAWorkBlockAndOfAJoinedOneGiveEveryItem) {
  auto walked = [](ExDataBlock* block) {
    std::string items;
    EXPECT_TRUE(ForEachFixedPage(block, [&](const char* page, size_t count) { items.append(page, count * 5); }));
    return items;
  };
  for (size_t count : {0, 1, 12, 13, 40}) {
    const std::string items = Items(count, 5);
    ExDataBlock work;
    ASSERT_EQ(work.Create(nullptr, 64, 5, (dir_ + "/work.$$$").c_str()), 1);
    const std::string saved = Saved(&work, 5, items);
    EXPECT_EQ(walked(&work), items) << count << " items, work block";

    const std::string path = dir_ + "/joined.bin";
    std::filesystem::remove(path);
    FileHandle file = FileCreate(path.c_str());
    ASSERT_EQ(FileWrite(file, "xyz", 3), 3);  // the block lies behind other bytes
    ASSERT_EQ(FileWrite(file, saved.data(), static_cast<uint32_t>(saved.size())), static_cast<int32_t>(saved.size()));
    ExDataBlock joined;
    ASSERT_EQ(joined.Join(nullptr, file, 3), 1);
    EXPECT_EQ(walked(&joined), items) << count << " items, joined block";
    joined.FreeAndCloseAll(0);
    FileClose(file);
  }
  ExDataBlock variable;
  ASSERT_EQ(variable.Create(nullptr, 64, (dir_ + "/var.$$$").c_str()), 1);
  EXPECT_FALSE(ForEachFixedPage(&variable, [](const char*, size_t) {}));
}

}  // namespace
