// Process ids: this process's, and whether a process of a given id still exists.
#ifndef BRZ_PLATFORM_PROCESS_H_
#define BRZ_PLATFORM_PROCESS_H_

#include <cstdint>

namespace brz {

// The id of this process.
int32_t CurrentProcessId();

// True when a process of this id exists (also when it belongs to another user); false for ids
// below 1.
bool ProcessExists(int32_t pid);

}  // namespace brz

#endif  // BRZ_PLATFORM_PROCESS_H_
