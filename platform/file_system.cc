// File system layer over POSIX: the call table and the file, path and folder operations.
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/write_failures.h"

namespace brz::fs {
namespace {

void FillStat(const struct stat& st, FileStat* out) {
  out->is_folder = S_ISDIR(st.st_mode);
  out->is_link = S_ISLNK(st.st_mode);
  out->size = st.st_size;
  out->mtime = st.st_mtime;
  out->mtime_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  out->ctime_ns = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  out->owner = st.st_uid;
  out->mode = st.st_mode & 0777;
  out->device = static_cast<uint64_t>(st.st_dev);
  out->inode = static_cast<uint64_t>(st.st_ino);
}

int RealOpen(const char* path, int how) {
  int flags = O_CLOEXEC;
  if (how == kOpenRead) flags |= O_RDONLY;
  else if (how == kOpenReadWrite) flags |= O_RDWR;
  else if (how == kOpenCreateNew) flags |= O_RDWR | O_CREAT | O_EXCL;
  else if (how == kOpenAppend) flags |= O_WRONLY | O_APPEND;
  else flags |= O_RDWR | O_CREAT;
  int fd;
  // Whatever the engine makes is its own: other accounts may neither read nor write it.
  do fd = ::open(path, flags, kPrivateFileMode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

int RealClose(int fd) { return ::close(fd); }

int64_t RealRead(int fd, void* buffer, size_t count) {
  ssize_t r;
  do r = ::read(fd, buffer, count);
  while (r < 0 && errno == EINTR);
  return r;
}

int64_t RealReadAt(int fd, void* buffer, size_t count, int64_t offset) {
  ssize_t r;
  do r = ::pread(fd, buffer, count, static_cast<off_t>(offset));
  while (r < 0 && errno == EINTR);
  return r;
}

int64_t RealWrite(int fd, const void* buffer, size_t count) {
  ssize_t r;
  do r = ::write(fd, buffer, count);
  while (r < 0 && errno == EINTR);
  return r;
}

int64_t RealSeek(int fd, int64_t offset, int from) {
  int whence = from == kFromEnd ? SEEK_END : from == kFromCurrent ? SEEK_CUR : SEEK_SET;
  return ::lseek(fd, static_cast<off_t>(offset), whence);
}

int RealTruncate(int fd, int64_t length) { return ::ftruncate(fd, static_cast<off_t>(length)); }

int RealFstat(int fd, FileStat* out) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return -1;
  FillStat(st, out);
  return 0;
}

int RealStat(const char* path, FileStat* out) {
  struct stat st;
  if (::stat(path, &st) != 0) return -1;
  FillStat(st, out);
  return 0;
}

int RealLstat(const char* path, FileStat* out) {
  struct stat st;
  if (::lstat(path, &st) != 0) return -1;
  FillStat(st, out);
  return 0;
}

int RealLock(int fd, int how) {
  int op = how == kLockShared          ? LOCK_SH | LOCK_NB
           : how == kLockExclusive     ? LOCK_EX | LOCK_NB
           : how == kLockSharedWait    ? LOCK_SH
           : how == kLockExclusiveWait ? LOCK_EX
                                       : LOCK_UN;
  int r;
  do r = ::flock(fd, op);
  while (r < 0 && errno == EINTR);
  // Only a lock held by another handle refuses; a file system without locks (ENOLCK, EINVAL,
  // EOPNOTSUPP) opens the file unlocked, as a share mode cannot be kept there anyway.
  return r < 0 && errno == EWOULDBLOCK ? -1 : 0;
}

int RealSync(int fd) { return ::fsync(fd); }
int RealUnlink(const char* path) { return ::unlink(path); }
int RealRename(const char* from, const char* to) { return ::rename(from, to); }
int RealMkdir(const char* path, int mode) { return ::mkdir(path, static_cast<mode_t>(mode)); }
int RealRmdir(const char* path) { return ::rmdir(path); }
int RealLink(const char* from, const char* to) { return ::link(from, to); }

int RealRenameNew(const char* from, const char* to) {
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  // A file system without the one-step form: the second name, then the first one removed.
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return -1;
  if (::link(from, to) != 0) return -1;
  ::unlink(from);
  return 0;
}

// The folder is read straight from its handle: a directory stream would ask the folder's status
// and take a buffer of 32 KiB from the heap for every listing.
int RealList(const char* folder, std::vector<FolderEntry>* out) {
  out->clear();
  int dir_fd;
  do dir_fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  while (dir_fd < 0 && errno == EINTR);
  if (dir_fd < 0) return -1;
  alignas(struct dirent64) char buffer[8192];
  for (;;) {
    const ssize_t got = ::getdents64(dir_fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(dir_fd);
      out->clear();
      return -1;
    }
    if (got == 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* e = reinterpret_cast<const struct dirent64*>(buffer + at);
      at += e->d_reclen;
      if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
      FolderEntry entry;
      entry.name = e->d_name;
      struct stat st;
      if (e->d_type != DT_UNKNOWN) {
        // The kind the folder itself records (that of a link, not of its target): no stat a name.
        entry.is_link = e->d_type == DT_LNK;
        entry.is_folder = e->d_type == DT_DIR;
      } else if (::fstatat(dir_fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        entry.is_link = S_ISLNK(st.st_mode);
        entry.is_folder = S_ISDIR(st.st_mode);
      }
      out->push_back(std::move(entry));
    }
  }
  ::close(dir_fd);
  return 0;
}

const void* RealMap(int fd, int64_t size) {
  void* data = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_SHARED, fd, 0);
  return data == MAP_FAILED ? nullptr : data;
}

int RealUnmap(const void* data, int64_t size) {
  return ::munmap(const_cast<void*>(data), static_cast<size_t>(size));
}

const SysCalls kRealCalls = {RealOpen,  RealClose, RealRead,   RealWrite,  RealSeek,
                             RealTruncate, RealFstat, RealStat, RealLstat, RealLock,
                             RealSync,  RealUnlink, RealRename, RealMkdir, RealRmdir,
                             RealList,  RealLink,   RealMap,    RealUnmap, RealReadAt,
                             RealRenameNew};

SysCalls g_calls = kRealCalls;

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

bool ListSorted(const std::string& folder, std::vector<FolderEntry>* out) {
  if (Calls().list(folder.empty() ? "." : folder.c_str(), out) != 0) return false;
  std::sort(out->begin(), out->end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return true;
}

// The listings that the look-up without case and ListFolder have made: a folder whose names did not
// change since is not listed again. A folder's modification time moves whenever a name in it is made, removed or
// renamed; a listing is kept only when that time lay well before the listing was made, so that a
// change right after the listing (within the file system's coarse time step) cannot leave the time
// as it was. Only with the real calls: a test's table sees every listing it asks for.
struct KeptListing {
  std::string folder;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t mtime_ns = 0;
  std::vector<FolderEntry> entries;
};
constexpr int64_t kSettledNs = int64_t{2} * 1000000000;
constexpr size_t kKeptListings = 16;
std::mutex g_listing_mutex;
std::vector<KeptListing> g_listings;

int64_t NowNs() {
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// True when a change at mtime_ns lies within the settling time before now_ns.
bool ChangedWithin(int64_t mtime_ns, int64_t now_ns) { return mtime_ns > now_ns - kSettledNs; }

// The sorted entries of a folder for the look-up without case; `known` (when given) is the
// folder's status, just asked.
bool ListForLookUp(const std::string& folder, std::vector<FolderEntry>* out, const FileStat* known = nullptr) {
  const std::string shown = folder.empty() ? "." : folder;
  if (Calls().list != RealCalls().list || Calls().stat != RealCalls().stat) return ListSorted(folder, out);
  FileStat st;
  if (known != nullptr) {
    st = *known;
  } else if (Calls().stat(shown.c_str(), &st) != 0) {
    return false;
  }
  {
    std::lock_guard<std::mutex> hold(g_listing_mutex);
    for (const KeptListing& kept : g_listings) {
      if (kept.folder == shown && kept.device == st.device && kept.inode == st.inode && kept.mtime_ns == st.mtime_ns) {
        *out = kept.entries;
        return true;
      }
    }
  }
  const int64_t started = NowNs();
  if (!ListSorted(folder, out)) return false;
  if (ChangedWithin(st.mtime_ns, started)) return true;
  std::lock_guard<std::mutex> hold(g_listing_mutex);
  std::erase_if(g_listings, [&](const KeptListing& kept) { return kept.folder == shown; });
  if (g_listings.size() >= kKeptListings) g_listings.erase(g_listings.begin());
  g_listings.push_back({shown, st.device, st.inode, st.mtime_ns, *out});
  return true;
}

std::string ResolveNotAsWritten(const std::string& p);

// Path at which a file named `path` is created or replaced: an existing name (any case), else
// the bare name in the existing folder (any case); "" when the folder does not exist. *exists
// (when given) tells whether an entry of the name was found.
std::string ResolveForCreate(const std::string& path, bool* exists = nullptr) {
  if (exists != nullptr) *exists = true;
  FileStat st;
  if (Calls().stat(path.c_str(), &st) == 0) return path;
  // The name as written was just asked: only the look-up without regard to case is left.
  const std::string normal = NormalizePath(path.c_str());
  std::string found = normal != path ? ResolveExisting(path.c_str()) : normal.empty() ? "" : ResolveNotAsWritten(normal);
  if (!found.empty()) return found;
  if (exists != nullptr) *exists = false;
  std::string folder = FolderOf(path);
  if (folder.empty()) return path;
  std::string real_folder = ResolveExisting(folder.c_str());
  if (real_folder.empty()) return "";
  return JoinPath(real_folder, BareNameOf(path));
}

// True when another handle holds a lock on the existing file at `path`.
bool HeldByAnother(const std::string& path) {
  int fd = Calls().open(path.c_str(), kOpenRead);
  if (fd < 0) return false;
  bool held = Calls().lock(fd, kLockExclusive) != 0;
  Calls().close(fd);
  return held;
}

// Takes the non-blocking lock `how` on fd, trying again while another handle holds a conflicting
// one, for kShareWaitMs at the most: a reader waits for a writer's moment, as a writer waits for
// a reader's. Gives 0 once the lock is held, -1 when it is still refused at the end.
int LockWaiting(int fd, int how) {
  int32_t pause = 1;
  for (int32_t waited = 0;; waited += pause, pause = std::min<int32_t>(pause * 2, 16)) {
    if (Calls().lock(fd, how) == 0) return 0;
    if (waited >= kShareWaitMs) return -1;
    struct timespec span{0, pause * 1000000L};
    ::nanosleep(&span, nullptr);
  }
}

// HeldByAnother, asked again while the answer is yes, for kShareWaitMs at the most.
bool StillHeldByAnother(const std::string& path) {
  int fd = Calls().open(path.c_str(), kOpenRead);
  if (fd < 0) return false;
  const bool held = LockWaiting(fd, kLockExclusive) != 0;
  Calls().close(fd);
  return held;
}

bool MatchFrom(const char* p, const char* n) {
  const char* star_p = nullptr;
  const char* star_n = nullptr;
  while (*n != '\0') {
    if (*p == '*') {
      star_p = p++;
      star_n = n;
    } else if (*p != '\0' && (*p == '?' || LowerAscii(*p) == LowerAscii(*n))) {
      ++p;
      ++n;
    } else if (star_p != nullptr) {
      p = star_p + 1;
      n = ++star_n;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == '\0';
}

}  // namespace

SysCalls& Calls() { return g_calls; }
const SysCalls& RealCalls() { return kRealCalls; }

std::string NormalizePath(const char* path) {
  std::string p = path != nullptr ? path : "";
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  std::string f = NormalizePath(folder.c_str());
  std::string n = NormalizePath(name.c_str());
  if (f.empty()) return n;
  if (f.back() == '/') return f + n;
  return f + "/" + n;
}

std::string FolderOf(const std::string& path) {
  std::string p = NormalizePath(path.c_str());
  size_t slash = p.rfind('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return p.substr(0, slash);
}

std::string BareNameOf(const std::string& path) {
  std::string p = NormalizePath(path.c_str());
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

namespace {

std::mutex g_exact_mutex;
std::vector<std::string> g_exact_folders;

// True when the walk of ResolveExisting would join the parts of the path back as they are written:
// no empty part but a leading one of an absolute path, no "." or "..", no slash at the end.
bool IsWalkedAsWritten(const std::string& path) {
  size_t start = 0;
  for (;;) {
    const size_t slash = path.find('/', start);
    const size_t end = slash == std::string::npos ? path.size() : slash;
    const std::string_view part(path.data() + start, end - start);
    if ((part.empty() && start != 0) || part == "." || part == "..") return false;
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

// True when the path lies below a folder whose names are exact.
bool BelowExactFolder(const std::string& path) {
  std::lock_guard<std::mutex> hold(g_exact_mutex);
  for (const std::string& folder : g_exact_folders) {
    if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/')
      return true;
  }
  return false;
}

}  // namespace

void AddExactNameFolder(const std::string& folder) {
  std::string f = NormalizePath(folder.c_str());
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  if (f.empty() || f == "/") return;
  std::lock_guard<std::mutex> hold(g_exact_mutex);
  if (std::find(g_exact_folders.begin(), g_exact_folders.end(), f) == g_exact_folders.end()) g_exact_folders.push_back(f);
}

void ForgetExactNameFolders() {
  std::lock_guard<std::mutex> hold(g_exact_mutex);
  g_exact_folders.clear();
}

namespace {

// The existing path of a name that is not there as written (p normalized and not empty), found
// without regard to case; "" when there is none.
std::string ResolveNotAsWritten(const std::string& p) {
  FileStat st;
  if (BelowExactFolder(p)) return "";
  // The usual miss: a name in a folder that is there as written. Only that folder is looked in,
  // not each folder on the way (the walk below would come to the same folder).
  if (const size_t slash = p.rfind('/'); slash != std::string::npos && IsWalkedAsWritten(p)) {
    const std::string folder = slash == 0 ? "/" : p.substr(0, slash);
    if (Calls().stat(folder.c_str(), &st) == 0) {
      const std::string name = p.substr(slash + 1);
      std::vector<FolderEntry> entries;
      if (!ListForLookUp(folder, &entries, &st)) return "";
      auto it = std::find_if(entries.begin(), entries.end(),
                             [&](const FolderEntry& e) { return EqualIgnoringCase(e.name, name); });
      return it == entries.end() ? "" : JoinPath(folder, it->name);
    }
  }
  std::string current = p[0] == '/' ? "/" : "";
  size_t start = 0;
  while (start <= p.size()) {
    size_t slash = p.find('/', start);
    if (slash == std::string::npos) slash = p.size();
    std::string part = p.substr(start, slash - start);
    start = slash + 1;
    if (part.empty()) continue;
    std::string candidate = JoinPath(current, part);
    if (part == "." || part == ".." || Calls().stat(candidate.c_str(), &st) == 0) {
      current = candidate;
      continue;
    }
    std::vector<FolderEntry> entries;
    if (!ListForLookUp(current, &entries)) return "";
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const FolderEntry& e) { return EqualIgnoringCase(e.name, part); });
    if (it == entries.end()) return "";
    current = JoinPath(current, it->name);
  }
  return current;
}

}  // namespace

std::string ResolveExisting(const char* path) {
  const std::string p = NormalizePath(path);
  if (p.empty()) return "";
  FileStat st;
  if (Calls().stat(p.c_str(), &st) == 0) return p;
  return ResolveNotAsWritten(p);
}

bool IsPlainName(const char* name) {
  if (name == nullptr || name[0] == '\0' || name[0] == '.') return false;
  size_t length = 0;
  for (const char* c = name; *c != '\0'; ++c, ++length) {
    bool ok = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
              *c == '_' || *c == '-' || *c == '.';
    if (!ok || length >= 255) return false;
  }
  return true;
}

bool ResolveInFolder(const std::string& folder, const char* name, std::string* out) {
  out->clear();
  if (!IsPlainName(name)) return false;
  *out = JoinPath(folder, name);
  return true;
}

bool WildcardMatch(const char* pattern, const char* name) {
  if (MatchFrom(pattern, name)) return true;
  size_t n = std::strlen(pattern);
  if (n >= 2 && pattern[n - 2] == '.' && pattern[n - 1] == '*') {
    std::string base(pattern, n - 2);
    return MatchFrom(base.c_str(), name);
  }
  return false;
}

int OpenExisting(const char* path, bool read_only, bool shared) {
  const int how = read_only ? kOpenRead : kOpenReadWrite;
  // The name as written is opened at once when it is there: no look-up before the open. Else the
  // name is looked for without regard to case.
  const std::string exact = NormalizePath(path);
  errno = 0;
  int fd = exact.empty() ? -1 : Calls().open(exact.c_str(), how);
  if (fd < 0) {
    const std::string p = errno == ENOENT ? ResolveNotAsWritten(exact) : ResolveExisting(path);
    if (p.empty()) return -1;
    fd = Calls().open(p.c_str(), how);
  }
  if (fd < 0) return -1;
  FileStat st;
  if (Calls().fstat(fd, &st) != 0 || st.is_folder ||
      (shared ? LockWaiting(fd, kLockShared) : Calls().lock(fd, kLockExclusive)) != 0) {
    Calls().close(fd);
    return -1;
  }
  return fd;
}

namespace {

// OpenForCreate at the path `p` as it stands (found or made by the caller).
int OpenForCreateAt(const std::string& p, bool truncate, int64_t* size) {
  // A file made here is new and empty; a file that was there is truncated once it is locked.
  errno = 0;
  int fd = Calls().open(p.c_str(), kOpenCreateNew);
  const bool made = fd >= 0;
  if (!made && errno == EEXIST) fd = Calls().open(p.c_str(), kOpenCreateReadWrite);
  if (fd < 0) {
    NoteWriteFailure(p.c_str(), -1, errno);
    return -1;
  }
  FileStat st;
  const bool file = Calls().fstat(fd, &st) == 0 && !st.is_folder;
  const bool refused = file && Calls().lock(fd, kLockExclusive) != 0;
  if (file && !refused && (made || !truncate || Calls().truncate(fd, 0) == 0)) {
    if (size != nullptr) *size = made ? 0 : st.size;
    return fd;
  }
  const int error = errno;
  if (file && !refused) NoteWriteFailure(p.c_str(), -1, error);
  Calls().close(fd);
  // A file made here goes again, unless another handle has locked it meanwhile.
  if (made && !refused) Calls().unlink(p.c_str());
  errno = error;
  return -1;
}

// Create and CreateInPlace: the file made or opened and locked; an existing one is truncated
// when `truncate` is set. *size (when given) gets the length it had.
int OpenForCreate(const char* path, bool truncate, int64_t* size) {
  const std::string p = ResolveForCreate(NormalizePath(path));
  if (p.empty()) return -1;
  return OpenForCreateAt(p, truncate, size);
}

}  // namespace

int Create(const char* path) { return OpenForCreate(path, true, nullptr); }

int CreateInPlace(const char* path, int64_t* size) { return OpenForCreate(path, false, size); }

int CreateExclusive(const char* path) {
  const std::string p = NormalizePath(path);
  if (p.empty()) return -1;
  const int fd = Calls().open(p.c_str(), kOpenCreateNew);
  if (fd < 0) {
    NoteWriteFailure(p.c_str(), -1, errno);
    return -1;
  }
  if (Calls().lock(fd, kLockExclusive) != 0) {
    Calls().close(fd);
    return -1;
  }
  return fd;
}

int64_t Seek(int fd, int64_t offset) {
  if (fd < 0 || offset < 0) return -1;
  return Calls().seek(fd, offset, kFromStart);
}

int64_t SeekEnd(int fd) {
  if (fd < 0) return -1;
  return Calls().seek(fd, 0, kFromEnd);
}

namespace {

// Reads until `count` bytes are in or the file ends: `step(into, done, n)` reads up to n bytes
// into `into` (= buffer + done) and gives how many, 0 at the end, or -1.
template <typename Step>
int64_t ReadWhole(void* buffer, size_t count, Step step) {
  size_t done = 0;
  while (done < count) {
    const int64_t r = step(static_cast<char*>(buffer) + done, done, count - done);
    if (r < 0) return -1;
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return static_cast<int64_t>(done);
}

}  // namespace

int64_t Read(int fd, void* buffer, size_t count) {
  if (fd < 0) return -1;
  return ReadWhole(buffer, count, [fd](char* into, size_t, size_t n) { return Calls().read(fd, into, n); });
}

int64_t ReadAt(int fd, void* buffer, size_t count, int64_t offset) {
  if (fd < 0 || offset < 0) return -1;
  return ReadWhole(buffer, count, [fd, offset](char* into, size_t done, size_t n) {
    return Calls().read_at(fd, into, n, offset + static_cast<int64_t>(done));
  });
}

int64_t ReadSomeAt(int fd, void* buffer, size_t count, int64_t offset) {
  if (fd < 0 || offset < 0) return -1;
  return Calls().read_at(fd, buffer, count, offset);
}

namespace {

// Writes all `count` bytes at the position of the handle, `position`; -1 on failure or when the
// file would grow past kMaxFileSize (then nothing is written).
int64_t WriteAllAt(int fd, int64_t position, const void* buffer, size_t count) {
  if (position < 0 || static_cast<uint64_t>(position) + count > static_cast<uint64_t>(kMaxFileSize))
    return -1;
  size_t done = 0;
  while (done < count) {
    int64_t w = Calls().write(fd, static_cast<const char*>(buffer) + done, count - done);
    if (w <= 0) {
      NoteWriteFailure(nullptr, fd, w < 0 ? errno : ENOSPC);
      return -1;
    }
    done += static_cast<size_t>(w);
  }
  return static_cast<int64_t>(done);
}

}  // namespace

int64_t Write(int fd, const void* buffer, size_t count) {
  if (fd < 0) return -1;
  return WriteAllAt(fd, Calls().seek(fd, 0, kFromCurrent), buffer, count);
}

int64_t Append(int fd, const void* buffer, size_t count) {
  if (fd < 0) return -1;
  const int64_t end = Calls().seek(fd, 0, kFromEnd);
  if (WriteAllAt(fd, end, buffer, count) >= 0) return end;
  // What a failed write put in goes again.
  if (end >= 0) Calls().truncate(fd, end);
  return -1;
}

bool Truncate(int fd, int64_t length) {
  if (fd < 0 || length < 0 || length > kMaxFileSize) return false;
  if (Calls().truncate(fd, length) == 0) return true;
  NoteWriteFailure(nullptr, fd, errno);
  return false;
}

int64_t Size(int fd) {
  FileStat st;
  if (fd < 0 || Calls().fstat(fd, &st) != 0) return -1;
  return st.size;
}

bool Close(int fd) {
  if (fd < 0) return false;
  if (Calls().close(fd) == 0) return true;
  // A file system may report only at the close that the bytes did not reach the disc.
  NoteWriteFailure("", -1, errno);
  return false;
}

bool Delete(const char* path) {
  std::string p = ResolveExisting(path);
  FileStat st;
  if (p.empty() || Calls().stat(p.c_str(), &st) != 0 || st.is_folder || HeldByAnother(p))
    return false;
  return Calls().unlink(p.c_str()) == 0;
}

bool ExistsExact(const char* path) { return !ResolveExisting(path).empty(); }

std::string FindFirstMatch(const char* pattern) {
  std::string p = NormalizePath(pattern);
  std::string bare = BareNameOf(p);
  if (bare.empty()) return "";
  if (!HasWildcard(bare)) {
    std::string found = ResolveExisting(p.c_str());
    return found.empty() ? "" : BareNameOf(found);
  }
  std::string folder = FolderOf(p);
  if (!folder.empty()) {
    folder = ResolveExisting(folder.c_str());
    if (folder.empty()) return "";
  }
  std::vector<FolderEntry> entries;
  if (!ListSorted(folder, &entries)) return "";
  for (const FolderEntry& e : entries)
    if (WildcardMatch(bare.c_str(), e.name.c_str())) return e.name;
  return "";
}

bool Stat(const char* path, FileStat* out) {
  const std::string p = NormalizePath(path);
  if (p.empty()) return false;
  // The status of a name there as written is the one its look-up asks.
  if (Calls().stat(p.c_str(), out) == 0) return true;
  const std::string found = ResolveNotAsWritten(p);
  return !found.empty() && Calls().stat(found.c_str(), out) == 0;
}

bool LinkStat(const char* path, FileStat* out) {
  return Calls().lstat(NormalizePath(path).c_str(), out) == 0;
}

bool RecentlyChanged(int64_t mtime_ns) { return ChangedWithin(mtime_ns, NowNs()); }

bool SettledIdentityOf(const char* path, SettledIdentity* out) {
  if (path == nullptr || Calls().stat != RealCalls().stat) return false;
  FileStat st;
  if (Calls().stat(NormalizePath(path).c_str(), &st) != 0 || st.is_folder) return false;
  if (RecentlyChanged(st.mtime_ns)) return false;
  *out = {st.device, st.inode, st.size, st.mtime_ns};
  return true;
}

uint32_t CurrentUserId() { return static_cast<uint32_t>(::getuid()); }

bool OpenedInItsFolder(int fd, const char* path) {
  if (fd < 0 || path == nullptr) return false;
  const std::string folder = ResolveExisting(FolderOf(NormalizePath(path)).c_str());
  if (folder.empty()) return false;
  char* real_folder = ::realpath(folder.c_str(), nullptr);
  if (real_folder == nullptr) return false;
  const std::string expected = real_folder;
  std::free(real_folder);
  char opened[4096];
  const std::string handle = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(handle.c_str(), opened, sizeof opened - 1);
  if (length <= 0) return false;
  opened[length] = '\0';
  return FolderOf(opened) == expected;
}

bool ListFolder(const char* folder, std::vector<FolderEntry>* out) {
  out->clear();
  // A folder listed before whose names did not change since is given from the kept listing.
  const std::string exact = NormalizePath(folder);
  FileStat st;
  if (exact.empty()) return false;
  if (Calls().stat(exact.c_str(), &st) == 0) return ListForLookUp(exact, out, &st);
  const std::string p = ResolveNotAsWritten(exact);
  return !p.empty() && ListForLookUp(p, out);
}

bool MakeFolder(const char* path, int mode) {
  std::string p = NormalizePath(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  FileStat st;
  // The usual case, a folder there as written, is told by one status.
  if (!p.empty() && Calls().stat(p.c_str(), &st) == 0) return st.is_folder;
  std::string existing = p.empty() ? std::string() : ResolveNotAsWritten(p);
  if (!existing.empty()) return Calls().stat(existing.c_str(), &st) == 0 && st.is_folder;
  std::string target = ResolveForCreate(p);
  if (target.empty()) return false;
  if (Calls().mkdir(target.c_str(), mode) == 0) return true;
  NoteWriteFailure(target.c_str(), -1, errno);
  return false;
}

bool RemoveFolder(const char* path) { return Calls().rmdir(NormalizePath(path).c_str()) == 0; }

bool RemoveEntry(const char* path) { return Calls().unlink(NormalizePath(path).c_str()) == 0; }

namespace {

// The rename of a source already looked at onto `to`, unless another handle holds the target.
bool RenameOnto(const std::string& source, const char* to) {
  const std::string target = ResolveForCreate(NormalizePath(to));
  if (source.empty() || target.empty() || HeldByAnother(target)) return false;
  if (Calls().rename(source.c_str(), target.c_str()) == 0) return true;
  NoteWriteFailure(target.c_str(), -1, errno);
  return false;
}

}  // namespace

bool Rename(const char* from, const char* to) {
  const std::string source = ResolveExisting(from);
  if (source.empty() || HeldByAnother(source)) return false;
  return RenameOnto(source, to);
}

bool RenameHeld(const char* from, const char* to) { return RenameOnto(NormalizePath(from), to); }

bool RenameNoReplace(const char* from, const char* to) {
  const std::string target = NormalizePath(to);
  if (Calls().rename_new(NormalizePath(from).c_str(), target.c_str()) != 0) {
    NoteWriteFailure(target.c_str(), -1, errno);
    return false;
  }
  return true;
}

std::string TempNameBeside(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  std::string p = NormalizePath(path.c_str());
  std::string name = BareNameOf(p) + "." + std::to_string(::getpid()) + "-" +
                     std::to_string(counter.fetch_add(1)) + ".new";
  return JoinPath(FolderOf(p), name);
}

int32_t TempNameProcess(const std::string& path, const std::string& name) {
  const std::string prefix = BareNameOf(NormalizePath(path.c_str())) + ".";
  const std::string suffix = ".new";
  if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return 0;
  const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  const size_t dash = middle.find('-');
  auto digits = [](const std::string& t) {
    return !t.empty() && t.size() <= 10 && t.find_first_not_of("0123456789") == std::string::npos;
  };
  if (dash == std::string::npos || !digits(middle.substr(0, dash)) || !digits(middle.substr(dash + 1))) return 0;
  const long long pid = std::stoll(middle.substr(0, dash));
  return pid > 0 && pid <= INT32_MAX ? static_cast<int32_t>(pid) : 0;
}

namespace {

// Puts `temp` in the place of the existing file `target` and removes the old file. Swapping the
// two names does not make the file system write the new file's bytes out at once, as a rename over
// an existing file does on some (ext4 allocates and flushes a file renamed over another, costing a
// request a disc write it does not wait for otherwise). A process killed between the swap and the
// removal leaves the whole new file under the name and the old one under the temporary name. False
// (nothing changed) when the names cannot be swapped (no such file yet, a file system without
// the swap) or a test's table stands in for the real calls.
bool SwapIntoPlace(const std::string& temp, const std::string& target) {
  if (Calls().rename != kRealCalls.rename) return false;
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) return false;
  Calls().unlink(temp.c_str());
  return true;
}

bool Replace(const char* path, const void* data, size_t size, bool synced) {
  bool existed = false;
  std::string target = ResolveForCreate(NormalizePath(path), &existed);
  // A file that was not there a moment ago has no holder to wait for, nor bytes to swap out.
  if (target.empty() || (existed && StillHeldByAnother(target))) return false;
  // The temporary name is this process's own, in the folder just found: made as it stands.
  std::string temp = TempNameBeside(target);
  int fd = OpenForCreateAt(temp, true, nullptr);
  if (fd < 0) return false;
  bool ok = Write(fd, data, size) == static_cast<int64_t>(size);
  if (ok && synced && Calls().sync(fd) != 0) {
    NoteWriteFailure(target.c_str(), -1, errno);
    ok = false;
  }
  ok = Close(fd) && ok;
  if (ok && !synced && existed && SwapIntoPlace(temp, target)) return true;
  if (ok && Calls().rename(temp.c_str(), target.c_str()) == 0) return true;
  if (ok) NoteWriteFailure(target.c_str(), -1, errno);
  Calls().unlink(temp.c_str());
  return false;
}

}  // namespace

bool ReplaceFileContents(const char* path, const void* data, size_t size) { return Replace(path, data, size, true); }

bool ReplaceSessionFileContents(const char* path, const void* data, size_t size) {
  return Replace(path, data, size, false);
}

int CreateUnnamedBeside(const char* path) {
  const std::string folder = FolderOf(NormalizePath(path));
  if (folder.empty()) return -1;
  return ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, kPrivateFileMode);
}

namespace {

// Links an unnamed file under `path`; fails when an entry of that name exists.
bool LinkUnnamed(int fd, const std::string& path) {
  const std::string handle = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, handle.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

bool NameUnnamed(int fd, const char* path) {
  if (fd < 0) return false;
  const std::string target = NormalizePath(path);
  if (target.empty()) return false;
  const std::string temp = TempNameBeside(target);
  if (!LinkUnnamed(fd, temp)) {
    NoteWriteFailure(target.c_str(), -1, errno);
    return false;
  }
  if (Calls().rename(temp.c_str(), target.c_str()) == 0) return true;
  NoteWriteFailure(target.c_str(), -1, errno);
  Calls().unlink(temp.c_str());
  return false;
}

namespace {

// CreateWhole under the name `target` as it stands.
int CreateWholeAt(const std::string& target, const void* data, size_t size, std::string* made) {
  // Unnamed where the file system can make such a file, else under a temporary name that goes
  // again once the file has its own.
  std::string temp;
  int fd = CreateUnnamedBeside(target.c_str());
  if (fd < 0) {
    temp = TempNameBeside(target);
    fd = Calls().open(temp.c_str(), kOpenCreateNew);
    if (fd < 0) {
      NoteWriteFailure(target.c_str(), -1, errno);
      return -1;
    }
  }
  const bool ok = ::fcntl(fd, F_SETFL, O_APPEND) == 0 && Write(fd, data, size) == static_cast<int64_t>(size) &&
                  (temp.empty() ? LinkUnnamed(fd, target) : Calls().link(temp.c_str(), target.c_str()) == 0);
  const int error = errno;
  if (!ok) NoteWriteFailure(target.c_str(), -1, error);
  if (!temp.empty()) Calls().unlink(temp.c_str());
  if (ok) {
    if (made != nullptr) *made = target;
    return fd;
  }
  Calls().close(fd);
  errno = error;
  return -1;
}

}  // namespace

int CreateWhole(const char* path, const void* data, size_t size, std::string* made) {
  const std::string target = ResolveForCreate(NormalizePath(path));
  if (target.empty()) {
    errno = ENOENT;
    return -1;
  }
  return CreateWholeAt(target, data, size, made);
}

int CreateWholeExact(const char* path, const void* data, size_t size, std::string* made) {
  const std::string target = NormalizePath(path);
  if (target.empty() || target.back() == '/') {
    errno = ENOENT;
    return -1;
  }
  return CreateWholeAt(target, data, size, made);
}

}  // namespace brz::fs
