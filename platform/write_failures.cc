// The refused writes of each thread, kept until the caller that answers the user takes them.
#include "platform/write_failures.h"

#include <unistd.h>

#include <cerrno>

namespace brz::fs {

namespace {

thread_local WriteFailure t_first;
thread_local int t_unnoted = 0;

// The path of an open descriptor, as the system names it; "" when it cannot tell.
std::string PathOfDescriptor(int fd) {
  if (fd < 0) return "";
  char target[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

}  // namespace

WriteRefusal RefusalOf(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return WriteRefusal::kNoSpace;
    case EROFS:
    case EACCES:
    case EPERM:
      return WriteRefusal::kReadOnly;
    case EIO:
      return WriteRefusal::kInputOutput;
    default:
      return WriteRefusal::kNone;
  }
}

void NoteWriteFailure(const char* path, int fd, int error) {
  const WriteRefusal refusal = RefusalOf(error);
  if (refusal == WriteRefusal::kNone || t_unnoted > 0 || t_first.refusal != WriteRefusal::kNone) return;
  t_first.refusal = refusal;
  t_first.error = error;
  t_first.path = path != nullptr ? std::string(path) : PathOfDescriptor(fd);
}

bool WriteFailurePending() { return t_first.refusal != WriteRefusal::kNone; }

bool TakeWriteFailure(WriteFailure* out) {
  if (t_first.refusal == WriteRefusal::kNone) return false;
  if (out != nullptr) *out = t_first;
  t_first = WriteFailure();
  return true;
}

UnnotedWrites::UnnotedWrites() { ++t_unnoted; }
UnnotedWrites::~UnnotedWrites() { --t_unnoted; }

}  // namespace brz::fs
