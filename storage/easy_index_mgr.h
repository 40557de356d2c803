// EasyIndexMgr: the list of word indexes of a database file, one entry for every directive of id
// 1000 or more, with the rule by which that directive's values are indexed; an entry's position
// is its index number.
//
// Manager section (little-endian): label char[32] ("EasyIndexMgr 1999\r\n", NUL-padded), i16 n =
// index of the last entry; n + 1 entries of 9 bytes {i16 name length, i16 handler, i16 how, i16
// language mode, u8 spare}; then the n + 1 names, each with its NUL.
#ifndef BRZ_STORAGE_EASY_INDEX_MGR_H_
#define BRZ_STORAGE_EASY_INDEX_MGR_H_

#include <cstdint>
#include <vector>

#include "storage/file_functions.h"

class ExDirManager;

inline constexpr char kEasyIndexMgrLabel[] = "EasyIndexMgr 1999\r\n";
inline constexpr int kEasyIndexMgrHeaderSize = 34;
inline constexpr int kEasyIndexMgrEntrySize = 9;
// Size of an entry's name with its NUL.
inline constexpr int kEasyIndexNameSize = 80;
// The index number of no index.
inline constexpr uint16_t kNoIndex = 0xFFFF;
// Directives of this id and above are indexed.
inline constexpr int32_t kFirstIndexedId = 1000;

// How an entry indexes a value.
inline constexpr int16_t kIndexWholeValue = 1;  // the whole value is one key
inline constexpr int16_t kIndexWords = 2;       // the value is split into words
// Which language the keys of an entry carry.
inline constexpr int16_t kKeysInRecordLanguage = 1;
inline constexpr int16_t kKeysInLanguage0 = 2;

// Size of the buffer a key callback fills.
inline constexpr int kBuildIKeysOutputSize = 8000;

// What the key callback is given for one value of a record.
struct _BuildIKeysStru {
  int32_t user_value;
  int32_t directive_id;  // the id of the value's directive
  int16_t handler;       // its handler number
  uint8_t language;
  const char* value;     // the record's value
  char* output;          // kBuildIKeysOutputSize bytes for the text to index, NUL-terminated
};
// Fills output with the text to index; non-zero when it wrote some.
using BuildIKeysProc = int (*)(_BuildIKeysStru* keys);

// One index.
struct EasyIndexEntry {
  char name[kEasyIndexNameSize] = {};  // the directive's full name
  int16_t handler = 0;                 // the directive handler whose values feed the index
  int16_t how = kIndexWords;
  int16_t language_mode = kKeysInRecordLanguage;
  uint8_t spare = 2;
  int32_t index_kind = 0;              // the indexing pass that takes records (not saved)
};

class EasyIndexMgr {
 public:
  // No directive manager, no entries.
  EasyIndexMgr();
  ~EasyIndexMgr();
  EasyIndexMgr(const EasyIndexMgr&) = delete;
  EasyIndexMgr& operator=(const EasyIndexMgr&) = delete;

  // Forgets the entries.
  void Free();
  // Keeps the directive manager (not owned), the user value and the key callback (or null), then
  // InitByDirMgr(how, last_pass). Gives its result.
  int Init(ExDirManager* directives, int32_t user_value, BuildIKeysProc key_callback, int16_t how,
           int32_t* last_pass);
  // One entry for each directive of id kFirstIndexedId or more, in handler order: its name, its
  // handler, how, kKeysInRecordLanguage, spare 2, pass 0; *last_pass (when given) = 0. Gives 1,
  // or 0 without a directive manager (then no entries).
  int InitByDirMgr(int16_t how, int32_t* last_pass);
  // Appends the manager section to the end of the open file; gives its offset, or -1 when it
  // cannot be written whole (the file is then cut back to its old end).
  int32_t Save(FileHandle file) const;
  // Replaces the entries with the section at `offset` (their passes 0) and keeps the directive
  // manager. Gives 1, or 0 (no entries then) when the label differs or the counts, lengths and
  // names do not fit the file or the entries.
  int Restore(ExDirManager* directives, FileHandle file, int32_t offset);

  // Index number of the entry with exactly that name, or kNoIndex.
  uint16_t GetIndexHandler(const char* name) const;
  // Writes into list the numbers of the entries of that handler and pass, in entry order, at most
  // list_size - 1 of them; gives the last list index, or -1 for none.
  int32_t HowToIndexThisItem(int32_t pass, int16_t handler, int16_t* list, int32_t list_size) const;

  // Index of the last entry; -1 when none.
  int16_t last_entry() const { return static_cast<int16_t>(static_cast<int>(entries_.size()) - 1); }
  // Entry n; null when there is none.
  const EasyIndexEntry* entry(int32_t n) const;
  ExDirManager* dir_manager() const { return dir_manager_; }
  int32_t user_value() const { return user_value_; }
  BuildIKeysProc key_callback() const { return key_callback_; }

 private:
  ExDirManager* dir_manager_ = nullptr;
  int32_t user_value_ = 0;
  BuildIKeysProc key_callback_ = nullptr;
  std::vector<EasyIndexEntry> entries_;
};

#endif  // BRZ_STORAGE_EASY_INDEX_MGR_H_
