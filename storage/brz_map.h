// BRZMap: a directory of fixed-size entries keyed by a 32-bit ID, kept in an ExDataBlock and
// saved as a section of a larger file: a 43-byte header followed at once by the saved entry block.
//
// Header (little-endian, packed): label char[32] ("BRZ Map Label V.1999\r\n", NUL-padded),
// i32 reserved (-1 in a new map, 0 when saved), i32 absolute file offset of the entry block
// (-1 in a new map), u8 sequential flag (1 while every entry's ID equals its index), u16 number n
// of extra 32-bit values per entry.
// Entry (_BRZMpItemStru, 4n + 18 bytes): i32 ID, i32, i32 position, i32 length, u8, u8 flag,
// n x i32. Only the ID means anything to the map; the container fills and reads the rest.
#ifndef BRZ_STORAGE_BRZ_MAP_H_
#define BRZ_STORAGE_BRZ_MAP_H_

#include <cstdint>

#include "platform/sys_message.h"
#include "storage/ex_data_block.h"
#include "storage/file_functions.h"

inline constexpr char kBRZMapLabel[] = "BRZ Map Label V.1999\r\n";
inline constexpr int kBRZMapLabelSize = 32;
inline constexpr int kBRZMapHeaderSize = 43;
// Most extra values an entry may carry: the page of 16 entries must fit in 16 bits.
inline constexpr uint16_t kBRZMapMaxOrders = 1019;
// Entries on one page of the entry block.
inline constexpr uint32_t kBRZMapEntriesOnPage = 16;

// The fixed fields of an entry, read from and written to its bytes with the byte helpers; the
// n extra values follow at kExtraOffset + 4 * i.
struct _BRZMpItemStru {
  static constexpr uint32_t kFixedSize = 18;
  static constexpr uint32_t kExtraOffset = 18;

  int32_t id = 0;
  int32_t spare = 0;
  int32_t position = 0;
  int32_t length = 0;
  uint8_t spare_byte = 0;
  uint8_t flag = 0;

  // Writes the fixed fields into the first kFixedSize bytes of an entry.
  void Encode(void* entry) const;
  // Reads the fixed fields from an entry.
  static _BRZMpItemStru Decode(const void* entry);
};

class BRZMap {
 public:
  // Label set, reserved and block offset -1, sequential flag 0, n 0; no entry block.
  BRZMap();
  // Destroys the entry block (a work file is deleted).
  ~BRZMap();
  BRZMap(const BRZMap&) = delete;
  BRZMap& operator=(const BRZMap&) = delete;

  // Starts an empty, sequential map of entries with n extra values in the work file `name`
  // (pages of 16 entries). Gives 1, or 0: n above kBRZMapMaxOrders (logged), or the block could
  // not be created (it has shown its message).
  int CreateNewMap(WindowHandle owner, const char* name, uint16_t n);
  // Appends a copy of GetRealItemSize() bytes of `entry`; clears the sequential flag when its ID
  // differs from its index. Gives the new index, or -1 (no writable entry block).
  int32_t AddItem(const void* entry);
  // Entry `index` (valid until the next call on the map); null outside 0..FixGetMaxUsedNum().
  char* GetMapItem(int32_t index);
  // The ID of entry `index`; 0xFFFFFFFF when there is no such entry.
  uint32_t GetID(int32_t index);
  // Index of the entry with that ID, or -1. A sequential map gives the ID itself unchecked;
  // otherwise a binary search over entries in ascending unsigned ID order (the map does not sort).
  int32_t GetHandler(uint32_t id);
  // Index of the last entry; -1 when there is none.
  int32_t FixGetMaxUsedNum() const { return block_.FixGetMaxUsedNum(); }

  // Writes the header and the entry block at the end of the open file and then the header again
  // with reserved 0 and the block's offset. Gives the offset of the header, or -1 when the file
  // end cannot be found, a header cannot be written or the block save fails (then -1 is also the
  // block offset in the written header).
  int32_t SaveMap(FileHandle file);
  // Attaches read-only to the section saved at `offset` (header values and entry size taken from
  // it). Gives 1; 0 when the block cannot be joined or its entries are not 4n + 18 bytes, or after
  // "BRZ Map Label NOT found!" (to the owner) when the label is not there.
  int JoinMap(WindowHandle owner, FileHandle file, int32_t offset);

  // Entry size in bytes (4n + 18).
  uint16_t GetRealItemSize() const { return item_size_; }
  // Number n of extra values per entry.
  uint16_t GetTotalOrders() const { return orders_; }

  uint32_t GetPageSize() const { return block_.GetPageSize(); }
  uint32_t GetFixStep() const { return block_.GetFixStep(); }
  void FreeAndCloseAll(int delete_file = 1) { block_.FreeAndCloseAll(delete_file); }
  void SetForceWriteMode(int flag) { block_.SetForceWriteMode(flag); }
  int FlushCurPage() { return block_.FlushCurPage(); }

 private:
  void EncodeHeader(unsigned char* out) const;
  bool WriteHeaderAt(FileHandle file, int32_t offset) const;

  char label_[kBRZMapLabelSize];
  int32_t reserved_;
  int32_t block_offset_;
  uint8_t sequential_;
  uint16_t orders_;
  uint16_t item_size_;
  ExDataBlock block_;
};

#endif  // BRZ_STORAGE_BRZ_MAP_H_
