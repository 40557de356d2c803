// The writes the system refused: a full disc, a quota, a read-only or unwritable folder, an I/O
// error. The file layer notes each one as it happens, on the thread that asked for it, so that the
// caller that answers the user can tell him that his work was not saved, whichever writer failed.
#ifndef BRZ_PLATFORM_WRITE_FAILURES_H_
#define BRZ_PLATFORM_WRITE_FAILURES_H_

#include <string>

namespace brz::fs {

// Why the disc refused bytes.
enum class WriteRefusal { kNone = 0, kNoSpace, kReadOnly, kInputOutput };

// The errno values that say the disc refused to take bytes, and their kind; kNone for any other
// (a name that exists already, a lock held, a missing folder are the caller's own business).
WriteRefusal RefusalOf(int error);

struct WriteFailure {
  WriteRefusal refusal = WriteRefusal::kNone;
  int error = 0;
  std::string path;  // the file or folder the write was for; "" when it is not known
};

// Notes a write of `path` (null: the file of descriptor fd, when fd >= 0) that failed with errno
// `error`, when RefusalOf(error) is a refusal and no UnnotedWrites lives on this thread. The first
// failure noted is kept until it is taken; later ones are not kept.
void NoteWriteFailure(const char* path, int fd, int error);

// Whether a failure was noted on this thread and not yet taken.
bool WriteFailurePending();

// Gives the first failure noted on this thread since the last call, and forgets them all; false
// when none was noted.
bool TakeWriteFailure(WriteFailure* out);

// While one lives, the failed writes of this thread are not noted (the log file's own writes,
// which nobody is waiting for).
class UnnotedWrites {
 public:
  UnnotedWrites();
  ~UnnotedWrites();
  UnnotedWrites(const UnnotedWrites&) = delete;
  UnnotedWrites& operator=(const UnnotedWrites&) = delete;
};

}  // namespace brz::fs

#endif  // BRZ_PLATFORM_WRITE_FAILURES_H_
