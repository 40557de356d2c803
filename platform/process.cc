// Process ids through getpid and kill(pid, 0).
#include "platform/process.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace brz {

int32_t CurrentProcessId() { return static_cast<int32_t>(::getpid()); }

bool ProcessExists(int32_t pid) {
  if (pid < 1) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace brz
