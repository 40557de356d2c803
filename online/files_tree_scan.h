// files_tree_scan: the sorted list of the files and folders below a folder, in 257-byte entries
// of a block borrowed from a block set: the relative path ("/" between components, 127
// characters at most), the folder flag, and for a file the name its copy is written under (from
// the folder's "brz_pack.inf", section [unpack]). Symbolic links are not followed: they are left
// out. Names beginning with "." are left out.
#ifndef BRZ_ONLINE_FILES_TREE_SCAN_H_
#define BRZ_ONLINE_FILES_TREE_SCAN_H_

#include <cstdint>
#include <string>

#include "text/brz_div2.h"

class ExDataBlock;
class ExDBSet;

class files_tree_scan : public BrzDiv2 {
 public:
  static constexpr uint32_t kEntrySize = 257;
  static constexpr uint32_t kPathSize = 128;    // relative path and its NUL
  static constexpr uint32_t kUnpackSize = 128;  // unpack name and its NUL

  // Borrows a block from the set (kept until the destructor); `flag` is passed to the sort.
  files_tree_scan(ExDBSet* set, int flag);
  ~files_tree_scan();
  files_tree_scan(const files_tree_scan&) = delete;
  files_tree_scan& operator=(const files_tree_scan&) = delete;

  // Lists the folder: sub-folders (each followed by its own contents), then files, then sorts all
  // entries by path, byte-wise. False with error() naming the file when a relative path is longer
  // than 127 characters or an unpack name is not a plain name of at most 127 characters, or when
  // the block cannot hold the list; the list is then empty.
  bool fts_scan(const char* folder);
  // Index of the last entry (-1 when empty).
  int32_t last_index() { return LastIndex(); }
  // Copies entry `index`: its path (kPathSize bytes), folder flag and unpack name (kUnpackSize
  // bytes; may be null). False for an index outside the list.
  bool get_entry(int32_t index, char* path, bool* is_folder, char* unpack);
  // Why the last scan failed ("" after a good one).
  const std::string& error() const { return error_; }

  int32_t LastIndex() override;
  void* GetItem(int32_t index) override;
  int16_t Compare(const void* item, const void* key) override;

 private:
  bool scan_folder(const std::string& folder, const std::string& prefix);
  bool append(const std::string& path, bool is_folder, const char* unpack);

  ExDBSet* set_;
  int block_index_ = -1;
  ExDataBlock* block_ = nullptr;
  int flag_;
  std::string error_;
};

#endif  // BRZ_ONLINE_FILES_TREE_SCAN_H_
