// The word index: building, saving, connecting and the exact, prefix and phrase searches.
#include "storage/easy_index.h"

#include <cstdio>
#include <cstring>

#include "platform/file_system.h"
#include "storage/block_sort.h"
#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "storage/ex_db_set.h"
#include "text/big_str.h"
#include "text/log_file.h"
#include "text/temp_files.h"
#include "text/text_divider.h"

namespace {

// Builds a key-ordered list in two paged blocks, writes it as a section of a file and answers
// searches on it by bisection. Small desk items point to key texts in the heap, and Get joins the
// two. Building runs from CreateNew through AppendOneKey to SaveAndFree, which leaves the object
// empty; searching a saved section starts with Connect. The list searches find the range of
// matching items, then sort their values and drop repeats, so that one result can be the filter of
// the next search or an operand of the list operations.
constexpr int kLastKeySize = 512;
constexpr int kLabelSize = 32;
constexpr uint16_t kPhraseDividerSize = 2048;

// Ascending order of stored u32 values for the block sort (non-zero: left first; equal stay).
int16_t ValueItemsInOrder(const void* left, const void* right) {
  // The values are decoded first because little-endian bytes do not compare in number order: 256
  // is stored as 00 01 00 00, 1 as 01 00 00 00.
  return DecodeFixed32(left) <= DecodeFixed32(right) ? 1 : 0;
}

// Encodes the section header.
void EncodeSectionHeader(unsigned char* h, int32_t desk, int32_t heap, int32_t zero) {
  std::memset(h, 0, kEasyIndexHeaderSize);
  std::memcpy(h, kEasyIndexLabel, sizeof kEasyIndexLabel - 1);
  EncodeInt32(h + 32, zero);
  EncodeInt32(h + 36, desk);
  EncodeInt32(h + 40, zero);
  EncodeInt32(h + 44, heap);
}

void LogConnectError(const char* number, const char* detail) {
  Brz_WriteToLogFile(number);
  Brz_WriteToLogFile(detail);
}

// Copies a value list into another (reset to 4-byte items first).
bool CopyList(ExDataBlock* from, ExDataBlock* to) {
  if (to->Reset(kValueItemSize) != 0) return false;
  for (int32_t i = 0; i <= from->FixGetMaxUsedNum(); ++i) {
    uint32_t v;
    if (!GetListValue(from, i, &v) || !AppendListValue(to, v)) return false;
  }
  return true;
}

}  // namespace

int EIndCompareStrings(const char* text, const char* key, int16_t mode) {
  // Unsigned bytes put characters from 128 up after ASCII whether or not plain char is signed; the
  // order of the stored keys depends on this.
  const unsigned char* a = reinterpret_cast<const unsigned char*>(text != nullptr ? text : "");
  const unsigned char* b = reinterpret_cast<const unsigned char*>(key != nullptr ? key : "");
  while (*a != 0 && *b != 0) {
    if (*a != *b) return *a > *b ? 1 : -1;
    ++a;
    ++b;
  }
  if (*a == 0 && *b == 0) return 0;
  // From here exactly one text has ended. For the text "car" and the key "cart", exact mode gives
  // -1 and prefix mode 0; for "cart" against "car" both give 1, which sends a search on to higher
  // items.
  if (mode == kEIndExact) return *a != 0 ? 1 : -1;
  if (mode == kEIndPrefix) return *a == 0 ? 0 : 1;
  return 0;
}

int InitEIndexSearchEngine(void*, void*, const char* folder) {
  SetTempBlockFolder(folder);
  return 1;
}

void UnInitEIndexSearchEngine() {}

EasyIndex::EasyIndex()
    : desk_(new ExDataBlock()), heap_(new ExDataBlock()), last_key_(new BigStr(kLastKeySize)) {}

EasyIndex::~EasyIndex() = default;

void EasyIndex::Release() {
  desk_ = std::make_unique<ExDataBlock>();  // the old blocks go with their work files
  heap_ = std::make_unique<ExDataBlock>();
  // The last key must go with the old heap: otherwise an equal first key of a new index would take
  // over a position in a heap that is gone.
  last_key_->chars[0] = 0;
  last_key_pos_ = -1;
}

// The release comes before the folder check, so even a refused call leaves the index empty. If the
// second block fails, the first is released too, and no half-made index remains.
int EasyIndex::CreateNew(WindowHandle owner, const char* folder) {
  Release();
  if (folder == nullptr) return 0;
  char name[kTmpNameSize];
  if (Brz_GetTmpFileName(name, folder)[0] == 0 ||
      !desk_->Create(owner, kEasyIndexDeskPage, kEasyIndexDeskItem, name)) {
    Release();
    return 0;
  }
  if (Brz_GetTmpFileName(name, folder)[0] == 0 || !heap_->Create(owner, kEasyIndexHeapPage, name)) {
    Release();
    return 0;
  }
  return 1;
}

int EasyIndex::AppendOneKey(uint32_t value, const char* key) {
  if (key == nullptr || key[0] == 0) return 0;
  // The count stops at 64, so no more of an overlong text is read than it takes to refuse it: 63
  // passes, 64 does not.
  const size_t length = strnlen(key, kEasyIndexMaxKey + 1);
  if (length > static_cast<size_t>(kEasyIndexMaxKey)) {
    char line[128];
    // At most 63 characters of the key are printed, which makes 57 + 63 + 3 = 123 characters and
    // fits the 128-byte line.
    snprintf(line, sizeof line, "EasyIndex::AppendOneKey-> Key longer than %d characters: %.*s...",
             kEasyIndexMaxKey, kEasyIndexMaxKey, key);
    Brz_WriteToLogFile(line);
    return -1;
  }
  // The last key starts empty and an empty key was refused above, so the first key always gets a
  // heap text of its own.
  if (std::strcmp(key, last_key_->chars) != 0) {
    const int32_t position = heap_->GetMem(static_cast<uint32_t>(length + 1));
    if (position < 0) return -1;
    std::memcpy(heap_->CurItemPtr(), key, length + 1);
    std::memcpy(last_key_->chars, key, length + 1);
    last_key_pos_ = position;
  }
  char* item = desk_->FixGetMem();
  if (item == nullptr) return -1;
  EncodeFixed32(item, static_cast<uint32_t>(last_key_pos_));
  EncodeFixed32(item + 4, value);
  return 1;
}

int32_t EasyIndex::SaveAndFree(FileHandle file) {
  const int32_t start = FileSeekEnd(file);
  unsigned char h[kEasyIndexHeaderSize];
  // This first header only reserves the 48 bytes, since the block offsets are not known until both
  // blocks are saved. It is overwritten in place below.
  EncodeSectionHeader(h, -1, -1, -1);
  bool ok = start >= 0 && FileWrite(file, h, sizeof h) == kEasyIndexHeaderSize;
  const int32_t desk = ok ? desk_->Save(file) : -1;
  const int32_t heap = desk >= 0 ? heap_->Save(file) : -1;
  ok = heap >= 0;
  if (ok) {
    EncodeSectionHeader(h, desk, heap, 0);
    ok = FileSeek(file, start) == start && FileWrite(file, h, sizeof h) == kEasyIndexHeaderSize;
  }
  // The blocks are released after a failed save as well, so a caller cannot retry with the same
  // object but must build the index again.
  Release();
  if (ok) return start;
  if (start >= 0) brz::fs::Truncate(file, start);
  return -1;
}

int EasyIndex::Connect(WindowHandle owner, FileHandle file, int32_t offset) {
  Release();
  unsigned char h[kEasyIndexHeaderSize] = {};
  int32_t got = 0;
  // The sum is taken in 64 bits because an offset near the int32_t maximum would overflow when the
  // header size is added.
  if (offset >= 0 && static_cast<int64_t>(offset) + kEasyIndexHeaderSize <= FileGetSize(file) &&
      FileSeek(file, offset) == offset) {
    got = FileRead(file, h, sizeof h);
  }
  // The comparison takes in the NUL after the label, so a longer label that merely begins with the
  // same text is refused.
  if (got != kEasyIndexHeaderSize || std::memcmp(h, kEasyIndexLabel, sizeof kEasyIndexLabel) != 0) {
    char label[kLabelSize + 1];
    // The stored label may fill all 32 bytes without a NUL, hence the extra byte. The header
    // buffer starts as zeros, so the logged label is empty when nothing was read.
    std::memcpy(label, h, kLabelSize);
    label[kLabelSize] = 0;
    LogConnectError("EasyIndex::Connect-> Error # 1:", label);
    return 0;
  }
  // The item size tells the kinds of block apart: the desk must have 8-byte items, the heap must
  // report 0.
  if (desk_->Join(owner, file, DecodeInt32(h + 36)) != 1 || desk_->GetFixStep() != kEasyIndexDeskItem) {
    Release();
    LogConnectError("EasyIndex::Connect-> Error # 2:", "Desk->Join");
    return 0;
  }
  if (heap_->Join(owner, file, DecodeInt32(h + 44)) != 1 || heap_->GetFixStep() != 0) {
    Release();
    LogConnectError("EasyIndex::Connect-> Error # 3:", "Heap->Join");
    return 0;
  }
  return 1;
}

void EasyIndex::UnConnect() { Release(); }

int32_t EasyIndex::LastIndex() const { return desk_->FixGetMaxUsedNum(); }

const char* EasyIndex::Get(int32_t n, uint32_t* value) {
  const char* item = desk_->FixJumpTo(n);
  if (item == nullptr) return nullptr;
  const uint32_t position = DecodeFixed32(item);
  // The value is handed out before the key is checked, so it may be set even when the result is
  // null.
  if (value != nullptr) *value = DecodeFixed32(item + 4);
  // A larger position would turn negative in the cast to int32_t.
  if (position > 0x7FFFFFFFu) return nullptr;
  const char* key = heap_->JmpTo(static_cast<int32_t>(position));
  if (key == nullptr) return nullptr;
  // A sound key ends within its page.
  const uint32_t room = heap_->GetPageSize() - position % heap_->GetPageSize();
  // With 64-byte pages, a key at position 130 starts 2 bytes into its page, so 62 bytes are
  // searched for the NUL. This keeps the byte loop of EIndCompareStrings within the page.
  return std::memchr(key, 0, room) != nullptr ? key : nullptr;
}

int32_t EasyIndex::FindPosLeft(const char* text, int16_t mode, uint32_t low, uint32_t high, uint32_t* bound) {
  const int32_t last = LastIndex();
  if (last < 0) {
    high = kNoValue;
  } else if (high != kNoValue && high > static_cast<uint32_t>(last)) {
    high = static_cast<uint32_t>(last);
  }
  if (bound != nullptr) *bound = high;
  if (text == nullptr || low == kNoValue) return -1;
  int32_t found = -1;
  while (dw_MORE(low, high) == 0) {
    const uint32_t mid = (low + high) / 2;
    const char* key = Get(static_cast<int32_t>(mid), nullptr);
    if (key == nullptr) return -1;
    const int c = EIndCompareStrings(text, key, mode);
    if (c < 0) {
      high = mid - 1;
      // The bound moves only until the first match, because later steps look below that match
      // while others may follow above it. With items 0 to 9 and matches at 2 and 3, mid 4 sets the
      // bound to 3, mid 1 raises low to 2, and mid 2 is found; the right search then needs to look
      // at item 3 alone.
      if (found < 0 && bound != nullptr) *bound = high;
    } else if (c == 0) {
      found = static_cast<int32_t>(mid);  // an earlier match may still lie below
      // At mid 0 this wraps to 0xFFFFFFFF, for which a plain low <= high would still hold, so
      // ending the loop rests on dw_MORE.
      high = mid - 1;
    } else {
      low = mid + 1;
    }
  }
  return found;
}

int32_t EasyIndex::FindPosRight(const char* text, int16_t mode, uint32_t low, uint32_t high) {
  const int32_t last = LastIndex();
  if (text == nullptr || last < 0 || low == kNoValue) return -1;
  if (high != kNoValue && high > static_cast<uint32_t>(last)) high = static_cast<uint32_t>(last);
  int32_t found = -1;
  while (dw_MORE(low, high) == 0) {
    const uint32_t mid = (low + high) / 2;
    const char* key = Get(static_cast<int32_t>(mid), nullptr);
    if (key == nullptr) return -1;
    const int c = EIndCompareStrings(text, key, mode);
    if (c < 0) {
      high = mid - 1;
    } else {
      if (c == 0) {
        found = static_cast<int32_t>(mid);  // a later match may still lie above
        // Nothing lies above the last item, so a match there is final.
        if (mid == static_cast<uint32_t>(last)) break;
      }
      low = mid + 1;
    }
  }
  return found;
}

int32_t EasyIndex::GetRange(const char* text, int prefix, int32_t* first, int32_t* last) {
  *first = 0;
  *last = -1;
  const int32_t top = LastIndex();
  if (top < 0) return -1;
  if (text == nullptr) return top;
  const int16_t mode = prefix != 0 ? kEIndPrefix : kEIndExact;
  uint32_t bound = 0;
  const int32_t f = FindPosLeft(text, mode, 0, static_cast<uint32_t>(top), &bound);
  if (f < 0) return -1;
  // Item f is already known to match, so the search starts behind it, and -1 here means that f is
  // the sole match. The method then gives 0, which is a match, unlike -1.
  int32_t l = FindPosRight(text, mode, static_cast<uint32_t>(f) + 1, bound);
  if (l < 0) l = f;
  *first = f;
  *last = l;
  return l - f;
}

uint32_t EasyIndex::Search(const char* text, int16_t mode, int32_t* index) {
  const int32_t top = LastIndex();
  const int32_t f = top < 0 ? -1 : FindPosLeft(text, mode, 0, static_cast<uint32_t>(top), nullptr);
  uint32_t value = kNoValue;
  // The null check matters although a value may have been set: an item whose key cannot be read
  // counts as not found.
  if (f < 0 || Get(f, &value) == nullptr) return kNoValue;
  if (index != nullptr) *index = f;
  return value;
}

int EasyIndex::Search(const char* text, int16_t mode, ExDataBlock* result, ExDataBlock* filter) {
  if (result == nullptr || result->Reset(kValueItemSize) != 0) return 0;
  const int32_t top = LastIndex();
  if (top < 0 || text == nullptr) return 1;
  uint32_t bound = 0;
  const int32_t first = FindPosLeft(text, mode, 0, static_cast<uint32_t>(top), &bound);
  if (first < 0) return 1;
  int32_t last = FindPosRight(text, mode, static_cast<uint32_t>(first) + 1, bound);
  if (last < 0) last = first;

  // The values of the range, sorted.
  TempBlock values;
  ExDataBlock* sorted = values.Block();
  if (sorted->Reset(kValueItemSize) != 0) return 0;
  for (int32_t i = first; i <= last; ++i) {
    const char* item = desk_->FixJumpTo(i);
    if (item == nullptr || !AppendListValue(sorted, DecodeFixed32(item + 4))) return 0;
  }
  // Key order says nothing about value order: neighbouring keys may hold 9 and then 4. The filter
  // walk and the dropping of repeats below both need ascending values. The sort is given the index
  // of the last value, not the count.
  if (last > first) {
    TempBlock scratch1;
    TempBlock scratch2;
    if (ExDataBlock_SortFixed(sorted, scratch1.Block(), scratch2.Block(), last - first, nullptr,
                              ValueItemsInOrder, 0) < 0) {
      return 0;
    }
  }

  // Each value once; with a filter only the values also in it.
  const int32_t filter_last = filter != nullptr ? filter->FixGetMaxUsedNum() : -1;
  // An empty filter lets no value through, and it has no item 0 for the read below.
  if (filter != nullptr && filter_last < 0) return 1;
  int32_t j = 0;
  uint32_t in_filter = 0;
  if (filter != nullptr && !GetListValue(filter, 0, &in_filter)) return 0;
  uint32_t previous = 0;
  for (int32_t i = 0; i <= last - first; ++i) {
    uint32_t v;
    if (!GetListValue(sorted, i, &v)) return 0;
    // The test of i keeps a first value of 0 from being taken for a repeat of the initial 0.
    if (i > 0 && v == previous) continue;
    previous = v;
    if (filter != nullptr) {
      // Both lists ascend, so one pass is enough: values 3, 5, 5, 9 with the filter 4, 5, 9 give 5
      // and 9. Once the filter runs out, the remaining values are all greater than its last, and
      // the search ends as a success.
      while (in_filter < v) {
        if (++j > filter_last) return 1;
        if (!GetListValue(filter, j, &in_filter)) return 0;
      }
      if (in_filter != v) continue;
    }
    if (!AppendListValue(result, v)) return 0;
  }
  return 1;
}

int EasyIndex::SearchSmoothByText(const char* phrase, uint8_t language, ExDataBlock* result) {
  if (result == nullptr || result->Reset(kValueItemSize) != 0) return 0;
  TempBlock work1;
  TempBlock work2;
  ExDataBlock* current = work1.Block();
  ExDataBlock* other = work2.Block();
  if (current->Reset(kValueItemSize) != 0 || other->Reset(kValueItemSize) != 0) return 0;
  TextDivider divider(kPhraseDividerSize);
  const int32_t last_word = divider.DivText(phrase, language, nullptr, 1, 2);
  if (last_word < 0) return 1;
  ExDataBlock* previous = nullptr;
  for (int32_t w = 0; w <= last_word; ++w) {
    // The result so far is the filter for the next word: if "red" gives 3, 5, 9 and "car" alone
    // would give 5, 9, 12, then 5 and 9 remain. The words may match different keys of one value.
    if (!Search(divider.GetWordPtr(w), kEIndPrefix, current, previous)) return 0;
    previous = current;
    // The two work blocks take turns because Search empties its result block first and would wipe
    // a filter held in the same block.
    current = current == work1.Block() ? work2.Block() : work1.Block();
    if (previous->FixGetMaxUsedNum() < 0) break;  // no later word can bring values back
  }
  // There was at least one word, so previous is set here.
  return CopyList(previous, result) ? 1 : 0;
}

int EasyIndex::SearchSmoothComplex(const char* phrase1, const char* phrase2, uint8_t language, int operation,
                                   ExDataBlock* result) {
  if (phrase2 != nullptr) {
    while (*phrase2 == ' ' || *phrase2 == '\t') ++phrase2;
  }
  if (phrase2 == nullptr || phrase2[0] == 0) return SearchSmoothByText(phrase1, language, result);
  if (operation < 0 || operation > 2) return 0;
  // Both phrases are searched into blocks of their own, so result is not touched until both
  // searches have succeeded.
  TempBlock found1;
  TempBlock found2;
  if (!SearchSmoothByText(phrase1, language, found1.Block()) ||
      !SearchSmoothByText(phrase2, language, found2.Block())) {
    return 0;
  }
  if (operation == 0) return dw_BOOL_Limit(found1.Block(), found2.Block(), result);
  if (operation == 1) return dw_BOOL_Add(found1.Block(), found2.Block(), result);
  return dw_BOOL_Exclude(found1.Block(), found2.Block(), result);
}
