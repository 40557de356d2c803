// Random bytes over getrandom(2), retried after interruptions and short reads.
#include "platform/random_bytes.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

// Advances through the buffer by however many bytes getrandom gives until size is reached; a null
// buffer succeeds only for size zero.
bool GetRandomBytes(void* buffer, size_t size) {
  if (buffer == nullptr) return size == 0;
  unsigned char* out = static_cast<unsigned char*>(buffer);
  size_t filled = 0;
  int failures = 0;
  while (filled < size) {
    ssize_t got = getrandom(out + filled, size - filled, 0);
    if (got > 0) {
      filled += static_cast<size_t>(got);
      continue;
    }
    // The count covers the whole call and progress does not reset it: the hundredth interruption
    // gives up.
    if (got < 0 && errno == EINTR && ++failures < 100) continue;
    std::memset(buffer, 0, size);
    return false;
  }
  return true;
}
