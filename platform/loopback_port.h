// TCP ports on the loopback address 127.0.0.1: a free one, and whether one answers.
#ifndef BRZ_PLATFORM_LOOPBACK_PORT_H_
#define BRZ_PLATFORM_LOOPBACK_PORT_H_

#include <cstdint>

namespace brz {

// A port that was free a moment ago (the system picks it; bound and released again), or -1.
int32_t FreeLoopbackPort();

// True when something accepts a TCP connection on 127.0.0.1:port (the connection is closed again).
bool LoopbackPortAnswers(int32_t port);

}  // namespace brz

#endif  // BRZ_PLATFORM_LOOPBACK_PORT_H_
