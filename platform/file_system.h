// File system layer: the one table of POSIX file calls and the file, path and folder operations
// built on it (share modes, `\` read as `/`, case-insensitive lookup of existing names, wildcard
// matching, the 2^31-1 byte limit, plain-name checks, folder primitives).
// Every file access of the program goes through here; tests replace the table to inject errors.
#ifndef BRZ_PLATFORM_FILE_SYSTEM_H_
#define BRZ_PLATFORM_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace brz::fs {

// Largest size a file may reach: every stored offset is a signed 32-bit number.
inline constexpr int64_t kMaxFileSize = 0x7FFFFFFF;

// What a status query reports about a path or an open file.
struct FileStat {
  bool is_folder = false;
  bool is_link = false;  // only from `SysCalls::lstat` / `LinkStat`
  int64_t size = 0;
  int64_t mtime = 0;     // modification time, seconds since 1970-01-01 UTC
  int64_t mtime_ns = 0;  // the same in nanoseconds, to tell apart changes within one second
  int64_t ctime_ns = 0;  // status change time in nanoseconds: moves at every write, and cannot be set back
  uint32_t owner = 0;    // user id of the owner
  uint32_t mode = 0;     // permission bits (0777 mask)
  uint64_t device = 0;   // the device and file number: the file's identity on the machine
  uint64_t inode = 0;
};

// One entry of a folder listing.
struct FolderEntry {
  std::string name;  // bare name, as stored on disc
  bool is_folder = false;
  bool is_link = false;  // a symbolic link (then is_folder is false)
};

// The permission bits of what the engine makes: files and folders of its own account only (a
// umask can only take bits away). The web server reads its public files as the account that runs
// the CGI program.
inline constexpr int kPrivateFileMode = 0600;
inline constexpr int kPrivateFolderMode = 0700;

// How `SysCalls::open` opens a path.
enum OpenHow : int {
  kOpenRead = 0,            // existing, read only
  kOpenReadWrite = 1,       // existing, read and write
  kOpenCreateReadWrite = 2,  // read and write, created when missing, never truncated
  kOpenCreateNew = 3,        // read and write, created; fails when the name exists already
  kOpenAppend = 4            // existing, write only, every write at the end
};

// Where `SysCalls::seek` counts from.
enum SeekFrom : int { kFromStart = 0, kFromCurrent = 1, kFromEnd = 2 };

// Advisory whole-file locks for `SysCalls::lock`. The first three never block and give -1 only
// when another handle holds a conflicting lock; the waiting forms block until the lock is had
// (a holder keeps it briefly, and the kernel frees it when the holding process ends).
enum LockHow : int {
  kLockShared = 1, kLockExclusive = 2, kUnlock = 3, kLockSharedWait = 4, kLockExclusiveWait = 5
};

// The one table of system calls. Each entry gives -1 on failure (0 or a count on success).
// Tests may overwrite entries (keep a copy of the old table to call through and restore it).
struct SysCalls {
  int (*open)(const char* path, int how);
  int (*close)(int fd);
  int64_t (*read)(int fd, void* buffer, size_t count);
  int64_t (*write)(int fd, const void* buffer, size_t count);
  int64_t (*seek)(int fd, int64_t offset, int from);  // SeekFrom
  int (*truncate)(int fd, int64_t length);
  int (*fstat)(int fd, FileStat* out);
  int (*stat)(const char* path, FileStat* out);   // follows links
  int (*lstat)(const char* path, FileStat* out);  // does not follow links
  int (*lock)(int fd, int how);
  int (*sync)(int fd);
  int (*unlink)(const char* path);
  int (*rename)(const char* from, const char* to);
  int (*mkdir)(const char* path, int mode);
  int (*rmdir)(const char* path);
  int (*list)(const char* folder, std::vector<FolderEntry>* out);  // without "." and ".."
  int (*link)(const char* from, const char* to);  // a second name; fails when `to` exists
  // The first `size` bytes of an open file mapped read-only (null on failure); the mapping stays
  // when the handle is closed, and goes with unmap.
  const void* (*map)(int fd, int64_t size);
  int (*unmap)(const void* data, int64_t size);
  // Reads at an absolute offset, leaving the handle's position where it was.
  int64_t (*read_at)(int fd, void* buffer, size_t count, int64_t offset);
  // Renames only while no entry has the name `to` (fails, errno EEXIST, when one has).
  int (*rename_new)(const char* from, const char* to);
};

// The table in use (mutable, for tests) and the table of the real calls.
SysCalls& Calls();
const SysCalls& RealCalls();

// --- Paths ---

// Gives the path with every `\` replaced by `/`.
std::string NormalizePath(const char* path);

// Joins a folder and a name with one "/" (a trailing `/` or `\` of the folder is not doubled;
// an empty folder gives the name alone).
std::string JoinPath(const std::string& folder, const std::string& name);

// Gives the folder part of a path ("" when it has none) and its bare name.
std::string FolderOf(const std::string& path);
std::string BareNameOf(const std::string& path);

// Gives the normalised path of an existing file or folder: the exact name when it exists, else
// the first name that matches each component without regard to ASCII case; "" when none exists.
// Below a folder named by AddExactNameFolder only the exact name is looked at (no listing).
std::string ResolveExisting(const char* path);

// Names a folder whose files the engine names itself (the users' and sessions' folders): below it
// a name that does not exist as written does not exist. ForgetExactNameFolders drops them all.
void AddExactNameFolder(const std::string& folder);
void ForgetExactNameFolders();

// True for a plain name from outside input: 1-255 ASCII letters, digits, `_`, `-` and `.`, not
// starting with `.` (so no `/`, `\`, NUL, "." or "..").
bool IsPlainName(const char* name);

// Puts folder/name into *out and gives true when `name` is a plain name; else false, *out empty.
bool ResolveInFolder(const std::string& folder, const char* name, std::string* out);

// True when `name` (a bare name) matches `pattern` with `*` and `?`, ignoring ASCII case.
// As on the original system, a pattern ending in ".*" also matches names without an extension.
bool WildcardMatch(const char* pattern, const char* name);

// --- Open files (fd = -1 means no file) ---

// How long a shared open waits for another handle's exclusive lock to go, and a replacement for
// the locks of readers (milliseconds): such locks are held for one read or write.
inline constexpr int32_t kShareWaitMs = 2000;

// Opens an existing file (never a folder). `shared` takes a shared lock, waiting up to
// kShareWaitMs while another handle holds an exclusive one; else an exclusive lock, refused at
// once. Fails (-1) when the lock is refused.
int OpenExisting(const char* path, bool read_only, bool shared);

// Creates a file or truncates an existing one (found also without regard to case), read/write,
// exclusive; fails without truncating when another handle holds a lock on it. A file it made and
// could not hand back is removed again.
int Create(const char* path);

// Opens a file for writing it anew from its start: as Create, but an existing file keeps its
// length and blocks, so that its old bytes are overwritten rather than freed and allocated again.
// *size gets the length the file had (0 for a file made here); the caller cuts the file (Truncate)
// where its new bytes end when that is less.
int CreateInPlace(const char* path, int64_t* size);

// Creates a new file, read/write with an exclusive lock; fails (-1) when a file or folder of that
// name exists already, so two callers can never both create it.
int CreateExclusive(const char* path);

// Moves to an absolute offset / to the end; gives the new position or -1.
int64_t Seek(int fd, int64_t offset);
int64_t SeekEnd(int fd);

// Reads up to `count` bytes (fewer only at the end of the file); gives the number read or -1.
int64_t Read(int fd, void* buffer, size_t count);

// Reads up to `count` bytes from `offset` on (fewer only at the end of the file), without moving
// the handle's position: one system call for a read that is not cut short. Gives the number read,
// or -1 (also for a negative offset).
int64_t ReadAt(int fd, void* buffer, size_t count, int64_t offset);

// One positioned read of up to `count` bytes from `offset` on, the handle's position left alone:
// fewer bytes than asked are no sign of the end (0 is); -1 on failure or for a negative offset.
int64_t ReadSomeAt(int fd, void* buffer, size_t count, int64_t offset);

// Writes all `count` bytes at the current position; gives `count`, or -1 on failure or when the
// file would grow past kMaxFileSize (then nothing is written).
int64_t Write(int fd, const void* buffer, size_t count);

// Writes all `count` bytes at the end of the file, the position then after them: one seek to the
// end, whose offset is checked as Write checks the position, then the write. Gives the offset the
// bytes went to, or -1 on failure or when the file would grow past kMaxFileSize; the file is then
// as it was (what a failed write put in is cut off).
int64_t Append(int fd, const void* buffer, size_t count);

// Cuts the file at `length`; gives true on success.
bool Truncate(int fd, int64_t length);

// Size of an open file, or -1.
int64_t Size(int fd);

// Closes the handle (its lock goes with it). Gives true on success.
bool Close(int fd);

// --- Names on disc ---

// Deletes a file (the name found also without regard to case); fails while another handle holds
// a lock on it, as deleting an open file fails on the original system.
bool Delete(const char* path);

// True when an existing file or folder has this name (no wildcards; case fallback as above).
bool ExistsExact(const char* path);

// Gives the bare name of the first entry (files and folders, in name order) that matches the
// wildcard pattern in the last component of `pattern`; "" when none.
std::string FindFirstMatch(const char* pattern);

// Status of a path (case fallback as above); false when it does not exist.
bool Stat(const char* path, FileStat* out);

// Status of the exact path itself, a link not followed (no case fallback).
bool LinkStat(const char* path, FileStat* out);

// The identity of a file for keeping what was read of it: its device, inode, length and
// modification time. A later change of the file gives it another identity only when its time
// moves, and the file system's clock moves in coarse steps.
struct SettledIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t mtime_ns = 0;
  bool operator==(const SettledIdentity&) const = default;
};

// True when a file or folder of that modification time (nanoseconds since the epoch) changed in
// the last two seconds: many file systems keep time stamps in clock ticks, so a second change made
// within one may leave the stamp as the first left it, and such an entry is not trusted to show it.
bool RecentlyChanged(int64_t mtime_ns);

// The identity of the plain file at the exact path (no case fallback), when it has not changed
// recently (RecentlyChanged), so that a change after this call cannot leave its time as it was.
// False for a file changed more recently, a folder, a missing path, and under a test's table of
// system calls (which sees every read it asks for).
bool SettledIdentityOf(const char* path, SettledIdentity* out);

// User id of this process (to check that a folder is ours).
uint32_t CurrentUserId();

// True when the open file lies in the folder that `path` names it in (both taken as the system
// resolves them): false when the name was a link to a file of another folder, or on failure.
bool OpenedInItsFolder(int fd, const char* path);

// Entries of a folder in name order, without "." and ".."; false when it cannot be listed.
bool ListFolder(const char* folder, std::vector<FolderEntry>* out);

// Makes one folder level with the permission bits (less the umask); true also when it exists
// as a folder. Removes an empty folder (the exact path, a link is not followed).
bool MakeFolder(const char* path, int mode = kPrivateFolderMode);
bool RemoveFolder(const char* path);

// Removes a file or link by its exact path (no case fallback, no lock test, link not followed).
bool RemoveEntry(const char* path);

// Renames a file or folder, replacing an existing target file.
bool Rename(const char* from, const char* to);

// Rename for a file the caller holds open and locked, under the exact name it was made with: only
// the target is looked up and tested for another handle's lock, as Rename does, and the handle
// stays on the renamed file.
bool RenameHeld(const char* from, const char* to);

// Gives the file `from` the name `to` only when no entry of that name exists, in one step where
// the file system can; elsewhere a second name is linked, then the first removed (a crash between
// the two leaves the file under both names). False, nothing changed, when `to` exists or the
// name cannot be given. Exact names only.
bool RenameNoReplace(const char* from, const char* to);

// --- Writing a whole file in place ---

// A temporary name in the same folder as `path` for writing its replacement.
std::string TempNameBeside(const std::string& path);

// The id of the process that TempNameBeside(path) gave the entry `name` of the same folder; 0
// when the name is not one it gives for `path`.
int32_t TempNameProcess(const std::string& path, const std::string& name);

// Writes the bytes to a temporary file beside `path`, flushes it and renames it over `path`,
// so that a failure leaves the old file whole. Gives true on success (nothing stays on failure).
// A lock another handle holds on `path` is waited for (kShareWaitMs at the most) and refuses.
bool ReplaceFileContents(const char* path, const void* data, size_t size);
// The same replacement without waiting for the disc: the file is whole or old for every reader and
// after a killed process, but a lost machine may lose it. For what a session keeps for the day
// (its state and key), which such a loss ends anyway.
bool ReplaceSessionFileContents(const char* path, const void* data, size_t size);

// --- A file written whole before it has a name ---

// Creates a file without a name in the folder of `path`, read/write, so that a process killed
// while writing it leaves nothing behind; -1 when the file system cannot make one (the caller
// then writes under TempNameBeside).
int CreateUnnamedBeside(const char* path);

// Gives the unnamed file of the handle the name `path`, replacing a file of that name (linked
// under a temporary name first, then renamed); false, nothing changed, when it cannot.
bool NameUnnamed(int fd, const char* path);

// Makes a new file of the bytes under the name `path` (its folder found also without regard to
// case) only when no entry of that name exists, so that nobody finds the name without the bytes:
// the file is written unnamed, or under a temporary name, and then linked. Gives a handle open for
// appending to it and, when `made` is given, the path it was given; -1 with errno EEXIST when the
// name exists (also in another case), or -1 when it cannot be made (nothing stays).
int CreateWhole(const char* path, const void* data, size_t size, std::string* made = nullptr);

// CreateWhole for a name the program makes itself: the name as it stands, nothing looked for in
// another case (-1 with errno EEXIST only when an entry of exactly that name exists, ENOENT when
// its folder is not there as named).
int CreateWholeExact(const char* path, const void* data, size_t size, std::string* made = nullptr);

}  // namespace brz::fs

#endif  // BRZ_PLATFORM_FILE_SYSTEM_H_
