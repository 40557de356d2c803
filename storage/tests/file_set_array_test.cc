// Tests of FileSet_array: numbered files, the window across file boundaries, modes, resizing,
// names and the failures of opening and appending.
#include "storage/file_set_array.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "storage/tests/file_set_test_support.h"

namespace {

using fileset_test::FileSetTest;
using fileset_test::KeyOf;
using fileset_test::TestSet;

class FileSetArrayTest : public FileSetTest {
 protected:
  void TearDown() override {
    brz::fs::Calls() = brz::fs::RealCalls();
    FileSetTest::TearDown();
  }

  // Makes set.dat with `count` items of 100 bytes, 10 to a file; keys 1000 + i.
  void MakeSet(TestSet* set, int count) {
    ASSERT_TRUE(set->fsa_Create(dir_.c_str(), "set", "dat"));
    for (int i = 0; i < count; ++i)
      ASSERT_EQ(set->fsa_Append(set->Item(1000 + i, i).data()), i);
  }

  std::string FileBytes(const std::string& name) {
    std::string bytes(SizeOf(name), '\0');
    FileHandle f = FileOpenExisting(Path(name).c_str(), 1, 1);
    EXPECT_NE(f, kNoFile);
    FileRead(f, bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileClose(f);
    return bytes;
  }
};

TEST_F(FileSetArrayTest, ItemsPerFileAndFilePlaces) {
  TestSet set(96);
  ASSERT_TRUE(set.fsa_Init());
  EXPECT_EQ(set.fsa_ItemsPerFile(), 20833333);  // 1999999968 bytes a file
  FileSetPiece pieces[2];
  ASSERT_EQ(set.fsa_SplitRange(20833333, 1, pieces), 1);
  EXPECT_EQ(pieces[0].file, 1);
  EXPECT_EQ(pieces[0].offset, 0);
  ASSERT_EQ(set.fsa_SplitRange(20833332, 3, pieces), 2);
  EXPECT_EQ(pieces[0].file, 0);
  EXPECT_EQ(pieces[0].offset, 1999999872);
  EXPECT_EQ(pieces[0].items, 1);
  EXPECT_EQ(pieces[1].file, 1);
  EXPECT_EQ(pieces[1].offset, 0);
  EXPECT_EQ(pieces[1].items, 2);
}

TEST_F(FileSetArrayTest, FileNames) {
  struct Case {
    const char* folder;
    const char* ext;
    int64_t n;
    const char* path;
  };
  const Case cases[] = {
      {"F", "E", 0, "F/N.E"},           {"F", "E", 1, "F/N(00000001).E"},
      {"F", "E", 127, "F/N(00000127).E"}, {"", "E", 0, "N.E"},
      {"F", "", 2, "F/N(00000002)"},
  };
  for (const Case& c : cases) {
    char out[kFileSetPathSize];
    EXPECT_TRUE(FileSet_array::FileSetFileName(c.folder, "N", c.ext, c.n, out));
    EXPECT_STREQ(out, c.path);
  }
  char out[kFileSetPathSize];
  const std::string long_folder(250, 'f');
  EXPECT_TRUE(FileSet_array::FileSetFileName(long_folder.c_str(), "N", "E", 0, out));
  EXPECT_FALSE(FileSet_array::FileSetFileName(long_folder.c_str(), "N", "E", 1, out));
}

TEST_F(FileSetArrayTest, SplitPath) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
    const char* ext;
  };
  const Case cases[] = {
      {"C:/data/map.bin", "C:/data", "map", "bin"},
      {"a.b/c", "a.b", "c", ""},
      {"map.bin", "", "map", "bin"},
      {"noext", "", "noext", ""},
      {"d\\sub\\x.y.z", "d\\sub", "x.y", "z"},
      {"/map.bin", "/", "map", "bin"},
      {"tmp/0001ABCD.$$$", "tmp", "0001ABCD", "$$$"},
  };
  for (const Case& c : cases) {
    char folder[kFileSetFolderSize], name[kFileSetNameSize], ext[kFileSetExtSize];
    ASSERT_TRUE(FileSet_array::fsa_SplitPath(c.path, folder, name, ext)) << c.path;
    EXPECT_STREQ(folder, c.folder) << c.path;
    EXPECT_STREQ(name, c.name) << c.path;
    EXPECT_STREQ(ext, c.ext) << c.path;
  }
  char folder[kFileSetFolderSize], name[kFileSetNameSize], ext[kFileSetExtSize];
  const std::string long_ext = "dir/name." + std::string(kFileSetExtSize, 'e');
  EXPECT_FALSE(FileSet_array::fsa_SplitPath(long_ext.c_str(), folder, name, ext));
  EXPECT_STREQ(name, "");
}

// 100-byte items, 10 to a file: the set continues in numbered files and reads back in order
// whatever the window, across every file boundary, forward, backward and bypassing the window.
TEST_F(FileSetArrayTest, GrowsIntoNumberedFilesAndReadsBackInOrder) {
  for (int32_t window : {256, 4, 1}) {
    SCOPED_TRACE(window);
    {
      TestSet set(100, 1000, 128, window);
      MakeSet(&set, 25);
      EXPECT_EQ(set.fsa_LastIndex(), 24);
      set.fsa_Close();
    }
    EXPECT_EQ(Entries(), (std::vector<std::string>{"set(00000001).dat", "set(00000002).dat", "set.dat"}));
    EXPECT_EQ(SizeOf("set.dat"), 1000);
    EXPECT_EQ(SizeOf("set(00000001).dat"), 1000);
    EXPECT_EQ(SizeOf("set(00000002).dat"), 500);

    TestSet set(100, 1000, 128, window);
    std::string expected_file1;
    for (int i = 10; i < 20; ++i) {
      std::vector<char> item = set.Item(1000 + i, i);
      expected_file1.append(item.data(), item.size());
    }
    EXPECT_EQ(FileBytes("set(00000001).dat"), expected_file1);

    ASSERT_EQ(set.fsa_Open(dir_.c_str(), "set", "dat", kFileSetReadShared), 1);
    ASSERT_EQ(set.fsa_LastIndex(), 24);
    for (int i = 0; i < 25; ++i) {
      const char* item = static_cast<const char*>(set.fsa_Scan(i, 1));
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(std::string(item, 100), std::string(set.Item(1000 + i, i).data(), 100)) << i;
    }
    for (int i = 24; i >= 0; --i) {
      const void* item = set.fsa_Scan(i, 0);
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(KeyOf(item), 1000u + i);
      char buffer[100];
      ASSERT_TRUE(set.fsa_Read(i, buffer));
      EXPECT_EQ(KeyOf(buffer), 1000u + i);
    }
    EXPECT_EQ(set.fsa_Get(25), nullptr);
    EXPECT_TRUE(recorder_.lines.empty());
    set.fsa_Close();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
}

TEST_F(FileSetArrayTest, PutIsSeenByReadOnlyAfterFlush) {
  TestSet set(100, 1000, 128, 4);
  MakeSet(&set, 25);
  // The window [8, 11] spans files 0 and 1.
  for (int i = 8; i < 12; ++i) ASSERT_TRUE(set.fsa_Put(i, set.Item(5000 + i, i).data(), 0));
  char buffer[100];
  ASSERT_TRUE(set.fsa_Read(9, buffer));
  EXPECT_EQ(KeyOf(buffer), 1009u);
  ASSERT_TRUE(set.fsa_Flush());
  ASSERT_TRUE(set.fsa_Read(9, buffer));
  EXPECT_EQ(KeyOf(buffer), 5009u);
  ASSERT_TRUE(set.fsa_Read(10, buffer));
  EXPECT_EQ(KeyOf(buffer), 5010u);
  EXPECT_FALSE(set.fsa_Put(25, buffer, 0));  // only existing items

  // A change through a pointer is written back only when marked.
  EncodeFixed32(set.fsa_Get(20), 7020);
  set.fsa_SetChanged();
  EncodeFixed32(set.fsa_Get(2), 7002);  // not marked: lost when the window moves
  set.fsa_Close();
  ASSERT_EQ(set.fsa_Open(dir_.c_str(), "set", "dat", kFileSetReadShared), 1);
  EXPECT_EQ(KeyOf(set.fsa_Get(20)), 7020u);
  EXPECT_EQ(KeyOf(set.fsa_Get(2)), 1002u);
  EXPECT_EQ(KeyOf(set.fsa_Get(11)), 5011u);
}

TEST_F(FileSetArrayTest, MissingSetOpensEmpty) {
  TestSet set(100, 1000);
  ASSERT_EQ(set.fsa_Open(dir_.c_str(), "none", "dat", kFileSetReadWriteOld), 1);
  EXPECT_EQ(set.fsa_LastIndex(), -1);
  EXPECT_EQ(set.fsa_Append(nullptr), -1);  // mode 3 makes no file
  EXPECT_EQ(recorder_.lines,
            std::vector<std::string>{"[FileSet_array] Err. create or open file: " + Path("none.dat")});

  ASSERT_EQ(set.fsa_Open(dir_.c_str(), "none", "dat", kFileSetReadWrite), 1);
  EXPECT_EQ(set.fsa_LastIndex(), -1);
  EXPECT_EQ(set.fsa_Append(nullptr), 0);
  EXPECT_EQ(set.fsa_LastIndex(), 0);
  set.fsa_Close();
  EXPECT_EQ(SizeOf("none.dat"), 100);
  EXPECT_EQ(FileBytes("none.dat"), std::string(100, '\0'));
  EXPECT_EQ(set.fsa_LastIndex(), -1);  // closed
}

int64_t g_reads = 0;
int64_t CountingRead(int fd, void* buffer, size_t count) {
  ++g_reads;
  return brz::fs::RealCalls().read(fd, buffer, count);
}
int64_t CountingReadAt(int fd, void* buffer, size_t count, int64_t offset) {
  ++g_reads;
  return brz::fs::RealCalls().read_at(fd, buffer, count, offset);
}

// From here every read of a file, at its position or at an offset, is counted / fails.
void CountReads() {
  brz::fs::Calls().read = CountingRead;
  brz::fs::Calls().read_at = CountingReadAt;
}
void FailReads() {
  brz::fs::Calls().read = [](int, void*, size_t) -> int64_t { return -1; };
  brz::fs::Calls().read_at = [](int, void*, size_t, int64_t) -> int64_t { return -1; };
}

// Closes the set, opens it again read-shared from the folder and counts its reads from here.
void ReopenReadSharedCounted(TestSet* set, const std::string& dir) {
  set->fsa_Close();
  ASSERT_EQ(set->fsa_Open(dir.c_str(), "set", "dat", kFileSetReadShared), 1);
  CountReads();
  g_reads = 0;
}

TEST_F(FileSetArrayTest, JmpLoadsTheRangeOrTheItemAlone) {
  TestSet set(100, 1000, 128, 4);
  MakeSet(&set, 20);
  recorder_.lines.clear();
  CountReads();

  EXPECT_EQ(set.fsa_Jmp(5, 5, 20), nullptr);  // to lies beyond the last item
  EXPECT_EQ(g_reads, 0);
  EXPECT_TRUE(recorder_.lines.empty());

  // [0, 9] is wider than the window of 4: item 5 is loaded alone.
  ASSERT_NE(set.fsa_Jmp(5, 0, 9), nullptr);
  EXPECT_EQ(g_reads, 1);
  EXPECT_EQ(KeyOf(set.fsa_Get(5)), 1005u);
  EXPECT_EQ(g_reads, 1);
  EXPECT_EQ(KeyOf(set.fsa_Get(6)), 1006u);
  EXPECT_EQ(g_reads, 2);

  // [8, 11] fits: one load over two files serves all four.
  g_reads = 0;
  ASSERT_NE(set.fsa_Jmp(9, 8, 11), nullptr);
  for (int i = 8; i <= 11; ++i) EXPECT_EQ(KeyOf(set.fsa_Get(i)), 1000u + i);
  EXPECT_EQ(g_reads, 2);  // one read in each file
}

// A large read-shared set (300 KB, past what is read whole) reads a wide-range probe alone and
// keeps it, leaving the window where it was; a range that fits still loads the window. A failed
// read keeps nothing, and a reopened set reads the items anew (here two changed in between). A
// writable set probes through the window.
TEST_F(FileSetArrayTest, ProbesOfAReadSharedSetAreKeptUntilItCloses) {
  TestSet set(100, 100000, 128, 4);
  MakeSet(&set, 3000);
  ReopenReadSharedCounted(&set, dir_);
  ASSERT_NE(set.fsa_Jmp(100, 100, 103), nullptr);
  EXPECT_EQ(g_reads, 1);

  g_reads = 0;
  EXPECT_EQ(KeyOf(set.fsa_Probe(1500, 0, 2999)), 2500u);
  EXPECT_EQ(g_reads, 1);
  EXPECT_EQ(KeyOf(set.fsa_Probe(1500, 0, 2999)), 2500u);
  EXPECT_EQ(KeyOf(set.fsa_Probe(101, 0, 2999)), 1101u);  // in the window
  EXPECT_EQ(KeyOf(set.fsa_Get(103)), 1103u);
  EXPECT_EQ(g_reads, 1);
  EXPECT_EQ(KeyOf(set.fsa_Probe(150, 148, 151)), 1150u);  // fits: the window moves
  EXPECT_EQ(KeyOf(set.fsa_Get(149)), 1149u);
  EXPECT_EQ(g_reads, 2);

  recorder_.lines.clear();
  FailReads();
  EXPECT_EQ(set.fsa_Probe(700, 0, 2999), nullptr);
  EXPECT_EQ(recorder_.lines, std::vector<std::string>{"[FileSet_array] fatal: fsa_Jmp"});
  CountReads();
  g_reads = 0;
  EXPECT_EQ(KeyOf(set.fsa_Probe(700, 0, 2999)), 1700u);
  EXPECT_EQ(g_reads, 1);
  EXPECT_EQ(set.fsa_Probe(3000, 0, 2999), nullptr);
  EXPECT_EQ(set.fsa_Probe(1500, 0, 3000), nullptr);

  set.fsa_Close();
  ASSERT_EQ(set.fsa_Open(dir_.c_str(), "set", "dat", kFileSetReadWriteOld), 1);
  ASSERT_TRUE(set.fsa_Put(1500, set.Item(7, 7).data(), 1));
  EXPECT_EQ(KeyOf(set.fsa_Probe(1500, 0, 2999)), 7u);
  ASSERT_TRUE(set.fsa_Put(1600, set.Item(8, 8).data(), 1));
  EXPECT_EQ(KeyOf(set.fsa_Probe(1600, 0, 2999)), 8u);
  set.fsa_Close();
  ASSERT_EQ(set.fsa_Open(dir_.c_str(), "set", "dat", kFileSetReadShared), 1);
  g_reads = 0;
  EXPECT_EQ(KeyOf(set.fsa_Probe(1500, 0, 2999)), 7u);
  EXPECT_EQ(g_reads, 1);
}

// A small read-shared set is read whole at its first access (one read a file) and then served
// without reads, by every kind of access; reopened, it is read anew. When that first read
// fails, the window serves the items once reading works again.
TEST_F(FileSetArrayTest, ASmallReadSharedSetIsReadWholeOnce) {
  TestSet set(100, 1000);
  MakeSet(&set, 25);  // three files
  set.fsa_Close();
  ASSERT_EQ(set.fsa_Open(dir_.c_str(), "set", "dat", kFileSetReadShared), 1);
  CountReads();
  g_reads = 0;
  EXPECT_EQ(KeyOf(set.fsa_Get(24)), 1024u);
  EXPECT_EQ(g_reads, 3);
  for (int i = 0; i < 25; ++i) EXPECT_EQ(KeyOf(set.fsa_Get(i)), 1000u + i);
  EXPECT_EQ(KeyOf(set.fsa_Scan(3, 0)), 1003u);
  EXPECT_EQ(KeyOf(set.fsa_Probe(12, 0, 24)), 1012u);
  EXPECT_EQ(set.fsa_Get(25), nullptr);
  EXPECT_EQ(g_reads, 3);

  set.fsa_Close();
  ASSERT_EQ(set.fsa_Open(dir_.c_str(), "set", "dat", kFileSetReadWriteOld), 1);
  ASSERT_TRUE(set.fsa_Put(12, set.Item(9, 9).data(), 1));
  set.fsa_Close();
  ASSERT_EQ(set.fsa_Open(dir_.c_str(), "set", "dat", kFileSetReadShared), 1);
  FailReads();
  EXPECT_EQ(set.fsa_Get(12), nullptr);
  CountReads();
  g_reads = 0;
  EXPECT_EQ(KeyOf(set.fsa_Get(12)), 9u);
  EXPECT_EQ(KeyOf(set.fsa_Get(0)), 1000u);
  EXPECT_EQ(g_reads, 2);  // the window: the whole set is not read again
}

// Walks forward through fsa_Run from `from` to `last`, one run at a time, and gives the keys
// read; stops (and fails) when a run is refused or runs backward or past `last`.
std::vector<uint32_t> WalkRuns(TestSet* set, int64_t from, int64_t last) {
  std::vector<uint32_t> keys;
  for (int64_t n = from; n <= last;) {
    int64_t run_last = -1;
    const char* run = static_cast<const char*>(set->fsa_Run(n, last, &run_last));
    if (run == nullptr || run_last < n || run_last > last) {
      ADD_FAILURE() << "run at " << n << " to " << last << " ends at " << run_last;
      break;
    }
    for (int64_t i = n; i <= run_last; ++i) keys.push_back(KeyOf(run + (i - n) * set->item_size()));
    n = run_last + 1;
  }
  return keys;
}

// Runs give what a plain read of each item gives, for every kind of set: writable (through the
// window), a large read-shared set (read ahead, 655 items of 100 bytes at most, across files of
// 1,000 items), a small one read whole; walks of one item, the last item, the whole set, and runs
// crossing the read-ahead's end and the files' ends. A range past the last item is cut to it;
// none before its first item, past the set or closed.
TEST_F(FileSetArrayTest, RunsAgreeWithAPlainRead) {
  for (int count : {3000, 25}) {
    TestSet set(100, 100000, 128, 4);
    MakeSet(&set, count);
    const int64_t last = count - 1;
    for (int mode : {kFileSetReadWrite, kFileSetReadShared}) {
      SCOPED_TRACE(testing::Message() << count << " items, mode " << mode);
      set.fsa_Close();
      ASSERT_EQ(set.fsa_Open(dir_.c_str(), "set", "dat", mode), 1);
      std::vector<uint32_t> plain;
      for (int64_t i = 0; i <= last; ++i) {
        char buffer[100];
        ASSERT_TRUE(set.fsa_Read(i, buffer));
        plain.push_back(KeyOf(buffer));
      }
      const std::pair<int64_t, int64_t> walks[] = {
          {0, last}, {last, last}, {7, 7}, {990, 1010}, {600, 1400}, {654, 656}, {0, 0}, {5, last},
      };
      for (const auto& [from, to] : walks) {
        if (to > last) continue;
        EXPECT_EQ(WalkRuns(&set, from, to),
                  std::vector<uint32_t>(plain.begin() + from, plain.begin() + to + 1))
            << from << ".." << to;
      }
      int64_t run_last = -1;
      ASSERT_NE(set.fsa_Run(last - 1, last + 50, &run_last), nullptr);
      EXPECT_EQ(run_last, last);
      EXPECT_EQ(set.fsa_Run(4, 3, &run_last), nullptr);
      EXPECT_EQ(set.fsa_Run(last + 1, last + 1, &run_last), nullptr);
      EXPECT_EQ(set.fsa_Run(-1, 3, &run_last), nullptr);
    }
    set.fsa_Close();
    int64_t run_last = -1;
    EXPECT_EQ(set.fsa_Run(0, 0, &run_last), nullptr);
  }
  EXPECT_TRUE(recorder_.lines.empty());
}

// A read-shared set reads a run ahead with one read a file, up to the read-ahead's size, and
// serves the next runs from it; its window and probes stay. A failed read keeps nothing. Written
// sets see every write between two runs, and a set reopened after a change reads it anew.
TEST_F(FileSetArrayTest, RunsReadAheadOnceAndNeverServeStaleItems) {
  TestSet set(100, 100000, 128, 4);
  MakeSet(&set, 3000);
  ReopenReadSharedCounted(&set, dir_);
  ASSERT_NE(set.fsa_Jmp(100, 100, 103), nullptr);
  EXPECT_EQ(KeyOf(set.fsa_Probe(1500, 0, 2999)), 2500u);
  EXPECT_EQ(g_reads, 2);
  int64_t run_last = -1;
  // [990, 1644] crosses from file 0 into file 1: one read in each.
  EXPECT_EQ(KeyOf(set.fsa_Run(990, 2999, &run_last)), 1990u);
  EXPECT_EQ(run_last, 990 + 655 - 1);
  EXPECT_EQ(g_reads, 4);
  EXPECT_EQ(KeyOf(set.fsa_Run(1200, 1300, &run_last)), 2200u);
  EXPECT_EQ(run_last, 1300);
  EXPECT_EQ(KeyOf(set.fsa_Get(102)), 1102u);
  EXPECT_EQ(KeyOf(set.fsa_Probe(1500, 0, 2999)), 2500u);
  EXPECT_EQ(g_reads, 4);
  // Item 101 lies in the window: the run is served from it, up to the window's end.
  EXPECT_EQ(KeyOf(set.fsa_Run(101, 2999, &run_last)), 1101u);
  EXPECT_EQ(run_last, 103);
  EXPECT_EQ(g_reads, 4);

  recorder_.lines.clear();
  FailReads();
  EXPECT_EQ(set.fsa_Run(2000, 2999, &run_last), nullptr);
  EXPECT_EQ(recorder_.lines, std::vector<std::string>{"[FileSet_array] fatal: fsa_Jmp"});
  CountReads();
  EXPECT_EQ(KeyOf(set.fsa_Run(2000, 2999, &run_last)), 3000u);
  EXPECT_EQ(run_last, 2654);
  set.fsa_Close();

  // A write between two runs of a writable set is seen by the second.
  ASSERT_EQ(set.fsa_Open(dir_.c_str(), "set", "dat", kFileSetReadWriteOld), 1);
  EXPECT_EQ(KeyOf(set.fsa_Run(5, 20, &run_last)), 1005u);
  ASSERT_TRUE(set.fsa_Put(6, set.Item(7, 7).data(), 1));
  EXPECT_EQ(KeyOf(set.fsa_Run(6, 20, &run_last)), 7u);
  ASSERT_EQ(set.fsa_WriteItems(2000, 1, set.Item(8, 8).data()), true);
  EXPECT_EQ(KeyOf(set.fsa_Run(2000, 2000, &run_last)), 8u);
  ASSERT_TRUE(set.fsa_Put(2001, set.Item(9, 9).data(), 0));
  EXPECT_EQ(WalkRuns(&set, 2000, 2002), (std::vector<uint32_t>{8, 9, 3002}));
  set.fsa_Close();
  // Reopened read-shared, the run [2000, 2654] read before is not served again.
  ASSERT_EQ(set.fsa_Open(dir_.c_str(), "set", "dat", kFileSetReadShared), 1);
  EXPECT_EQ(WalkRuns(&set, 2000, 2002), (std::vector<uint32_t>{8, 9, 3002}));
  EXPECT_EQ(WalkRuns(&set, 5, 7), (std::vector<uint32_t>{1005, 7, 1007}));
}

TEST_F(FileSetArrayTest, ReadersShareWritersDoNot) {
  {
    TestSet writer(100, 1000);
    MakeSet(&writer, 12);
    writer.fsa_Close();
  }
  TestSet reader1(100, 1000), reader2(100, 1000), writer(100, 1000);
  ASSERT_EQ(reader1.fsa_Open(dir_.c_str(), "set", "dat", kFileSetReadShared), 1);
  ASSERT_EQ(reader2.fsa_Open(dir_.c_str(), "set", "dat", kFileSetReadShared), 1);
  EXPECT_EQ(KeyOf(reader2.fsa_Get(11)), 1011u);
  EXPECT_FALSE(reader1.fsa_Put(0, reader1.Item(1, 1).data(), 0));
  EXPECT_EQ(reader1.fsa_Append(nullptr), -1);
  recorder_.lines.clear();
  EXPECT_EQ(writer.fsa_Open(dir_.c_str(), "set", "dat", kFileSetReadWriteOld), 0);
  EXPECT_EQ(recorder_.lines,
            std::vector<std::string>{"[FileSet_array] Err. create or open file: " + Path("set.dat")});
  EXPECT_EQ(writer.fsa_LastIndex(), -1);
  reader1.fsa_Close();
  reader2.fsa_Close();
  ASSERT_EQ(writer.fsa_Open(dir_.c_str(), "set", "dat", kFileSetReadWriteOld), 1);
  EXPECT_EQ(writer.fsa_LastIndex(), 11);
}

// Items appended in runs make the same files as items appended one by one, across the files'
// boundaries; a run beyond the last file fails there.
TEST_F(FileSetArrayTest, RunsOfItemsAppendLikeSingleItems) {
  {
    TestSet single(100, 1000, 128);
    MakeSet(&single, 25);
    single.fsa_Close();
  }
  const std::vector<std::string> names = Entries();
  std::vector<std::string> expected;
  for (const std::string& name : names) expected.push_back(FileBytes(name));
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);

  TestSet runs(100, 1000, 128);
  ASSERT_TRUE(runs.fsa_Create(dir_.c_str(), "set", "dat"));
  int next = 0;
  for (int run : {3, 12, 1, 9}) {
    std::string bytes;
    for (int i = next; i < next + run; ++i) {
      const std::vector<char> item = runs.Item(1000 + i, i);
      bytes.append(item.data(), item.size());
    }
    ASSERT_EQ(runs.fsa_AppendItems(bytes.data(), run), next);
    next += run;
    EXPECT_EQ(runs.fsa_LastIndex(), next - 1);
  }
  EXPECT_EQ(runs.fsa_AppendItems(nullptr, 1), -1);
  EXPECT_EQ(runs.fsa_AppendItems(expected[0].data(), 0), -1);
  runs.fsa_Close();
  ASSERT_EQ(Entries(), names);
  for (size_t k = 0; k < names.size(); ++k) EXPECT_EQ(FileBytes(names[k]), expected[k]) << names[k];

  TestSet small(100, 1000, 2);
  ASSERT_TRUE(small.fsa_Create(dir_.c_str(), "small", "dat"));
  const std::string many(25 * 100, 'x');
  EXPECT_EQ(small.fsa_AppendItems(many.data(), 25), -1);
  EXPECT_EQ(small.fsa_LastIndex(), 19);
}

TEST_F(FileSetArrayTest, AppendBeyondTheLastFileFails) {
  TestSet set(100, 1000, 2);
  MakeSet(&set, 20);
  recorder_.lines.clear();
  EXPECT_EQ(set.fsa_Append(nullptr), -1);
  EXPECT_EQ(recorder_.lines, std::vector<std::string>{"[FileSet_array] Unexpected file no: 2"});
  EXPECT_EQ(set.fsa_LastIndex(), 19);
}

TEST_F(FileSetArrayTest, OpenRefusesFilesThatDoNotFitTheLayout) {
  struct Case {
    const char* file;
    int64_t size;
    const char* bad;
  };
  const Case cases[] = {
      {"set.dat", 500, "set.dat"},                       // a file before the last is short
      {"set(00000002).dat", 1100, "set(00000002).dat"},  // more items than a file holds
  };
  for (const Case& c : cases) {
    {
      TestSet set(100, 1000);
      MakeSet(&set, 25);
      set.fsa_Close();
    }
    std::filesystem::resize_file(Path(c.file), c.size);
    recorder_.lines.clear();
    TestSet set(100, 1000);
    EXPECT_EQ(set.fsa_Open(dir_.c_str(), "set", "dat", kFileSetReadShared), 0);
    EXPECT_EQ(recorder_.lines,
              std::vector<std::string>{std::string("[FileSet_array] Invalid file size: ") + Path(c.bad)});
    EXPECT_EQ(set.fsa_LastIndex(), -1);
  }
  // A partial item at the end of the last file does not count.
  std::filesystem::resize_file(Path("set(00000002).dat"), 550);
  std::filesystem::resize_file(Path("set.dat"), 1000);
  TestSet set(100, 1000);
  EXPECT_EQ(set.fsa_Open(dir_.c_str(), "set", "dat", kFileSetReadShared), 1);
  EXPECT_EQ(set.fsa_LastIndex(), 24);
}

TEST_F(FileSetArrayTest, UnusableSizesFailInitialisation) {
  struct Case {
    int32_t size;
    int64_t file_bytes;
    int32_t files;
    int32_t window;
  };
  const Case cases[] = {
      {0, 1000, 128, 256}, {1001, 1000, 128, 256}, {100, int64_t{1} << 31, 128, 256},
      {100, 1000, 0, 256}, {100, 1000, 128, 0},
  };
  for (const Case& c : cases) {
    TestSet set(c.size, c.file_bytes, c.files, c.window);
    recorder_.lines.clear();
    EXPECT_EQ(set.fsa_Open(dir_.c_str(), "set", "dat", kFileSetReadWrite), 0);
    EXPECT_FALSE(set.fsa_Create(dir_.c_str(), "set", "dat"));
    EXPECT_EQ(recorder_.lines, (std::vector<std::string>{"[FileSet_array] Unexpected error...",
                                                         "[FileSet_array] Unexpected error..."}));
  }
  EXPECT_TRUE(Entries().empty());
}

TEST_F(FileSetArrayTest, ResizeMakesExactLengths) {
  TestSet set(100, 1000);
  MakeSet(&set, 3);
  ASSERT_TRUE(set.fsa_Resize(25));
  EXPECT_EQ(set.fsa_LastIndex(), 24);
  EXPECT_EQ(SizeOf("set.dat"), 1000);
  EXPECT_EQ(SizeOf("set(00000001).dat"), 1000);
  EXPECT_EQ(SizeOf("set(00000002).dat"), 500);
  ASSERT_TRUE(set.fsa_Put(24, set.Item(9, 9).data(), 1));
  ASSERT_TRUE(set.fsa_Flush());
  EXPECT_EQ(set.fsa_Append(nullptr), 25);

  ASSERT_TRUE(set.fsa_Resize(0));
  EXPECT_EQ(set.fsa_LastIndex(), -1);
  EXPECT_EQ(Entries(), std::vector<std::string>{"set.dat"});
  EXPECT_EQ(SizeOf("set.dat"), 0);

  ASSERT_TRUE(set.fsa_Resize(10));
  EXPECT_EQ(Entries(), std::vector<std::string>{"set.dat"});
  EXPECT_EQ(SizeOf("set.dat"), 1000);
  EXPECT_EQ(set.fsa_Append(nullptr), 10);
  EXPECT_EQ(SizeOf("set(00000001).dat"), 100);
}

TEST_F(FileSetArrayTest, CreateDeletesThePriorSetAndCloseCanDelete) {
  {
    TestSet set(100, 1000);
    MakeSet(&set, 25);
    set.fsa_Close();
  }
  TestSet set(100, 1000);
  ASSERT_TRUE(set.fsa_Create(dir_.c_str(), "set", "dat"));
  EXPECT_EQ(Entries(), std::vector<std::string>{"set.dat"});
  EXPECT_EQ(set.fsa_LastIndex(), -1);
  for (int i = 0; i < 12; ++i) ASSERT_EQ(set.fsa_Append(nullptr), i);
  set.fsa_CloseEx(1);
  EXPECT_TRUE(Entries().empty());

  // A set held open elsewhere cannot be replaced.
  TestSet holder(100, 1000);
  MakeSet(&holder, 2);
  recorder_.lines.clear();
  EXPECT_FALSE(set.fsa_CreatePath(Path("set.dat").c_str()));
  EXPECT_EQ(recorder_.lines,
            (std::vector<std::string>{"[FileSet_array] Can't delete: " + Path("set.dat"),
                                      "[FileSet_array] Error while deleting prior fileset..."}));
  EXPECT_EQ(KeyOf(holder.fsa_Get(1)), 1001u);
}

int64_t g_maps = 0;
const void* CountingMap(int fd, int64_t size) {
  ++g_maps;
  return brz::fs::RealCalls().map(fd, size);
}

// Items of a large set (3 files of 1,000 items) through each kind of access, as a mapped
// read-shared set gives it and as a plain read gives it: the same bytes, including the first and
// last item of each file. The mapped set maps each file once at its first use and reads nothing;
// a run ends at its file's end. When a file cannot be mapped it is read, and a set opened for
// writing is never mapped: its reads see its own writes; a set closed with its files deleted leaves
// none behind.
TEST_F(FileSetArrayTest, AMappedReadSharedSetGivesWhatReadsGive) {
  TestSet set(100, 100000, 128, 4);
  MakeSet(&set, 3000);
  std::vector<std::vector<char>> plain(3000, std::vector<char>(100));
  for (int64_t i = 0; i < 3000; ++i) ASSERT_TRUE(set.fsa_Read(i, plain[i].data()));
  auto same = [&plain](const void* item, int64_t i) {
    return item != nullptr && std::memcmp(item, plain[i].data(), 100) == 0;
  };
  set.mapped = true;
  set.fsa_Close();
  ASSERT_EQ(set.fsa_Open(dir_.c_str(), "set", "dat", kFileSetReadShared), 1);
  CountReads();
  brz::fs::Calls().map = CountingMap;
  g_reads = g_maps = 0;
  for (int64_t i : {0, 1, 999, 1000, 1001, 1999, 2000, 2999, 1500, 7}) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(same(set.fsa_Probe(i, 0, 2999), i));
    EXPECT_TRUE(same(set.fsa_Probe(i, i, i), i));
    EXPECT_TRUE(same(set.fsa_Get(i), i));
    EXPECT_TRUE(same(set.fsa_Scan(i, 0), i));
    int64_t run_last = -1;
    const char* run = static_cast<const char*>(set.fsa_Run(i, 2999, &run_last));
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run_last, i < 1000 ? 999 : (i < 2000 ? 1999 : 2999));
    for (int64_t j = i; j <= run_last; ++j) EXPECT_TRUE(same(run + (j - i) * 100, j)) << j;
    char buffer[100];
    ASSERT_TRUE(set.fsa_Read(i, buffer));
    EXPECT_TRUE(same(buffer, i));
  }
  std::vector<char> items(1100 * 100);
  ASSERT_TRUE(set.fsa_ReadItems(950, 1100, items.data()));  // across two file ends
  for (int64_t j = 0; j < 1100; ++j) EXPECT_TRUE(same(items.data() + j * 100, 950 + j)) << j;
  EXPECT_EQ(set.fsa_Probe(3000, 0, 2999), nullptr);
  EXPECT_EQ(set.fsa_Probe(5, 0, 3000), nullptr);
  EXPECT_EQ(set.fsa_Probe(-1, 0, 2999), nullptr);
  EXPECT_EQ(g_reads, 0);
  EXPECT_EQ(g_maps, 3);
  EXPECT_TRUE(recorder_.lines.empty());

  // Mapping fails: the same answers through reads.
  set.fsa_Close();
  ASSERT_EQ(set.fsa_Open(dir_.c_str(), "set", "dat", kFileSetReadShared), 1);
  brz::fs::Calls().map = [](int, int64_t) -> const void* { return nullptr; };
  g_reads = 0;
  EXPECT_TRUE(same(set.fsa_Probe(1999, 0, 2999), 1999));
  EXPECT_TRUE(same(set.fsa_Get(2000), 2000));
  EXPECT_GT(g_reads, 0);

  // A writer is not mapped and sees its writes; a read-shared set opened after them sees them.
  brz::fs::Calls().map = CountingMap;
  g_maps = 0;
  set.fsa_Close();
  ASSERT_EQ(set.fsa_Open(dir_.c_str(), "set", "dat", kFileSetReadWriteOld), 1);
  EXPECT_TRUE(same(set.fsa_Probe(1500, 0, 2999), 1500));
  ASSERT_TRUE(set.fsa_WriteItems(1500, 1, set.Item(7, 7).data()));
  EXPECT_EQ(KeyOf(set.fsa_Probe(1500, 0, 2999)), 7u);
  int64_t run_last = -1;
  EXPECT_EQ(KeyOf(set.fsa_Run(1500, 2999, &run_last)), 7u);
  EXPECT_EQ(g_maps, 0);
  set.fsa_Close();
  ASSERT_EQ(set.fsa_Open(dir_.c_str(), "set", "dat", kFileSetReadShared), 1);
  EXPECT_EQ(KeyOf(set.fsa_Probe(1500, 0, 2999)), 7u);
  EXPECT_TRUE(same(set.fsa_Probe(1501, 0, 2999), 1501));
  EXPECT_EQ(g_maps, 1);
  // Its mappings hold the files as its handles do, and go with them: closed, its files can go.
  EXPECT_TRUE(same(set.fsa_Probe(0, 0, 2999), 0));
  EXPECT_TRUE(same(set.fsa_Probe(2999, 0, 2999), 2999));
  set.fsa_CloseEx(1);
  EXPECT_TRUE(Entries().empty());
}

}  // namespace
