// The SZDD expander and the expanding one-file copy.
#include "online/lz_expand.h"

#include <cstring>
#include <memory>
#include <string>

#include "platform/file_system.h"
#include "text/log_file.h"

namespace fs = brz::fs;

namespace {

// Expands SZDD files, or copies other files unchanged, between open descriptors, and wraps this in
// a whole-file copy by path. lz_expand() reads the header once and chooses Copy() or Expand() by
// it; both go on from the descriptor's position after those bytes. lz_expanded_size() reads the
// same header to tell the resulting size without expanding. lz_copy_file() runs lz_expand() into a
// temporary file and renames it over the target at the end.
constexpr uint8_t kMagic[8] = {0x53, 0x5A, 0x44, 0x44, 0x88, 0xF0, 0x27, 0x33};
constexpr size_t kHeaderSize = 14;
constexpr size_t kWindow = 4096;
constexpr size_t kBuffer = 65536;
constexpr size_t kCopyBlock = 1024 * 1024;

// A file that is not packed: the bytes already read, then the rest in large blocks.
int Copy(const uint8_t* head, size_t head_size, int source_fd, int target_fd) {
  // The header check has already consumed these bytes from the source, so without this write the
  // copy would lack its first 14 bytes.
  if (head_size > 0 && fs::Write(target_fd, head, head_size) != static_cast<int64_t>(head_size)) {
    return LZERROR_WRITE;
  }
  const std::unique_ptr<uint8_t[]> block(new uint8_t[kCopyBlock]);
  for (;;) {
    const int64_t n = fs::Read(source_fd, block.get(), kCopyBlock);
    if (n < 0) return LZERROR_BADINHANDLE;
    if (n == 0) return 0;
    // A write that takes fewer bytes than asked counts as a failure; it is not continued.
    if (fs::Write(target_fd, block.get(), static_cast<size_t>(n)) != n) return LZERROR_WRITE;
  }
}

// The packed data after the header, expanded to `length` bytes. The cursors of both buffers are
// locals, so that the byte loop keeps them in registers.
int Expand(int64_t length, int source_fd, int target_fd) {
  const std::unique_ptr<uint8_t[]> input(new uint8_t[kBuffer]);
  const std::unique_ptr<uint8_t[]> output(new uint8_t[kBuffer]);
  uint8_t window[kWindow];
  std::memset(window, ' ', sizeof window);
  // Packed offsets are absolute window positions, so writing must begin at 4080, as the format
  // does, for them to hit the right bytes.
  size_t position = kWindow - 16;
  const uint8_t* in = input.get();
  const uint8_t* in_end = in;
  uint8_t* out = output.get();
  uint8_t* const out_end = out + kBuffer;
  bool read_failed = false;
  // The next byte, or -1 at the end (or on a read failure, then read_failed).
  auto next = [&]() -> int {
    // The cursor moves only after a successful read, so a call after the end tries the read again
    // and gives -1 again.
    if (in == in_end) {
      const int64_t n = fs::Read(source_fd, input.get(), kBuffer);
      if (n <= 0) {
        read_failed = n < 0;
        return -1;
      }
      in = input.get();
      in_end = in + n;
    }
    return *in++;
  };
  auto flush = [&]() -> bool {
    const size_t size = static_cast<size_t>(out - output.get());
    // The cursor goes back to the start even when the write fails; callers give up in that case.
    out = output.get();
    return size == 0 || fs::Write(target_fd, output.get(), size) == static_cast<int64_t>(size);
  };
  int64_t left = length;
  while (left > 0) {
    // Each flag byte governs up to eight items, lowest bit first: a set bit is one literal byte, a
    // clear bit a two-byte reference into the window.
    const int flags = next();
    if (flags < 0) break;
    for (int bit = 0; bit < 8 && left > 0; ++bit) {
      const int first = next();
      // This leaves only the inner loop. A read failure is caught right after it; at a plain end
      // of input the next flag read ends the outer loop, and the bytes still missing give
      // LZERROR_READ.
      if (first < 0) break;
      if (flags & (1 << bit)) {
        window[position] = static_cast<uint8_t>(first);
        position = (position + 1) & (kWindow - 1);
        *out++ = static_cast<uint8_t>(first);
        if (out == out_end && !flush()) return LZERROR_WRITE;
        --left;
        continue;
      }
      const int second = next();
      if (second < 0) return read_failed ? LZERROR_BADINHANDLE : LZERROR_READ;
      // The first byte holds the low 8 bits of the offset, the high half of the second its top 4
      // bits, and the low half the length less 3, so 3 to 18 bytes. For example 0xF0, 0xF2 means
      // offset 0xFF0 (4080) and length 5.
      size_t from = static_cast<size_t>(first | ((second & 0xF0) << 4));
      for (int n = (second & 0x0F) + 3; n > 0 && left > 0; --n) {
        // Bytes must move one at a time, since a reference may overlap what it writes: after a
        // single literal "a" at 4080, offset 4080 with length 5 yields "aaaaa", each byte read
        // just after it was stored.
        const uint8_t c = window[from];
        from = (from + 1) & (kWindow - 1);
        window[position] = c;
        position = (position + 1) & (kWindow - 1);
        *out++ = c;
        // Flushing as soon as the buffer is full leaves room for the next byte, so no check is
        // needed before a store.
        if (out == out_end && !flush()) return LZERROR_WRITE;
        --left;
      }
    }
    if (read_failed) return LZERROR_BADINHANDLE;
  }
  if (read_failed) return LZERROR_BADINHANDLE;
  if (left > 0) return LZERROR_READ;
  // Writes the last, partly filled buffer; with an expanded length of 0 there is nothing to write
  // and the result is success.
  return flush() ? 0 : LZERROR_WRITE;
}

// Reads up to the header's size; the number read, or -1.
int64_t ReadHead(int fd, uint8_t* head) {
  size_t got = 0;
  // A read may give fewer bytes than asked, so it repeats until the header is full or the file
  // ends; a short file gives a smaller count, not an error.
  while (got < kHeaderSize) {
    const int64_t n = fs::Read(fd, head + got, kHeaderSize - got);
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(got);
}

bool IsPacked(const uint8_t* head, int64_t size) {
  // The size test comes first because the head of a shorter file is not filled that far.
  return size >= 8 && std::memcmp(head, kMagic, 8) == 0;
}

int64_t HeaderLength(const uint8_t* head) {
  // Each byte is widened before its shift, so a top byte of 0x80 or more cannot make the length
  // negative. Bytes 0x10, 0x27, 0, 0 give 0x2710, that is 10000.
  return static_cast<int64_t>(head[10]) | static_cast<int64_t>(head[11]) << 8 |
         static_cast<int64_t>(head[12]) << 16 | static_cast<int64_t>(head[13]) << 24;
}

}  // namespace

const char* lz_error_text(int code) {
  switch (code) {
    case -1: return "The handle identifying the source file was not valid.";
    case -2: return "The handle identifying the destination file was not valid.";
    case -3: return "The source file format was not valid.";
    case -4: return "There is insufficient space for the output file.";
    case -5: return "There is insufficient memory for the required buffers.";
    case -6: return "The handle identifying the internal data structures is invalid.";
    case -7: return "The input parameter is out of the allowable range.";
    case -8: return "The source file was compressed with an unrecognized compression algorithm.";
    default: return "";
  }
}

int lz_expand(int source_fd, int target_fd) {
  if (source_fd < 0) return LZERROR_BADINHANDLE;
  if (target_fd < 0) return LZERROR_BADOUTHANDLE;
  uint8_t head[kHeaderSize];
  const int64_t got = ReadHead(source_fd, head);
  if (got < 0) return LZERROR_BADINHANDLE;
  if (!IsPacked(head, got)) return Copy(head, static_cast<size_t>(got), source_fd, target_fd);
  // The magic is there but the header is cut short, so the mode and length bytes cannot be read.
  if (got < static_cast<int64_t>(kHeaderSize)) return LZERROR_READ;
  if (head[8] != 'A') return LZERROR_UNKNOWNALG;
  const int64_t length = HeaderLength(head);
  if (length > fs::kMaxFileSize) return LZERROR_BADVALUE;
  return Expand(length, source_fd, target_fd);
}

bool lz_expanded_size(const char* source, int64_t* size) {
  const int fd = fs::OpenExisting(source, true, true);
  if (fd < 0) return false;
  uint8_t head[kHeaderSize];
  const int64_t got = ReadHead(fd, head);
  const int64_t whole = fs::Size(fd);
  // Closed before the results are judged, so that the failure return does not leak the descriptor.
  // A file with the magic but less than a full header is reported with its own size.
  fs::Close(fd);
  if (got < 0 || whole < 0) return false;
  *size = IsPacked(head, got) && got == static_cast<int64_t>(kHeaderSize) ? HeaderLength(head) : whole;
  return true;
}

bool lz_copy_file(WindowHandle window, const char* target, const char* source) {
  const int in = fs::OpenExisting(source, true, true);
  if (in < 0) {
    Brz_WriteToLogFile((std::string("lz_copy_file: cannot open ") + source).c_str());
    SysMessageBox(window, "File not faund!", "err. x87", MB_OK | MB_ICONWARNING);
    return false;
  }
  // The expansion goes into a temporary name, so an existing target keeps its content until the
  // rename.
  const std::string beside = fs::TempNameBeside(fs::NormalizePath(target));
  const int out = fs::CreateExclusive(beside.c_str());
  if (out < 0) {
    fs::Close(in);
    Brz_WriteToLogFile((std::string("lz_copy_file: cannot create ") + target).c_str());
    SysMessageBox(window, "File not faund!", "err. x44", MB_OK | MB_ICONWARNING);
    return false;
  }
  int code = lz_expand(in, out);
  fs::Close(in);
  // The target is closed before the rename, and a failed close counts as a failed write. An
  // earlier failure code is kept, since it names the first cause.
  if (!fs::Close(out) && code == 0) code = LZERROR_WRITE;
  if (code == 0 && !fs::Rename(beside.c_str(), fs::NormalizePath(target).c_str())) code = LZERROR_BADOUTHANDLE;
  if (code != 0) {
    fs::RemoveEntry(beside.c_str());
    Brz_WriteToLogFile((std::string("lz_copy_file: ") + lz_error_text(code) + " " + source).c_str());
    SysMessageBox(window, lz_error_text(code), "Error", MB_OK | MB_ICONWARNING);
    return false;
  }
  return true;
}
