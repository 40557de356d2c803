// Tests of the refused writes the file layer notes: each way a write can be refused (the bytes, the
// new file, the rename, the folder) with each errno kind, what is not a refusal, and the log's own
// writes left out; with the system calls of the table made to fail as a full or read-only disc does.
#include "platform/write_failures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/file_system.h"

namespace brz::fs {
namespace {

int g_error = 0;

class WriteFailuresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "write_failures_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    ASSERT_TRUE(MakeFolder(dir_.c_str()));
    ASSERT_TRUE(ReplaceFileContents(Path("old").c_str(), "old bytes", 9));
    TakeWriteFailure(nullptr);
  }
  void TearDown() override {
    Calls() = RealCalls();
    TakeWriteFailure(nullptr);
    std::filesystem::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return JoinPath(dir_, name); }
  std::string dir_;
};

// Each write road refused with each kind of errno: the first failure is noted with its kind and
// a path, and taking it forgets it.
TEST_F(WriteFailuresTest, EveryRefusedRoadIsNotedWithItsKind) {
  struct Road {
    const char* name;
    void (*fail)();
    bool (*run)(const std::string& dir);
  };
  const Road roads[] = {
      {"bytes of a replacement", [] { Calls().write = [](int, const void*, size_t) -> int64_t { errno = g_error; return -1; }; },
       [](const std::string& dir) { return ReplaceFileContents(JoinPath(dir, "old").c_str(), "new", 3); }},
      {"a new file", [] { Calls().open = [](const char*, int) { errno = g_error; return -1; }; },
       [](const std::string& dir) { return Create(JoinPath(dir, "new").c_str()) >= 0; }},
      {"the rename over the old file", [] { Calls().rename = [](const char*, const char*) { errno = g_error; return -1; }; },
       [](const std::string& dir) { return ReplaceFileContents(JoinPath(dir, "old").c_str(), "new", 3); }},
      {"a folder", [] { Calls().mkdir = [](const char*, int) { errno = g_error; return -1; }; },
       [](const std::string& dir) { return MakeFolder(JoinPath(dir, "sub").c_str()); }},
  };
  const struct {
    int error;
    WriteRefusal refusal;
  } errors[] = {{ENOSPC, WriteRefusal::kNoSpace}, {EDQUOT, WriteRefusal::kNoSpace}, {EROFS, WriteRefusal::kReadOnly},
                {EACCES, WriteRefusal::kReadOnly}, {EIO, WriteRefusal::kInputOutput}};
  for (const Road& road : roads) {
    for (const auto& e : errors) {
      SCOPED_TRACE(std::string(road.name) + ", errno " + std::to_string(e.error));
      g_error = e.error;
      road.fail();
      EXPECT_FALSE(road.run(dir_));
      Calls() = RealCalls();
      EXPECT_TRUE(WriteFailurePending());
      WriteFailure failure;
      ASSERT_TRUE(TakeWriteFailure(&failure));
      EXPECT_EQ(failure.refusal, e.refusal);
      EXPECT_EQ(failure.error, e.error);
      EXPECT_FALSE(failure.path.empty());
      EXPECT_FALSE(TakeWriteFailure(&failure));
    }
  }
  std::string old;
  int fd = OpenExisting(Path("old").c_str(), true, true);
  ASSERT_GE(fd, 0);
  old.resize(64);
  old.resize(static_cast<size_t>(Read(fd, old.data(), old.size())));
  Close(fd);
  EXPECT_EQ(old, "old bytes");
}

// A name that exists, a missing folder and a lock held are the caller's business, not a refusal
// of the disc; the first refusal is the one kept; the log's own writes are not noted.
TEST_F(WriteFailuresTest, OnlyTheDiscsRefusalsAreNotedAndTheFirstIsKept) {
  const int made = CreateExclusive(Path("old").c_str());
  EXPECT_LT(made, 0);
  EXPECT_FALSE(MakeFolder(Path("missing/sub").c_str()));
  EXPECT_FALSE(Create(Path("missing/file").c_str()) >= 0);
  EXPECT_FALSE(WriteFailurePending());

  Calls().mkdir = [](const char*, int) { errno = EROFS; return -1; };
  EXPECT_FALSE(MakeFolder(Path("first").c_str()));
  Calls().mkdir = [](const char*, int) { errno = ENOSPC; return -1; };
  EXPECT_FALSE(MakeFolder(Path("second").c_str()));
  WriteFailure failure;
  ASSERT_TRUE(TakeWriteFailure(&failure));
  EXPECT_EQ(failure.refusal, WriteRefusal::kReadOnly);
  EXPECT_EQ(failure.path, Path("first"));

  {
    UnnotedWrites unnoted;
    EXPECT_FALSE(MakeFolder(Path("third").c_str()));
  }
  EXPECT_FALSE(WriteFailurePending());
  EXPECT_FALSE(MakeFolder(Path("fourth").c_str()));
  EXPECT_TRUE(WriteFailurePending());
}

}  // namespace
}  // namespace brz::fs
