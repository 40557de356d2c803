// Tests of the read-only mapping of a whole file and of its sharing within the process.
#include "platform/mapped_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

// Checks when two handles on one file get the same mapping object and which handles get none. The
// fixture keeps a small file whose name carries the process id. Append both creates it and makes
// it grow, so a test can compare the mapping before and after a change of size.
class SharedMappingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = ::testing::TempDir() + "mapped_file_test_" + std::to_string(::getpid());
    Append("first bytes");
  }
  void TearDown() override { std::filesystem::remove(path_); }
  void Append(const std::string& bytes) {
    // O_CREAT serves the first call, from SetUp; O_APPEND keeps the earlier bytes on later calls.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
  }
  std::string path_;
};

TEST_F(SharedMappingTest, HandlesOfOneFileShareAMappingUntilTheFileGrows) {
  const int a = ::open(path_.c_str(), O_RDONLY), b = ::open(path_.c_str(), O_RDONLY);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  auto first = brz::fs::SharedReadOnlyMapping(a);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first->data()), first->size()), "first bytes");
  EXPECT_EQ(brz::fs::SharedReadOnlyMapping(b), first);
  ::close(a);
  EXPECT_EQ(brz::fs::SharedReadOnlyMapping(b), first);  // the mapping outlives the handle it came from
  Append(", then more");
  // The handle is the same as before, so the file's new size alone must bring a new mapping: 11
  // bytes have become 22.
  auto grown = brz::fs::SharedReadOnlyMapping(b);
  ASSERT_NE(grown, nullptr);
  EXPECT_NE(grown, first);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(grown->data()), grown->size()), "first bytes, then more");
  EXPECT_EQ(first->size(), 11);  // an older holder keeps its own
  ::close(b);
}

TEST_F(SharedMappingTest, AHandleThatMayWriteOrNoFileGetsNoMapping) {
  const int rw = ::open(path_.c_str(), O_RDWR);
  ASSERT_GE(rw, 0);
  EXPECT_EQ(brz::fs::SharedReadOnlyMapping(rw), nullptr);
  ::close(rw);
  const int wo = ::open(path_.c_str(), O_WRONLY);
  EXPECT_EQ(brz::fs::SharedReadOnlyMapping(wo), nullptr);
  ::close(wo);
  EXPECT_EQ(brz::fs::SharedReadOnlyMapping(-1), nullptr);
  // A folder can be opened read-only, so here the access mode is no reason to refuse; the kind of
  // file is.
  const int folder = ::open(::testing::TempDir().c_str(), O_RDONLY);
  EXPECT_EQ(brz::fs::SharedReadOnlyMapping(folder), nullptr);
  ::close(folder);
}

}  // namespace
