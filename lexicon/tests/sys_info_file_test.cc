// Tests of the system-info file: opening the master, selecting localisations and their error
// texts, walking keys, and closing with its log lines.
#include "lexicon/sys_info_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "storage/priv_ini_file_abs.h"
#include "text/lang_table.h"
#include "text/log_file.h"
#include "lexicon/tests/sys_info_fixture.h"

namespace {

using SysInfoFileTest = SysInfoFixture;

// Tests how one object serves settings from a master file and from the localisation files the
// master declares. After the master is opened, selecting a language or a country changes which
// file is current, and lookups and key walks then read that file. A failed selection leaves the
// current file as it was. Database settings are opened separately and don't need the master. The
// helper returns "?" for a value that isn't found, which no test expects as real data.
std::string Value(sys_info_file& info, const char* section, const char* key) {
  char out[64];
  info.get_string(section, key, out, sizeof(out), "?");
  return out;
}

}  // namespace

TEST_F(SysInfoFileTest, MissingMaster) {
  sys_info_file info(folder_.c_str(), "brz9_sys.ini");
  char error[256] = {};
  EXPECT_FALSE(info.open_localisations(0, error, sizeof(error)));
  EXPECT_EQ(std::string(error), "Can't open file: " + folder_ + "/brz9_sys.ini");
  EXPECT_STREQ(info.current_name(), "nofile");
  // Lookups on an object without an open file give the default instead of failing.
  EXPECT_EQ(Value(info, "REGIONS", "MS"), "?");
  EXPECT_FALSE(info.select_localisation(error, sizeof(error), kLangRussian, nullptr));
}

TEST_F(SysInfoFileTest, SelectsLocalisationsOnDemand) {
  WriteInstallation();
  sys_info_file info(folder_.c_str(), "brz9_sys.ini");
  char error[256] = {};
  ASSERT_TRUE(info.open_localisations(0, error, sizeof(error)));
  EXPECT_STREQ(info.current_name(), "brz9_sys.ini");
  EXPECT_EQ(Value(info, "REGIONS", "MS"), "Moscow office|B");

  EXPECT_TRUE(info.select_localisation(nullptr, 0, kLangRussian, nullptr));
  EXPECT_STREQ(info.current_name(), "loc_ru.ini");
  EXPECT_EQ(Value(info, "REGIONS", "MS"), "Moskva");
  // Language 0 with no country selects the master again.
  EXPECT_TRUE(info.select_localisation(nullptr, 0, 0, nullptr));
  EXPECT_STREQ(info.current_name(), "brz9_sys.ini");
  EXPECT_TRUE(info.select_localisation(nullptr, 0, 0, "ru-x"));  // first two characters, raised
  EXPECT_STREQ(info.current_name(), "loc_ru.ini");

  // Both a language and a country: refused, nothing changes.
  EXPECT_TRUE(info.select_localisation(nullptr, 0, 0, nullptr));
  // "RU" alone would have led to loc_ru.ini, so starting from the master makes an unwanted switch
  // visible.
  EXPECT_FALSE(info.select_localisation(error, sizeof(error), kLangRussian, "RU"));
  EXPECT_STREQ(info.current_name(), "brz9_sys.ini");
}

// Each error names the section, the key and the declaring file. The country key is shown in
// capitals even when it was passed as "fr". A file that is declared but can't be opened is
// reported with its path instead.
TEST_F(SysInfoFileTest, LocalisationErrors) {
  WriteInstallation();
  sys_info_file info(folder_.c_str(), "brz9_sys.ini");
  ASSERT_TRUE(info.open_localisations(0, nullptr, 0));
  struct {
    uint8_t language;
    const char* country;
    std::string error;
  } cases[] = {
      {kLangEnglish, nullptr, "Error in [language_localisations] en=?; declared in: brz9_sys.ini"},
      {kLangFrench, nullptr, "Error in [language_localisations] fr=?; declared in: brz9_sys.ini"},
      {0, "fr", "Error in [country_localisations] FR=?; declared in: brz9_sys.ini"},
      {kLangGerman, nullptr,
       "Can't open file: " + folder_ + "/missing.ini; declared in: brz9_sys.ini"},
      {0, "UA", "Can't open file: " + folder_ + "/../evil.ini; declared in: brz9_sys.ini"},
  };
  for (const auto& c : cases) {
    char error[256] = {};
    EXPECT_FALSE(info.select_localisation(error, sizeof(error), c.language, c.country));
    EXPECT_EQ(error, c.error);
    // The master was current before the call and must remain so after the failure.
    EXPECT_STREQ(info.current_name(), "brz9_sys.ini");
    EXPECT_FALSE(info.select_localisation(nullptr, 0, c.language, c.country));  // no error out
  }
  // A failed file is not kept: once it exists, the same declaration opens.
  Write("missing.ini", "[REGIONS]\r\nMS=Moskau\r\n");
  EXPECT_TRUE(info.select_localisation(nullptr, 0, kLangGerman, nullptr));
  EXPECT_EQ(Value(info, "REGIONS", "MS"), "Moskau");
}

TEST_F(SysInfoFileTest, EagerOpeningOpensEveryDeclaredFile) {
  // "en=#" names no file, and opening everything at once passes over it without an error.
  Write("brz9_sys.ini", "[language_localisations]\r\nen=#\r\nru=loc_ru.ini\r\n");
  Write("loc_ru.ini", "[REGIONS]\r\nMS=Moskva\r\n");
  sys_info_file info(folder_.c_str(), "brz9_sys.ini");
  EXPECT_TRUE(info.open_localisations(1, nullptr, 0));
  // Opening the localisations early does not select one of them.
  EXPECT_STREQ(info.current_name(), "brz9_sys.ini");

  WriteInstallation();  // declares missing.ini
  // A new object is needed because the first has already opened the earlier master.
  sys_info_file faulty(folder_.c_str(), "brz9_sys.ini");
  char error[256] = {};
  EXPECT_FALSE(faulty.open_localisations(1, error, sizeof(error)));
  EXPECT_EQ(std::string(error),
            "Can't open file: " + folder_ + "/missing.ini; declared in: brz9_sys.ini");
}

TEST_F(SysInfoFileTest, WalksKeysOfTheCurrentFile) {
  WriteInstallation();
  sys_info_file info(folder_.c_str(), "brz9_sys.ini");
  ASSERT_TRUE(info.open_localisations(0, nullptr, 0));
  std::string keys;
  char key[kIniKeySize];
  // Eight bytes hold 7 characters and the NUL, so "Moscow office|B" is cut to "Moscow " with its
  // blank.
  char value[8];
  for (bool more = info.first_key("REGIONS", key, value, sizeof(value)); more;
       more = info.next_key(key, value, sizeof(value))) {
    keys += std::string(key) + "=" + value + ";";
  }
  EXPECT_EQ(keys, "default=Head of;MS=Moscow ;");
  // A section that doesn't exist ends the walk before it starts.
  EXPECT_FALSE(info.first_key("NONE", key, value, sizeof(value)));
}

TEST_F(SysInfoFileTest, OffClosesEverythingWithItsLogLines) {
  WriteInstallation();
  const std::string log = root_ + "/test.log";
  Brz_SetLogFile(log.c_str());
  Brz_SetLogFileON(1);
  {
    sys_info_file info(folder_.c_str(), "brz9_sys.ini");
    ASSERT_TRUE(info.open_localisations(0, nullptr, 0));
    ASSERT_TRUE(info.select_localisation(nullptr, 0, kLangRussian, nullptr));
    info.off();
    EXPECT_STREQ(info.current_name(), "nofile");
    EXPECT_EQ(Value(info, "REGIONS", "MS"), "?");
  }
  // The log is detached before its file is read.
  Brz_SetLogFile(nullptr);
  std::ifstream in(log, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string lines = text.str();
  const size_t open = lines.find(">>> sys_info_file::off\r\n");
  const size_t one = lines.find("off - px.#1\r\n");
  const size_t two = lines.find("off - px.#2\r\n");
  const size_t close = lines.find("<<< sys_info_file::off\r\n");
  // Checking the last position is enough: npos is the largest size_t, so if an earlier line were
  // missing, one of the comparisons below would fail.
  ASSERT_NE(close, std::string::npos);
  EXPECT_LT(open, one);
  EXPECT_LT(one, two);
  EXPECT_LT(two, close);
}

TEST_F(SysInfoFileTest, DatabaseSettingsLiveInTheFolder) {
  sys_info_file info(folder_.c_str(), "brz9_sys.ini");
  // The first call only creates demo.ini and works with defaults; the values written below are
  // read by the second call.
  EXPECT_TRUE(info.open_db_settings("Demo"));
  EXPECT_TRUE(std::filesystem::exists(folder_ + "/demo.ini"));
  EXPECT_STREQ(info.page_scheme(), "Full");
  Write("demo.ini", "[common]\r\ntype=yp\r\nmain_logo=m.png\r\n");
  EXPECT_TRUE(info.open_db_settings("Demo"));
  EXPECT_STREQ(info.common_type(), "yp");
  char logo[16];
  info.get_db_setting("common", "main_logo", logo, sizeof(logo), "");
  EXPECT_STREQ(logo, "m.png");
  EXPECT_FALSE(info.open_db_settings("../Demo"));
  EXPECT_STREQ(info.common_type(), "zeq");  // the previous file is closed
}
