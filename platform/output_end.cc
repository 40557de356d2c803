// Letting the standard output streams go at the end of an answer.
#include "platform/output_end.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>

namespace brz {

// Prepares standard output for an answer and lets go of it afterwards, first by enlarging the
// pipe, later by redirecting the descriptors.
bool LetOutputPipeHold(size_t bytes) {
  struct stat st;
  if (::fstat(STDOUT_FILENO, &st) != 0 || !S_ISFIFO(st.st_mode)) return false;
  const int holds = ::fcntl(STDOUT_FILENO, F_GETPIPE_SZ);
  if (holds < 0) return false;
  if (static_cast<size_t>(holds) >= bytes) return true;
  if (bytes > static_cast<size_t>(INT_MAX)) return false;
  // The kernel may round the capacity up and returns the real one, hence the comparison with >=.
  return ::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, static_cast<int>(bytes)) >= static_cast<int>(bytes);
}

bool LetOutputStreamsGo(bool keep_errors) {
  // Must precede dup2, or buffered text would go to the null device.
  std::fflush(stdout);
  const int nothing = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nothing < 0) return false;
  ::dup2(nothing, STDOUT_FILENO);
  if (!keep_errors) ::dup2(nothing, STDERR_FILENO);
  ::close(nothing);
  return true;
}

}  // namespace brz
