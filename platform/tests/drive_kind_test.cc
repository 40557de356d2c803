// Tests of the drive kind: the real probe on folders whose kind is known, and the seam.
#include "platform/drive_kind.h"

#include <gtest/gtest.h>
#include <sys/statfs.h>

#include <filesystem>
#include <string>

namespace {

TEST(DriveKindTest, MissingOrEmptyFolderHasNoRoot) {
  const std::string missing = testing::TempDir() + "/drive_kind_missing/none";
  EXPECT_EQ(brz::ProbeDriveKind(missing.c_str()), brz::DriveKind::kNoRoot);
  EXPECT_EQ(brz::ProbeDriveKind(""), brz::DriveKind::kNoRoot);
  EXPECT_EQ(brz::ProbeDriveKind(nullptr), brz::DriveKind::kNoRoot);
}

TEST(DriveKindTest, TmpfsIsARamDisk) {
  struct statfs fs;
  if (::statfs("/dev/shm", &fs) != 0 || static_cast<unsigned long>(fs.f_type) != 0x01021994ul) {
    GTEST_SKIP() << "no tmpfs at /dev/shm";
  }
  EXPECT_EQ(brz::ProbeDriveKind("/dev/shm"), brz::DriveKind::kRamDisk);
}

TEST(DriveKindTest, ProcFileSystemIsReadOnlyOrNotWritableSoCountsAsRemovable) {
  // /proc/1 cannot be written, not even by root: an unwritable program folder is removable media.
  EXPECT_EQ(brz::ProbeDriveKind("/proc/1"), brz::DriveKind::kRemovable);
}

brz::DriveKind CdRom(const char*) { return brz::DriveKind::kCdRom; }

TEST(DriveKindTest, SeamReplacesTheProbeUntilReset) {
  EXPECT_EQ(brz::SetDriveKindProbe(CdRom), nullptr);
  EXPECT_EQ(brz::GetDriveKind("/"), brz::DriveKind::kCdRom);
  EXPECT_EQ(brz::SetDriveKindProbe(nullptr), CdRom);
  EXPECT_EQ(brz::GetDriveKind("/no/such/folder"), brz::DriveKind::kNoRoot);
}

}  // namespace
