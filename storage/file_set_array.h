// FileSet_array: one large array of fixed-size items, addressed by a 64-bit index and stored raw
// (no header) in a row of numbered files: F/N.E, F/N(00000001).E, F/N(00000002).E ... Each file
// holds max_file_bytes / item_size items back to back; every file but the last is full. Items
// are read and written through a cached window of window_items items with a dirty flag. A
// read-shared set of at most FileSetProbeCache::kMaxBytes is read whole at its first access and
// served from memory; a larger one keeps the items its binary searches read one at a time
// (fsa_Probe) and reads the runs of a walk forward ahead into a buffer of their own (fsa_Run).
// A read-shared set reads its files through read-only mappings (made at a file's first read), so
// that a probe or a run is a memory access; a file that cannot be mapped is read as before. In a
// process that reads without mappings (storage/mapping_rule.h) nothing is mapped nor read whole:
// a probe is one positioned read of its item, a run one read of the items ahead.
#ifndef BRZ_STORAGE_FILE_SET_ARRAY_H_
#define BRZ_STORAGE_FILE_SET_ARRAY_H_

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/mapped_file.h"
#include "storage/file_functions.h"
#include "storage/file_set_probe_cache.h"
#include "storage/log_message.h"

// Sizes of the name buffers of a set, each with its NUL.
inline constexpr int kFileSetFolderSize = 260;
inline constexpr int kFileSetNameSize = 260;
inline constexpr int kFileSetExtSize = 32;
inline constexpr int kFileSetPathSize = 260;

// Open modes of a set.
enum FileSetMode : int {
  kFileSetClosed = 0,
  kFileSetReadShared = 1,   // read-only, shared with other readers
  kFileSetReadWrite = 2,    // read/write, missing files are created
  kFileSetReadWriteOld = 3  // read/write, existing files only
};

// Most bytes a read-shared set reads ahead for fsa_Run.
inline constexpr int64_t kFileSetRunBytes = 64 * 1024;

// A piece of an index range that lies in one file.
struct FileSetPiece {
  int64_t file = 0;    // file number
  int32_t offset = 0;  // byte offset in that file
  int64_t items = 0;   // items of the piece
};

class FileSet_array : public log_message {
 public:
  // Closed, named "FileSet_array".
  FileSet_array();
  // Frees the buffers; handles still open are closed without writing the window back.
  ~FileSet_array() override;

  // Bytes of one item.
  virtual int32_t item_size() = 0;
  // Largest size of one file of the set (at most 2^31-1); 2000000000.
  virtual int64_t max_file_bytes();
  // Number of files a set may have; 128.
  virtual int32_t max_files();
  // Items of the cached window; 256.
  virtual int32_t window_items();
  // Whether a read-shared set reads its files through mappings; true unless the process reads
  // without mappings.
  virtual bool map_read_shared();
  // Order of two items for sorting: -1, 0 or 1 (1 puts right first); 0 here.
  virtual int compare(const void* left, const void* right, void* extra);

  // Opens the set folder/name.ext in mode 1-3: files 0, 1, 2 ... while they exist. A set with no
  // file 0 opens empty. Gives 1, or 0 (closed, after a log line) when a file cannot be opened,
  // a file holds more items than a file may, a file other than the last is not full, or the
  // initialisation fails ("Unexpected error...").
  int fsa_Open(const char* folder, const char* name, const char* ext, int mode);
  // Deletes every file of the set, then opens it in mode 2 with an empty file 0. Gives true
  // on success; false after "Error while deleting prior fileset..." or another log line.
  bool fsa_Create(const char* folder, const char* name, const char* ext);
  // fsa_Open / fsa_Create of a path split by fsa_SplitPath.
  int fsa_OpenPath(const char* path, int mode);
  bool fsa_CreatePath(const char* path);
  // Writes the window back, closes every opened file (highest number first), deleting it when
  // `delete_files` is non-zero (files never opened stay), and leaves the set closed.
  void fsa_CloseEx(int delete_files);
  void fsa_Close() { fsa_CloseEx(0); }
  // Takes the sizes from the virtual operations, allocates the buffers and leaves the set
  // closed and empty. False when the sizes are unusable or memory is short.
  bool fsa_Init();

  // Index of the last item; -1 when empty or closed.
  int64_t fsa_LastIndex() const { return mode_ == kFileSetClosed ? -1 : last_index_; }
  int fsa_Mode() const { return mode_; }
  int64_t fsa_ItemsPerFile() const { return items_per_file_; }

  // Writes the item (a zero item for null) behind the last one; gives its index, or -1.
  int64_t fsa_Append(const void* item);
  // Writes `count` items behind the last one, one write for each file they reach; gives the
  // index of the first, or -1 when a write fails (the items of the files written before it stay
  // appended).
  int64_t fsa_AppendItems(const void* items, int64_t count);
  // Pointer to item n inside the window (valid until the window moves). When n is outside the
  // window, a dirty window is written back and [from, to] loaded (n alone when that range is
  // wider than the window). Null when to or n lies beyond the last item, or (after "fatal:
  // fsa_Jmp") when the window cannot be written back or loaded.
  // REQUIRES: from <= n <= to (otherwise n is loaded alone).
  void* fsa_Jmp(int64_t n, int64_t from, int64_t to);
  void* fsa_Get(int64_t n) { return fsa_Jmp(n, n, n); }
  // Item n for a binary search narrowed to [from, to]: fsa_Jmp when the set is writable, n lies
  // in the window or [from, to] fits the window. Otherwise (a read-shared set, a wide range) the
  // item is read alone into the probe cache and the window stays where it is; the next searches
  // find it there. A mapped read-shared set gives the item in its mapping; without mappings a
  // narrow range is probed item by item as a wide one is. Null as for fsa_Jmp.
  // The item is valid until the next read of the set.
  const void* fsa_Probe(int64_t n, int64_t from, int64_t to);
  // fsa_Jmp with a window running forward from n (non-zero `forward`) or back from n.
  void* fsa_Scan(int64_t n, int forward);
  // Items n .. `last` for a walk forward: a pointer to item n, and in *run_last the index of the
  // last item that follows it in memory (n <= *run_last <= last). A read-shared set serves it from
  // the window when n lies there, else reads the items ahead (at most kFileSetRunBytes of them)
  // with one read into a run buffer of its own: the window and the probes stay (a mapped set gives
  // the items in its mapping, up to the end of the file that holds n). A writable set
  // serves it through the window (fsa_Scan). Null when last < n and as for fsa_Jmp. The items are
  // valid until the next fsa_Run or window move, and never after a write, close or open.
  const void* fsa_Run(int64_t n, int64_t last, int64_t* run_last);
  // Copies the item over item n in the window (loaded forward, or n alone with `single`) and
  // marks the window dirty. False when n is not an item, the set is read-only or loading fails.
  bool fsa_Put(int64_t n, const void* item, int single);
  // Marks the window dirty after a change through a pointer it gave.
  void fsa_SetChanged();
  // Writes a dirty window back; false when that fails (the window stays dirty).
  bool fsa_Flush();
  // Reads item n from its file, bypassing the window; false when it cannot be read.
  bool fsa_Read(int64_t n, void* buffer);
  // Makes the set exactly n items long (mode 2); the items' bytes are undefined. The window is
  // dropped. False when the files cannot be made.
  bool fsa_Resize(int64_t n);

  // Reads / writes `count` existing items from index `from` straight from / to the files. A
  // write first writes back and drops a window that overlaps the range. False on failure.
  bool fsa_ReadItems(int64_t from, int64_t count, void* buffer);
  bool fsa_WriteItems(int64_t from, int64_t count, const void* buffer);

  // Opens file n (when not yet open) and moves it to the byte offset; gives the position in
  // the whole set, or -1 after a log line.
  int64_t fsa_OpenFile(int64_t file_no, int32_t offset);
  // fsa_OpenFile of the file and offset that hold a byte offset of the whole set.
  int64_t fsa_Seek(int64_t offset);
  // fsa_Seek of an item's first byte.
  int64_t fsa_SeekItem(int64_t index);
  // Splits `count` items from `from` into the piece in the first file and (when the range runs
  // past that file) the rest from offset 0 of the next; gives the number of pieces (1 or 2).
  int fsa_SplitRange(int64_t from, int64_t count, FileSetPiece pieces[2]) const;
  // Loads [from, to] (to clipped to the last item, at most window_items items) into the window.
  bool fsa_LoadWindow(int64_t from, int64_t to);
  // Writes the window's items of [from, to] back to their files.
  bool fsa_WriteWindow(int64_t from, int64_t to);
  // Path of file n of this set (in the work-path buffer); null when it does not fit.
  const char* fsa_FileName(int64_t n);
  // Deletes files 0, 1, 2 ... of folder/name.ext while they exist; false after "Can't delete: "
  // when one stays.
  bool fsa_DeleteFiles(const char* folder, const char* name, const char* ext);

  // Splits a path into folder, name and extension (the text after the last "." that no "/" or
  // "\" follows). Without a separator the folder is empty; a path rooted at "/" keeps "/" as its
  // folder. False (outputs empty) when a part does not fit its buffer.
  // REQUIRES: folder, name and ext hold kFileSetFolderSize, kFileSetNameSize, kFileSetExtSize.
  static bool fsa_SplitPath(const char* path, char* folder, char* name, char* ext);
  // Path of file n of folder/name.ext: "%s/%s.%s" for file 0, "%s/%s(%.8ld).%s" for the others
  // (without "folder/" for an empty folder, without ".ext" for an empty extension). False when
  // it does not fit (out then holds the cut path).
  // REQUIRES: out holds kFileSetPathSize bytes.
  static bool FileSetFileName(const char* folder, const char* name, const char* ext, int64_t n,
                              char* out);

 private:
  struct FileEntry {
    FileHandle handle = kNoFile;
    int64_t size = 0;   // bytes
    int64_t items = 0;  // size / item size
  };

  // Closed state: every handle closed (not deleted), window dropped, empty, mode 0.
  void ResetState();
  // Opens file n when not yet open and checks the byte offset, the file's position left as it
  // is; gives the position in the whole set, or -1 after a log line.
  int64_t OpenFor(int64_t file_no, int32_t offset);
  // Copies the names into their buffers; false when one does not fit.
  bool KeepNames(const char* folder, const char* name, const char* ext);
  // Reads / writes items straight from / to the files, ignoring the window.
  bool ReadRange(int64_t from, int64_t count, char* buffer);
  bool WriteRange(int64_t from, int64_t count, const char* buffer);
  // Forgets the window's contents (not written back).
  void DropWindow();
  // The mapped bytes of file n of a read-shared set, mapped at the first call; null when the set
  // is not read-shared, mappings are off or the file cannot be mapped (it is read then).
  const char* MappedBytes(int64_t file_no);
  // Item n of a read-shared set in its file's mapping; null when not mapped.
  const char* MappedItem(int64_t n);
  // Gives every mapping back.
  void UnmapFiles();
  // Forgets what the probe cache and the run buffer hold.
  void DropReadAhead();
  // Allocates the run buffer for the present item size (once); false when memory is short.
  bool MakeRunBuffer();
  // The items of a small read-shared set, read at the first call; null for other sets or when
  // that read failed (the window serves them then).
  const char* WholeSet();

  int mode_ = kFileSetClosed;
  int32_t item_size_ = 0;
  int32_t window_items_ = 0;
  std::unique_ptr<char[]> window_;
  size_t window_bytes_ = 0;
  std::unique_ptr<char[]> item_buffer_;
  size_t item_buffer_bytes_ = 0;
  std::unique_ptr<FileEntry[]> files_;
  int32_t file_count_ = 0;  // entries of files_
  int32_t highest_file_no_ = -1;
  int64_t items_per_file_ = 0;
  int64_t bytes_per_file_ = 0;
  int32_t highest_opened_ = -1;
  int64_t last_index_ = -1;
  char folder_[kFileSetFolderSize] = {};
  char set_name_[kFileSetNameSize] = {};
  char ext_[kFileSetExtSize] = {};
  char work_path_[kFileSetPathSize] = {};
  int64_t cur_file_ = -1;
  int32_t cur_offset_ = 0;
  int64_t window_first_ = -1;
  int64_t window_last_ = -1;
  bool dirty_ = false;
  bool check_offset_ = true;
  char* cursor_ = nullptr;
  // Filled only in the read-shared mode (where every write is refused); emptied by every open,
  // close and write.
  FileSetProbeCache probes_;
  std::unique_ptr<char[]> run_;
  int64_t run_items_ = 0;  // capacity of run_
  int64_t run_first_ = -1;
  int64_t run_last_ = -1;
  std::unique_ptr<char[]> whole_;
  bool whole_tried_ = false;
  // Mappings of the files of a read-shared set (file_count_ entries), and whether each was tried.
  std::unique_ptr<brz::fs::MappedFile[]> maps_;
  std::unique_ptr<bool[]> map_tried_;
};

#endif  // BRZ_STORAGE_FILE_SET_ARRAY_H_
