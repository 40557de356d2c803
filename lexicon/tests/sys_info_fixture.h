// A temporary installation folder with a system-info master file and its localisations.
#ifndef BRZ_LEXICON_TESTS_SYS_INFO_FIXTURE_H_
#define BRZ_LEXICON_TESTS_SYS_INFO_FIXTURE_H_

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/file_system.h"

class SysInfoFixture : public ::testing::Test {
 protected:
  // The master file of the tests: one region besides the default, localisations for Russian
  // (also by country) and faulty declarations for English, German and Ukraine.
  static constexpr char kMaster[] =
      "[language_localisations]\r\nen=#\r\nru=loc_ru.ini\r\nde=missing.ini\r\n"
      "[country_localisations]\r\nRU=loc_ru.ini\r\nUA=../evil.ini\r\n"
      "[REGIONS]\r\ndefault=Head office|A\r\nMS=Moscow office|B\r\n";

  void SetUp() override {
    root_ = ::testing::TempDir() + "sys_info_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(root_);
    folder_ = root_ + "/patrns";
    ASSERT_TRUE(brz::fs::MakeFolder(root_.c_str()));
    ASSERT_TRUE(brz::fs::MakeFolder(folder_.c_str()));
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  void Write(const std::string& name, const std::string& bytes) {
    const std::string path = folder_ + "/" + name;
    ASSERT_TRUE(brz::fs::ReplaceFileContents(path.c_str(), bytes.data(), bytes.size()));
  }
  void WriteInstallation() {
    Write("brz9_sys.ini", kMaster);
    Write("loc_ru.ini", "[REGIONS]\r\nMS=Moskva\r\n");
  }
  std::string root_;    // the patterns folder
  std::string folder_;  // its "patrns" folder
};

#endif  // BRZ_LEXICON_TESTS_SYS_INFO_FIXTURE_H_
