// Tests of the read-only settings file: the line rules, the section limit, the first key found,
// walking sections and keys, and the 1024-line and 8191-character limits.
#include "storage/fa_priv_ini_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/file_system.h"
#include "storage/file_functions.h"
#include "text/log_file.h"

namespace {

// Writes small settings files, loads them and compares lookups and walks with expected text. Dump
// runs the section walk and calls Keys for the key walk of each section, so one string shows
// order, repeats and omissions. Both walks keep their place inside the fa_PrivIniFile object,
// which is why a GetFirst call must come before its GetNext calls.
class FaPrivIniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // folders.
    dir_ = ::testing::TempDir() + "fa_ini_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    ASSERT_TRUE(brz::fs::MakeFolder(dir_.c_str()));
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = dir_ + "/" + name;
    // A gtest ASSERT cannot be used in a function that returns a value, so a failed write is only
    // recorded here and the path is returned all the same.
    EXPECT_TRUE(brz::fs::ReplaceFileContents(path.c_str(), bytes.data(), bytes.size()));
    return path;
  }
  // Every section and its keys as "[name]key=value;...".
  static std::string Dump(fa_PrivIniFile& ini) {
    std::string out;
    char section[kIniSectionSize];
    char key[kIniKeySize];
    char value[64];
    for (bool s = ini.GetFirstSection(section); s; s = ini.GetNextSection(section)) {
      out += "[" + std::string(section) + "]";
      out += Keys(ini, section, key, value, sizeof value);
    }
    return out;
  }
  // The section is named only in GetFirstKey; GetNextKey goes on from the place the object
  // remembers. The caller lends the buffers: key needs kIniKeySize characters, value needs size. A
  // section that is not found gives an empty string.
  static std::string Keys(fa_PrivIniFile& ini, const char* section, char* key, char* value,
                          size_t size) {
    std::string out;
    for (bool k = ini.GetFirstKey(section, key, value, size); k;
         k = ini.GetNextKey(key, value, size)) {
      out += std::string(key) + "=" + value + ";";
    }
    return out;
  }
  std::string dir_;
};

TEST_F(FaPrivIniFileTest, LineRules) {
  // Leading blanks are dropped first and TABs second, once each: the blank after the TAB in "\t
  // k=w" therefore stays in the key, while "  ;f=4" is still seen as a comment. A blank at the end
  // of a value is kept, and a key may be empty. The bytes with a NUL are built with an explicit
  // length of 10, since a plain literal would end at the NUL, which is read back as a blank.
  struct {
    std::string bytes;
    std::string keys_of_s;
  } cases[] = {
      {"[S]\na=1\nno equals\nb = 2 \n", "a=1;b = 2 ;"},
      {"[S]\r\n  \t\tk=v\r\n\t k=w\r\n", "k=v; k=w;"},  // blanks, then TABs
      {"[S]\n;c=1\n$d=2\n#e=3\n  ;f=4\n\n=empty key\n", "=empty key;"},
      {"[S] trailing\nk=a=b\n", "k=a=b;"},
      {std::string("[S]\nk=a\0b\n", 10), "k=a b;"},
      // A "[" line without "]" is ignored: the keys after it stay with the section before.
      {"[S]\na=1\n[broken\nb=2\n", "a=1;b=2;"},
  };
  for (const auto& c : cases) {
    // Load adds to the lines already held, so each case needs a fresh object.
    fa_PrivIniFile ini;
    ASSERT_EQ(ini.Load(Write("a.ini", c.bytes).c_str()), 1) << c.bytes;
    char key[kIniKeySize];
    char value[64];
    EXPECT_EQ(Keys(ini, "S", key, value, sizeof value), c.keys_of_s) << c.bytes;
  }
}

TEST_F(FaPrivIniFileTest, FirstKeyWinsAndSectionsAreWalked) {
  std::string path = Write("a.ini", "top=0\n[A]\nk=1\nk=2\n[B]\nx=9\n[A]\nk=3\nj=4\n");
  fa_PrivIniFile ini;
  ASSERT_EQ(ini.Load(path.c_str()), 1);
  // GetFirstKey looks a section up by name and so starts at the first [A] both times: the second
  // [A] heading shows k=1 and k=2 again, not k=3 and j=4. GetString is not bound to one heading
  // and finds j under the second.
  EXPECT_EQ(Dump(ini), "[A]k=1;k=2;[B]x=9;[A]k=1;k=2;");
  char value[8];
  EXPECT_EQ(ini.GetString("A", "k", value, sizeof value, ""), 1);
  EXPECT_STREQ(value, "1");
  EXPECT_EQ(ini.GetString("A", "j", value, sizeof value, ""), 1);
  EXPECT_STREQ(value, "4");
  // The empty section name reaches the keys above the first section line, which the section walk
  // does not show.
  EXPECT_EQ(ini.GetString("", "top", value, sizeof value, ""), 1);
  EXPECT_STREQ(value, "0");
  // The default also gives 1, so the return value does not tell whether the key was found.
  EXPECT_EQ(ini.GetString("B", "k", value, sizeof value, "none"), 1);
  EXPECT_STREQ(value, "none");
  EXPECT_EQ(ini.GetLong("B", "x", -1), 9);
  EXPECT_EQ(ini.GetLong("B", "y", -1), -1);
  EXPECT_FALSE(ini.GetFirstKey("C", nullptr, nullptr, 0));

  // Keys are read up to the next section line; reading them leaves the walk of sections alone.
  char section[kIniSectionSize];
  ASSERT_TRUE(ini.GetFirstSection(section));
  char key[kIniKeySize];
  ASSERT_TRUE(ini.GetFirstKey("B", key, value, sizeof value));
  EXPECT_FALSE(ini.GetNextKey(key, value, sizeof value));
  ASSERT_TRUE(ini.GetNextSection(section));
  EXPECT_STREQ(section, "B");
}

TEST_F(FaPrivIniFileTest, GetStringCutsAndSetDoesNothing) {
  std::string path = Write("a.ini", "[S]\nv=abcdef\n");
  fa_PrivIniFile ini;
  ASSERT_EQ(ini.Load(path.c_str()), 1);
  char small[4];
  // Four bytes hold three characters and the terminator; 0 reports that the value was cut.
  EXPECT_EQ(ini.GetString("S", "v", small, sizeof small, ""), 0);
  EXPECT_STREQ(small, "abc");
  EXPECT_FALSE(ini.SetString("S", "v", "x"));
  EXPECT_FALSE(ini.SetLong("S", "n", 1));
  char value[8];
  ini.GetString("S", "v", value, sizeof value, "");
  EXPECT_STREQ(value, "abcdef");
}

TEST_F(FaPrivIniFileTest, SectionLimit) {
  std::string path = Write("a.ini", "k=0\n[A]\na=1\n[B]\nb=2\n[C]\nc=3\n");
  struct {
    // The limit is the index of the last section kept, counted from 0, and -1 sets no limit. Keys
    // above the first section are kept at every limit tried.
    int32_t limit;
    std::string dump;
  } cases[] = {{0, "[A]a=1;"}, {1, "[A]a=1;[B]b=2;"}, {-1, "[A]a=1;[B]b=2;[C]c=3;"}};
  for (const auto& c : cases) {
    fa_PrivIniFile ini(c.limit);
    ASSERT_EQ(ini.Load(path.c_str()), 1);
    EXPECT_EQ(Dump(ini), c.dump) << c.limit;
    EXPECT_EQ(ini.GetLong("", "k", -1), 0) << c.limit;
  }
}

TEST_F(FaPrivIniFileTest, LoadAddsAndFreeDeletes) {
  fa_PrivIniFile ini;
  // A failed load adds no lines: the dump further down shows only the two files that could be
  // read.
  EXPECT_EQ(ini.Load((dir_ + "/missing.ini").c_str()), 0);
  EXPECT_EQ(ini.Load(nullptr), 0);
  ASSERT_EQ(ini.Load(Write("a.ini", "[A]\na=1\n").c_str()), 1);
  ASSERT_EQ(ini.Load(Write("b.ini", "[B]\nb=2\n").c_str()), 1);
  EXPECT_EQ(Dump(ini), "[A]a=1;[B]b=2;");
  ini.Free();
  EXPECT_EQ(Dump(ini), "");
  EXPECT_EQ(ini.GetLong("A", "a", -1), -1);
}

// Lines taken over answer as if loaded here, and leave the giver empty; a table that holds lines,
// a giver without any or one read up to another section gives nothing.
TEST_F(FaPrivIniFileTest, TakenLinesAnswerAsLoadedOnes) {
  const std::string path = Write("a.ini", "[A]\na=1\n[B]\nb=2\n");
  fa_PrivIniFile giver;
  ASSERT_EQ(giver.Load(path.c_str()), 1);
  fa_PrivIniFile taker;
  ASSERT_TRUE(taker.TakeLines(&giver));
  EXPECT_EQ(Dump(taker), "[A]a=1;[B]b=2;");
  EXPECT_EQ(taker.GetLong("B", "b", -1), 2);
  EXPECT_EQ(Dump(giver), "");
  EXPECT_FALSE(taker.TakeLines(&giver));
  EXPECT_FALSE(taker.TakeLines(&taker));

  fa_PrivIniFile other;
  ASSERT_EQ(other.Load(path.c_str()), 1);
  EXPECT_FALSE(taker.TakeLines(&other));
  // A refusal must leave the giver as it was, so its lines are still there for the next attempt.
  EXPECT_EQ(Dump(other), "[A]a=1;[B]b=2;");
  fa_PrivIniFile limited(0);
  // This table is empty and the giver has lines, so the differing section limit is the only ground
  // left for refusing.
  EXPECT_FALSE(limited.TakeLines(&other));
  EXPECT_EQ(Dump(limited), "");
  EXPECT_EQ(Dump(other), "[A]a=1;[B]b=2;");
}

TEST_F(FaPrivIniFileTest, LineAndTableLimits) {
  std::string log = dir_ + "/test.log";
  // The log has to be set before Load, because the message about the line limit is written while
  // the file is read.
  Brz_SetLogFile(log.c_str());
  std::string bytes = "[S]\nlong=" + std::string(9000, 'x') + "\n";
  for (int i = 1; i < 1100; ++i) bytes += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  fa_PrivIniFile ini;
  ASSERT_EQ(ini.Load(Write("big.ini", bytes).c_str()), 1);
  Brz_SetLogFile(nullptr);

  // A line of more than 8191 characters is cut.
  std::string value(9000, '\0');
  // The cut took place in Load. The buffer has room for what is left, so GetString reports 1, a
  // complete value.
  EXPECT_EQ(ini.GetString("S", "long", value.data(), value.size(), ""), 1);
  // "long=" uses 5 of the 8191 characters, which leaves 8186.
  EXPECT_EQ(std::string(value.c_str()), std::string(8191 - 5, 'x'));
  // The section line and 1023 key lines fit; the rest is not read, and the log says so.
  EXPECT_EQ(ini.GetLong("S", "k1022", -1), 1022);
  EXPECT_EQ(ini.GetLong("S", "k1023", -1), -1);
  FileHandle f = FileOpenExisting(log.c_str(), 1, 1);
  ASSERT_NE(f, kNoFile);
  std::string text(FileGetSize(f), '\0');
  FileRead(f, text.data(), static_cast<uint32_t>(text.size()));
  FileClose(f);
  EXPECT_NE(text.find("more than 1024 lines"), std::string::npos) << text;
}

}  // namespace
