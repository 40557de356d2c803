// A temporary dictionary folder with a word-form dictionary written through a file set and an
// optional special-word file.
#ifndef BRZ_LEXICON_TESTS_KEYWORD_FIXTURE_H_
#define BRZ_LEXICON_TESTS_KEYWORD_FIXTURE_H_

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "storage/file_set_array.h"

class KeywordFixture : public ::testing::Test {
 protected:
  // Items of 96 bytes, as the dictionary reads them.
  class DictionaryWriter : public FileSet_array {
   public:
    int32_t item_size() override { return 96; }
  };

  void SetUp() override {
    dir_ = ::testing::TempDir() + "keywords_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    ASSERT_TRUE(brz::fs::MakeFolder(dir_.c_str()));
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Writes dict2_<code>.bin with the pairs sorted by key; each field holds up to 48 bytes (a
  // 48-byte field has no NUL).
  void WriteDictionary(const char* code, std::vector<std::pair<std::string, std::string>> pairs) {
    std::sort(pairs.begin(), pairs.end());
    DictionaryWriter writer;
    ASSERT_TRUE(writer.fsa_Create(dir_.c_str(), (std::string("dict2_") + code).c_str(), "bin"));
    for (const auto& [key, form] : pairs) {
      char item[96] = {};
      std::memcpy(item, key.data(), std::min<size_t>(key.size(), 48));
      std::memcpy(item + 48, form.data(), std::min<size_t>(form.size(), 48));
      ASSERT_GE(writer.fsa_Append(item), 0);
    }
    writer.fsa_Close();
  }
  void WriteFile(const std::string& name, const std::string& bytes) {
    const std::string path = dir_ + "/" + name;
    ASSERT_TRUE(brz::fs::ReplaceFileContents(path.c_str(), bytes.data(), bytes.size()));
  }
  std::string dir_;
};

#endif  // BRZ_LEXICON_TESTS_KEYWORD_FIXTURE_H_
