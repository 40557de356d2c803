// The process-wide extended debug mode switch and the bounded copy of a message into a fixed
// trace buffer.
#ifndef BRZ_TEXT_DEBUG_MODE_H_
#define BRZ_TEXT_DEBUG_MODE_H_

// Size of a trace buffer filled by CopyMessageLimited.
inline constexpr int kTraceBufferSize = 257;
// Characters of a message kept whole in a trace buffer.
inline constexpr int kTraceKeep = 200;

// The extended debug mode flag; 0 until set.
int Brz_GetDebugMode();

// Sets the flag and writes "Extended debug mode ON!" (non-zero) or "Extended debug mode OFF!" to
// the log.
void Brz_SetDebugMode(int mode);

// Copies the message (null counts as empty) into buffer. A message of 200 characters or more keeps
// its first 200, followed by " ... total = " and its full length in decimal.
// REQUIRES: buffer holds kTraceBufferSize bytes.
void CopyMessageLimited(char* buffer, const char* message);

#endif  // BRZ_TEXT_DEBUG_MODE_H_
