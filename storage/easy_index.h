// EasyIndex: a word index saved as one section of a database file. It is a sorted list of text
// keys (at most 63 characters) with a 32-bit value each, built once in key order and searched in
// place by exact, prefix or either-prefix match; searches give value lists (number_lists.h).
//
// Section (little-endian): label char[32] ("EasyIndex 1999\r\n", NUL-padded), i32 0, i32 offset of
// the desk block, i32 0, i32 offset of the heap block (absolute offsets in the file); then the two
// saved blocks, desk then heap. The desk holds 8-byte items {u32 heap position of the key, u32
// value} in key order; the heap holds the keys as NUL-terminated texts, one page of 64 bytes at
// most each; neighbouring items with equal keys share one heap text.
#ifndef BRZ_STORAGE_EASY_INDEX_H_
#define BRZ_STORAGE_EASY_INDEX_H_

#include <cstdint>
#include <memory>

#include "platform/sys_message.h"
#include "storage/file_functions.h"
#include "storage/number_lists.h"

class BigStr;
class ExDataBlock;

inline constexpr char kEasyIndexLabel[] = "EasyIndex 1999\r\n";
inline constexpr int kEasyIndexHeaderSize = 48;
// Page sizes of the desk and the heap, and the size of a desk item.
inline constexpr uint32_t kEasyIndexDeskPage = 256;
inline constexpr uint32_t kEasyIndexHeapPage = 64;
inline constexpr uint32_t kEasyIndexDeskItem = 8;
// The longest key the index stores (the heap page less the NUL).
inline constexpr int kEasyIndexMaxKey = kEasyIndexHeapPage - 1;

// Comparison modes of the searches.
inline constexpr int16_t kEIndExact = 0;   // a shorter text that begins the other is the smaller
inline constexpr int16_t kEIndPrefix = 1;  // a key that begins with the search text matches
inline constexpr int16_t kEIndSimilar = 2;  // (or any other value) match when one text begins the other

// Compares a search text with a key byte by byte as unsigned bytes: at the first difference 1
// when the search text's byte is greater, else -1. When a text ends: both ended 0; else mode 0
// gives 1 when the search text goes on and -1 when the key does; mode 1 gives 0 when the search
// text ended and 1 when the key ended first; other modes 0. A null text counts as empty.
int EIndCompareStrings(const char* text, const char* key, int16_t mode);

// Sets the folder in which the searches make their temporary blocks; the first two arguments are
// not used. Gives 1.
int InitEIndexSearchEngine(void* unused1, void* unused2, const char* folder);
// Nothing to undo.
void UnInitEIndexSearchEngine();

class EasyIndex {
 public:
  // Two blocks without files; an empty last key.
  EasyIndex();
  ~EasyIndex();
  EasyIndex(const EasyIndex&) = delete;
  EasyIndex& operator=(const EasyIndex&) = delete;

  // Starts a new index with work files in the folder (an index in use is released first).
  // Gives 1, or 0 when a block cannot be created (the block has shown its message).
  int CreateNew(WindowHandle owner, const char* folder);
  // Appends a key with its value; keys come in EIndCompareStrings order (the index does not sort)
  // and a key equal to the one before shares its heap text. Gives 1; 0 for a null or empty key
  // (nothing stored); -1 for a key longer than kEasyIndexMaxKey (refused and logged) or when a
  // block refuses the item (nothing stored).
  int AppendOneKey(uint32_t value, const char* key);
  // Writes the section at the end of the open file and releases both blocks with their work
  // files. Gives the section's offset, or -1 when it cannot be written (the file is cut back to
  // its old end).
  int32_t SaveAndFree(FileHandle file);
  // Attaches to the section at `offset` of the open file (the caller keeps the file). Gives 1, or
  // 0 after a log line: "EasyIndex::Connect-> Error # 1:" and the label read (also for a header
  // that cannot be read), "... Error # 2:" and "Desk->Join", "... Error # 3:" and "Heap->Join"
  // (also for a block of the wrong kind).
  int Connect(WindowHandle owner, FileHandle file, int32_t offset);
  // Releases both blocks; the index is then empty.
  void UnConnect();

  // Number of the last desk item; -1 when empty or not connected.
  int32_t LastIndex() const;
  // The key of desk item n (valid until the next access to the index) and its value; null when
  // there is no item n or its key cannot be read.
  const char* Get(int32_t n, uint32_t* value);
  // The first (last) desk index in [low, high] whose key matches text in the mode, or -1; high is
  // taken as at most LastIndex(). FindPosLeft puts into *bound (when given) the upper end of the
  // range in which matches may still lie.
  int32_t FindPosLeft(const char* text, int16_t mode, uint32_t low, uint32_t high, uint32_t* bound);
  int32_t FindPosRight(const char* text, int16_t mode, uint32_t low, uint32_t high);
  // First and last matching desk index, exact (prefix when the flag is non-zero); gives last -
  // first, or -1 without a match (first 0, last -1). A null text gives LastIndex() with first 0
  // and last -1.
  int32_t GetRange(const char* text, int prefix, int32_t* first, int32_t* last);
  // The value of a matching item and (when asked) its desk index, the first match in key order;
  // kNoValue when none (a stored kNoValue cannot be told from that).
  uint32_t Search(const char* text, int16_t mode, int32_t* index);
  // Fills result with the values of all matching items as a value list; with a filter (a value
  // list), only the values also in the filter. Gives 1, or 0 when a block cannot be used (the
  // result then holds what was found so far).
  // REQUIRES: result is a writable block other than filter.
  int Search(const char* text, int16_t mode, ExDataBlock* result, ExDataBlock* filter);
  // The values whose keys begin with every word of the phrase (words in lower case, parts in
  // other languages skipped). Gives 1, or 0 as Search.
  int SearchSmoothByText(const char* phrase, uint8_t language, ExDataBlock* result);
  // Combines the text searches of two phrases: operation 0 and, 1 or, 2 and-not. With no second
  // phrase (null, empty or blank) the result is that of the first. Gives 1, or 0 as Search; 0
  // also for any other operation, which leaves the result as it was.
  int SearchSmoothComplex(const char* phrase1, const char* phrase2, uint8_t language, int operation,
                          ExDataBlock* result);

 private:
  void Release();

  std::unique_ptr<ExDataBlock> desk_;
  std::unique_ptr<ExDataBlock> heap_;
  std::unique_ptr<BigStr> last_key_;
  int32_t last_key_pos_ = -1;
};

#endif  // BRZ_STORAGE_EASY_INDEX_H_
