// The writes to a new file gathered in memory and put in the file by one write. A file made of
// many small pieces (a list file: its header, its texts, its item block, its header written again
// at the end) would otherwise cost two calls a piece (a move and a write), and each piece written
// to a new file costs the file system more than its bytes.
//
// While a HeldFileWrites lives, the file functions of file_functions.h called on this thread with
// its handle (FileSeek, FileSeekEnd, FileRead, FileWrite, FileAppend, FileTruncate, FileGetSize)
// work on the bytes held, as they would on the file: the same results, the same limit of 2^31-1
// bytes. Nothing reaches the file before Put, unless the bytes held would pass kHeldBytesMax: they
// then go into the file as Put puts them, and the holding ends there.
#ifndef BRZ_STORAGE_HELD_FILE_WRITES_H_
#define BRZ_STORAGE_HELD_FILE_WRITES_H_

#include <cstdint>
#include <string>

#include "storage/file_functions.h"

class HeldFileWrites {
 public:
  // The most bytes held; a write that would hold more puts them in the file first. A large file
  // gains nothing by it: its pieces are few for its bytes, and the room to hold them would be
  // memory touched for the first time.
  static constexpr size_t kHeldBytesMax = size_t{256} << 10;

  // REQUIRES: `file` is empty and at its start; no other HeldFileWrites lives on this thread.
  explicit HeldFileWrites(FileHandle file);
  // Ends the holding; bytes not put are dropped.
  ~HeldFileWrites();
  HeldFileWrites(const HeldFileWrites&) = delete;
  HeldFileWrites& operator=(const HeldFileWrites&) = delete;

  // Puts the bytes held in the file by one write and ends the holding; true when all went in (a
  // failure is noted as any failed write is). The file's position is then at its end. After the
  // holding ended, it gives whether the bytes went in then.
  bool Put();

  // The holding for `file` on this thread, or null.
  static HeldFileWrites* For(FileHandle file);

  int32_t Seek(int32_t offset);
  int32_t SeekEnd();
  int32_t Read(void* buffer, uint32_t count);
  int32_t Write(const void* buffer, uint32_t count);
  int32_t Append(const void* buffer, uint32_t count);
  int Truncate();
  uint32_t Size() const { return static_cast<uint32_t>(bytes_.size()); }

 private:
  // Ends the holding and puts the bytes held; the file's position then where the functions left
  // it when `keep_position`. False when they did not all go in.
  bool PutOnce(bool keep_position);
  // Whether `count` bytes at `at` stay within what may be held; else the bytes go into the file
  // and the holding ends (false).
  bool Holds(size_t at, uint32_t count);

  FileHandle file_;
  bool holding_ = true;
  bool put_whole_ = false;
  std::string bytes_;
  size_t position_ = 0;
};

#endif  // BRZ_STORAGE_HELD_FILE_WRITES_H_
