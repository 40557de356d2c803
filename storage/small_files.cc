// The whole-file reader of small files.
#include "storage/small_files.h"

#include <new>

#include "platform/sys_message.h"
#include "text/log_file.h"

// Loads a whole file into one buffer and then serves its bytes in sequence. Load starts with
// Close, which sets the fields to the empty state that GetChar and AtEnd take as the end.
FastSmallFile::~FastSmallFile() { Close(); }

int FastSmallFile::Load(const char* name) {
  Close();
  if (name == nullptr) return 0;
  file_ = FileOpenExisting(name, 1, 1);
  if (file_ == kNoFile) {
    current_SysMessage()->StopMessage(nullptr, name);
    return 0;
  }
  const uint32_t size = FileGetSize(file_);
  // Sizes above 0x7FFFFFFF are refused because size_ and the positions are int32_t; an empty file
  // loads without a buffer.
  bool ok = size <= 0x7FFFFFFFu && FileSeek(file_, 0) == 0;
  if (ok && size > 0) {
    bytes_.reset(new (std::nothrow) char[size]);
    ok = bytes_ != nullptr && FileRead(file_, bytes_.get(), size) == static_cast<int32_t>(size);
  }
  FileClose(file_);
  file_ = kNoFile;
  if (!ok) {
    Brz_WriteToLogFile("FastSmallFile: the file could not be read whole");
    Close();
    return 0;
  }
  size_ = static_cast<int32_t>(size);
  last_index_ = size_ - 1;
  read_pos_ = 0;
  return 1;
}

char FastSmallFile::GetChar() {
  if (read_pos_ > last_index_) return 0;
  return bytes_[read_pos_++];
}

void FastSmallFile::Close() {
  FileClose(file_);
  file_ = kNoFile;
  bytes_.reset();
  size_ = 0;
  last_index_ = -1;
  read_pos_ = 0;
}
