// Tests of BRZMap: the sequential shortcut, the unsigned ID search, saved bytes, joining.
#include "storage/brz_map.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/sys_message.h"
#include "storage/coding.h"
#include "storage/file_functions.h"

namespace {

// Keeps the text of each StopMessage call, so that a test can compare what was shown or check that
// nothing was.
class RecordingReceiver : public SysMessage {
 public:
  void StopMessage(WindowHandle, const char* text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

class BRZMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process ID and the test name together keep test processes that run side by side out of
    // each other's folders. Whatever an earlier run left under the same name is removed before the
    // folder is made.
    dir_ = ::testing::TempDir() + "brz_map_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    previous_ = set_current_SysMessage(&receiver_);
  }
  void TearDown() override {
    // Calls() is shared by the whole process, so a replaced write left in place would also break
    // the tests that run afterwards.
    brz::fs::Calls() = brz::fs::RealCalls();
    set_current_SysMessage(previous_);
    std::filesystem::remove_all(dir_);
  }
  std::string Path(const std::string& name) { return dir_ + "/" + name; }

  // Adds an entry with the ID; its other fields and extra values are derived from the ID.
  static int32_t Add(BRZMap* map, uint32_t id) {
    // The size depends on the map: 18 bytes without extra values and 4 more for each order, so 26
    // with two orders.
    std::vector<unsigned char> entry(map->GetRealItemSize(), 0);
    _BRZMpItemStru fields;
    fields.id = static_cast<int32_t>(id);
    // The product is unsigned and wraps for large IDs instead of overflowing a signed type:
    // 4294967295 gives -3.
    fields.position = static_cast<int32_t>(id * 3);
    fields.length = 7;
    fields.flag = 1;
    fields.Encode(entry.data());
    for (uint16_t i = 0; i < map->GetTotalOrders(); ++i) {
      // Extra value i is id + i, so with two orders the entry of ID 5 carries 5 and 6.
      EncodeFixed32(entry.data() + _BRZMpItemStru::kExtraOffset + 4 * i, id + i);
    }
    return map->AddItem(entry.data());
  }

  std::string dir_;
  RecordingReceiver receiver_;
  SysMessage* previous_ = nullptr;
};

TEST_F(BRZMapTest, SequentialMapsAnswerWithTheIdUntilAnIdLeavesItsIndex) {
  const std::string work = Path("map.$$$");
  {
    // The inner block destroys the map, and the check after it shows that the work file goes with
    // the map.
    BRZMap map;
    ASSERT_EQ(map.CreateNewMap(nullptr, work.c_str(), 0), 1);
    EXPECT_EQ(map.GetRealItemSize(), 18);
    // A page holds 16 entries, here 288 bytes.
    EXPECT_EQ(map.GetPageSize(), 16u * 18u);
    for (uint32_t id : {0u, 1u, 2u}) EXPECT_EQ(Add(&map, id), static_cast<int32_t>(id));
    EXPECT_EQ(map.GetHandler(7), 7);  // the entries are not looked at
    // ID 5 lands at index 3, so IDs and indexes no longer agree. From here on GetHandler has to
    // search, and 7, which was answered with 7 a moment ago, is not found.
    EXPECT_EQ(Add(&map, 5), 3);
    EXPECT_EQ(map.GetHandler(5), 3);
    EXPECT_EQ(map.GetHandler(7), -1);
    EXPECT_EQ(map.GetID(3), 5u);
    EXPECT_EQ(map.GetMapItem(4), nullptr);
    EXPECT_EQ(map.GetID(4), 0xFFFFFFFFu);
    EXPECT_TRUE(std::filesystem::exists(work));
  }
  EXPECT_FALSE(std::filesystem::exists(work));
}

// IDs from 2147483648 up are negative as int32_t. A signed comparison would place them before 1,
// and a search of the ascending entries would then miss them.
TEST_F(BRZMapTest, GetHandlerSearchesIdsAsUnsignedNumbers) {
  struct Case {
    std::vector<uint32_t> ids;
    uint32_t wanted;
    int32_t index;
  };
  const Case cases[] = {
      {{10, 20, 30}, 20, 1},
      {{10, 20, 30}, 10, 0},
      {{10, 20, 30}, 30, 2},
      {{10, 20, 30}, 5, -1},
      {{10, 20, 30}, 25, -1},
      {{10, 20, 30}, 40, -1},
      {{1, 2147483647u, 2147483648u, 4294967295u}, 2147483648u, 2},
      {{1, 2147483647u, 2147483648u, 4294967295u}, 4294967295u, 3},
      {{1, 2147483647u, 2147483648u, 4294967295u}, 2147483647u, 1},
      {{1, 2147483647u, 2147483648u, 4294967295u}, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted);
    BRZMap map;
    ASSERT_EQ(map.CreateNewMap(nullptr, Path("map.$$$").c_str(), 0), 1);
    // The first ID in each list is not 0, so the map leaves the sequential shortcut with its first
    // entry and each lookup is a real search.
    for (uint32_t id : c.ids) Add(&map, id);
    EXPECT_EQ(map.GetHandler(c.wanted), c.index);
  }
}

TEST_F(BRZMapTest, SavedSectionBytes) {
  BRZMap map;
  ASSERT_EQ(map.CreateNewMap(nullptr, Path("map.$$$").c_str(), 0), 1);
  for (uint32_t id : {10u, 20u, 30u}) Add(&map, id);
  FileHandle file = FileCreate(Path("section.bin").c_str());
  ASSERT_NE(file, kNoFile);
  // SaveMap returns the offset at which the section starts, which is 0 in an empty file.
  EXPECT_EQ(map.SaveMap(file), 0);
  // The section is a 43-byte map header, a 120-byte block header and three 18-byte entries, 217
  // bytes in all.
  EXPECT_EQ(FileGetSize(file), 43u + 120u + 3u * 18u);
  unsigned char header[43 + 32];
  ASSERT_EQ(FileSeek(file, 0), 0);
  ASSERT_EQ(FileRead(file, header, sizeof header), static_cast<int32_t>(sizeof header));
  FileClose(file);

  const std::string label(reinterpret_cast<const char*>(header), 32);
  EXPECT_EQ(label, std::string("BRZ Map Label V.1999\r\n") + std::string(10, '\0'));
  EXPECT_EQ(DecodeInt32(header + 32), 0);
  // The field at 36 holds the position of the data block, which starts right behind the 43-byte
  // header.
  EXPECT_EQ(DecodeInt32(header + 36), 43);
  EXPECT_EQ(header[40], 0);
  EXPECT_EQ(DecodeFixed16(header + 41), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(header + 43), 29),
            "Ex. Data Block Label V.1999\r\n");
}

TEST_F(BRZMapTest, ASectionJoinedAtItsOffsetGivesTheSameEntries) {
  FileHandle file = FileCreate(Path("container.bin").c_str());
  ASSERT_NE(file, kNoFile);
  // The six bytes in front move the section away from offset 0, so a join that ignored the given
  // offset would fail.
  ASSERT_EQ(FileWrite(file, "prefix", 6), 6);
  int32_t offset = -1;
  {
    BRZMap map;
    ASSERT_EQ(map.CreateNewMap(nullptr, Path("map.$$$").c_str(), 2), 1);
    // The IDs are 1, 3, 5 up to 79. None equals its index, so the sequential shortcut cannot
    // answer for them.
    for (uint32_t id = 0; id < 40; ++id) Add(&map, id * 2 + 1);  // three pages of 16 entries
    offset = map.SaveMap(file);
  }
  EXPECT_EQ(offset, 6);

  // The first map is gone by now, so the entries can only come from the container file.
  BRZMap joined;
  ASSERT_EQ(joined.JoinMap(nullptr, file, offset), 1);
  EXPECT_EQ(joined.GetTotalOrders(), 2);
  EXPECT_EQ(joined.GetRealItemSize(), 26);
  // This is the index of the last entry, not the number of entries.
  EXPECT_EQ(joined.FixGetMaxUsedNum(), 39);
  for (int32_t i = 0; i < 40; ++i) {
    const uint32_t id = static_cast<uint32_t>(i) * 2 + 1;
    EXPECT_EQ(joined.GetHandler(id), i);
    const char* entry = joined.GetMapItem(i);
    ASSERT_NE(entry, nullptr);
    const _BRZMpItemStru fields = _BRZMpItemStru::Decode(entry);
    EXPECT_EQ(fields.position, static_cast<int32_t>(id * 3));
    EXPECT_EQ(fields.length, 7);
    EXPECT_EQ(fields.flag, 1);
    EXPECT_EQ(DecodeFixed32(entry + 18 + 4), id + 1);
  }
  EXPECT_EQ(joined.GetHandler(2), -1);
  EXPECT_TRUE(receiver_.texts.empty());
  FileClose(file);
}

TEST_F(BRZMapTest, JoinWithoutTheLabelShowsTheMessage) {
  FileHandle file = FileCreate(Path("other.bin").c_str());
  ASSERT_NE(file, kNoFile);
  const std::string junk(100, 'x');
  ASSERT_EQ(FileWrite(file, junk.data(), 100), 100);
  // Offset 0 finds 100 bytes without the label, 90 leaves only 10 bytes to read, 200 lies past the
  // end and -1 is no position at all. Each must end in the same single message.
  for (int32_t offset : {0, 90, 200, -1}) {
    SCOPED_TRACE(offset);
    BRZMap map;
    receiver_.texts.clear();
    EXPECT_EQ(map.JoinMap(nullptr, file, offset), 0);
    ASSERT_EQ(receiver_.texts.size(), 1u);
    EXPECT_EQ(receiver_.texts[0], "BRZ Map Label NOT found!");
  }
  FileClose(file);
}

// With 1020 orders an entry takes 18 + 4080 = 4098 bytes and a page 65568, more than 65535. With
// 1019 it takes 4094 and the page 65504, which fits. The refused call leaves the map able to be
// created again.
TEST_F(BRZMapTest, EntryPagesMustFitSixteenBits) {
  BRZMap map;
  EXPECT_EQ(map.CreateNewMap(nullptr, Path("big.$$$").c_str(), 1020), 0);
  ASSERT_EQ(map.CreateNewMap(nullptr, Path("big.$$$").c_str(), 1019), 1);
  EXPECT_EQ(map.GetPageSize(), 16u * 4094u);
}

// Writes of anything but a 43-byte map header fail.
int64_t HeaderOnlyWrite(int fd, const void* buffer, size_t count) {
  // The length alone tells the header from other writes. The call goes through RealCalls because
  // Calls() leads back to this function.
  return count == 43 ? brz::fs::RealCalls().write(fd, buffer, count) : -1;
}

TEST_F(BRZMapTest, AFailedBlockSaveLeavesMinusOneInTheHeader) {
  BRZMap map;
  ASSERT_EQ(map.CreateNewMap(nullptr, Path("map.$$$").c_str(), 0), 1);
  Add(&map, 4);
  FileHandle file = FileCreate(Path("failed.bin").c_str());
  ASSERT_NE(file, kNoFile);
  // The replacement starts only after the map and the file are set up, so the failure falls on the
  // save.
  brz::fs::Calls().write = HeaderOnlyWrite;
  EXPECT_EQ(map.SaveMap(file), -1);
  brz::fs::Calls() = brz::fs::RealCalls();
  unsigned char header[43];
  ASSERT_EQ(FileSeek(file, 0), 0);
  ASSERT_EQ(FileRead(file, header, 43), 43);
  // The block position is -1 where a good save into an empty file has 43, and the file ends after
  // the header.
  EXPECT_EQ(DecodeInt32(header + 36), -1);
  EXPECT_EQ(FileGetSize(file), 43u);
  FileClose(file);
}

}  // namespace
