// Letting the standard output streams go at the end of an answer.
#include "platform/output_end.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace brz {

bool LetOutputStreamsGo(bool keep_errors) {
  std::fflush(stdout);
  const int nothing = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nothing < 0) return false;
  ::dup2(nothing, STDOUT_FILENO);
  if (!keep_errors) ::dup2(nothing, STDERR_FILENO);
  ::close(nothing);
  return true;
}

}  // namespace brz
