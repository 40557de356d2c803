// Tests of the editable settings file: reading, changing, saving (exact bytes), backups, the
// refusal of texts that would change the file's lines, limits and failures, and saves killed or
// failing at every write point.
#include "storage/priv_ini_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/file_system.h"
#include "platform/tests/crash_points.h"
#include "storage/file_functions.h"

namespace {

class PrivIniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "priv_ini_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    ASSERT_TRUE(brz::fs::MakeFolder(dir_.c_str()));
    ASSERT_EQ(block_.Create(nullptr, 4096, Path("work.$$$").c_str()), 1);
  }
  void TearDown() override {
    block_.FreeAndCloseAll(1);
    std::filesystem::remove_all(dir_);
  }
  std::string Path(const std::string& name) { return dir_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(brz::fs::ReplaceFileContents(Path(name).c_str(), bytes.data(), bytes.size()));
  }
  std::string Read(const std::string& name) {
    FileHandle f = FileOpenExisting(Path(name).c_str(), 1, 1);
    if (f == kNoFile) return "<none>";
    std::string bytes(FileGetSize(f), '\0');
    FileRead(f, bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileClose(f);
    return bytes;
  }
  // Every section and its live keys as "[name]key=value;...".
  static std::string Dump(PrivIniFile_abs& ini) {
    std::string out;
    char section[kIniSectionSize];
    char key[kIniKeySize];
    char value[40000];
    for (bool s = ini.GetFirstSection(section); s; s = ini.GetNextSection(section)) {
      out += "[" + std::string(section) + "]";
      // Enumerating keys must not disturb the section cursor.
      for (bool k = ini.GetFirstKey(section, key, value, sizeof value); k;
           k = ini.GetNextKey(key, value, sizeof value)) {
        out += std::string(key) + "=" + value + ";";
      }
    }
    return out;
  }
  std::string dir_;
  ExDataBlock block_;
};

TEST_F(PrivIniFileTest, LoadReadsSectionsAndKeys) {
  struct {
    std::string bytes;
    std::string dump;
  } cases[] = {
      // Keys before the first section are ignored; blanks around "=" stay with key and value.
      {"a=1\n[S]\nk = v\n", "[S]k = v;"},
      // Sections of one name merge; of a repeated key the first one holds.
      {"[S]\nx=1\n[S]\nx=2\ny=3\n", "[S]x=1;y=3;"},
      // A section without keys disappears; so do keys of a section with an empty name.
      {"[Empty]\n[T]\ny=3\n[]\nz=1\n", "[T]y=3;"},
      // Comments, blank and TAB lines; text after "]" is a new line; no "=" gives an empty value.
      {"  ; note\r\n\t\r\n[A] k=v\r\n$x=1\r\n#y=2\r\nq\r\n=e\r\n", "[A]k=v;q=;=e;"},
      // A section name runs to the next "]" even past line ends, and to the end of the file.
      {"[B\nC]\nk=1\n[D", "[B\nC]k=1;"},
      {std::string("[S]\nk=a\0b\n", 10), "[S]k=a b;"},
      {"", ""},
      // Names and keys compare exactly.
      {"[s]\nk=1\n[S]\nK=2\nk=3\n", "[s]k=1;[S]K=2;k=3;"},
  };
  for (const auto& c : cases) {
    Write("a.ini", c.bytes);
    PrivIniFile ini(&block_);
    ASSERT_EQ(ini.Load(Path("a.ini").c_str()), 1) << c.bytes;
    EXPECT_EQ(Dump(ini), c.dump) << c.bytes;
    EXPECT_FALSE(ini.modified());
  }
}

TEST_F(PrivIniFileTest, SaveWritesTheSectionsInTheirOrder) {
  Write("a.ini", "; kept out\r\na=1\n[S]\nk = v\n\n[T]\nt=1\n");
  PrivIniFile ini(&block_);
  ASSERT_EQ(ini.Load(Path("a.ini").c_str()), 1);
  EXPECT_TRUE(ini.SetString("S", "n", "2"));
  EXPECT_TRUE(ini.SetString("S", "k ", "changed"));  // keeps its place
  EXPECT_TRUE(ini.SetString("New", "x", ""));
  EXPECT_TRUE(ini.modified());
  EXPECT_EQ(ini.Save(0), 1);
  EXPECT_EQ(Read("a.ini"), "[S]\r\nk =changed\r\nn=2\r\n\r\n[T]\r\nt=1\r\n\r\n[New]\r\nx=\r\n\r\n");
  EXPECT_TRUE(ini.modified());
  EXPECT_FALSE(std::filesystem::exists(Path("a.ini$-bak")));

  // What was saved loads back the same.
  PrivIniFile again(&block_);
  ASSERT_EQ(again.Load(Path("a.ini").c_str()), 1);
  EXPECT_EQ(Dump(again), "[S]k =changed;n=2;[T]t=1;[New]x=;");
}

// A session's file is saved with the same bytes, and only a settings file waits for the disc.
TEST_F(PrivIniFileTest, OnlyASessionFileIsSavedWithoutAFlush) {
  static int syncs;
  for (const bool session : {false, true}) {
    Write("u.ini", "[USER]\r\nName=a\r\n");
    PrivIniFile ini(&block_);
    ini.SetSessionFile(session);
    ASSERT_EQ(ini.Load(Path("u.ini").c_str()), 1);
    EXPECT_TRUE(ini.SetString("USER", "LastLogin", "24.12.2026"));
    syncs = 0;
    brz::fs::Calls().sync = [](int fd) {
      ++syncs;
      return brz::fs::RealCalls().sync(fd);
    };
    EXPECT_EQ(ini.Save(0), 1);
    brz::fs::Calls() = brz::fs::RealCalls();
    EXPECT_EQ(syncs, session ? 0 : 1) << session;
    EXPECT_EQ(Read("u.ini"), "[USER]\r\nName=a\r\nLastLogin=24.12.2026\r\n\r\n") << session;
  }
}

TEST_F(PrivIniFileTest, NullValueDeletesTheKey) {
  Write("a.ini", "[S]\na=1\nb=2\n");
  PrivIniFile ini(&block_);
  ASSERT_EQ(ini.Load(Path("a.ini").c_str()), 1);
  EXPECT_TRUE(ini.SetString("S", "a", nullptr));
  char value[16];
  EXPECT_EQ(ini.GetString("S", "a", value, sizeof value, "dflt"), 1);
  EXPECT_STREQ(value, "dflt");
  EXPECT_EQ(Dump(ini), "[S]b=2;");
  ASSERT_EQ(ini.Save(0), 1);
  EXPECT_EQ(Read("a.ini"), "[S]\r\nb=2\r\n\r\n");

  // Set again, a deleted key comes back in its old place; deleting every key keeps the header.
  EXPECT_TRUE(ini.SetString("S", "a", "3"));
  EXPECT_EQ(Dump(ini), "[S]a=3;b=2;");
  EXPECT_TRUE(ini.SetString("S", "a", nullptr));
  EXPECT_TRUE(ini.SetString("S", "b", nullptr));
  ASSERT_EQ(ini.Save(0), 1);
  EXPECT_EQ(Read("a.ini"), "[S]\r\n\r\n");
}

TEST_F(PrivIniFileTest, GetStringAndNumbers) {
  Write("a.ini", "[S]\nv=abcdef\nn=-42\nbad=x7\n");
  PrivIniFile ini(&block_);
  ASSERT_EQ(ini.Load(Path("a.ini").c_str()), 1);
  char small[4];
  EXPECT_EQ(ini.GetString("S", "v", small, sizeof small, ""), 0);
  EXPECT_STREQ(small, "abc");
  char value[8];
  EXPECT_EQ(ini.GetString("S", "v", value, sizeof value, ""), 1);
  EXPECT_STREQ(value, "abcdef");
  EXPECT_EQ(ini.GetString("S", "none", value, sizeof value, nullptr), 1);
  EXPECT_STREQ(value, "");
  EXPECT_EQ(ini.GetString("X", "v", small, sizeof small, "long default"), 0);
  EXPECT_STREQ(small, "lon");

  EXPECT_EQ(ini.GetLong("S", "n", 7), -42);
  EXPECT_EQ(ini.GetLong("S", "bad", 7), 0);
  EXPECT_EQ(ini.GetLong("S", "none", 7), 7);
  EXPECT_TRUE(ini.SetLong("S", "m", -2147483647 - 1));
  EXPECT_EQ(ini.GetString("S", "m", value, sizeof value, ""), 0);  // 11 characters do not fit
  EXPECT_EQ(ini.GetLong("S", "m", 0), -2147483647 - 1);
}

TEST_F(PrivIniFileTest, BackupHoldsTheOldFile) {
  Write("a.ini", "[S]\nk=old\n");
  PrivIniFile ini(&block_);
  ASSERT_EQ(ini.Load(Path("a.ini").c_str()), 1);
  ASSERT_TRUE(ini.SetString("S", "k", "new"));
  ASSERT_EQ(ini.Save(1), 1);
  EXPECT_EQ(Read("a.ini$-bak"), "[S]\nk=old\n");
  EXPECT_EQ(Read("a.ini"), "[S]\r\nk=new\r\n\r\n");

  // The backup copied back restores the old text.
  EXPECT_EQ(ini.RestoreBackup(Path("a.ini").c_str()), 1);
  EXPECT_EQ(Read("a.ini"), "[S]\nk=old\n");
  EXPECT_EQ(ini.RestoreBackup(Path("other.ini").c_str()), 0);
  Write("empty.ini$-bak", "");
  Write("empty.ini", "keep");
  EXPECT_EQ(ini.RestoreBackup(Path("empty.ini").c_str()), 0);
  EXPECT_EQ(Read("empty.ini"), "keep");
}

TEST_F(PrivIniFileTest, NoBackupOfAnEmptyOrMissingFile) {
  for (bool exists : {true, false}) {
    std::filesystem::remove(Path("e.ini"));
    if (exists) Write("e.ini", "");
    PrivIniFile ini(&block_);
    ASSERT_EQ(ini.Load(Path("e.ini").c_str()), 1);
    ASSERT_TRUE(ini.SetString("S", "k", "1"));
    ASSERT_EQ(ini.SaveAndFree(1), 1);
    EXPECT_EQ(Read("e.ini"), "[S]\r\nk=1\r\n\r\n");
    EXPECT_FALSE(std::filesystem::exists(Path("e.ini$-bak"))) << exists;
    EXPECT_STREQ(ini.file_name(), "");
  }
}

TEST_F(PrivIniFileTest, UnmodifiedSaveWritesNothing) {
  Write("a.ini", "[S]\nk=1\n");
  PrivIniFile ini(&block_);
  ASSERT_EQ(ini.Load(Path("a.ini").c_str()), 1);
  std::filesystem::remove(Path("a.ini"));
  EXPECT_EQ(ini.Save(1), 1);
  EXPECT_FALSE(std::filesystem::exists(Path("a.ini")));
}

TEST_F(PrivIniFileTest, RefusesTextsThatWouldChangeTheLines) {
  struct {
    const char* section;
    const char* key;
    const char* value;
  } refused[] = {
      {"S", "k", "v\r\n[admin]\r\nlevel=9"},
      {"S", "k", "line\n"},
      {"S", "k\rx", "v"},
      {"S", "k=x", "v"},
      {"S", "[admin", "v"},
      {"S", ";k", "v"},
      {"S", "$k", "v"},
      {"S", "#k", "v"},
      {"S", " k", "v"},
      {"S", "\tk", "v"},
      {"S]x=1", "k", "v"},
      {"S\n", "k", "v"},
      {"", "k", "v"},
      {nullptr, "k", "v"},
      {"S", nullptr, "v"},
  };
  PrivIniFile ini(&block_);
  ASSERT_EQ(ini.Load(Path("a.ini").c_str()), 1);
  for (const auto& r : refused) {
    EXPECT_FALSE(ini.SetString(r.section, r.key, r.value)) << (r.key ? r.key : "(null)");
  }
  EXPECT_FALSE(ini.modified());
  EXPECT_EQ(Dump(ini), "");
  // Inside a key or value these characters are harmless.
  EXPECT_TRUE(ini.SetString("S [x", "a;b[c] d", "=;[x]# v"));
  ASSERT_EQ(ini.Save(0), 1);
  PrivIniFile again(&block_);
  ASSERT_EQ(again.Load(Path("a.ini").c_str()), 1);
  EXPECT_EQ(Dump(again), "[S [x]a;b[c] d==;[x]# v;");
}

TEST_F(PrivIniFileTest, DeleteSectionIsSaved) {
  Write("a.ini", "[A]\na=1\n[B]\nb=2\n[C]\nc=3\n");
  PrivIniFile ini(&block_);
  ASSERT_EQ(ini.Load(Path("a.ini").c_str()), 1);
  ini.DeleteSection("B");
  ini.DeleteSection("none");
  EXPECT_TRUE(ini.modified());
  EXPECT_EQ(Dump(ini), "[A]a=1;[C]c=3;");
  ASSERT_EQ(ini.Save(0), 1);
  EXPECT_EQ(Read("a.ini"), "[A]\r\na=1\r\n\r\n[C]\r\nc=3\r\n\r\n");
}

TEST_F(PrivIniFileTest, LongTextsAreCut) {
  const std::string section(70, 's');
  const std::string key(600, 'k');
  PrivIniFile ini(&block_);
  ASSERT_EQ(ini.Load(Path("a.ini").c_str()), 1);
  ASSERT_TRUE(ini.SetString(section.c_str(), key.c_str(), "1"));
  ASSERT_TRUE(ini.SetString(section.c_str(), key.c_str(), "2"));  // the same cut section and key
  ASSERT_TRUE(ini.SetString("S", "big", std::string(5000, 'v').c_str()));
  char value[8];
  EXPECT_EQ(ini.GetString(section.substr(0, 63).c_str(), key.substr(0, 511).c_str(), value,
                          sizeof value, ""), 1);
  EXPECT_STREQ(value, "2");
  // A value holds at most the page size - 1 bytes of the block (4096 here).
  std::string big(5000, '\0');
  EXPECT_EQ(ini.GetString("S", "big", big.data(), big.size(), ""), 1);
  EXPECT_EQ(std::string(big.c_str()), std::string(4095, 'v'));
  ASSERT_EQ(ini.Save(0), 1);
  EXPECT_EQ(Read("a.ini"), "[" + section.substr(0, 63) + "]\r\n" + key.substr(0, 511) +
                               "=2\r\n\r\n[S]\r\nbig=" + std::string(4095, 'v') + "\r\n\r\n");

  // Reading cuts the same way.
  Write("b.ini", "[" + section + "]\n" + key + "=" + std::string(40000, 'w') + "\n");
  ExDataBlock wide;
  ASSERT_EQ(wide.Create(nullptr, 65536, Path("wide.$$$").c_str()), 1);
  PrivIniFile cut(&wide);
  ASSERT_EQ(cut.Load(Path("b.ini").c_str()), 1);
  std::string longest(40000, '\0');
  EXPECT_EQ(cut.GetString(section.c_str(), key.c_str(), longest.data(), longest.size(), ""), 1);
  EXPECT_EQ(std::string(longest.c_str()), std::string(kIniMaxValue, 'w'));
}

TEST_F(PrivIniFileTest, AtMost4096Sections) {
  std::string bytes;
  for (int i = 0; i <= kIniMaxSections; ++i) bytes += "[s" + std::to_string(i) + "]\nk=1\n";
  Write("many.ini", bytes);
  ExDataBlock big;
  ASSERT_EQ(big.Create(nullptr, 32768, Path("big.$$$").c_str()), 1);
  PrivIniFile ini(&big);
  ASSERT_EQ(ini.Load(Path("many.ini").c_str()), 1);
  char value[4];
  EXPECT_EQ(ini.GetLong("s4095", "k", 0), 1);
  EXPECT_EQ(ini.GetString("s4096", "k", value, sizeof value, "-"), 1);
  EXPECT_STREQ(value, "-");
  EXPECT_TRUE(ini.SetString("s0", "k", "2"));
  EXPECT_FALSE(ini.SetString("another", "k", "1"));
}

TEST_F(PrivIniFileTest, KeysAcrossManyPages) {
  ExDataBlock small;
  ASSERT_EQ(small.Create(nullptr, 1024, Path("small.$$$").c_str()), 1);
  PrivIniFile ini(&small);
  ASSERT_EQ(ini.Load(Path("a.ini").c_str()), 1);
  std::string expected = "[S]\r\n";
  for (int i = 0; i < 60; ++i) {
    std::string k = "key" + std::to_string(i);
    ASSERT_TRUE(ini.SetString(i % 2 ? "T" : "S", k.c_str(), std::to_string(i * i).c_str()));
    if (i % 2 == 0) expected += k + "=" + std::to_string(i * i) + "\r\n";
  }
  EXPECT_EQ(ini.GetLong("T", "key59", 0), 59 * 59);
  EXPECT_EQ(ini.GetLong("S", "key0", -1), 0);
  ASSERT_EQ(ini.Save(0), 1);
  EXPECT_EQ(Read("a.ini").substr(0, expected.size() + 2), expected + "\r\n");
}

TEST_F(PrivIniFileTest, LoadFailures) {
  // A folder cannot be opened as a file.
  PrivIniFile ini(&block_);
  ASSERT_TRUE(brz::fs::MakeFolder(Path("dir.ini").c_str()));
  EXPECT_EQ(ini.Load(Path("dir.ini").c_str()), 0);
  // A name longer than 259 characters is refused, not cut.
  EXPECT_EQ(ini.Load((dir_ + "/" + std::string(260, 'n')).c_str()), 0);
  EXPECT_EQ(ini.Load(nullptr), 0);
  // After a failed load no name is kept, so a save cannot write over anything.
  EXPECT_TRUE(ini.SetString("S", "k", "v"));
  EXPECT_EQ(ini.Save(0), 0);

  // A block that cannot hold the file fails the load; the file stays as it was.
  Write("a.ini", "[S]\nk=v\n");
  ExDataBlock unusable;
  PrivIniFile none(&unusable);
  EXPECT_EQ(none.Load(Path("a.ini").c_str()), 0);
  EXPECT_FALSE(none.SetString("S", "k", "x"));
  EXPECT_EQ(none.Save(0), 0);
  PrivIniFile null_block(nullptr);
  EXPECT_EQ(null_block.Load(Path("a.ini").c_str()), 0);
  EXPECT_FALSE(null_block.SetString("S", "k", "x"));
  EXPECT_EQ(Read("a.ini"), "[S]\nk=v\n");
}

TEST_F(PrivIniFileTest, SaveFailsWhileAnotherHoldsTheFile) {
  Write("a.ini", "[S]\nk=1\n");
  PrivIniFile ini(&block_);
  ASSERT_EQ(ini.Load(Path("a.ini").c_str()), 1);
  ASSERT_TRUE(ini.SetString("S", "k", "2"));
  FileHandle held = FileOpenExisting(Path("a.ini").c_str(), 0, 0);
  ASSERT_NE(held, kNoFile);
  EXPECT_EQ(ini.Save(0), 0);
  FileClose(held);
  EXPECT_EQ(Read("a.ini"), "[S]\nk=1\n");
  EXPECT_EQ(ini.Save(0), 1);
  EXPECT_EQ(Read("a.ini"), "[S]\r\nk=2\r\n\r\n");
}

// A save with a backup killed at every write point, or failing there with a full disc or an I/O
// error, leaves the settings file whole (old or new) and the backup either missing or the whole old
// file; a save's answer says which.
TEST_F(PrivIniFileTest, KilledOrFailingSavesLeaveWholeFiles) {
  const std::string old_text = "[S]\r\nk=1\r\n\r\n";
  const std::string new_text = "[S]\r\nk=2\r\nlong=" + std::string(3000, 'x') + "\r\n\r\n";
  const std::string file = Path("a.ini");
  const std::string backup = file + "$-bak";
  auto prepare = [&] {
    std::filesystem::remove(backup);
    Write("a.ini", old_text);
  };
  auto save = [&] {
    PrivIniFile ini(&block_);
    if (ini.Load(file.c_str()) != 1) return false;
    ini.SetString("S", "k", "2");
    ini.SetString("S", "long", std::string(3000, 'x').c_str());
    return ini.Save(1) == 1;
  };
  auto whole = [&](int64_t n) {
    const std::string now = Read("a.ini");
    const std::string kept = Read("a.ini$-bak");
    EXPECT_TRUE(now == old_text || now == new_text) << "point " << n << ": " << now.size() << " bytes";
    EXPECT_TRUE(kept == "<none>" || kept == old_text) << "point " << n << ": backup of " << kept.size() << " bytes";
    PrivIniFile ini(&block_);
    EXPECT_EQ(ini.Load(file.c_str()), 1) << "point " << n;
    return !::testing::Test::HasFailure();
  };
  const int64_t points = crash_points::ForEachCrashPoint(prepare, save, whole);
  EXPECT_GT(points, 1);
  for (int error : {ENOSPC, EIO}) {
    for (int64_t n = 0; n < points; ++n) {
      prepare();
      const crash_points::FailRun run = crash_points::FailingAtPoint(n, error, save);
      EXPECT_TRUE(run.reached) << n;
      // A failed backup copy is skipped; the save's answer says whether the new file is there.
      const std::string now = Read("a.ini");
      EXPECT_EQ(run.result ? new_text : old_text, now) << "point " << n;
    }
  }
}

}  // namespace
