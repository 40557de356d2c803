// BRZContainer: variable-length data blocks, each under a 32-bit ID, stored as one section of a
// larger file and found again by ID through a BRZMap.
//
// Section (little-endian, packed, absolute offsets): label char[32] ("BRZ Container V.1999\r\n",
// NUL-padded), i32 0, i32 offset of the BRZMap section (both i32 -1: an empty container without
// a map). The blocks follow the 40-byte header in ascending ID order, each at the position its map
// entry gives, then the map section. Map entries: ID, 0, position, length, 0, the caller's flag,
// n extra values (0 when saved).
//
// Filling: Create; for each block OpenBlock, write its bytes at the end of the handle it gives,
// CloseBlock; SaveAndFree. Reading: Connect, GetMaxBlock / GetMapItem / GetID / GetBlockPos
// (a block of a given ID through GetMap()->GetHandler), UnConnect.
#ifndef BRZ_STORAGE_BRZ_CONTAINER_H_
#define BRZ_STORAGE_BRZ_CONTAINER_H_

#include <cstdint>
#include <memory>

#include "platform/sys_message.h"
#include "storage/brz_map.h"
#include "storage/file_functions.h"

inline constexpr char kBRZContainerLabel[] = "BRZ Container V.1999\r\n";
inline constexpr int kBRZContainerLabelSize = 32;
inline constexpr int kBRZContainerHeaderSize = 40;
// Size of the folder and work-file name texts (with their NUL).
inline constexpr int kBRZContainerPathSize = 260;
// Largest piece CopyBlock moves at a time.
inline constexpr uint32_t kBRZContainerCopyPiece = 4096;

class BRZContainer {
 public:
  // Header zeroed, no data file, an empty map.
  BRZContainer();
  // Closes and deletes a data work file still open; the map deletes its own work file.
  ~BRZContainer();
  BRZContainer(const BRZContainer&) = delete;
  BRZContainer& operator=(const BRZContainer&) = delete;

  // Starts filling: keeps the folder (at most 259 characters), creates the data work file and the
  // map (n extra values per entry) under temporary names in it. Gives 1, or 0 when either cannot
  // be made (then no data file stays open).
  int Create(WindowHandle owner, const char* folder, uint16_t n);
  // Starts a block at the data file's end; gives the data file (kNoFile when there is none). The
  // caller writes the block's bytes at the end of that file.
  FileHandle OpenBlock();
  // Ends the block begun by OpenBlock: its length is what was written since, under `id` and
  // `flag`; appended to the map (a failure is logged).
  void CloseBlock(uint32_t id, uint8_t flag);
  // Appends the section to the end of the open output file: the header, the blocks in ascending
  // unsigned ID order (equal IDs keep their order), a new map; then releases the work files.
  // Gives the offset of the section; -1 (logged) when the map cannot be sorted or anything cannot
  // be written: the output file is cut back to its old end and the container stays filled.
  int32_t SaveAndFree(WindowHandle owner, WindowHandle progress, FileHandle output);

  // Attaches read-only to the section at `offset` of the open file (the caller keeps the file).
  // Gives 1 when the label is there and either both fields are -1 (empty, no map) or the map joins
  // and every entry lies between the header and the map in ascending ID order; else 0 (logged;
  // a failed map join shows its own message).
  int Connect(WindowHandle owner, FileHandle file, int32_t offset);
  // Releases the map's block.
  void UnConnect();

  // Index of the last map entry; -1 when none.
  int32_t GetMaxBlock();
  // Map entry `index` (valid until the next call on the container); null when there is none.
  char* GetMapItem(int32_t index);
  // ID of entry `index`; 0xFFFFFFFF when there is none.
  uint32_t GetID(int32_t index);
  // Position of entry `index`'s bytes in the file; -1 when there is none.
  int32_t GetBlockPos(int32_t index);
  // The map (for GetHandler).
  BRZMap* GetMap() { return map_.get(); }

  // Copies `length` bytes at `position` of `source` to the end of `output`, at most
  // kBRZContainerCopyPiece bytes at a time. Gives the offset where they start there; -1 when the
  // source is short or a write fails (the output is cut back to its old end).
  static int32_t CopyBlock(FileHandle output, FileHandle source, int32_t unused, int32_t position,
                           int32_t length);

 private:
  bool SortEntries(WindowHandle owner, WindowHandle progress, ExDataBlock* sorted);
  bool EntriesSound(int32_t offset, int32_t map_offset);
  void CloseDataFile();

  char label_[kBRZContainerLabelSize];
  int32_t reserved_;
  int32_t map_offset_;
  std::unique_ptr<BRZMap> map_;
  char folder_[kBRZContainerPathSize];
  char data_file_name_[kBRZContainerPathSize];
  FileHandle data_file_;
  std::unique_ptr<char[]> current_;
};

#endif  // BRZ_STORAGE_BRZ_CONTAINER_H_
