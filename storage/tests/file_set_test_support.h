// Shared pieces of the file set tests: a fresh folder per test, a receiver that records progress
// lines, and a sorted test set of small items with a settable file size limit.
#ifndef BRZ_STORAGE_TESTS_FILE_SET_TEST_SUPPORT_H_
#define BRZ_STORAGE_TESTS_FILE_SET_TEST_SUPPORT_H_

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sys_message.h"
#include "storage/coding.h"
#include "storage/file_set_array_div2.h"

namespace fileset_test {

// Keeps every PROGRESS_BAR_ACTION line.
class LineRecorder : public SysMessage {
 public:
  void PROGRESS_BAR_ACTION(const char* text) override { lines.push_back(text); }
  void PROGRESS_BAR_SET_pos(int) override {}
  std::vector<std::string> lines;
};

// A fresh folder under the test temporary folder, and the recorder made current.
class FileSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string test = std::string(info->test_suite_name()) + "_" + info->name();
    std::replace(test.begin(), test.end(), '/', '_');
    dir_ = ::testing::TempDir() + "fileset_" + std::to_string(::getpid()) + "_" + test;
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    set_current_SysMessage(&recorder_);
  }
  void TearDown() override {
    set_current_SysMessage(nullptr);
    std::filesystem::remove_all(dir_);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }
  int64_t SizeOf(const std::string& name) const {
    return static_cast<int64_t>(std::filesystem::file_size(Path(name)));
  }
  // Bare names of the folder's entries, sorted.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string dir_;
  LineRecorder recorder_;
};

// Items: u32 key @0, u32 sequence number @4, the rest filled from the sequence number.
// Sorted by key; on_item records the indexes it is called for.
class TestSet : public FileSet_array_div2 {
 public:
  explicit TestSet(int32_t size, int64_t file_bytes = 2000000000, int32_t files = 128,
                   int32_t window = 256)
      : size_(size), file_bytes_(file_bytes), files_(files), window_(window) {}

  int32_t item_size() override { return size_; }
  int64_t max_file_bytes() override { return file_bytes_; }
  int32_t max_files() override { return files_; }
  int32_t window_items() override { return window_; }
  int compare(const void* left, const void* right, void*) override {
    uint32_t a = DecodeFixed32(left), b = DecodeFixed32(right);
    return a < b ? -1 : (a > b ? 1 : 0);
  }
  bool unique_keys() override { return unique_; }
  // Read-shared sets of these tests are read through the files unless `mapped` is set (and the
  // process reads with mappings).
  bool map_read_shared() override { return mapped && FileSet_array::map_read_shared(); }
  int on_item(int64_t index, void*, void*) override {
    visited.push_back(index);
    return index == stop_at ? 0 : 1;
  }

  std::vector<char> Item(uint32_t key, uint32_t seq) const {
    std::vector<char> item(size_);
    for (int32_t i = 0; i < size_; ++i) item[i] = static_cast<char>('a' + (seq + i) % 26);
    EncodeFixed32(item.data(), key);
    if (size_ >= 8) EncodeFixed32(item.data() + 4, seq);
    return item;
  }

  std::vector<int64_t> visited;
  int64_t stop_at = -1;
  bool unique_ = false;
  bool mapped = false;

 private:
  int32_t size_;
  int64_t file_bytes_;
  int32_t files_;
  int32_t window_;
};

inline uint32_t KeyOf(const void* item) { return DecodeFixed32(item); }
inline uint32_t SeqOf(const void* item) { return DecodeFixed32(static_cast<const char*>(item) + 4); }

}  // namespace fileset_test

#endif  // BRZ_STORAGE_TESTS_FILE_SET_TEST_SUPPORT_H_
