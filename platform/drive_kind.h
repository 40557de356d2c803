// The kind of drive that holds a folder: CD-ROM, RAM disk, remote, removable or fixed, read from
// the file system's type and the block device's removable flag. A read-only or unwritable folder
// counts as removable media. Behind a seam that tests replace.
#ifndef BRZ_PLATFORM_DRIVE_KIND_H_
#define BRZ_PLATFORM_DRIVE_KIND_H_

namespace brz {

// Drive kinds, numbered as the drive types of the original system.
enum class DriveKind : int {
  kUnknown = 0,    // the kind cannot be determined
  kNoRoot = 1,     // the folder does not exist
  kRemovable = 2,  // removable media, or a folder that cannot be written
  kFixed = 3,      // a local disk
  kRemote = 4,     // NFS, SMB, CIFS or a FUSE file system
  kCdRom = 5,      // ISO 9660 or UDF
  kRamDisk = 6,    // tmpfs or ramfs
};

// The kind of drive holding the folder, through the installed probe (the real one by default).
DriveKind GetDriveKind(const char* folder);

// The real probe: statfs of the folder (ISO 9660 and UDF: CD-ROM; tmpfs and ramfs: RAM disk; a
// read-only mount or a folder this process cannot write: removable; NFS, SMB, CIFS, FUSE:
// remote), then the removable flag of its block device in /sys; otherwise fixed.
DriveKind ProbeDriveKind(const char* folder);

// Replaces the probe (null: the real one again); gives the one installed before (null when it was
// the real one). For tests.
using DriveKindProbe = DriveKind (*)(const char* folder);
DriveKindProbe SetDriveKindProbe(DriveKindProbe probe);

}  // namespace brz

#endif  // BRZ_PLATFORM_DRIVE_KIND_H_
