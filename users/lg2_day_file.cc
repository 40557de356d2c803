// Opening and writing binary day files.
#include "users/lg2_day_file.h"

#include <cstring>

#include "storage/coding.h"

// Copies bounded texts out of a text block, and writes or opens a file that holds a record block
// and a text block. Saving writes a header without offsets first, because the offsets are known
// only once both blocks are saved, and then writes it again. Opening reads the two offsets back,
// checks them and joins the blocks to the handle, which stays open until close.
bool lg2_block_text(ExDataBlock* block, int32_t position, char* out, size_t size) {
  if (size == 0) return false;
  out[0] = '\0';
  if (block == nullptr || block->GetPageSize() == 0) return false;
  const char* text = block->JmpTo(position);
  if (text == nullptr) return false;
  // The search for the NUL stops where the position's page ends: with 1000-byte pages, position
  // 2990 leaves 10 bytes.
  size_t room = block->GetPageSize() - static_cast<uint32_t>(position) % block->GetPageSize();
  const void* end = std::memchr(text, '\0', room);
  if (end == nullptr) return false;
  size_t length = static_cast<const char*>(end) - text;
  if (length > size - 1) length = size - 1;
  std::memcpy(out, text, length);
  out[length] = '\0';
  return true;
}

lg2_day_file::~lg2_day_file() { close(); }

bool lg2_day_file::open(const char* path) {
  close();
  file_ = FileOpenExisting(path, 1, 1);
  if (file_ == kNoFile) return false;
  uint8_t header[kLg2HeaderSize];
  uint32_t size = FileGetSize(file_);
  bool sound = size >= static_cast<uint32_t>(kLg2HeaderSize) && FileSeek(file_, 0) == 0 &&
               FileRead(file_, header, kLg2HeaderSize) == kLg2HeaderSize;
  if (sound) {
    int32_t records_at = DecodeInt32(header + kLg2RecordBlockAt);
    int32_t texts_at = DecodeInt32(header + kLg2TextBlockAt);
    // The signed comparison comes first and rules out negative offsets, so the casts below keep
    // the value.
    sound = records_at >= kLg2HeaderSize && texts_at >= kLg2HeaderSize &&
            static_cast<uint32_t>(records_at) < size && static_cast<uint32_t>(texts_at) < size &&
            records_.Join(nullptr, file_, records_at) == 1 &&
            records_.GetFixStep() == kLg2RecordSize &&
            texts_.Join(nullptr, file_, texts_at) == 1 && texts_.GetFixStep() == 0;
  }
  // Also releases a record block that joined before the text block failed.
  if (!sound) close();
  return sound;
}

void lg2_day_file::close() {
  records_.FreeAndCloseAll(0);
  texts_.FreeAndCloseAll(0);
  FileClose(file_);
  file_ = kNoFile;
}

bool lg2_save_day_file(const char* path, ExDataBlock* records, ExDataBlock* texts) {
  if (records == nullptr || texts == nullptr) return false;
  FileHandle file = FileCreate(path);
  if (file == kNoFile) return false;
  uint8_t header[kLg2HeaderSize] = {};
  // The label takes 28 bytes with its NUL and so ends before the first offset at 32.
  std::memcpy(header, kLg2HeaderLabel, sizeof kLg2HeaderLabel);
  bool written = FileWrite(file, header, kLg2HeaderSize) == kLg2HeaderSize;
  int32_t records_at = written ? records->Save(file) : -1;
  int32_t texts_at = records_at >= 0 ? texts->Save(file) : -1;
  if (texts_at >= 0) {
    EncodeInt32(header + kLg2RecordBlockAt, records_at);
    EncodeInt32(header + kLg2TextBlockAt, texts_at);
    written = FileSeek(file, 0) == 0 && FileWrite(file, header, kLg2HeaderSize) == kLg2HeaderSize;
  } else {
    written = false;
  }
  FileClose(file);
  // A partly written file is deleted, so a failed save leaves no header without offsets behind.
  if (!written) FileDelete(path);
  return written;
}
