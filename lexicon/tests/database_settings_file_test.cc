// Tests of the database settings file: its path, creation from the template, the defaults, the
// values read, and the files and names it refuses to touch.
#include "lexicon/database_settings_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/file_system.h"
#include "storage/file_functions.h"

namespace {

// Exercises the settings file of a database in a folder of its own for each test. A file is
// written there or left out, the settings object opens it by database name, and the getters and
// the bytes on disk are compared. Opening a missing file creates it but leaves the object closed
// on its defaults, so a second open is needed to read it.
class DatabaseSettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // folder.
    dir_ = ::testing::TempDir() + "db_settings_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    ASSERT_TRUE(brz::fs::MakeFolder(dir_.c_str()));
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  void Write(const std::string& name, const std::string& bytes) {
    const std::string path = dir_ + "/" + name;
    ASSERT_TRUE(brz::fs::ReplaceFileContents(path.c_str(), bytes.data(), bytes.size()));
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  std::string dir_;
};

TEST_F(DatabaseSettingsFileTest, PathLowersOnlyTheFileName) {
  std::string path;
  EXPECT_TRUE(DbSettingsPath("/Data/Editions", "Demo", &path));
  EXPECT_EQ(path, "/Data/Editions/demo.ini");
  // The path still holds the accepted result on the first round, so the empty check shows that a
  // refusal clears it.
  for (const char* refused : {"../x", "a/b", "a\\b", "..", ".hidden", "", "x y"}) {
    EXPECT_FALSE(DbSettingsPath("/d", refused, &path)) << refused;
    EXPECT_EQ(path, "");
  }
  EXPECT_FALSE(DbSettingsPath("/d", nullptr, &path));
  // 95 characters is the longest accepted name; one more is refused.
  EXPECT_TRUE(DbSettingsPath("/d", std::string(95, 'a').c_str(), &path));
  EXPECT_FALSE(DbSettingsPath("/d", std::string(96, 'a').c_str(), &path));
}

TEST_F(DatabaseSettingsFileTest, MissingFileIsMadeFromTheTemplate) {
  database_settings_file settings;
  EXPECT_TRUE(settings.open(dir_.c_str(), "Demo"));
  EXPECT_EQ(Read("demo.ini"),
            "[IMG]\r\n#INET=<filename.png,gif...>\r\n#HDD=<filename.png,gif...>\r\nINET=\r\n"
            "HDD=\r\n\r\n[GEO]\r\n#top_C=RU;\r\ntop_C=\r\n#top_R=RU:MS;\r\ntop_R=\r\n");
  EXPECT_FALSE(settings.is_open());  // defaults until it is opened again
  EXPECT_STREQ(settings.page_scheme(), "Full");
  EXPECT_STREQ(settings.common_type(), "zeq");
  EXPECT_STREQ(settings.top_countries(), "");
  EXPECT_FALSE(settings.is_multi_lang());
  EXPECT_STREQ(settings.database_name(), "Demo");

  EXPECT_TRUE(settings.open(dir_.c_str(), "Demo"));
  EXPECT_TRUE(settings.is_open());
  EXPECT_STREQ(settings.page_scheme(), "Full");
}

// The values are longer than their buffers on purpose: 300 characters come back as 255 and 40 as
// 31, each leaving a byte for the NUL.
TEST_F(DatabaseSettingsFileTest, ReadsValuesAndCutsThemToTheirBuffers) {
  Write("demo.ini",
        "[GEO]\r\ntop_C=RU;UA;\r\ntop_R=" + std::string(300, 'r') +
            "\r\n[PS]\r\nPScheme=" + std::string(40, 's') +
            "\r\n[common]\r\ntype=yp\r\nmain_logo=logo.png\r\n[Lang]\r\nmultiLang=1\r\n");
  database_settings_file settings;
  // The name in capitals still finds demo.ini, because the file name is lowered.
  ASSERT_TRUE(settings.open(dir_.c_str(), "DEMO"));
  EXPECT_STREQ(settings.top_countries(), "RU;UA;");
  EXPECT_EQ(std::string(settings.top_regions()), std::string(255, 'r'));
  EXPECT_EQ(std::string(settings.page_scheme()), std::string(31, 's'));
  EXPECT_STREQ(settings.common_type(), "yp");
  EXPECT_TRUE(settings.is_multi_lang());
  // "logo.png" has 8 characters, so a buffer of 8 keeps 7 of them and the NUL.
  char logo[8];
  settings.get_setting("common", "main_logo", logo, sizeof(logo), "x");
  EXPECT_STREQ(logo, "logo.pn");
  settings.get_setting("common", "absent", logo, sizeof(logo), "dflt");
  EXPECT_STREQ(logo, "dflt");

  EXPECT_TRUE(settings.open(dir_.c_str(), nullptr));  // no database: back to the defaults
  EXPECT_FALSE(settings.is_open());
  EXPECT_STREQ(settings.common_type(), "zeq");
}

TEST_F(DatabaseSettingsFileTest, ExistingUnreadableFileIsLeftAsItWas) {
  Write("demo.ini", "[PS]\r\nPScheme=Mine\r\n");
  const std::string path = dir_ + "/demo.ini";
  FileHandle holder = FileOpenExisting(path.c_str(), 0, 0);  // held exclusively elsewhere
  ASSERT_NE(holder, kNoFile);
  database_settings_file settings;
  // A file that exists but can't be opened must not pass for a missing one, or the template would
  // replace the user's values.
  EXPECT_FALSE(settings.open(dir_.c_str(), "Demo"));
  FileClose(holder);
  EXPECT_EQ(Read("demo.ini"), "[PS]\r\nPScheme=Mine\r\n");
  EXPECT_STREQ(settings.page_scheme(), "Full");

  EXPECT_FALSE(CreateDbSettingsFile(path.c_str()));  // never over an existing file
  EXPECT_EQ(Read("demo.ini"), "[PS]\r\nPScheme=Mine\r\n");
}

TEST_F(DatabaseSettingsFileTest, RefusedNamesMakeNoFile) {
  database_settings_file settings;
  // The folder is nested so that "../x" would land in dir_, where the test can look for a stray
  // x.ini.
  ASSERT_TRUE(brz::fs::MakeFolder((dir_ + "/sub").c_str()));
  const std::string inner = dir_ + "/sub";
  EXPECT_FALSE(settings.open(inner.c_str(), "../x"));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/x.ini"));
  EXPECT_FALSE(settings.open(inner.c_str(), "a/b"));
  EXPECT_TRUE(std::filesystem::is_empty(inner));
  EXPECT_STREQ(settings.database_name(), "");
}

}  // namespace
