// Buffered reading of an open file through a 1024-byte buffer, byte by byte or line by line, and
// the line reader that hands out only lines made of text characters.
// A NUL byte of the file reads as a blank; 0 stands for the end of the file. The file handle
// belongs to the caller, who opens and closes it. Each refill is one read at the reader's own
// offset that leaves the handle's position alone, so other readers may share the handle.
#ifndef BRZ_STORAGE_BUF_INPUT_H_
#define BRZ_STORAGE_BUF_INPUT_H_

#include <cstddef>
#include <cstdint>

#include "storage/file_functions.h"

class BufInput {
 public:
  static constexpr int32_t kBufferSize = 1024;

  // No file: reading gives the end of the file at once.
  BufInput();
  BufInput(const BufInput&) = delete;
  BufInput& operator=(const BufInput&) = delete;

  // Attaches the reader to an open file (kNoFile detaches it); reading starts at `start_offset`.
  void SetFile(FileHandle file, int32_t start_offset);

  // The next byte of the file as 1..255 (a NUL byte as 32); 0 at the end, on a read error or
  // without a file.
  int32_t GetChar();

  // The file offset of the next byte.
  int32_t Tell() const { return buffer_offset + read_pos; }

  // Stores Tell() in *position when given, then reads the next line: CR bytes are dropped, LF or
  // the end of the file ends it. At most capacity - 1 bytes are kept and NUL-terminated; the rest
  // of a longer line is read and dropped, so the next call starts at the next line.
  // Gives 1 when a line was read (an empty line ended by LF and a last line without LF included),
  // 0 at the end of the file when no byte was left. A capacity below 1 reads nothing and gives 0.
  int32_t ReadLine(char* line, int32_t capacity, int32_t* position);

  // ReadLine without a position: true when a line was read. A line longer than size - 1 bytes is
  // cut to fit.
  bool ReadLineAll(char* line, size_t size);
  template <size_t N>
  bool ReadLineAll(char (&line)[N]) {
    return ReadLineAll(line, N);
  }

 protected:
  FileHandle file;
  char buffer[kBufferSize];
  int32_t buffer_offset;  // file offset of buffer[0]
  int32_t buffer_bytes;   // valid bytes in the buffer
  int32_t read_pos;       // index of the next byte in the buffer
};

// A BufInput whose line reader skips every line that holds a byte other than a text character,
// and every line that does not fit the caller's buffer.
class BufInput_txt_protect : public BufInput {
 public:
  BufInput_txt_protect() = default;
  virtual ~BufInput_txt_protect() = default;

  // True for TAB, LF, CR and every byte from 32 to 255; false for 0 and the other control bytes.
  virtual bool IsTextChar(int32_t c);

  // Stores Tell() in *position when given, then gives 1 with the next line whose bytes are all
  // text characters and whose length is at most capacity - 2 (CR dropped, NUL-terminated), or 0
  // at the end of the file. Other lines are skipped whole, with the CR and LF bytes after them.
  int32_t ReadLine(char* line, int32_t capacity, int32_t* position);

  // ReadLine without the position.
  int32_t NextLine(char* line, int32_t capacity) { return ReadLine(line, capacity, nullptr); }

 private:
  // Reads on from `c` to the end of its line and past the CR and LF bytes that follow; gives the
  // first byte of the next line, or -1 when the file ended inside the skipped line.
  int32_t SkipLine(int32_t c);
};

#endif  // BRZ_STORAGE_BUF_INPUT_H_
