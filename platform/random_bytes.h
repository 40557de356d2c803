// Random bytes for secrets (session secrets, salts) from the kernel's random source.
#ifndef BRZ_PLATFORM_RANDOM_BYTES_H_
#define BRZ_PLATFORM_RANDOM_BYTES_H_

#include <cstddef>

// Fills buffer with size random bytes from getrandom; true when all were filled. On failure the
// buffer is zeroed and false is given (callers refuse to make the secret then).
bool GetRandomBytes(void* buffer, size_t size);

#endif  // BRZ_PLATFORM_RANDOM_BYTES_H_
