// The standard-output detour through an unnamed file in memory (memfd_create; where the kernel has
// none, an unnamed temporary file: O_TMPFILE, else a file unlinked at once), dup and dup2.
#include "platform/output_detour.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace brz {

namespace {

int HiddenFile() {
  // In memory, the file costs no inode of a file system to make and drop: the CGI front makes one
  // for each request.
  int fd = ::memfd_create("brz-output", MFD_CLOEXEC);
  if (fd >= 0) return fd;
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
  fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string name = folder + "/brz-output-XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.c_str());
  return fd;
}

}  // namespace

OutputDetour::~OutputDetour() {
  if (on()) end();
}

bool OutputDetour::begin() {
  if (on()) return false;
  std::fflush(stdout);
  const int file = HiddenFile();
  if (file < 0) return false;
  const int saved = ::fcntl(1, F_DUPFD_CLOEXEC, 3);
  if (saved < 0 || ::dup2(file, 1) < 0) {
    if (saved >= 0) ::close(saved);
    ::close(file);
    return false;
  }
  saved_ = saved;
  file_ = file;
  read_ = 0;
  return true;
}

std::string OutputDetour::take() {
  std::string caught;
  if (!on()) return caught;
  std::fflush(stdout);
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::pread(file_, buffer, sizeof buffer, static_cast<off_t>(read_));
    if (n <= 0) break;
    caught.append(buffer, static_cast<size_t>(n));
    read_ += n;
  }
  return caught;
}

std::string OutputDetour::end() {
  std::string caught = take();
  if (!on()) return caught;
  ::dup2(saved_, 1);
  ::close(saved_);
  ::close(file_);
  saved_ = -1;
  file_ = -1;
  return caught;
}

}  // namespace brz
