// Buffered byte and line reading of an open file, and the text-only line reader.
#include "storage/buf_input.h"

#include "platform/file_system.h"

namespace {

constexpr int32_t kCR = 13;
constexpr int32_t kLF = 10;

}  // namespace

BufInput::BufInput() : file(kNoFile), buffer{}, buffer_offset(0), buffer_bytes(0), read_pos(0) {}

void BufInput::SetFile(FileHandle handle, int32_t start_offset) {
  file = handle;
  buffer_offset = start_offset < 0 ? 0 : start_offset;
  buffer_bytes = 0;
  read_pos = 0;
  if (file != kNoFile) FileSeek(file, buffer_offset);
}

int32_t BufInput::GetChar() {
  if (file == kNoFile) return 0;
  if (read_pos >= buffer_bytes) {
    buffer_offset += buffer_bytes;
    buffer_bytes = 0;
    read_pos = 0;
    // One positioned read: a count short of the buffer is kept as it is, the next byte read from
    // where it ends.
    buffer_bytes = static_cast<int32_t>(brz::fs::ReadSomeAt(file, buffer, kBufferSize, buffer_offset));
    if (buffer_bytes <= 0) {
      buffer_bytes = 0;
      return 0;
    }
  }
  unsigned char c = static_cast<unsigned char>(buffer[read_pos++]);
  return c == 0 ? 32 : c;
}

int32_t BufInput::ReadLine(char* line, int32_t capacity, int32_t* position) {
  if (position != nullptr) *position = Tell();
  if (line == nullptr || capacity < 1) return 0;
  int32_t length = 0;
  bool read_any = false;
  for (;;) {
    int32_t c = GetChar();
    if (c == 0) break;
    read_any = true;
    if (c == kLF) break;
    if (c == kCR) continue;
    if (length < capacity - 1) line[length++] = static_cast<char>(c);
  }
  line[length] = '\0';
  return read_any ? 1 : 0;
}

bool BufInput::ReadLineAll(char* line, size_t size) {
  int32_t capacity = size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
  return ReadLine(line, capacity, nullptr) != 0;
}

bool BufInput_txt_protect::IsTextChar(int32_t c) {
  return c == 9 || c == kLF || c == kCR || (c >= 32 && c <= 255);
}

int32_t BufInput_txt_protect::SkipLine(int32_t c) {
  while (c != kCR && c != kLF) {
    if (c == 0) return -1;
    c = GetChar();
  }
  while (c == kCR || c == kLF) c = GetChar();
  return c;
}

int32_t BufInput_txt_protect::ReadLine(char* line, int32_t capacity, int32_t* position) {
  if (position != nullptr) *position = Tell();
  if (line == nullptr || capacity < 1) return 0;
  line[0] = '\0';
  int32_t c = GetChar();
  for (;;) {
    // Every line, the first after a skipped one included, must start with a text character.
    if (c != 0 && !IsTextChar(c)) {
      c = SkipLine(c);
      if (c < 0) return 0;
      continue;
    }
    int32_t length = 0;
    for (;;) {
      if (c == 0) {
        line[length] = '\0';
        return length > 0 ? 1 : 0;
      }
      if (c == kLF) {
        line[length] = '\0';
        return 1;
      }
      if (c != kCR) line[length++] = static_cast<char>(c);
      c = GetChar();
      if ((c != 0 && !IsTextChar(c)) || length >= capacity - 1) break;
    }
    // A refused byte or a line too long for the buffer: drop the line and go on with the next.
    line[0] = '\0';
    c = SkipLine(c);
    if (c < 0) return 0;
  }
}
