// A fresh folder for the talk table tests: the talk folder with its "sorce" folder, a work-block pool,
// a log file, a fixed date, and a module stand-in for the import.
#ifndef BRZ_LEXICON_TESTS_TALK_FIXTURE_H_
#define BRZ_LEXICON_TESTS_TALK_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "storage/ex_db_set.h"
#include "text/log_file.h"
#include "text/str_copy.h"
#include "lexicon/talk_import.h"

namespace talk_test {

namespace stdfs = std::filesystem;

// The module as the import sees it: a talk root and the fatal reports it was given.
class FakeModule : public talk3_module_abs {
 public:
  bool talk_folder(char* buffer) override {
    StrCheckCopy(buffer, root.c_str(), kTalkFolderSize);
    return !root.empty();
  }
  void fatal_error_with(const char* prefix, const char* text) override {
    fatal.push_back(std::string(prefix) + text);
  }
  std::string root;
  std::vector<std::string> fatal;
};

class TalkFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = stdfs::path(::testing::TempDir()) / (std::string("talk_") + info->test_suite_name() + "_" + info->name());
    stdfs::remove_all(root_);
    stdfs::create_directories(root_ / "talk" / "sorce");
    stdfs::create_directories(root_ / "tmp");
    pool_ = std::make_unique<ExDBSet>(Path("tmp").c_str());
    module_.root = root_.string();
    Brz_SetLogFile(Path("run.log").c_str());
    const SystemTime fixed{2024, 3, 2, 5, 7, 8, 9, 0};
    SetFixedSystemTime(&fixed);
  }
  void TearDown() override {
    SetFixedSystemTime(nullptr);
    Brz_SetLogFile(nullptr);
    pool_.reset();
    stdfs::remove_all(root_);
  }

  std::string Path(const std::string& name) const { return (root_ / name).string(); }
  std::string Talk() const { return Path("talk"); }

  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Drops a source "mod_<code>.txt" into the source folder.
  void Source(const std::string& code, const std::string& bytes) const {
    Write(Path("talk/sorce/mod_" + code + ".txt"), bytes);
  }
  // Imports the sources of the languages for the module "mod".
  int32_t Import(const std::vector<uint8_t>& languages) {
    return import_talk_sources(&module_, pool_.get(), "mod", Path("tmp").c_str(), languages.data(),
                               static_cast<int32_t>(languages.size()) - 1);
  }
  // The number of log lines that end with the text.
  int LogLines(const std::string& text) const {
    std::ifstream in(Path("run.log"), std::ios::binary);
    int count = 0;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0) ++count;
    }
    return count;
  }

  stdfs::path root_;
  std::unique_ptr<ExDBSet> pool_;
  FakeModule module_;
};

}  // namespace talk_test

#endif  // BRZ_LEXICON_TESTS_TALK_FIXTURE_H_
