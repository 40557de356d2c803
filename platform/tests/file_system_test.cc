// Tests of the file system layer: paths, names, share modes, case fallback, limits, injected errors.
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace brz::fs {
namespace {

class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "fs_test_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    ASSERT_TRUE(MakeFolder(dir_.c_str()));
  }
  void TearDown() override {
    Calls() = RealCalls();
    std::filesystem::remove_all(dir_);
  }
  std::string Path(const std::string& name) { return JoinPath(dir_, name); }
  void MakeFile(const std::string& name, const std::string& bytes) {
    int fd = Create(Path(name).c_str());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(Write(fd, bytes.data(), bytes.size()), static_cast<int64_t>(bytes.size()));
    Close(fd);
  }
  std::string ReadAll(const std::string& path) {
    int fd = OpenExisting(path.c_str(), true, true);
    if (fd < 0) return "<none>";
    std::string bytes(static_cast<size_t>(Size(fd)), '\0');
    int64_t got = Read(fd, bytes.data(), bytes.size());
    Close(fd);
    return got == static_cast<int64_t>(bytes.size()) ? bytes : "<short>";
  }
  std::string dir_;
};

TEST(PathTest, JoinSplitAndNormalise) {
  EXPECT_EQ(NormalizePath("a\\b\\c.txt"), "a/b/c.txt");
  struct { const char* folder; const char* name; const char* joined; } joins[] = {
      {"a", "b", "a/b"}, {"a/", "b", "a/b"}, {"a\\", "b\\c", "a/b/c"}, {"", "b", "b"}, {"/", "b", "/b"}};
  for (const auto& j : joins) EXPECT_EQ(JoinPath(j.folder, j.name), j.joined) << j.folder;
  struct { const char* path; const char* folder; const char* bare; } splits[] = {
      {"a/b/c.txt", "a/b", "c.txt"}, {"c.txt", "", "c.txt"}, {"/c", "/", "c"}, {"x\\y", "x", "y"}};
  for (const auto& s : splits) {
    EXPECT_EQ(FolderOf(s.path), s.folder) << s.path;
    EXPECT_EQ(BareNameOf(s.path), s.bare) << s.path;
  }
}

TEST(PathTest, PlainNames) {
  struct { const char* name; bool plain; } cases[] = {
      {"alice", true},  {"Bob_2-x.edb", true}, {"", false},       {".hidden", false},
      {"..", false},    {"a/b", false},        {"a\\b", false},   {"a b", false},
      {"*", false},     {"a?", false},         {"\xC0\xC1", false}, {"a.b.c", true}};
  for (const auto& c : cases) EXPECT_EQ(IsPlainName(c.name), c.plain) << c.name;
  EXPECT_FALSE(IsPlainName(std::string(256, 'a').c_str()));
  EXPECT_TRUE(IsPlainName(std::string(255, 'a').c_str()));
  std::string out;
  EXPECT_TRUE(ResolveInFolder("users", "alice", &out));
  EXPECT_EQ(out, "users/alice");
  EXPECT_FALSE(ResolveInFolder("users", "../etc", &out));
  EXPECT_EQ(out, "");
}

TEST(PathTest, Wildcards) {
  struct { const char* pattern; const char* name; bool match; } cases[] = {
      {"*.$$$", "A.$$$", true},   {"*.bin", "X.BIN", true},  {"bx????.$$$", "bx0001.$$$", true},
      {"bx????.$$$", "bx001.$$$", false}, {"*.*", "noext", true}, {"abc.*", "abc", true},
      {"abc.*", "abcd", false},   {"*", "", true},           {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYY", false}, {"[ab]", "a", false},      {"[ab]", "[AB]", true}};
  for (const auto& c : cases)
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST_F(FileSystemTest, CaseFallbackAndBackslashes) {
  ASSERT_TRUE(MakeFolder(Path("DATA").c_str()));
  MakeFile("DATA/ABC.BIN", "xyz");
  std::string lower = Path("data/abc.bin");
  EXPECT_EQ(ResolveExisting(lower.c_str()), Path("DATA/ABC.BIN"));
  std::string back = dir_ + "\\Data\\Abc.Bin";
  EXPECT_EQ(ReadAll(ResolveExisting(back.c_str())), "xyz");
  EXPECT_EQ(ResolveExisting(Path("data/missing.bin").c_str()), "");
  // Creating under another case truncates the existing file rather than adding a second one.
  int fd = Create(Path("data/abc.bin").c_str());
  ASSERT_GE(fd, 0);
  Close(fd);
  std::vector<FolderEntry> entries;
  ASSERT_TRUE(ListFolder(Path("DATA").c_str(), &entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "ABC.BIN");
  FileStat st;
  ASSERT_TRUE(Stat(lower.c_str(), &st));
  EXPECT_EQ(st.size, 0);
}

// A name is found whatever the case of any of its parts, and however the path is written (doubled
// slashes, "." and ".." parts, a slash at the end); a missing part anywhere finds nothing.
TEST_F(FileSystemTest, ANameIsFoundInAnyCaseOfEachPartHoweverThePathIsWritten) {
  ASSERT_TRUE(MakeFolder(Path("Top").c_str()));
  ASSERT_TRUE(MakeFolder(Path("Top/Mid").c_str()));
  MakeFile("Top/Mid/Name.Txt", "n");
  const std::string found = Path("Top/Mid/Name.Txt");
  const struct {
    std::string path;
    std::string expected;
  } cases[] = {
      {Path("Top/Mid/Name.Txt"), found},
      {Path("Top/Mid/name.txt"), found},
      {Path("top/Mid/Name.Txt"), found},
      {Path("TOP/mid/NAME.TXT"), found},
      {Path("Top/Mid/other.txt"), ""},
      {Path("Top/none/Name.Txt"), ""},
      {Path("none/Mid/Name.Txt"), ""},
      {Path("Top//Mid/name.txt"), found},
      {Path("Top/./Mid/name.txt"), Path("Top/./Mid/Name.Txt")},
      {Path("Top/Mid/../Mid/name.txt"), Path("Top/Mid/../Mid/Name.Txt")},
      {Path("top/mid/"), Path("Top/Mid")},
      {Path("Top/mid"), Path("Top/Mid")},
      {Path("Top/Mid/name.txt/"), found},
      {Path("Top/Mid/Name.Txt/x"), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveExisting(c.path.c_str()), c.expected) << c.path;
}

// Counts the folder listings the file layer makes.
int g_listings = 0;
int CountedList(const char* folder, std::vector<FolderEntry>* out) {
  ++g_listings;
  return RealCalls().list(folder, out);
}

TEST_F(FileSystemTest, BelowAnExactFolderAMissingNameIsMissingWithoutAListing) {
  ASSERT_TRUE(MakeFolder(Path("own").c_str()));
  ASSERT_TRUE(MakeFolder(Path("DISC").c_str()));
  MakeFile("own/Session.bin", "s");
  MakeFile("DISC/ABC.BIN", "d");
  AddExactNameFolder(Path("own") + "/");
  Calls().list = CountedList;
  g_listings = 0;
  EXPECT_EQ(ResolveExisting(Path("own/session.bin").c_str()), "");
  EXPECT_EQ(ResolveExisting(Path("own/nothing").c_str()), "");
  EXPECT_EQ(ResolveExisting(Path("own/Session.bin").c_str()), Path("own/Session.bin"));
  // A file made below it under a new name asks for no listing either.
  int fd = Create(Path("own/new.bin").c_str());
  EXPECT_GE(fd, 0);
  Close(fd);
  EXPECT_EQ(g_listings, 0);
  // Elsewhere names are still found without regard to case, and the folder itself is not below.
  EXPECT_EQ(ResolveExisting(Path("disc/abc.bin").c_str()), Path("DISC/ABC.BIN"));
  EXPECT_EQ(ResolveExisting(Path("OWN").c_str()), Path("own"));
  EXPECT_GT(g_listings, 0);
  ForgetExactNameFolders();
  EXPECT_EQ(ResolveExisting(Path("own/session.bin").c_str()), Path("own/Session.bin"));
}

// Counts the questions for the status of a name or of an open file.
int g_status_asks = 0;
int CountedStat(const char* path, FileStat* out) {
  ++g_status_asks;
  return RealCalls().stat(path, out);
}
int CountedLstat(const char* path, FileStat* out) {
  ++g_status_asks;
  return RealCalls().lstat(path, out);
}
int CountedFstat(int fd, FileStat* out) {
  ++g_status_asks;
  return RealCalls().fstat(fd, out);
}

// A name there as written is answered with one question for its status, and a name in another case
// is not asked for again as written; the answers stay those of the look-up without case.
TEST_F(FileSystemTest, ANameThereAsWrittenIsAskedForOnce) {
  ASSERT_TRUE(MakeFolder(Path("Sub").c_str()));
  MakeFile("Sub/file.bin", "12345");
  Calls().stat = CountedStat;
  Calls().lstat = CountedLstat;
  Calls().fstat = CountedFstat;
  FileStat st;
  std::vector<FolderEntry> entries;
  struct Case {
    const char* what;
    std::function<bool()> run;
    int asks;
  };
  const Case cases[] = {
      {"status of a file", [&] { return Stat(Path("Sub/file.bin").c_str(), &st) && st.size == 5; }, 1},
      {"status of a folder", [&] { return Stat(Path("Sub").c_str(), &st) && st.is_folder; }, 1},
      {"an existing folder made", [&] { return MakeFolder(Path("Sub").c_str()); }, 1},
      {"a file is not a folder made", [&] { return !MakeFolder(Path("Sub/file.bin").c_str()); }, 1},
      {"a folder listed by its name in another case",
       [&] { return ListFolder(Path("sub").c_str(), &entries) && entries.size() == 1; }, 2},
  };
  for (const Case& c : cases) {
    g_status_asks = 0;
    EXPECT_TRUE(c.run()) << c.what;
    EXPECT_EQ(g_status_asks, c.asks) << c.what;
  }
  Calls() = RealCalls();
  EXPECT_TRUE(Stat(Path("sub/FILE.bin").c_str(), &st));
  EXPECT_EQ(st.size, 5);
  EXPECT_TRUE(MakeFolder(Path("SUB").c_str()));
  EXPECT_FALSE(std::filesystem::exists(Path("SUB")));
  EXPECT_TRUE(ListFolder(Path("sub").c_str(), &entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "file.bin");
  EXPECT_FALSE(Stat(Path("sub/none").c_str(), &st));
  EXPECT_FALSE(ListFolder(Path("none").c_str(), &entries));
}

TEST_F(FileSystemTest, AFolderListedForTheLookUpWithoutCaseShowsEveryLaterChange) {
  ASSERT_TRUE(MakeFolder(Path("DISC").c_str()));
  MakeFile("DISC/ABC.BIN", "a");
  const std::string disc = Path("DISC");
  // An edition folder copied from disc long ago, and one made just now.
  for (bool settled : {true, false}) {
    SCOPED_TRACE(settled);
    std::filesystem::last_write_time(disc, std::filesystem::file_time_type::clock::now() -
                                               std::chrono::hours(settled ? 24 : 0));
    EXPECT_EQ(ResolveExisting(Path("disc/abc.bin").c_str()), Path("DISC/ABC.BIN"));
    EXPECT_EQ(ResolveExisting(Path("disc/abc.bin").c_str()), Path("DISC/ABC.BIN"));
    EXPECT_EQ(ResolveExisting(Path("disc/def.bin").c_str()), "");
    MakeFile("DISC/DEF.BIN", "d");
    EXPECT_EQ(ResolveExisting(Path("disc/def.bin").c_str()), Path("DISC/DEF.BIN"));
    ASSERT_TRUE(Rename(Path("DISC/ABC.BIN").c_str(), Path("DISC/Abc2.bin").c_str()));
    EXPECT_EQ(ResolveExisting(Path("disc/abc.bin").c_str()), "");
    EXPECT_EQ(ResolveExisting(Path("disc/ABC2.BIN").c_str()), Path("DISC/Abc2.bin"));
    ASSERT_TRUE(RemoveEntry(Path("DISC/DEF.BIN").c_str()));
    EXPECT_EQ(ResolveExisting(Path("disc/def.bin").c_str()), "");
    ASSERT_TRUE(Rename(Path("DISC/Abc2.bin").c_str(), Path("DISC/ABC.BIN").c_str()));
  }
  // The same path made again as another folder is listed again.
  ASSERT_TRUE(RemoveEntry(Path("DISC/ABC.BIN").c_str()));
  ASSERT_TRUE(RemoveFolder(disc.c_str()));
  ASSERT_TRUE(MakeFolder(disc.c_str()));
  MakeFile("DISC/XYZ.BIN", "x");
  EXPECT_EQ(ResolveExisting(Path("disc/abc.bin").c_str()), "");
  EXPECT_EQ(ResolveExisting(Path("disc/xyz.bin").c_str()), Path("DISC/XYZ.BIN"));
}

// The names of a folder as ListFolder gives them, "/" after a folder's.
std::string ListedNames(const std::string& folder) {
  std::vector<FolderEntry> entries;
  if (!ListFolder(folder.c_str(), &entries)) return "(none)";
  std::string names;
  for (const FolderEntry& e : entries) names += e.name + (e.is_folder ? "/ " : " ");
  return names;
}

// A folder's listing shows every change made in it since the last one, in a folder untouched for
// long (whose listing may be kept) and in one changed just now; a folder made again under the same
// path is another folder.
TEST_F(FileSystemTest, AListedFolderShowsEveryLaterChange) {
  const std::string disc = Path("Disc");
  for (bool settled : {true, false}) {
    SCOPED_TRACE(settled);
    ASSERT_TRUE(MakeFolder(disc.c_str()));
    MakeFile("Disc/b.bin", "b");
    std::filesystem::last_write_time(disc, std::filesystem::file_time_type::clock::now() -
                                               std::chrono::hours(settled ? 24 : 0));
    EXPECT_EQ(ListedNames(disc), "b.bin ");
    EXPECT_EQ(ListedNames(Path("disc")), "b.bin ");
    MakeFile("Disc/a.bin", "a");
    EXPECT_EQ(ListedNames(disc), "a.bin b.bin ");
    ASSERT_TRUE(Rename(Path("Disc/a.bin").c_str(), Path("Disc/c.bin").c_str()));
    EXPECT_EQ(ListedNames(disc), "b.bin c.bin ");
    ASSERT_TRUE(RemoveEntry(Path("Disc/b.bin").c_str()));
    ASSERT_TRUE(MakeFolder(Path("Disc/b.bin").c_str()));
    EXPECT_EQ(ListedNames(disc), "b.bin/ c.bin ");
    ASSERT_TRUE(RemoveFolder(Path("Disc/b.bin").c_str()));
    ASSERT_TRUE(RemoveEntry(Path("Disc/c.bin").c_str()));
    EXPECT_EQ(ListedNames(disc), "");
    ASSERT_TRUE(RemoveFolder(disc.c_str()));
    EXPECT_EQ(ListedNames(disc), "(none)");
  }
}

// A file opens by its name as written and by the same name in another case (of the file or of a
// folder on the way); a missing name, a folder and an empty path do not open.
TEST_F(FileSystemTest, AnExistingFileOpensByItsNameInAnyCase) {
  ASSERT_TRUE(MakeFolder(Path("Top").c_str()));
  MakeFile("Top/Name.Txt", "n");
  const struct {
    std::string path;
    bool opens;
  } cases[] = {
      {Path("Top/Name.Txt"), true}, {Path("Top/name.txt"), true}, {Path("top/Name.Txt"), true},
      {Path("TOP/NAME.TXT"), true}, {dir_ + "\\Top\\Name.Txt", true}, {Path("Top/Other.txt"), false},
      {Path("none/Name.Txt"), false}, {Path("Top"), false}, {"", false},
  };
  for (const auto& c : cases) {
    for (bool read_only : {true, false}) {
      const int fd = OpenExisting(c.path.c_str(), read_only, true);
      EXPECT_EQ(fd >= 0, c.opens) << c.path << " " << read_only;
      if (fd < 0) continue;
      char byte = 0;
      EXPECT_EQ(Read(fd, &byte, 1), 1);
      EXPECT_EQ(byte, 'n');
      Close(fd);
    }
  }
}

TEST_F(FileSystemTest, ShareModes) {
  MakeFile("f", "abc");
  std::string f = Path("f");
  int exclusive = OpenExisting(f.c_str(), false, false);
  ASSERT_GE(exclusive, 0);
  EXPECT_EQ(OpenExisting(f.c_str(), true, true), -1);
  EXPECT_EQ(OpenExisting(f.c_str(), true, false), -1);
  EXPECT_EQ(Create(f.c_str()), -1);
  EXPECT_FALSE(Delete(f.c_str()));
  Close(exclusive);
  EXPECT_EQ(ReadAll(f), "abc");  // the refused create did not truncate

  int a = OpenExisting(f.c_str(), true, true);
  int b = OpenExisting(f.c_str(), false, true);
  EXPECT_GE(a, 0);
  EXPECT_GE(b, 0);
  EXPECT_EQ(OpenExisting(f.c_str(), false, false), -1);
  Close(a);
  Close(b);
  EXPECT_TRUE(Delete(f.c_str()));
  EXPECT_FALSE(ExistsExact(f.c_str()));
}

TEST_F(FileSystemTest, ExclusiveOpenRefusedInAnotherProcess) {
  MakeFile("f", "abc");
  std::string f = Path("f");
  int fd = OpenExisting(f.c_str(), false, false);
  ASSERT_GE(fd, 0);
  pid_t child = ::fork();
  if (child == 0) {
    Close(fd);  // the child's copy shares the lock; drop it to test a fresh open
    int other = OpenExisting(f.c_str(), true, true);
    ::_exit(other < 0 ? 0 : 1);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  Close(fd);
}

TEST_F(FileSystemTest, ExclusiveCreateFailsWhenTheNameExists) {
  const int fd = CreateExclusive(Path("new.lck").c_str());
  ASSERT_GE(fd, 0);
  EXPECT_EQ(CreateExclusive(Path("new.lck").c_str()), -1);
  Close(fd);
  EXPECT_EQ(CreateExclusive(Path("new.lck").c_str()), -1);
  ASSERT_TRUE(MakeFolder(Path("sub").c_str()));
  EXPECT_EQ(CreateExclusive(Path("sub").c_str()), -1);
  EXPECT_TRUE(Delete(Path("new.lck").c_str()));
  const int again = CreateExclusive(Path("new.lck").c_str());
  EXPECT_GE(again, 0);
  Close(again);
}

TEST_F(FileSystemTest, FolderIsNotAFile) {
  ASSERT_TRUE(MakeFolder(Path("sub").c_str()));
  EXPECT_TRUE(MakeFolder(Path("sub").c_str()));  // already there
  EXPECT_EQ(OpenExisting(Path("sub").c_str(), true, true), -1);
  EXPECT_EQ(Create(Path("sub").c_str()), -1);
  EXPECT_FALSE(Delete(Path("sub").c_str()));
  MakeFile("plain", "");
  EXPECT_FALSE(MakeFolder(Path("plain").c_str()));
  EXPECT_TRUE(RemoveFolder(Path("sub").c_str()));
  EXPECT_FALSE(ExistsExact(Path("sub").c_str()));
  EXPECT_EQ(Create(Path("nofolder/x").c_str()), -1);
}

TEST_F(FileSystemTest, FirstMatchIgnoresCaseInNameOrder) {
  MakeFile("b.$$$", "");
  MakeFile("A.$$$", "");
  MakeFile("c.txt", "");
  EXPECT_EQ(FindFirstMatch(Path("*.$$$").c_str()), "A.$$$");
  EXPECT_EQ(FindFirstMatch(Path("*.TXT").c_str()), "c.txt");
  EXPECT_EQ(FindFirstMatch(Path("C.TXT").c_str()), "c.txt");
  EXPECT_EQ(FindFirstMatch(Path("*.doc").c_str()), "");
  EXPECT_EQ(FindFirstMatch(Path("nofolder/*.txt").c_str()), "");
}

TEST_F(FileSystemTest, SizeLimit) {
  int fd = Create(Path("big").c_str());
  ASSERT_GE(fd, 0);
  ASSERT_EQ(Seek(fd, kMaxFileSize - 1), kMaxFileSize - 1);
  EXPECT_EQ(Write(fd, "ab", 2), -1);
  EXPECT_EQ(Size(fd), 0);  // nothing written
  EXPECT_EQ(Write(fd, "a", 1), 1);
  EXPECT_EQ(Size(fd), kMaxFileSize);
  EXPECT_TRUE(Truncate(fd, 0));
  Close(fd);
}

// An append goes to the end whatever the position, gives the offset it went to and leaves the
// position after it; one that would pass the size limit, or whose write fails part way, leaves the
// file as it was.
TEST_F(FileSystemTest, AnAppendGoesToTheEndOrLeavesTheFileAsItWas) {
  int fd = Create(Path("f").c_str());
  ASSERT_GE(fd, 0);
  ASSERT_EQ(Write(fd, "abc", 3), 3);
  ASSERT_EQ(Seek(fd, 1), 1);
  EXPECT_EQ(Append(fd, "de", 2), 3);
  EXPECT_EQ(Write(fd, "f", 1), 1);
  EXPECT_EQ(Append(fd, "", 0), 6);
  ASSERT_TRUE(Truncate(fd, kMaxFileSize - 1));
  EXPECT_EQ(Append(fd, "gh", 2), -1);
  EXPECT_EQ(Size(fd), kMaxFileSize - 1);
  EXPECT_EQ(Append(fd, "g", 1), kMaxFileSize - 1);
  ASSERT_TRUE(Truncate(fd, 6));
  static int64_t (*real_write)(int, const void*, size_t);
  static int writes;
  real_write = RealCalls().write;
  writes = 0;
  Calls().write = [](int f, const void* b, size_t) -> int64_t { return writes++ == 0 ? real_write(f, b, 1) : -1; };
  EXPECT_EQ(Append(fd, "xyz", 3), -1);
  Calls() = RealCalls();
  EXPECT_EQ(Size(fd), 6);
  Close(fd);
  EXPECT_EQ(ReadAll(Path("f")), "abcdef");
  EXPECT_EQ(Append(-1, "x", 1), -1);
}

TEST_F(FileSystemTest, ReadAndWriteGoOnAfterShortTransfers) {
  static int64_t (*real_read)(int, void*, size_t);
  static int64_t (*real_write)(int, const void*, size_t);
  real_read = RealCalls().read;
  real_write = RealCalls().write;
  Calls().write = [](int fd, const void* b, size_t n) { return real_write(fd, b, n > 3 ? 3 : n); };
  Calls().read = [](int fd, void* b, size_t n) { return real_read(fd, b, n > 2 ? 2 : n); };
  MakeFile("f", "0123456789");
  EXPECT_EQ(ReadAll(Path("f")), "0123456789");
}

// A positioned read takes its bytes from the offset whatever the position, leaves the position
// where it was, goes on after short reads and stops at the end of the file.
TEST_F(FileSystemTest, APositionedReadLeavesThePosition) {
  static int64_t (*real_read_at)(int, void*, size_t, int64_t);
  real_read_at = RealCalls().read_at;
  MakeFile("f", "0123456789");
  int fd = OpenExisting(Path("f").c_str(), true, true);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(Seek(fd, 2), 2);
  const struct {
    int64_t offset;
    size_t count;
    int64_t read;
    std::string bytes;
  } cases[] = {{6, 3, 3, "678"}, {0, 4, 4, "0123"}, {8, 4, 2, "89"}, {10, 1, 0, ""}, {-1, 1, -1, ""}};
  for (bool short_reads : {false, true}) {
    if (short_reads) {
      Calls().read_at = [](int f, void* b, size_t n, int64_t at) { return real_read_at(f, b, n > 1 ? 1 : n, at); };
    }
    for (const auto& c : cases) {
      char buffer[8] = {};
      EXPECT_EQ(ReadAt(fd, buffer, c.count, c.offset), c.read) << c.offset;
      EXPECT_EQ(std::string(buffer), c.bytes) << c.offset;
    }
  }
  char next = 0;
  EXPECT_EQ(Read(fd, &next, 1), 1);
  EXPECT_EQ(next, '2');
  Calls().read_at = [](int, void*, size_t, int64_t) -> int64_t { return -1; };
  EXPECT_EQ(ReadAt(fd, &next, 1, 0), -1);
  Close(fd);
  EXPECT_EQ(ReadAt(-1, &next, 1, 0), -1);
}

TEST_F(FileSystemTest, InjectedErrorsAreReported) {
  MakeFile("f", "0123456789");
  int fd = OpenExisting(Path("f").c_str(), false, false);
  ASSERT_GE(fd, 0);
  Calls().write = [](int, const void*, size_t) -> int64_t { return -1; };
  Calls().read = [](int, void*, size_t) -> int64_t { return -1; };
  char buffer[4];
  EXPECT_EQ(Write(fd, "x", 1), -1);
  EXPECT_EQ(Read(fd, buffer, sizeof buffer), -1);
  Close(fd);
}

// Both replacements leave the old file whole when a write fails and refuse a file another handle
// holds; only the session files' one goes without waiting for the disc.
TEST_F(FileSystemTest, ReplaceFileContents) {
  static int syncs;
  const struct {
    bool (*replace)(const char*, const void*, size_t);
    int syncs;
  } roads[] = {{&ReplaceFileContents, 1}, {&ReplaceSessionFileContents, 0}};
  for (const auto& road : roads) {
    MakeFile("s.ini", "old");
    std::string target = Path("s.ini");
    syncs = 0;
    Calls().sync = [](int fd) {
      ++syncs;
      return RealCalls().sync(fd);
    };
    ASSERT_TRUE(road.replace(target.c_str(), "new text", 8));
    EXPECT_EQ(syncs, road.syncs);
    EXPECT_EQ(ReadAll(target), "new text");

    Calls().write = [](int, const void*, size_t) -> int64_t { return -1; };
    EXPECT_FALSE(road.replace(target.c_str(), "lost", 4));
    Calls() = RealCalls();
    EXPECT_EQ(ReadAll(target), "new text");
    std::vector<FolderEntry> entries;
    ASSERT_TRUE(ListFolder(dir_.c_str(), &entries));
    ASSERT_EQ(entries.size(), 1u);  // no temporary file left behind

    int held = OpenExisting(target.c_str(), true, false);
    EXPECT_FALSE(road.replace(target.c_str(), "x", 1));
    Close(held);
  }
}

// A session file replaced over an old one, again and again, or made anew, holds exactly the new
// bytes, is a new file (a reader of the old one keeps the old bytes), and nothing is left beside it.
TEST_F(FileSystemTest, ASessionFileReplacedLeavesOnlyTheNewFile) {
  const std::string target = Path("session.bin");
  const std::string texts[] = {"first", std::string(20000, 's'), "", "last state"};
  for (const std::string& text : texts) {
    ASSERT_TRUE(ReplaceSessionFileContents(target.c_str(), text.data(), text.size()));
    EXPECT_EQ(ReadAll(target), text);
  }
  const int old_reader = ::open(target.c_str(), O_RDONLY);
  ASSERT_GE(old_reader, 0);
  ASSERT_TRUE(ReplaceSessionFileContents(target.c_str(), "next", 4));
  char bytes[16] = {};
  EXPECT_EQ(::read(old_reader, bytes, sizeof bytes), 10);
  EXPECT_STREQ(bytes, "last state");
  ::close(old_reader);
  EXPECT_EQ(ReadAll(target), "next");
  std::vector<FolderEntry> entries;
  ASSERT_TRUE(ListFolder(dir_.c_str(), &entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "session.bin");
}

// A replacement finds its file as the name is written or in another case, or makes it; only a
// file that was there has a holder to ask for, and the temporary file is made under its own name
// without looking for it in other cases.
TEST_F(FileSystemTest, AReplacementAsksForNamesOnlyAsItMust) {
  static int opens, stats;
  const struct {
    const char* existing;  // nullptr: no file yet
    const char* named;
    int most_opens;
    int most_stats;
  } cases[] = {{"s.ini", "s.ini", 2, 1}, {"S.INI", "s.ini", 2, 4}, {nullptr, "s.ini", 1, 3}};
  for (bool (*replace)(const char*, const void*, size_t) : {&ReplaceFileContents, &ReplaceSessionFileContents}) {
    for (const auto& c : cases) {
      std::vector<FolderEntry> entries;
      ASSERT_TRUE(ListFolder(dir_.c_str(), &entries));
      for (const FolderEntry& entry : entries) ASSERT_TRUE(Delete(Path(entry.name).c_str()));
      if (c.existing != nullptr) MakeFile(c.existing, "old");
      opens = stats = 0;
      Calls().open = [](const char* path, int how) { return ++opens, RealCalls().open(path, how); };
      Calls().stat = [](const char* path, FileStat* st) { return ++stats, RealCalls().stat(path, st); };
      Calls().lstat = [](const char* path, FileStat* st) { return ++stats, RealCalls().lstat(path, st); };
      const bool replaced = replace(Path(c.named).c_str(), "new", 3);
      Calls() = RealCalls();
      ASSERT_TRUE(replaced) << c.named;
      const std::string left = c.existing != nullptr ? c.existing : c.named;
      EXPECT_EQ(ReadAll(Path(left)), "new") << left;
      EXPECT_LE(opens, c.most_opens) << left;
      EXPECT_LE(stats, c.most_stats) << left;
      ASSERT_TRUE(ListFolder(dir_.c_str(), &entries));
      ASSERT_EQ(entries.size(), 1u) << left;
      EXPECT_EQ(entries[0].name, left);
    }
  }
}

// A create that fails leaves no file it made, and an existing file as it was; a new file needs no
// truncating.
TEST_F(FileSystemTest, AFailedCreateLeavesNoNewFile) {
  MakeFile("old", "old bytes");
  Calls().truncate = [](int, int64_t) {
    errno = EIO;
    return -1;
  };
  EXPECT_EQ(Create(Path("old").c_str()), -1);
  EXPECT_EQ(errno, EIO);
  const int fd = Create(Path("new").c_str());
  EXPECT_GE(fd, 0);
  Close(fd);
  Calls() = RealCalls();
  EXPECT_EQ(ReadAll(Path("old")), "old bytes");

  Calls().fstat = [](int, FileStat*) {
    errno = EIO;
    return -1;
  };
  EXPECT_EQ(Create(Path("made").c_str()), -1);
  EXPECT_FALSE(ReplaceFileContents(Path("old").c_str(), "x", 1));
  Calls() = RealCalls();
  EXPECT_EQ(ReadAll(Path("old")), "old bytes");
  std::vector<FolderEntry> entries;
  ASSERT_TRUE(ListFolder(dir_.c_str(), &entries));
  EXPECT_EQ(entries.size(), 2u);  // "old" and "new" only
}

// A file opened to be written anew keeps its bytes and length until it is cut; it is found under
// another case, refused while another handle holds it, and made when it is missing.
TEST_F(FileSystemTest, CreateInPlaceKeepsTheOldBytesUntilTheFileIsCut) {
  MakeFile("Page.HTM", "old page, longer");
  int64_t size = -1;
  int fd = CreateInPlace(Path("page.htm").c_str(), &size);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(size, 16);
  EXPECT_EQ(CreateInPlace(Path("Page.HTM").c_str(), &size), -1);  // held by the handle above
  ASSERT_EQ(Write(fd, "new", 3), 3);
  Close(fd);
  EXPECT_EQ(ReadAll(Path("Page.HTM")), "new page, longer");
  fd = CreateInPlace(Path("Page.HTM").c_str(), &size);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(Write(fd, "cut", 3), 3);
  ASSERT_TRUE(Truncate(fd, 3));
  Close(fd);
  EXPECT_EQ(ReadAll(Path("Page.HTM")), "cut");

  size = -1;
  fd = CreateInPlace(Path("fresh.htm").c_str(), &size);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(size, 0);
  Close(fd);
  EXPECT_EQ(ReadAll(Path("fresh.htm")), "");
  ASSERT_TRUE(MakeFolder(Path("folder").c_str()));
  EXPECT_EQ(CreateInPlace(Path("folder").c_str(), &size), -1);
  std::vector<FolderEntry> entries;
  ASSERT_TRUE(ListFolder(dir_.c_str(), &entries));
  EXPECT_EQ(entries.size(), 3u);  // no second name of the page in another case
}

// The process a temporary name was given for, read back from the name; 0 for names of another
// path or of another form.
TEST(TempNameTest, TheProcessOfATemporaryNameIsReadBack) {
  EXPECT_EQ(TempNameProcess("/x/db", BareNameOf(TempNameBeside("/x/db"))), ::getpid());
  EXPECT_EQ(TempNameProcess("db", BareNameOf(TempNameBeside("db"))), ::getpid());
  EXPECT_EQ(TempNameProcess("/x/db", "db.12-3.new"), 12);
  EXPECT_EQ(TempNameProcess("/x/db.5", "db.5.12-0.new"), 12);
  for (const char* name : {"db.5.12-0.new", "dbx.12-3.new", "xdb.12-3.new", "db.12-3.new.old", "db.12.new",
                           "db.-3.new", "db.12-.new", "db.1x-3.new", "db.12-3x.new", "db.0-1.new",
                           "db.2147483648-1.new", "db.99999999999-1.new", "db..new", "db.new"})
    EXPECT_EQ(TempNameProcess("/x/db", name), 0) << name;
}

// A file renamed while its handle holds it: the handle stays on it under the new name; a target
// that another handle holds is refused as Rename refuses it, and the held file stays as it was.
TEST_F(FileSystemTest, AHeldFileIsRenamedOverAFreeTargetOnly) {
  MakeFile("taken", "old");
  // Read past the locks, as the disc holds them.
  auto on_disc = [this](const char* name) {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const int held = CreateExclusive(Path("made.new").c_str());
  ASSERT_GE(held, 0);
  ASSERT_EQ(Write(held, "new", 3), 3);
  EXPECT_FALSE(Rename(Path("made.new").c_str(), Path("taken").c_str()));  // the source is held
  const int other = OpenExisting(Path("taken").c_str(), false, false);
  ASSERT_GE(other, 0);
  EXPECT_FALSE(RenameHeld(Path("made.new").c_str(), Path("taken").c_str()));
  EXPECT_EQ(on_disc("made.new"), "new");
  Close(other);
  EXPECT_EQ(on_disc("taken"), "old");
  ASSERT_TRUE(RenameHeld(Path("made.new").c_str(), Path("taken").c_str()));
  EXPECT_FALSE(ExistsExact(Path("made.new").c_str()));
  ASSERT_EQ(Write(held, "er", 2), 2);
  EXPECT_EQ(on_disc("taken"), "newer");
  EXPECT_EQ(OpenExisting(Path("taken").c_str(), false, false), -1);  // still locked by the handle
  Close(held);
  EXPECT_FALSE(RenameHeld(Path("missing").c_str(), Path("other").c_str()));
}

TEST_F(FileSystemTest, RenameNoReplaceNeverOverwrites) {
  MakeFile("new", "whole");
  MakeFile("taken", "keep");
  EXPECT_FALSE(RenameNoReplace(Path("new").c_str(), Path("taken").c_str()));
  EXPECT_EQ(ReadAll(Path("taken")), "keep");
  EXPECT_EQ(ReadAll(Path("new")), "whole");
  ASSERT_TRUE(RenameNoReplace(Path("new").c_str(), Path("free").c_str()));
  EXPECT_EQ(ReadAll(Path("free")), "whole");
  EXPECT_FALSE(ExistsExact(Path("new").c_str()));
  EXPECT_FALSE(RenameNoReplace(Path("missing").c_str(), Path("other").c_str()));
}

TEST_F(FileSystemTest, AnUnnamedFileIsSeenOnlyOnceItIsNamed) {
  MakeFile("out.txt", "old");
  const std::string target = Path("out.txt");
  const int fd = CreateUnnamedBeside(target.c_str());
  ASSERT_GE(fd, 0);
  ASSERT_EQ(Write(fd, "new bytes", 9), 9);
  std::vector<FolderEntry> entries;
  ASSERT_TRUE(ListFolder(dir_.c_str(), &entries));
  EXPECT_EQ(entries.size(), 1u);
  EXPECT_EQ(ReadAll(target), "old");
  ASSERT_TRUE(NameUnnamed(fd, target.c_str()));
  Close(fd);
  EXPECT_EQ(ReadAll(target), "new bytes");
  ASSERT_TRUE(ListFolder(dir_.c_str(), &entries));
  EXPECT_EQ(entries.size(), 1u);
  EXPECT_FALSE(NameUnnamed(-1, target.c_str()));
  EXPECT_LT(CreateUnnamedBeside(Path("missing/x").c_str()), 0);
}

TEST_F(FileSystemTest, AWholeFileIsMadeOnlyUnderAFreeName) {
  ASSERT_TRUE(MakeFolder(Path("Logs").c_str()));
  std::string made;
  const int fd = CreateWhole(Path("logs/run.log").c_str(), "head\n", 5, &made);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(made, Path("Logs/run.log"));  // the folder found in another case
  ASSERT_EQ(Calls().seek(fd, 0, kFromStart), 0);
  ASSERT_EQ(Calls().write(fd, "more\n", 5), 5);  // the handle appends
  Close(fd);
  EXPECT_EQ(ReadAll(made), "head\nmore\n");

  // A taken name, also in another case, is left as it is; so is a missing folder.
  for (const char* taken : {"Logs/run.log", "logs/RUN.LOG"}) {
    errno = 0;
    EXPECT_LT(CreateWhole(Path(taken).c_str(), "x", 1), 0) << taken;
    EXPECT_EQ(errno, EEXIST) << taken;
  }
  EXPECT_LT(CreateWhole(Path("missing/run.log").c_str(), "x", 1), 0);
  EXPECT_EQ(ReadAll(made), "head\nmore\n");

  // A write that fails leaves nothing.
  Calls().write = [](int, const void*, size_t) -> int64_t { return -1; };
  EXPECT_LT(CreateWhole(Path("Logs/other.log").c_str(), "x", 1), 0);
  Calls() = RealCalls();
  std::vector<FolderEntry> entries;
  ASSERT_TRUE(ListFolder(Path("Logs").c_str(), &entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "run.log");
}

TEST_F(FileSystemTest, FolderPrimitives) {
  ASSERT_TRUE(MakeFolder(Path("b").c_str()));
  MakeFile("a", "12345");
  MakeFile("c", "");
  std::vector<FolderEntry> entries;
  ASSERT_TRUE(ListFolder(dir_.c_str(), &entries));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "a");
  EXPECT_FALSE(entries[0].is_folder);
  EXPECT_EQ(entries[1].name, "b");
  EXPECT_TRUE(entries[1].is_folder);
  FileStat st;
  ASSERT_TRUE(Stat(Path("A").c_str(), &st));
  EXPECT_EQ(st.size, 5);
  EXPECT_GT(st.mtime, 0);
  EXPECT_FALSE(st.is_folder);
  EXPECT_TRUE(Rename(Path("a").c_str(), Path("c").c_str()));  // replaces c
  EXPECT_EQ(ReadAll(Path("c")), "12345");
  EXPECT_FALSE(ExistsExact(Path("a").c_str()));
  EXPECT_FALSE(RemoveFolder(Path("missing").c_str()));
  ASSERT_TRUE(LinkStat(Path("b").c_str(), &st));
  EXPECT_TRUE(st.is_folder);
  EXPECT_EQ(st.owner, CurrentUserId());
  EXPECT_TRUE(RemoveEntry(Path("c").c_str()));
  EXPECT_FALSE(ExistsExact(Path("c").c_str()));
  // A link to a folder is listed as a link, and removing it leaves the folder.
  std::filesystem::create_directory_symlink(Path("b"), Path("link"));
  ASSERT_TRUE(ListFolder(dir_.c_str(), &entries));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].name, "link");
  EXPECT_TRUE(entries[1].is_link);
  EXPECT_FALSE(entries[1].is_folder);
  ASSERT_TRUE(LinkStat(Path("link").c_str(), &st));
  EXPECT_TRUE(st.is_link);
  EXPECT_TRUE(RemoveEntry(Path("link").c_str()));
  EXPECT_TRUE(ExistsExact(Path("b").c_str()));
}

// A folder whose names take many times the room of one read of the folder is listed whole: every
// name once, "." and ".." never, a name of the longest length kept to its last byte.
TEST_F(FileSystemTest, AFolderOfManyLongNamesIsListedWhole) {
  const std::string longest(255, 'n');
  MakeFile(longest, "");
  std::vector<std::string> made{longest};
  for (int i = 0; i < 400; ++i) {
    const std::string name = "entry_" + std::to_string(1000 + i) + std::string(90, 'x');
    if (i % 50 == 0) {
      ASSERT_TRUE(MakeFolder(Path(name).c_str()));
    } else {
      MakeFile(name, "");
    }
    made.push_back(name);
  }
  std::sort(made.begin(), made.end());
  std::vector<FolderEntry> entries;
  ASSERT_TRUE(ListFolder(dir_.c_str(), &entries));
  std::vector<std::string> listed;
  int folders = 0;
  for (const FolderEntry& e : entries) {
    listed.push_back(e.name);
    if (e.is_folder) ++folders;
  }
  EXPECT_EQ(listed, made);
  EXPECT_EQ(folders, 8);
  EXPECT_FALSE(ListFolder(Path(longest).c_str(), &entries));
}

// Every way of making a file or a folder gives one that only this account may use, whatever
// the umask.
TEST_F(FileSystemTest, WhatIsMadeIsPrivateWhateverTheUmask) {
  const mode_t old = ::umask(0);
  ASSERT_TRUE(MakeFolder(Path("folder").c_str()));
  const int created = Create(Path("created").c_str());
  int64_t size = 0;
  const int in_place = CreateInPlace(Path("in_place").c_str(), &size);
  const int exclusive = CreateExclusive(Path("exclusive").c_str());
  const int whole = CreateWhole(Path("whole").c_str(), "x", 1);
  const bool replaced = ReplaceFileContents(Path("replaced").c_str(), "y", 1);
  ::umask(old);
  for (int fd : {created, in_place, exclusive, whole}) {
    EXPECT_GE(fd, 0);
    Close(fd);
  }
  EXPECT_TRUE(replaced);
  FileStat st;
  ASSERT_TRUE(LinkStat(Path("folder").c_str(), &st));
  EXPECT_EQ(st.mode, 0700u);
  for (const char* name : {"created", "in_place", "exclusive", "whole", "replaced"}) {
    ASSERT_TRUE(LinkStat(Path(name).c_str(), &st)) << name;
    EXPECT_EQ(st.mode, 0600u) << name;
  }
}

}  // namespace
}  // namespace brz::fs
