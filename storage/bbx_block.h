// BBXBlock: one record of a BBX file loaded into memory from its binary form, with lookups by
// dotted directive path and language; the list lookups and the text writer of loaded records.
//
// Record (little-endian): list = 0x01, u16 handler number of the list's directive, 254, u16
// index of the last item (0xFFFF: none), the items, 0x00; value item = 0x01, u16 handler number,
// u8 language (never 254), the text bytes, 0x00; a sub-list item is a list.
#ifndef BRZ_STORAGE_BBX_BLOCK_H_
#define BRZ_STORAGE_BBX_BLOCK_H_

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "storage/ex_mem_mgr.h"
#include "storage/file_functions.h"

class ExDirManager;

inline constexpr uint8_t kBBXOpen = 0x01;
inline constexpr uint8_t kBBXClose = 0x00;
inline constexpr uint8_t kBBXListMark = 254;
inline constexpr uint16_t kBBXNoItems = 0xFFFF;
// Size of the record reader's buffer.
inline constexpr int kBBXReadBuffer = 512;
// Texts of a loaded record hold fewer than this many bytes.
inline constexpr int kBBXMaxText = 16000;
// Deepest nesting of lists a record may have when it is loaded.
inline constexpr int kBBXMaxDepth = 64;
// The pool a block uses without create values.
inline constexpr int16_t kBBXDefaultPageSize = 512;
inline constexpr int16_t kBBXDefaultPages = 1;

// Item kinds of a loaded list.
inline constexpr uint8_t kBBXItemList = 1;
inline constexpr uint8_t kBBXItemValue = 2;

// The pool of a block: page size and number of pages (values of 0 or less: the defaults).
struct _ExBBXBlockCreateStru {
  int16_t page_size;
  int16_t pages;
};

struct BBXList;

struct BBXItem {
  int16_t handler = 0;
  uint8_t item_kind = 0;
  uint8_t language = 0;
  BBXList* list = nullptr;     // kBBXItemList
  const char* text = nullptr;  // kBBXItemValue: NUL-terminated, in the block's pool
};

// One list of a loaded record. It takes 8 bytes an item and 18 more from the block's pool, so a
// list fits when 8 x items + 18 is no more than the pool's page size.
struct BBXList {
  int16_t list_handler = 0;
  int16_t last_item = -1;
  int16_t current = -1;  // index of the item last found
  ExDirManager* directives = nullptr;
  std::vector<BBXItem> items;
};

class BBXBlock {
 public:
  // Makes the pool from the create values (null: 512-byte pages, 1 page).
  explicit BBXBlock(const _ExBBXBlockCreateStru* create = nullptr);
  ~BBXBlock();
  BBXBlock(const BBXBlock&) = delete;
  BBXBlock& operator=(const BBXBlock&) = delete;

  // Positions the reader at the offset of the open file, its buffer empty.
  void SetFileTo(FileHandle file, int32_t offset);
  // The next byte, read in pieces of 512 bytes; -1 at the end of the file or when it cannot be read.
  int GetNextByte();

  // Clears the record and loads the one at the offset with that directive manager; gives the root
  // list, or null (logged) when the bytes are not a record or it does not fit the pool.
  BBXList* Connect(FileHandle file, int32_t offset, ExDirManager* directives);
  // Loads the list whose handler was read (the reader stands at its last-item index); null when
  // it cannot be loaded.
  BBXList* LoadList(int16_t handler);
  // Forgets the record (every list and text of it).
  void UnConnect();

  // The item at the dotted path: a sub-list (*is_list 1) or a text (*is_list 0); null when there
  // is none. With a language (0: any), a text in it, else the last one in English (the language
  // becomes 2), else the first of any (the language becomes its own).
  void* Get(const char* path, int* is_list);
  void* Get(const char* path, uint8_t* language, int* is_list);
  BBXList* GetList(const char* path);
  const char* GetValue(const char* path);
  const char* GetValue(const char* path, uint8_t* language);

 private:
  BBXList* Load(int16_t handler, int depth);
  bool ReadU16(uint16_t* value);
  // n bytes of the pool, or null when they do not fit one page or the pool is full.
  char* TakeFromPool(uint32_t n);

  std::unique_ptr<ExMemMgr> pool_;
  uint16_t page_size_;
  std::deque<BBXList> lists_;
  BBXList* root_ = nullptr;
  ExDirManager* directives_ = nullptr;
  FileHandle file_ = kNoFile;
  int32_t position_ = 0;  // file offset of the next read into the buffer
  unsigned char buffer_[kBBXReadBuffer];
  int buffer_length_ = 0;
  int buffer_pos_ = 0;
};

// Among the list's items with that handler: the first in the wanted language (any when it is 0;
// then a sub-list met first gives null), else the last in English, else the first of any. Gives
// its text or sub-list, sets *language to its language and the list's current item; null when
// none has the handler.
void* Bbxl_FindGetValue(BBXList* list, int16_t handler, uint8_t* language);
// The first sub-list with that handler (made current); null when the first item with it is a
// value or there is none.
BBXList* Bbxl_FindGetSubList(BBXList* list, int16_t handler);
// Appends the list in text form at the end of the open file, one element a line, indented by
// two blanks a level; gives 1, or 0 when it cannot be written.
int Bbxl_WriteBBEOut(FileHandle file, const BBXList* list);

#endif  // BRZ_STORAGE_BBX_BLOCK_H_
