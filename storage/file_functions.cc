// File functions over the platform file layer.
#include "storage/file_functions.h"

#include <cstring>
#include <string>

#include "platform/file_system.h"
#include "storage/held_file_writes.h"

// Guards and converts arguments and results around the brz::fs calls, which use 64-bit positions
// where callers here see 32-bit ones. Calls that move, read, write, cut or measure an open file
// first ask HeldFileWrites::For; when it gives an object, that object does the work and brz::fs is
// not called, so both paths must keep the same results. Opening, closing, deleting and finding go
// straight to brz::fs.
FileHandle FileOpenExisting(const char* name, int read_only, int shared) {
  if (name == nullptr) return kNoFile;
  return brz::fs::OpenExisting(name, read_only != 0, shared != 0);
}

FileHandle FileCreate(const char* name) {
  if (name == nullptr) return kNoFile;
  return brz::fs::Create(name);
}

int32_t FileSeek(FileHandle file, int32_t offset) {
  if (HeldFileWrites* held = HeldFileWrites::For(file)) return held->Seek(offset);
  return static_cast<int32_t>(brz::fs::Seek(file, offset));
}

int32_t FileSeekEnd(FileHandle file) {
  if (HeldFileWrites* held = HeldFileWrites::For(file)) return held->SeekEnd();
  int64_t end = brz::fs::SeekEnd(file);
  return end > brz::fs::kMaxFileSize ? -1 : static_cast<int32_t>(end);
}

int32_t FileRead(FileHandle file, void* buffer, uint32_t count) {
  if (buffer == nullptr) return 0;
  // A read may give fewer bytes than asked, so a larger count is cut; FileWrite and FileAppend
  // refuse it, since a partial write counts as a failure.
  if (count > static_cast<uint32_t>(brz::fs::kMaxFileSize)) count = brz::fs::kMaxFileSize;
  if (HeldFileWrites* held = HeldFileWrites::For(file)) return held->Read(buffer, count);
  int64_t got = brz::fs::Read(file, buffer, count);
  // A failed read gives 0 just like the end of the file, so callers must compare the result with
  // the count they need.
  return got < 0 ? 0 : static_cast<int32_t>(got);
}

int32_t FileWrite(FileHandle file, const void* buffer, uint32_t count) {
  if (buffer == nullptr && count > 0) return -1;
  if (count > static_cast<uint32_t>(brz::fs::kMaxFileSize)) return -1;
  if (HeldFileWrites* held = HeldFileWrites::For(file)) return held->Write(buffer, count);
  return static_cast<int32_t>(brz::fs::Write(file, buffer, count));
}

int32_t FileAppend(FileHandle file, const void* buffer, uint32_t count) {
  if (buffer == nullptr && count > 0) return -1;
  if (count > static_cast<uint32_t>(brz::fs::kMaxFileSize)) return -1;
  if (HeldFileWrites* held = HeldFileWrites::For(file)) return held->Append(buffer, count);
  return static_cast<int32_t>(brz::fs::Append(file, buffer, count));
}

int FileTruncate(FileHandle file) {
  if (HeldFileWrites* held = HeldFileWrites::For(file)) return held->Truncate();
  // The seek comes first and && stops there if it fails, so the file is not cut unless the
  // position is at 0.
  return brz::fs::Seek(file, 0) == 0 && brz::fs::Truncate(file, 0) ? 1 : 0;
}

void FileClose(FileHandle file) {
  if (file != kNoFile) brz::fs::Close(file);
}

int FileDelete(const char* name) { return name != nullptr && brz::fs::Delete(name) ? 1 : 0; }

int FileExists(const char* pattern, char* found) {
  if (pattern == nullptr) return 0;
  std::string name = brz::fs::FindFirstMatch(pattern);
  if (name.empty()) return 0;
  if (found != nullptr) {
    size_t n = name.size() < static_cast<size_t>(kFoundNameMax) ? name.size() : kFoundNameMax;
    std::memcpy(found, name.data(), n);
    found[n] = '\0';
  }
  return 1;
}

int FileExistsExact(const char* name) {
  return name != nullptr && brz::fs::ExistsExact(name) ? 1 : 0;
}

uint32_t FileGetSize(FileHandle file) {
  if (HeldFileWrites* held = HeldFileWrites::For(file)) return held->Size();
  int64_t size = brz::fs::Size(file);
  return size < 0 ? 0 : static_cast<uint32_t>(size);
}
