// FastSmallFile: reads a small file whole into memory and hands out its bytes one at a time.
#ifndef BRZ_STORAGE_SMALL_FILES_H_
#define BRZ_STORAGE_SMALL_FILES_H_

#include <cstdint>
#include <memory>

#include "storage/file_functions.h"

class FastSmallFile {
 public:
  FastSmallFile() = default;
  // Close.
  ~FastSmallFile();
  FastSmallFile(const FastSmallFile&) = delete;
  FastSmallFile& operator=(const FastSmallFile&) = delete;

  // Opens the file read-only and shared, reads it whole and closes it; a file loaded before is
  // dropped first. Gives 1; 0 after the file name as a message (no owner) when it cannot be
  // opened, 0 (logged) when it cannot be read whole.
  int Load(const char* name);
  // The next byte; 0 after the last one.
  char GetChar();
  // True when every byte has been handed out (or nothing is loaded).
  bool AtEnd() const { return read_pos_ > last_index_; }
  // Closes the file and frees the bytes.
  void Close();

 private:
  FileHandle file_ = kNoFile;
  std::unique_ptr<char[]> bytes_;
  int32_t size_ = 0;
  int32_t last_index_ = -1;
  int32_t read_pos_ = 0;
};

#endif  // BRZ_STORAGE_SMALL_FILES_H_
