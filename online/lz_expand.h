// The expander of files packed with the Windows compressor (the "SZDD" format: an 8-byte magic,
// the mode 'A', the missing last character of the name, the expanded length as 32-bit
// little-endian, then LZSS data over a 4,096-byte window filled with blanks), and the one-file
// copy that expands. A file without the magic is copied unchanged.
#ifndef BRZ_ONLINE_LZ_EXPAND_H_
#define BRZ_ONLINE_LZ_EXPAND_H_

#include <cstdint>

#include "platform/sys_message.h"

// The result codes of an expansion (0 is success).
enum : int {
  LZERROR_BADINHANDLE = -1,
  LZERROR_BADOUTHANDLE = -2,
  LZERROR_READ = -3,
  LZERROR_WRITE = -4,
  LZERROR_GLOBALLOC = -5,
  LZERROR_GLOBLOCK = -6,
  LZERROR_BADVALUE = -7,
  LZERROR_UNKNOWNALG = -8,
};

// The text of a code -1..-8; "" for any other.
const char* lz_error_text(int code);

// Expands (or copies) the open source into the open target from their current positions. Gives
// 0, or the code of the failure: a source that cannot be read -1, a truncated or broken packed
// file -3, a failed write -4, another mode than 'A' -8.
int lz_expand(int source_fd, int target_fd);

// The size the copy of a file will have: the length in its packed header, else its own size.
// False when it cannot be read.
bool lz_expanded_size(const char* source, int64_t* size);

// Copies the source to the target, expanding it. The copy is written beside the target and
// renamed over it only when whole. A failure is shown in a warning box (a missing source: "File
// not faund!" with caption "err. x87"; a target that cannot be made: the same with "err. x44";
// else the code's text) and gives false; nothing is left of the target then.
bool lz_copy_file(WindowHandle window, const char* target, const char* source);

#endif  // BRZ_ONLINE_LZ_EXPAND_H_
