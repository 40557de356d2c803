// Tests of BRZContainer: blocks saved in ID order behind a map, empty sections, checked connects,
// the piecewise copy and a failed save.
#include "storage/brz_container.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/sys_message.h"
#include "storage/brz_map.h"
#include "storage/coding.h"
#include "storage/file_functions.h"

namespace {

// Keeps the text of stop messages so that a test can check that none came, and drops progress
// messages.
class QuietReceiver : public SysMessage {
 public:
  void StopMessage(WindowHandle, const char* text) override { texts.push_back(text); }
  void ProgressMessage(WindowHandle, const char*) override {}
  std::vector<std::string> texts;
};

class BRZContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process ID and the test name together keep runs in parallel from using the same folder.
    dir_ = ::testing::TempDir() + "brz_container_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ + "/work");
    previous_ = set_current_SysMessage(&receiver_);
  }
  void TearDown() override {
    // Runs even when an ASSERT ended the test early, so a replaced write function cannot reach the
    // next test. The receiver is put back here too, before the fixture's own one is destroyed.
    brz::fs::Calls() = brz::fs::RealCalls();
    set_current_SysMessage(previous_);
    std::filesystem::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string Work() const { return dir_ + "/work"; }

  // Adds one block: OpenBlock gives the handle to write to, and CloseBlock ends the block and
  // records its ID and flag. The handle stays with the container and is not closed here.
  static void AddBlock(BRZContainer* c, uint32_t id, const std::string& bytes, uint8_t flag = 3) {
    FileHandle data = c->OpenBlock();
    ASSERT_NE(data, kNoFile);
    if (!bytes.empty()) {
      ASSERT_EQ(FileWrite(data, bytes.data(), static_cast<uint32_t>(bytes.size())),
                static_cast<int32_t>(bytes.size()));
    }
    c->CloseBlock(id, flag);
  }

  // An output file that starts with a few bytes of its own, so the section is not at 0.
  FileHandle OutputWithPrefix(const std::string& name) {
    FileHandle out = FileCreate(Path(name).c_str());
    EXPECT_NE(out, kNoFile);
    EXPECT_EQ(FileWrite(out, "PREFIX", 6), 6);
    return out;
  }

  // Moves the file position as a side effect and leaves it behind the bytes read. A length of 0
  // reads nothing and gives an empty string.
  static std::string ReadAt(FileHandle file, int32_t position, int32_t length) {
    std::string bytes(static_cast<size_t>(length), '\0');
    EXPECT_EQ(FileSeek(file, position), position);
    if (length > 0) {
      EXPECT_EQ(FileRead(file, bytes.data(), static_cast<uint32_t>(length)), length);
    }
    return bytes;
  }

  size_t WorkFiles() const {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(Work())) ++n;
    return n;
  }

  std::string dir_;
  QuietReceiver receiver_;
  SysMessage* previous_ = nullptr;
};

TEST_F(BRZContainerTest, BlocksAreSavedInIdOrderAndFoundAgain) {
  BRZContainer c;
  ASSERT_EQ(c.Create(nullptr, Work().c_str(), 2), 1);
  // Equal IDs keep their order of arrival; the block of ID 9 is empty.
  const std::vector<std::pair<uint32_t, std::string>> blocks = {
      {7, "seven"}, {2, "two"}, {4, "four-a"}, {5, "five"}, {4, "four-b"}, {9, ""}};
  // The flag is derived from the ID (7 gives 17), so the loop below can check that each entry kept
  // its own flag through the sort.
  for (const auto& [id, bytes] : blocks) AddBlock(&c, id, bytes, static_cast<uint8_t>(id + 10));
  EXPECT_EQ(c.GetMaxBlock(), 5);

  FileHandle out = OutputWithPrefix("out.bin");
  // The return value is where the section starts, here 6, right behind the prefix; -1 would mean
  // failure.
  ASSERT_EQ(c.SaveAndFree(nullptr, nullptr, out), 6);
  EXPECT_EQ(WorkFiles(), 0u);  // data file, maps and scratch blocks are gone

  unsigned char header[kBRZContainerHeaderSize];
  ASSERT_EQ(FileSeek(out, 6), 6);
  ASSERT_EQ(FileRead(out, header, sizeof header), kBRZContainerHeaderSize);
  std::string label(32, '\0');
  // The label field is 32 bytes wide; behind the 22 characters of the label it must hold zeros.
  label.replace(0, 22, kBRZContainerLabel);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(header), 32), label);
  EXPECT_EQ(DecodeInt32(header + 32), 0);
  // The map offset counts from the start of the file, not of the section. Data starts at 6 + 40 =
  // 46 and the blocks hold 3 + 6 + 6 + 4 + 5 + 0 = 24 bytes, so the map is expected at 70.
  const int32_t map_offset = DecodeInt32(header + 36);
  // The blocks follow the header at once, in ID order.
  EXPECT_EQ(ReadAt(out, 46, map_offset - 46), "twofour-afour-bfiveseven");

  BRZContainer r;
  ASSERT_EQ(r.Connect(nullptr, out, 6), 1);
  ASSERT_EQ(r.GetMaxBlock(), 5);
  const std::vector<std::pair<uint32_t, std::string>> expected = {
      {2, "two"}, {4, "four-a"}, {4, "four-b"}, {5, "five"}, {7, "seven"}, {9, ""}};
  for (int32_t i = 0; i <= r.GetMaxBlock(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.GetID(i), expected[i].first);
    const _BRZMpItemStru item = _BRZMpItemStru::Decode(r.GetMapItem(i));
    // The position is also counted from the start of the file, which is why ReadAt can use it
    // without adding 6.
    EXPECT_EQ(item.position, r.GetBlockPos(i));
    EXPECT_EQ(item.spare, 0);
    EXPECT_EQ(item.spare_byte, 0);
    EXPECT_EQ(item.flag, expected[i].first + 10);
    EXPECT_EQ(ReadAt(out, item.position, item.length), expected[i].second);
    for (int w = 0; w < 2; ++w) EXPECT_EQ(DecodeFixed32(r.GetMapItem(i) + _BRZMpItemStru::kExtraOffset + 4 * w), 0u);
  }
  // GetHandler turns an ID into an index: 5 comes behind 2, 4 and 4, so its index is 3. An ID that
  // is not in the map gives -1.
  EXPECT_EQ(r.GetMap()->GetHandler(5), 3);
  EXPECT_EQ(r.GetMap()->GetHandler(3), -1);
  // Index 6 is one past the last block. Each getter has its own answer for an index out of range:
  // null, all bits set, or -1.
  EXPECT_EQ(r.GetMapItem(6), nullptr);
  EXPECT_EQ(r.GetID(6), 0xFFFFFFFFu);
  EXPECT_EQ(r.GetBlockPos(-1), -1);
  // After UnConnect the container reports no blocks, but the output file is still open and the
  // test closes it.
  r.UnConnect();
  EXPECT_EQ(r.GetMaxBlock(), -1);
  FileClose(out);
}

TEST_F(BRZContainerTest, ManyBlocksOverSeveralMapPagesComeBackSorted) {
  BRZContainer c;
  ASSERT_EQ(c.Create(nullptr, Work().c_str(), 0), 1);
  const uint32_t kCount = 200;  // 13 map pages of 16 entries
  for (uint32_t i = 0; i < kCount; ++i) {
    // 77 and 200 share no factor, so each ID comes up exactly once, in mixed order. The IDs run
    // from 2^31 - 100 to 2^31 + 99; a signed comparison would put the upper half first.
    const uint32_t id = (i * 77u) % kCount + 0x7FFFFF9Cu;  // crosses 2^31: unsigned order
    AddBlock(&c, id, std::string(i % 5, static_cast<char>('a' + id % 26)) + std::to_string(id));
  }
  FileHandle out = OutputWithPrefix("many.bin");
  const int32_t at = c.SaveAndFree(nullptr, nullptr, out);
  ASSERT_EQ(at, 6);
  BRZContainer r;
  ASSERT_EQ(r.Connect(nullptr, out, at), 1);
  ASSERT_EQ(r.GetMaxBlock(), static_cast<int32_t>(kCount) - 1);
  for (int32_t i = 0; i <= r.GetMaxBlock(); ++i) {
    const uint32_t id = r.GetID(i);
    ASSERT_EQ(id, 0x7FFFFF9Cu + static_cast<uint32_t>(i));
    const _BRZMpItemStru item = _BRZMpItemStru::Decode(r.GetMapItem(i));
    // Recovers the arrival number from the sorted index, since the block's letters depend on it.
    // Index 1 gives arrival 13, and 13 * 77 = 1001 leaves 1 again.
    const uint32_t arrival = (static_cast<uint32_t>(i) * 13u) % kCount;  // 13 * 77 = 1 (mod 200)
    EXPECT_EQ(ReadAt(out, item.position, item.length),
              std::string(arrival % 5, static_cast<char>('a' + id % 26)) + std::to_string(id));
    EXPECT_EQ(r.GetMap()->GetHandler(id), i);
  }
  FileClose(out);
}

TEST_F(BRZContainerTest, EmptyContainersConnectWithoutBlocks) {
  // Saved with no block: a map without entries.
  BRZContainer c;
  ASSERT_EQ(c.Create(nullptr, Work().c_str(), 0), 1);
  FileHandle out = OutputWithPrefix("empty.bin");
  // Saving no blocks is not a failure: the section is written all the same and its position
  // returned.
  ASSERT_EQ(c.SaveAndFree(nullptr, nullptr, out), 6);
  BRZContainer r;
  EXPECT_EQ(r.Connect(nullptr, out, 6), 1);
  EXPECT_EQ(r.GetMaxBlock(), -1);
  FileClose(out);

  // A header with both fields -1: no map at all.
  unsigned char header[kBRZContainerHeaderSize] = {};
  // The terminating zero of the label is not copied; the rest of the field is zero already from
  // the initialiser.
  std::memcpy(header, kBRZContainerLabel, sizeof kBRZContainerLabel - 1);
  EncodeInt32(header + 32, -1);
  EncodeInt32(header + 36, -1);
  FileHandle bare = FileCreate(Path("bare.bin").c_str());
  ASSERT_EQ(FileWrite(bare, header, sizeof header), kBRZContainerHeaderSize);
  BRZContainer e;
  EXPECT_EQ(e.Connect(nullptr, bare, 0), 1);
  EXPECT_EQ(e.GetMaxBlock(), -1);
  EXPECT_EQ(e.GetMapItem(0), nullptr);
  // An empty section counts as valid, so neither connect may have raised a stop message.
  EXPECT_TRUE(receiver_.texts.empty());
  FileClose(bare);
}

TEST_F(BRZContainerTest, DamagedSectionsDoNotConnect) {
  BRZContainer c;
  ASSERT_EQ(c.Create(nullptr, Work().c_str(), 0), 1);
  AddBlock(&c, 1, "alpha");
  AddBlock(&c, 3, "gamma");
  // No prefix this time: the section starts at 0, so offsets in the file are also indexes into the
  // string of good bytes.
  FileHandle out = FileCreate(Path("good.bin").c_str());
  ASSERT_EQ(c.SaveAndFree(nullptr, nullptr, out), 0);
  const int32_t size = static_cast<int32_t>(FileGetSize(out));
  const std::string good = ReadAt(out, 0, size);
  FileClose(out);
  const int32_t map_offset = DecodeInt32(good.data() + 36);
  const int32_t entry0 = map_offset + kBRZMapHeaderSize + 120;  // behind the entry block's header
  // An entry takes 18 bytes. The cases below patch its ID at +0, its position at +8 and its length
  // at +12.
  const int32_t entry1 = entry0 + 18;

  struct Case {
    const char* what;
    int32_t at;         // where to patch a 32-bit value (-1: none)
    int32_t value;
    int32_t keep;       // bytes of the file kept
    int32_t offset;     // where to connect
  };
  // Each case breaks one thing in a good file. With offset size - 20 fewer bytes remain than a
  // header needs; in the last case the second ID changes from 3 to 0, which is below the first ID,
  // 1.
  const Case cases[] = {
      {"wrong label", 0, 0x21525A42, size, 0},
      {"offset past the end", -1, 0, size, size - 20},
      {"negative offset", -1, 0, size, -1},
      {"map offset past the end", 36, size + 100, size, 0},
      {"map offset inside the header", 36, 10, size, 0},
      {"cut inside the map", -1, 0, map_offset + 60, 0},
      {"block longer than the data", entry0 + 12, 1000, size, 0},
      {"block before the header end", entry0 + 8, 2, size, 0},
      {"IDs out of order", entry1, 0, size, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The bytes are cut first and patched afterwards, always on a fresh copy, so no damage carries
    // over from one case to the next.
    std::string bytes = good.substr(0, static_cast<size_t>(k.keep));
    if (k.at >= 0) EncodeInt32(bytes.data() + k.at, k.value);
    FileHandle f = FileCreate(Path("bad.bin").c_str());
    ASSERT_EQ(FileWrite(f, bytes.data(), static_cast<uint32_t>(bytes.size())), static_cast<int32_t>(bytes.size()));
    BRZContainer r;
    // A refused connect must also leave the container empty, with no entry to be had from it.
    EXPECT_EQ(r.Connect(nullptr, f, k.offset), 0);
    EXPECT_EQ(r.GetMaxBlock(), -1);
    EXPECT_EQ(r.GetMapItem(0), nullptr);
    FileClose(f);
  }
}

// The replacement write functions are plain functions without a context argument, so they share
// their state with the tests through these globals.
std::vector<size_t>* g_write_sizes = nullptr;
int g_watched_fd = -1;

int64_t RecordingWrite(int fd, const void* buffer, size_t count) {
  if (fd == g_watched_fd) g_write_sizes->push_back(count);
  // Goes to RealCalls, because Calls().write is this very function while it is installed and would
  // call itself without end.
  return brz::fs::RealCalls().write(fd, buffer, count);
}

TEST_F(BRZContainerTest, CopyBlockMovesPiecesOfAtMost4096Bytes) {
  std::string bytes(12000, '\0');
  // The term i / 251 keeps the pattern from repeating every 256 bytes: byte 0 is 0 and byte 256 is
  // 1. A piece copied from a wrong offset would therefore show.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  FileHandle source = FileCreate(Path("source.bin").c_str());
  ASSERT_EQ(FileWrite(source, bytes.data(), 12000), 12000);
  FileHandle out = OutputWithPrefix("copy.bin");

  std::vector<size_t> sizes;
  g_write_sizes = &sizes;
  g_watched_fd = out;
  brz::fs::Calls().write = RecordingWrite;
  // Returns where the copy begins in the output, 6. The 10000 bytes go out as 4096 + 4096 + 1808.
  EXPECT_EQ(BRZContainer::CopyBlock(out, source, 0, 1500, 10000), 6);
  brz::fs::Calls() = brz::fs::RealCalls();
  EXPECT_EQ(sizes, (std::vector<size_t>{4096, 4096, 1808}));
  EXPECT_EQ(ReadAt(out, 6, 10000), bytes.substr(1500, 10000));

  // A length of 0 writes nothing and returns the end of the output, 6 + 10000.
  EXPECT_EQ(BRZContainer::CopyBlock(out, source, 0, 200, 0), 10006);  // nothing to copy
  // A source shorter than asked: nothing stays behind.
  EXPECT_EQ(BRZContainer::CopyBlock(out, source, 0, 11000, 5000), -1);
  EXPECT_EQ(BRZContainer::CopyBlock(out, source, 0, -1, 10), -1);
  EXPECT_EQ(FileGetSize(out), 10006u);
  FileClose(out);
  FileClose(source);
}

int g_writes_left = 0;

int64_t FailingWrite(int fd, const void* buffer, size_t count) {
  // Only writes to the watched file use up the count, as the handle is tested first. Once it
  // reaches 0 the count goes on falling below it, so every later write to that file fails too.
  if (fd == g_watched_fd && g_writes_left-- <= 0) return -1;
  return brz::fs::RealCalls().write(fd, buffer, count);
}

TEST_F(BRZContainerTest, AFailedSaveCutsTheOutputBackAndKeepsTheBlocks) {
  BRZContainer c;
  ASSERT_EQ(c.Create(nullptr, Work().c_str(), 0), 1);
  AddBlock(&c, 8, "eight");
  AddBlock(&c, 6, "six");
  FileHandle out = OutputWithPrefix("fail.bin");
  for (int allowed = 0; allowed < 8; ++allowed) {  // each of the eight writes fails once
    SCOPED_TRACE(allowed);
    g_watched_fd = out;
    g_writes_left = allowed;
    brz::fs::Calls().write = FailingWrite;
    // With allowed = 2, for example, two writes succeed and the third fails. The output must be
    // back at its 6 prefix bytes and both blocks still held, as the next round saves the same
    // container again.
    EXPECT_EQ(c.SaveAndFree(nullptr, nullptr, out), -1);
    brz::fs::Calls() = brz::fs::RealCalls();
    EXPECT_EQ(FileGetSize(out), 6u);
    EXPECT_EQ(c.GetMaxBlock(), 1);
  }
  // The same container is saved in full after eight failed attempts, which shows that none of them
  // lost or changed a block.
  ASSERT_EQ(c.SaveAndFree(nullptr, nullptr, out), 6);
  BRZContainer r;
  ASSERT_EQ(r.Connect(nullptr, out, 6), 1);
  EXPECT_EQ(r.GetID(0), 6u);
  // The blocks arrived as 8, 6 and were saved as 6, 8, so "eight" is at index 1.
  EXPECT_EQ(ReadAt(out, r.GetBlockPos(1), 5), "eight");
  EXPECT_EQ(WorkFiles(), 0u);
  FileClose(out);
}

TEST_F(BRZContainerTest, CreateFailsWithoutAUsableFolder) {
  BRZContainer c;
  EXPECT_EQ(c.Create(nullptr, Path("missing").c_str(), 0), 0);
  // After a failed Create the container stays unusable: no handle for a block, no blocks, and a
  // later save returns -1 without adding to the output.
  EXPECT_EQ(c.OpenBlock(), kNoFile);
  EXPECT_EQ(c.GetMaxBlock(), -1);
  EXPECT_EQ(c.Create(nullptr, std::string(300, 'x').c_str(), 0), 0);
  FileHandle out = OutputWithPrefix("none.bin");
  EXPECT_EQ(c.SaveAndFree(nullptr, nullptr, out), -1);
  EXPECT_EQ(FileGetSize(out), 6u);
  FileClose(out);
}

TEST_F(BRZContainerTest, AnUnsavedContainerLeavesNoWorkFiles) {
  {
    // The inner scope makes the destructor run before the work folder is counted again, so the
    // container itself must delete its two files.
    BRZContainer c;
    ASSERT_EQ(c.Create(nullptr, Work().c_str(), 1), 1);
    AddBlock(&c, 1, "one");
    EXPECT_EQ(WorkFiles(), 2u);  // the data file and the map
  }
  EXPECT_EQ(WorkFiles(), 0u);
}

}  // namespace
