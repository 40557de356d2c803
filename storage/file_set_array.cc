// FileSet_array: opening, closing, the window and item access of a file set.
#include "storage/file_set_array.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/file_system.h"
#include "storage/mapping_rule.h"

namespace {

// Largest file the file layer allows; every offset in a file is a signed 32-bit number.
constexpr int64_t kLargestFile = 0x7FFFFFFF;
// Largest window buffer.
constexpr int64_t kLargestWindow = int64_t{1} << 30;

// Copies text into a buffer of `size` bytes; false (buffer empty) when it does not fit.
bool CopyText(char* out, size_t size, const char* text) {
  if (text == nullptr) text = "";
  size_t n = std::strlen(text);
  if (n >= size) {
    out[0] = '\0';
    return false;
  }
  std::memcpy(out, text, n + 1);
  return true;
}

// Copies `n` characters of text into a buffer of `size` bytes; false when they do not fit.
bool CopyPart(char* out, size_t size, const char* text, size_t n) {
  if (n >= size) return false;
  if (n > 0) std::memcpy(out, text, n);
  out[n] = '\0';
  return true;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

FileSet_array::FileSet_array() { set_name("FileSet_array"); }

// Closes the handles and writes nothing: changes still waiting in the window go out through
// fsa_Flush, which fsa_CloseEx calls, so a changed set must be closed before it is destroyed.
FileSet_array::~FileSet_array() {
  for (int32_t i = 0; i < file_count_; ++i) FileClose(files_[i].handle);
}

int64_t FileSet_array::max_file_bytes() { return 2000000000; }
int32_t FileSet_array::max_files() { return 128; }
int32_t FileSet_array::window_items() { return 256; }
bool FileSet_array::map_read_shared() { return !ReadsWithoutMapping(); }
int FileSet_array::compare(const void*, const void*, void*) { return 0; }

bool FileSet_array::FileSetFileName(const char* folder, const char* name, const char* ext,
                                    int64_t n, char* out) {
  if (folder == nullptr) folder = "";
  if (name == nullptr) name = "";
  if (ext == nullptr) ext = "";
  // File 0 is folder/name.ext, file n folder/name(nnnnnnnn).ext.
  char number[32] = "";
  if (n > 0) std::snprintf(number, sizeof number, "(%.8" PRId64 ")", n);
  // snprintf gives the length the whole path needs, so a result of kFileSetPathSize or more means
  // out holds a cut path; it still ends with its NUL, and fsa_DeleteFiles shows it in its message.
  // Folder "data", name "log", ext "dat" and n 2 give "data/log(00000002).dat".
  int length = std::snprintf(out, kFileSetPathSize, "%s%s%s%s%s%s", folder,
                             folder[0] != '\0' ? "/" : "", name, number,
                             ext[0] != '\0' ? "." : "", ext);
  return length >= 0 && length < kFileSetPathSize;
}

// The result lies in work_path_, which the next call overwrites, so callers use it at once and do
// not keep it.
const char* FileSet_array::fsa_FileName(int64_t n) {
  return FileSetFileName(folder_, set_name_, ext_, n, work_path_) ? work_path_ : nullptr;
}

bool FileSet_array::fsa_SplitPath(const char* path, char* folder, char* name, char* ext) {
  folder[0] = name[0] = ext[0] = '\0';
  if (path == nullptr) return false;
  size_t length = std::strlen(path);
  size_t base_end = length;  // end of folder and name
  const char* dot = std::strrchr(path, '.');
  if (dot != nullptr) {
    bool separator_follows = false;
    // A dot before a later separator belongs to a folder: "v1.2/log" has folder "v1.2", name "log"
    // and no extension, while "data/log.dat" splits into "data", "log" and "dat".
    for (const char* p = dot + 1; *p != '\0'; ++p) separator_follows |= IsSeparator(*p);
    if (!separator_follows) base_end = static_cast<size_t>(dot - path);
  }
  size_t name_start = 0;
  bool has_folder = false;
  size_t folder_end = 0;
  for (size_t i = base_end; i > 0; --i) {
    if (IsSeparator(path[i - 1])) {
      has_folder = true;
      folder_end = i - 1;
      name_start = i;
      break;
    }
  }
  bool ok = true;
  if (has_folder) {
    // A path rooted at the separator keeps it as its folder.
    ok = folder_end == 0 ? CopyText(folder, kFileSetFolderSize, "/")
                         : CopyPart(folder, kFileSetFolderSize, path, folder_end);
  }
  ok = ok && CopyPart(name, kFileSetNameSize, path + name_start, base_end - name_start);
  if (ok && base_end < length) ok = CopyText(ext, kFileSetExtSize, path + base_end + 1);
  if (!ok) folder[0] = name[0] = ext[0] = '\0';
  return ok;
}

bool FileSet_array::KeepNames(const char* folder, const char* name, const char* ext) {
  return CopyText(folder_, sizeof folder_, folder) && CopyText(set_name_, sizeof set_name_, name) &&
         CopyText(ext_, sizeof ext_, ext);
}

// Brings the set back to closed without writing the window, so fsa_CloseEx flushes before it comes
// here. The mappings go before the handles. The window, item and run buffers and the file arrays
// stay for the next open.
void FileSet_array::ResetState() {
  UnmapFiles();
  for (int32_t i = 0; i < file_count_; ++i) {
    FileClose(files_[i].handle);
    files_[i] = FileEntry();
  }
  highest_opened_ = -1;
  last_index_ = -1;
  cur_file_ = -1;
  cur_offset_ = 0;
  DropWindow();
  DropReadAhead();
  whole_.reset();
  whole_tried_ = false;
  check_offset_ = true;
  mode_ = kFileSetClosed;
}

void FileSet_array::UnmapFiles() {
  if (maps_ == nullptr) return;
  for (int32_t i = 0; i < file_count_; ++i) {
    maps_[i].Unmap();
    map_tried_[i] = false;
  }
}

const char* FileSet_array::MappedBytes(int64_t file_no) {
  if (mode_ != kFileSetReadShared || maps_ == nullptr || file_no < 0 || file_no >= file_count_)
    return nullptr;
  brz::fs::MappedFile& map = maps_[file_no];
  if (!map_tried_[file_no]) {
    // Set before the attempt, so a file that cannot be mapped is tried once and from then on read
    // with ReadAt; UnmapFiles clears the mark.
    map_tried_[file_no] = true;
    const FileEntry& entry = files_[file_no];
    if (entry.handle != kNoFile && map_read_shared()) map.Map(entry.handle, entry.size);
  }
  return reinterpret_cast<const char*>(map.data());
}

const char* FileSet_array::MappedItem(int64_t n) {
  const int64_t file_no = n / items_per_file_;
  const char* bytes = MappedBytes(file_no);
  if (bytes == nullptr) return nullptr;
  // With 100 items of 10 bytes per file, item 250 lies in file 2 at offset 500 and needs 510
  // mapped bytes; a shorter mapping gives null. The callers have checked n against last_index_.
  const int64_t offset = (n % items_per_file_) * item_size_;
  return offset + item_size_ <= maps_[file_no].size() ? bytes + offset : nullptr;
}

// Gives the whole set in memory when it is open read-shared and takes at most kMaxBytes, else
// null. One attempt is made per open, so a set that is too large or cannot be read does not cost
// another attempt at each access.
const char* FileSet_array::WholeSet() {
  if (whole_ != nullptr || whole_tried_ || mode_ != kFileSetReadShared) return whole_.get();
  whole_tried_ = true;
  // A process that reads without mappings reads the items asked for, not the whole set for them.
  if (ReadsWithoutMapping()) return nullptr;
  const int64_t items = last_index_ + 1;
  if (items <= 0 || items * item_size_ > FileSetProbeCache::kMaxBytes) return nullptr;
  whole_.reset(new (std::nothrow) char[static_cast<size_t>(items * item_size_)]);
  if (whole_ != nullptr && !ReadRange(0, items, whole_.get())) whole_.reset();
  return whole_.get();
}

// Also forgets changes not yet written, so callers that must keep them flush first, as fsa_Jmp and
// fsa_WriteItems do.
void FileSet_array::DropWindow() {
  window_first_ = window_last_ = -1;
  dirty_ = false;
  cursor_ = nullptr;
}

// The kept probes and the run are copies of file content, so the write paths call this before they
// write; otherwise a later read could give old items.
void FileSet_array::DropReadAhead() {
  probes_.Clear();
  run_first_ = run_last_ = -1;
}

bool FileSet_array::MakeRunBuffer() {
  if (run_ != nullptr) return true;
  run_items_ = kFileSetRunBytes / item_size_ > 0 ? kFileSetRunBytes / item_size_ : 1;
  run_.reset(new (std::nothrow) char[static_cast<size_t>(run_items_ * item_size_)]);
  return run_ != nullptr;
}

bool FileSet_array::fsa_Init() {
  const int32_t size = item_size();
  const int64_t file_bytes = max_file_bytes();
  const int32_t files = max_files();
  const int32_t window = window_items();
  // A file must hold at least one item, or items_per_file_ would be 0 and the later divisions by
  // it would fail. Offsets within a file are passed as int32_t, hence the upper bound.
  if (size <= 0 || file_bytes < size || file_bytes > kLargestFile || files <= 0 || window <= 0 ||
      static_cast<int64_t>(window) * size > kLargestWindow) {
    ResetState();
    return false;
  }
  // The buffers are made once; a change of sizes makes them again.
  const size_t window_bytes = static_cast<size_t>(window) * static_cast<size_t>(size);
  if (window_ == nullptr || window_bytes_ != window_bytes) {
    window_.reset(new (std::nothrow) char[window_bytes]);
    window_bytes_ = window_ == nullptr ? 0 : window_bytes;
  }
  if (item_buffer_ == nullptr || item_buffer_bytes_ != static_cast<size_t>(size)) {
    item_buffer_.reset(new (std::nothrow) char[size]());
    item_buffer_bytes_ = item_buffer_ == nullptr ? 0 : static_cast<size_t>(size);
  }
  // Compares with the size of the previous open, so it must come before item_size_ is set below;
  // MakeRunBuffer makes the run again for the new size.
  if (size != item_size_) run_.reset();
  if (files_ == nullptr || file_count_ != files) {
    // Closes the old handles while files_ and file_count_ still describe them; replacing the array
    // first would lose them.
    ResetState();
    files_.reset(new (std::nothrow) FileEntry[files]);
    maps_.reset(new (std::nothrow) brz::fs::MappedFile[files]);
    map_tried_.reset(new (std::nothrow) bool[files]());
    if (maps_ == nullptr || map_tried_ == nullptr) files_.reset();
    file_count_ = files_ == nullptr ? 0 : files;
  }
  ResetState();
  if (window_ == nullptr || item_buffer_ == nullptr || files_ == nullptr) return false;
  item_size_ = size;
  window_items_ = window;
  // Rounded down so that no item crosses from one file to the next: 2000000000 bytes and items of
  // 300 bytes give 6666666 items and 1999999800 bytes per file.
  items_per_file_ = file_bytes / size;
  bytes_per_file_ = items_per_file_ * size;
  highest_file_no_ = files - 1;
  return true;
}

int FileSet_array::fsa_Open(const char* folder, const char* name, const char* ext, int mode) {
  if (mode_ != kFileSetClosed) fsa_Close();
  if (!fsa_Init()) {
    message("Unexpected error...");
    return 0;
  }
  if (mode < kFileSetReadShared || mode > kFileSetReadWriteOld || !KeepNames(folder, name, ext)) {
    message2("Err. create or open file: ", name);
    return 0;
  }
  // Set before the loop, since OpenFor picks how to open a file by the mode. The numbers are tried
  // from 0 up to the first missing file; when file 0 is missing the set opens empty and the result
  // is still 1.
  mode_ = mode;
  for (int64_t n = 0; n <= highest_file_no_; ++n) {
    const char* path = fsa_FileName(n);
    if (path == nullptr) {
      message2("Err. create or open file: ", work_path_);
      ResetState();
      return 0;
    }
    if (FileExistsExact(path) == 0) break;
    // Item positions are computed from items_per_file_, so a file followed by another must be
    // full: with 100 items per file, 80 items in file 0 and an existing file 1 are refused.
    if (n > 0 && files_[n - 1].items != items_per_file_) {
      message2("Invalid file size: ", fsa_FileName(n - 1));
      ResetState();
      return 0;
    }
    if (fsa_OpenFile(n, 0) < 0) {
      ResetState();
      return 0;
    }
    if (files_[n].items > items_per_file_) {
      message2("Invalid file size: ", fsa_FileName(n));
      ResetState();
      return 0;
    }
    // Starts from -1, so files of 100 and 30 items give a last index of 129. A part of an item at
    // the end of a file is not counted, as items comes from a whole division.
    last_index_ += files_[n].items;
  }
  return 1;
}

bool FileSet_array::fsa_Create(const char* folder, const char* name, const char* ext) {
  if (mode_ != kFileSetClosed) fsa_Close();
  if (!fsa_DeleteFiles(folder, name, ext)) {
    message("Error while deleting prior fileset...");
    return false;
  }
  if (!fsa_Init()) {
    message("Unexpected error...");
    return false;
  }
  if (!KeepNames(folder, name, ext)) {
    message2("Err. create or open file: ", name);
    return false;
  }
  mode_ = kFileSetReadWrite;
  if (fsa_OpenFile(0, 0) < 0) {
    ResetState();
    return false;
  }
  return true;
}

int FileSet_array::fsa_OpenPath(const char* path, int mode) {
  char folder[kFileSetFolderSize], name[kFileSetNameSize], ext[kFileSetExtSize];
  if (!fsa_SplitPath(path, folder, name, ext)) {
    message2("Err. create or open file: ", path);
    return 0;
  }
  return fsa_Open(folder, name, ext, mode);
}

bool FileSet_array::fsa_CreatePath(const char* path) {
  char folder[kFileSetFolderSize], name[kFileSetNameSize], ext[kFileSetExtSize];
  if (!fsa_SplitPath(path, folder, name, ext)) {
    message2("Err. create or open file: ", path);
    return false;
  }
  return fsa_Create(folder, name, ext);
}

void FileSet_array::fsa_CloseEx(int delete_files) {
  fsa_Flush();
  for (int32_t n = highest_opened_; n >= 0; --n) {
    if (files_[n].handle == kNoFile) continue;
    // A mapping holds the file as its handle does: it goes first, or the file could not be deleted.
    if (maps_ != nullptr) maps_[n].Unmap();
    FileClose(files_[n].handle);
    files_[n] = FileEntry();
    if (delete_files != 0) {
      const char* path = fsa_FileName(n);
      if (path != nullptr) FileDelete(path);
    }
  }
  ResetState();
}

bool FileSet_array::fsa_DeleteFiles(const char* folder, const char* name, const char* ext) {
  char path[kFileSetPathSize];
  for (int64_t n = 0;; ++n) {
    if (!FileSetFileName(folder, name, ext, n, path)) {
      message2("Can't delete: ", path);
      return false;
    }
    if (FileExistsExact(path) == 0) return true;
    FileDelete(path);
    if (FileExistsExact(path) != 0) {
      message2("Can't delete: ", path);
      return false;
    }
  }
}

// Opens the file if needed and moves its position to offset; the result is the position in the
// whole set, so file 2 at offset 40 with 1000 bytes per file gives 2040.
int64_t FileSet_array::fsa_OpenFile(int64_t file_no, int32_t offset) {
  const int64_t position = OpenFor(file_no, offset);
  if (position < 0 || FileSeek(files_[file_no].handle, offset) != offset) return -1;
  return position;
}

int64_t FileSet_array::OpenFor(int64_t file_no, int32_t offset) {
  // Kept even when the call fails. fsa_Append reads both after fsa_SeekItem to learn which file
  // and offset its index led to.
  cur_file_ = file_no;
  cur_offset_ = offset;
  if (files_ == nullptr) {
    message("fileset is CLOSED");
    return -1;
  }
  if (file_no < 0 || file_no > highest_file_no_) {
    message_num("Unexpected file no: ", file_no);
    return -1;
  }
  FileEntry& entry = files_[file_no];
  if (entry.handle == kNoFile) {
    const char* path = fsa_FileName(file_no);
    FileHandle handle = kNoFile;
    if (path != nullptr) {
      // Files are opened on first use. kFileSetReadWrite creates a missing file, so appending can
      // go on into the next number; the other two modes need the file to exist.
      switch (mode_) {
        case kFileSetReadShared:
          handle = FileOpenExisting(path, 1, 1);
          break;
        case kFileSetReadWrite:
          handle = FileExistsExact(path) != 0 ? FileOpenExisting(path, 0, 0) : FileCreate(path);
          break;
        case kFileSetReadWriteOld:
          handle = FileOpenExisting(path, 0, 0);
          break;
        default:
          message("fileset is CLOSED");
          return -1;
      }
    }
    if (handle == kNoFile) {
      message2("Err. create or open file: ", work_path_);
      return -1;
    }
    entry.handle = handle;
    entry.size = FileGetSize(handle);
    entry.items = entry.size / item_size_;
    if (file_no > highest_opened_) highest_opened_ = static_cast<int32_t>(file_no);
  }
  // An offset equal to the size is allowed, as appending writes there. fsa_Resize turns the check
  // off while it writes beyond the end.
  if (check_offset_ && entry.size < offset) {
    message2("Invalid file offset: ", fsa_FileName(file_no));
    return -1;
  }
  return file_no * bytes_per_file_ + offset;
}

int64_t FileSet_array::fsa_Seek(int64_t offset) {
  if (offset < 0 || bytes_per_file_ <= 0) return -1;
  return fsa_OpenFile(offset / bytes_per_file_, static_cast<int32_t>(offset % bytes_per_file_));
}

int64_t FileSet_array::fsa_SeekItem(int64_t index) {
  if (index < 0 || item_size_ <= 0 || index > INT64_MAX / item_size_) return -1;
  return fsa_Seek(index * item_size_);
}

int FileSet_array::fsa_SplitRange(int64_t from, int64_t count, FileSetPiece pieces[2]) const {
  // With 100 items per file, 80 items from 250 give 50 items in file 2 and 30 in file 3. The
  // second piece is not split again and may be longer than a file, so ReadRange, WriteRange and
  // fsa_AppendItems use the first piece and split the rest anew.
  const int64_t slot = from % items_per_file_;
  const int64_t first = count < items_per_file_ - slot ? count : items_per_file_ - slot;
  pieces[0].file = from / items_per_file_;
  pieces[0].offset = static_cast<int32_t>(slot * item_size_);
  pieces[0].items = first;
  if (count <= first) return 1;
  pieces[1].file = pieces[0].file + 1;
  pieces[1].offset = 0;
  pieces[1].items = count - first;
  return 2;
}

// Does not check the range against last_index_; the callers do. Each round takes the part lying in
// one file, from its mapping when that covers the part, otherwise with ReadAt.
bool FileSet_array::ReadRange(int64_t from, int64_t count, char* buffer) {
  while (count > 0) {
    FileSetPiece pieces[2];
    fsa_SplitRange(from, count, pieces);
    const FileSetPiece& piece = pieces[0];
    const int64_t bytes = piece.items * item_size_;
    const char* mapped = MappedBytes(piece.file);
    if (mapped != nullptr && piece.offset + bytes <= maps_[piece.file].size()) {
      std::memcpy(buffer, mapped + piece.offset, static_cast<size_t>(bytes));
    } else {
      // Read where the range lies, the file's own position left alone: one call a piece.
      if (OpenFor(piece.file, piece.offset) < 0 ||
          brz::fs::ReadAt(files_[piece.file].handle, buffer, static_cast<size_t>(bytes), piece.offset) != bytes)
        return false;
    }
    buffer += bytes;
    from += piece.items;
    count -= piece.items;
  }
  return true;
}

bool FileSet_array::WriteRange(int64_t from, int64_t count, const char* buffer) {
  if (mode_ == kFileSetReadShared) return false;
  DropReadAhead();
  while (count > 0) {
    FileSetPiece pieces[2];
    fsa_SplitRange(from, count, pieces);
    const FileSetPiece& piece = pieces[0];
    if (fsa_OpenFile(piece.file, piece.offset) < 0) return false;
    const int64_t bytes = piece.items * item_size_;
    if (FileWrite(files_[piece.file].handle, buffer, static_cast<uint32_t>(bytes)) != bytes)
      return false;
    buffer += bytes;
    from += piece.items;
    count -= piece.items;
  }
  return true;
}

bool FileSet_array::fsa_ReadItems(int64_t from, int64_t count, void* buffer) {
  // Comparing count with what is left avoids adding from and count: with a last index of 9 and
  // from 8, at most 2 items pass. The items come from the files, so changes waiting in the window
  // show after fsa_Flush.
  if (mode_ == kFileSetClosed || from < 0 || count < 0 || count > last_index_ + 1 - from)
    return false;
  return ReadRange(from, count, static_cast<char*>(buffer));
}

bool FileSet_array::fsa_WriteItems(int64_t from, int64_t count, const void* buffer) {
  if (mode_ == kFileSetClosed || from < 0 || count < 0 || count > last_index_ + 1 - from)
    return false;
  // An overlapping window is written and dropped first; kept, it would show old items and a later
  // flush could write them over the new ones.
  if (window_first_ >= 0 && window_first_ < from + count && window_last_ >= from) {
    if (!fsa_Flush()) return false;
    DropWindow();
  }
  return WriteRange(from, count, static_cast<const char*>(buffer));
}

bool FileSet_array::fsa_LoadWindow(int64_t from, int64_t to) {
  if (mode_ == kFileSetClosed || from < 0) return false;
  if (to > last_index_) to = last_index_;
  if (to < from) return false;
  if (to - from + 1 > window_items_) to = from + window_items_ - 1;
  DropWindow();
  if (!ReadRange(from, to - from + 1, window_.get())) return false;
  window_first_ = from;
  window_last_ = to;
  return true;
}

bool FileSet_array::fsa_WriteWindow(int64_t from, int64_t to) {
  if (window_first_ < 0 || from < window_first_ || to > window_last_ || to < from) return false;
  return WriteRange(from, to - from + 1, window_.get() + (from - window_first_) * item_size_);
}

// Gives a pointer to item n in the whole set or the window; from and to choose the new window when
// n is in neither. A pointer into the window holds until the next load, which reuses the same
// buffer. A to beyond the last index is refused, not cut, so fsa_Scan cuts it before calling.
void* FileSet_array::fsa_Jmp(int64_t n, int64_t from, int64_t to) {
  if (mode_ == kFileSetClosed || to > last_index_ || n < 0 || n > last_index_) return nullptr;
  if (const char* all = WholeSet(); all != nullptr) {
    cursor_ = const_cast<char*>(all) + n * item_size_;
    return cursor_;
  }
  if (window_first_ >= 0 && n >= window_first_ && n <= window_last_) {
    cursor_ = window_.get() + (n - window_first_) * item_size_;
    return cursor_;
  }
  if (!fsa_Flush()) {
    message("fatal: fsa_Jmp");
    return nullptr;
  }
  // A range that misses n or exceeds the window shrinks to n alone: with a 256-item window, item
  // 500 asked with 0 to 999 loads one item.
  if (from > n || to < n || to - from + 1 > window_items_) from = to = n;
  if (!fsa_LoadWindow(from, to)) {
    message("fatal: fsa_Jmp");
    return nullptr;
  }
  cursor_ = window_.get() + (n - window_first_) * item_size_;
  return cursor_;
}

const void* FileSet_array::fsa_Probe(int64_t n, int64_t from, int64_t to) {
  if (mode_ == kFileSetReadShared && to <= last_index_ && n >= 0 && n <= last_index_) {
    if (const char* mapped = MappedItem(n); mapped != nullptr) return mapped;
  }
  const bool in_window = window_first_ >= 0 && n >= window_first_ && n <= window_last_;
  // Without mappings a probe is read alone: a window over a narrow range would read all its items
  // for the few the search looks at.
  const bool fits =
      !ReadsWithoutMapping() && from <= n && n <= to && to - from + 1 <= window_items_;
  // Writable sets go through the window so that a probe sees changes not yet written. A range that
  // fits the window is loaded whole, since later probes of a narrowing search then hit it.
  if (mode_ != kFileSetReadShared || in_window || fits || WholeSet() != nullptr)
    return fsa_Jmp(n, from, to);
  if (to > last_index_ || n < 0 || n > last_index_) return nullptr;
  if (ReadsWithoutMapping()) {
    // The item buffer, which only writes use otherwise: slots for the probes kept would be fresh
    // memory, a fault for each page the probes reach, in a process that searches a set a few times.
    if (!ReadRange(n, 1, item_buffer_.get())) {
      message("fatal: fsa_Jmp");
      return nullptr;
    }
    return item_buffer_.get();
  }
  const char* kept = probes_.Find(n);
  if (kept != nullptr) return kept;
  char* place = probes_.Place(n, item_size_);
  if (place == nullptr || !ReadRange(n, 1, place)) {
    message("fatal: fsa_Jmp");
    return nullptr;
  }
  probes_.Keep(n);
  return place;
}

void* FileSet_array::fsa_Scan(int64_t n, int forward) {
  if (forward != 0) {
    // With a 256-item window, going forward from 1000 loads 1000 to 1255 and going backward loads
    // 745 to 1000, so the next 255 steps in that direction need no read.
    int64_t to = n + window_items_ - 1;
    if (to > last_index_) to = last_index_;
    return fsa_Jmp(n, n, to);
  }
  int64_t from = n - window_items_ + 1;
  if (from < 0) from = 0;
  return fsa_Jmp(n, from, n);
}

const void* FileSet_array::fsa_Run(int64_t n, int64_t last, int64_t* run_last) {
  if (mode_ == kFileSetClosed || n < 0 || n > last_index_ || last < n) return nullptr;
  if (last > last_index_) last = last_index_;
  if (const char* all = WholeSet(); all != nullptr) {
    *run_last = last;
    return all + n * item_size_;
  }
  if (const char* mapped = MappedItem(n); mapped != nullptr) {
    // A mapping covers one file, so the run ends with it: at 100 items per file, item 250 gives a
    // run to 299 at most.
    const int64_t file_last = (n / items_per_file_ + 1) * items_per_file_ - 1;
    *run_last = file_last < last ? file_last : last;
    return mapped;
  }
  const bool in_window = window_first_ >= 0 && n >= window_first_ && n <= window_last_;
  const bool in_run = run_first_ >= 0 && n >= run_first_ && n <= run_last_;
  // Writable sets use the window, which may hold changes. A read-shared set also uses it when it
  // already holds n and the run does not, or when no run buffer can be made.
  if (mode_ != kFileSetReadShared || (in_window && !in_run) || (!in_run && !MakeRunBuffer())) {
    const void* item = fsa_Scan(n, 1);
    if (item == nullptr) return nullptr;
    *run_last = window_last_ < last ? window_last_ : last;
    return item;
  }
  if (!in_run) {
    const int64_t count = last - n + 1 < run_items_ ? last - n + 1 : run_items_;
    run_first_ = run_last_ = -1;
    if (!ReadRange(n, count, run_.get())) {
      message("fatal: fsa_Jmp");
      return nullptr;
    }
    run_first_ = n;
    run_last_ = n + count - 1;
  }
  *run_last = run_last_ < last ? run_last_ : last;
  return run_.get() + (n - run_first_) * item_size_;
}

bool FileSet_array::fsa_Put(int64_t n, const void* item, int single) {
  if (mode_ == kFileSetClosed || mode_ == kFileSetReadShared || n < 0 || n > last_index_ ||
      item == nullptr)
    return false;
  // A non-zero single keeps a newly loaded window to this one item, so the later flush writes one
  // item instead of up to window_items_. An item already in the window is changed there either
  // way.
  void* slot = single != 0 ? fsa_Jmp(n, n, n) : fsa_Scan(n, 1);
  if (slot == nullptr) return false;
  std::memcpy(slot, item, item_size_);
  dirty_ = true;
  return true;
}

// For callers that change an item through the pointer from fsa_Jmp or fsa_Scan; without it the
// next window load would discard the change.
void FileSet_array::fsa_SetChanged() {
  if (window_first_ >= 0) dirty_ = true;
}

bool FileSet_array::fsa_Flush() {
  if (dirty_ && window_first_ >= 0) {
    // The whole window is written, not just the changed items. On failure dirty_ stays set, so the
    // changes are kept and a later flush tries again.
    if (!fsa_WriteWindow(window_first_, window_last_)) return false;
  }
  dirty_ = false;
  return true;
}

bool FileSet_array::fsa_Read(int64_t n, void* buffer) {
  if (mode_ == kFileSetClosed || n < 0 || n > last_index_ || buffer == nullptr) return false;
  return ReadRange(n, 1, static_cast<char*>(buffer));
}

int64_t FileSet_array::fsa_Append(const void* item) {
  if (mode_ == kFileSetClosed || mode_ == kFileSetReadShared || !fsa_Flush()) return -1;
  const int64_t index = last_index_ + 1;
  const void* source = item;
  if (source == nullptr) {
    // A null item appends zeros; the buffer is cleared each time because fsa_Probe may have read
    // an item into it.
    std::memset(item_buffer_.get(), 0, item_size_);
    source = item_buffer_.get();
  }
  if (fsa_SeekItem(index) < 0) return -1;
  DropReadAhead();
  FileEntry& entry = files_[cur_file_];
  if (FileWrite(entry.handle, source, item_size_) != item_size_) return -1;
  const int64_t end = static_cast<int64_t>(cur_offset_) + item_size_;
  if (entry.size < end) entry.size = end;
  entry.items = entry.size / item_size_;
  last_index_ = index;
  return index;
}

int64_t FileSet_array::fsa_AppendItems(const void* items, int64_t count) {
  if (mode_ == kFileSetClosed || mode_ == kFileSetReadShared || items == nullptr || count <= 0 || !fsa_Flush())
    return -1;
  const int64_t first = last_index_ + 1;
  const char* buffer = static_cast<const char*>(items);
  DropReadAhead();
  for (int64_t from = first, left = count; left > 0;) {
    FileSetPiece pieces[2];
    fsa_SplitRange(from, left, pieces);
    const FileSetPiece& piece = pieces[0];
    if (fsa_OpenFile(piece.file, piece.offset) < 0) return -1;
    const int64_t bytes = piece.items * item_size_;
    FileEntry& entry = files_[piece.file];
    if (FileWrite(entry.handle, buffer, static_cast<uint32_t>(bytes)) != bytes) return -1;
    const int64_t end = static_cast<int64_t>(piece.offset) + bytes;
    if (entry.size < end) entry.size = end;
    entry.items = entry.size / item_size_;
    // Advanced piece by piece: when a later piece fails the result is -1, yet the pieces already
    // written stay in the set.
    last_index_ = from + piece.items - 1;
    buffer += bytes;
    from += piece.items;
    left -= piece.items;
  }
  return first;
}

bool FileSet_array::fsa_Resize(int64_t n) {
  if (mode_ == kFileSetClosed || mode_ == kFileSetReadShared || n < 0) return false;
  const int64_t full = n / items_per_file_;
  const int64_t rest = n % items_per_file_;
  const int64_t needed = full + (rest > 0 ? 1 : 0);
  if (needed > highest_file_no_ + 1) {
    message_num("Unexpected file no: ", needed - 1);
    return false;
  }
  // The old items are not kept, so the window is dropped without a flush. Opened files above 0 are
  // deleted and file 0, if open, is cut to nothing before the set is built up again.
  DropWindow();
  DropReadAhead();
  for (int32_t f = highest_opened_; f >= 1; --f) {
    if (files_[f].handle == kNoFile) continue;
    FileClose(files_[f].handle);
    files_[f] = FileEntry();
    const char* path = fsa_FileName(f);
    if (path != nullptr) FileDelete(path);
  }
  highest_opened_ = -1;
  last_index_ = -1;
  if (files_[0].handle != kNoFile) {
    if (FileTruncate(files_[0].handle) == 0) return false;
    files_[0].size = files_[0].items = 0;
    highest_opened_ = 0;
  }
  // Each file is extended to its length by one item written at its last position.
  check_offset_ = false;
  bool ok = true;
  for (int64_t f = 0; ok && f < needed; ++f) {
    const int64_t items = f < full ? items_per_file_ : rest;
    // items is at least 1 here, since needed counts a partial file only when rest is not 0, so the
    // offset is not negative.
    const int32_t offset = static_cast<int32_t>((items - 1) * item_size_);
    ok = fsa_OpenFile(f, offset) >= 0 &&
         FileWrite(files_[f].handle, item_buffer_.get(), item_size_) == item_size_;
    if (ok) {
      files_[f].size = items * item_size_;
      files_[f].items = items;
      last_index_ += items;
    }
  }
  check_offset_ = true;
  return ok;
}
