// Thin file functions over open file handles with 32-bit absolute offsets, and the size of an
// open file. Paths may use `\` or `/`; an existing name is also found without regard to case.
// No file grows past 2^31-1 bytes.
#ifndef BRZ_STORAGE_FILE_FUNCTIONS_H_
#define BRZ_STORAGE_FILE_FUNCTIONS_H_

#include <cstdint>

// An open file; kNoFile (-1) is "no handle".
using FileHandle = int;
inline constexpr FileHandle kNoFile = -1;

// Longest bare name FileExists copies out (its buffer holds this plus the ending NUL).
inline constexpr int kFoundNameMax = 259;

// Opens an existing file (never creates, never a folder): read-only when `read_only` is non-zero,
// else read/write; shared with other handles when `shared` is non-zero, else exclusive. Fails
// (kNoFile) when another handle holds the file in a conflicting way.
FileHandle FileOpenExisting(const char* name, int read_only, int shared);

// Creates the file or truncates an existing one; read/write, exclusive. Fails, leaving the file
// whole, when another handle has it open.
FileHandle FileCreate(const char* name);

// Moves to the absolute offset; gives the new position, or -1 (negative offset, bad handle).
int32_t FileSeek(FileHandle file, int32_t offset);

// Moves to the end; gives the new position (the file size), or -1.
int32_t FileSeekEnd(FileHandle file);

// Reads up to `count` bytes at the current position; gives the number read, 0 on failure.
int32_t FileRead(FileHandle file, void* buffer, uint32_t count);

// Writes `count` bytes at the current position; gives `count`, or -1 on failure (a partial write
// counts as a failure) or when the file would grow past 2^31-1 bytes (nothing written).
int32_t FileWrite(FileHandle file, const void* buffer, uint32_t count);

// Writes `count` bytes at the end of the file, the position then after them; gives the offset they
// went to, or -1 as FileWrite fails.
int32_t FileAppend(FileHandle file, const void* buffer, uint32_t count);

// Moves to offset 0 and cuts the file there; gives 1 on success, else 0.
int FileTruncate(FileHandle file);

// Closes the handle (kNoFile is ignored).
void FileClose(FileHandle file);

// Deletes the file; gives non-zero on success (fails while another handle has it open).
int FileDelete(const char* name);

// Gives 1 when at least one file or folder matches the name or the wildcard pattern (`*`, `?`
// in its last component, ignoring case), else 0. When `found` is given, copies the first match's
// bare name (in name order), at most kFoundNameMax characters.
// REQUIRES: `found` is null or holds kFoundNameMax + 1 bytes.
int FileExists(const char* pattern, char* found = nullptr);

// Gives 1 when a file or folder has exactly this name (no wildcards; for names from outside),
// else 0.
int FileExistsExact(const char* name);

// Size of the open file in bytes (the low 32 bits); 0 for a bad handle.
uint32_t FileGetSize(FileHandle file);

#endif  // BRZ_STORAGE_FILE_FUNCTIONS_H_
