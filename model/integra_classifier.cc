// The classifier items, their order, and the reader of "integra.bin".
#include "model/integra_classifier.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "storage/ex_db_set.h"
#include "storage/file_functions.h"

namespace {

// Characters of a stored code (it ends within 15 bytes in a sound file).
size_t code_length(const char* item) {
  // Only the first 15 bytes are searched. Without a NUL among them the length is 15, so a damaged
  // code cannot run on into the level and number behind it.
  const void* end = std::memchr(item, '\0', kIntegraCodeSize - 1);
  return end == nullptr ? kIntegraCodeSize - 1 : static_cast<size_t>(static_cast<const char*>(end) - item);
}

// Compares the common length first, with bytes as unsigned; if that is equal the shorter text
// comes first, so "123" stands before "1234".
int compare_bytes(const char* a, size_t a_len, const char* b, size_t b_len) {
  const size_t n = a_len < b_len ? a_len : b_len;
  const int c = std::memcmp(a, b, n);
  if (c != 0) return c < 0 ? -1 : 1;
  if (a_len == b_len) return 0;
  return a_len < b_len ? -1 : 1;
}

}  // namespace

void integra_item::encode(char* out) const {
  // Clearing the record first fills the code field behind the text with NULs, so equal items give
  // equal bytes.
  std::memset(out, 0, kIntegraItemSize);
  std::memcpy(out, code, code_length(code));
  out[kIntegraLevelOffset] = level;
  EncodeInt32(out + kIntegraNumberOffset, number);
  out[kIntegraMarkOffset] = mark;
  EncodeInt32(out + kIntegraParentOffset, parent_number);
  out[kIntegraTypeOffset] = type;
  for (int32_t i = 0; i < kIntegraPathEntries; ++i) {
    // Entry i starts at 27 + 5 * i: the fourth is at 42 and its last byte at 46, the end of the
    // 47-byte item. Any change to these sizes changes the file format.
    char* entry = out + kIntegraPathOffset + i * kIntegraPathEntrySize;
    entry[0] = path[i].level;
    EncodeInt32(entry + 1, path[i].item);
  }
}

integra_item integra_item::decode(const char* in) {
  integra_item item;
  // The new item's code is all NULs and at most 15 bytes are copied into it, so the sixteenth
  // always ends the text.
  std::memcpy(item.code, in, code_length(in));
  item.level = in[kIntegraLevelOffset];
  item.number = DecodeInt32(in + kIntegraNumberOffset);
  item.mark = in[kIntegraMarkOffset];
  item.parent_number = DecodeInt32(in + kIntegraParentOffset);
  item.type = in[kIntegraTypeOffset];
  for (int32_t i = 0; i < kIntegraPathEntries; ++i) {
    const char* entry = in + kIntegraPathOffset + i * kIntegraPathEntrySize;
    item.path[i].level = entry[0];
    item.path[i].item = DecodeInt32(entry + 1);
  }
  return item;
}

// Must match the order the file is sorted in. As the code is the leading part, items with the same
// code lie next to each other, which first_of_code and first_match depend on.
int integra_compare(const char* left, const char* right) {
  const int c = compare_bytes(left, code_length(left), right, code_length(right));
  if (c != 0) return c;
  // Read as unsigned bytes, because a plain char may be signed and would then put marks from 128
  // up before the others.
  const uint8_t lm = DecodeFixed8(left + kIntegraMarkOffset);
  const uint8_t rm = DecodeFixed8(right + kIntegraMarkOffset);
  if (lm != rm) return lm < rm ? -1 : 1;
  const int32_t lp = DecodeInt32(left + kIntegraParentOffset);
  const int32_t rp = DecodeInt32(right + kIntegraParentOffset);
  if (lp != rp) return lp < rp ? -1 : 1;
  return 0;
}

// Looks at the code alone, so every item with that code compares equal to the key, whatever its
// mark or parent. A key longer than 15 characters equals no item.
int integra_compare_code(const char* item, const char* code) {
  return compare_bytes(item, code_length(item), code, std::strlen(code));
}

void integra_code_of_number(int32_t number, char* out) {
  char text[24];
  // Short numbers are padded before the first character is dropped: 1234 becomes "00001234" and
  // gives "0001234". The result has seven digits only for numbers from 0 to 99999999; 1234567890
  // gives "234567890".
  std::snprintf(text, sizeof text, "%.8d", number);
  std::memset(out, 0, kIntegraCodeSize);
  std::memcpy(out, text + 1, code_length(text + 1));
}

fsa_all_complex_ps::fsa_all_complex_ps(ExDBSet* set) : set_(set) { set_name("fsa_all_complex_ps"); }

// The block belongs to the storage set and outlasts close(), so it is given back only here. The
// set must therefore still exist at this point.
fsa_all_complex_ps::~fsa_all_complex_ps() {
  close();
  if (set_ != nullptr && block_index_ >= 0) set_->FreeBlock(block_index_);
}

int32_t fsa_all_complex_ps::item_size() { return kIntegraItemSize; }

int fsa_all_complex_ps::compare(const void* left, const void* right, void* /*extra*/) {
  return integra_compare(static_cast<const char*>(left), static_cast<const char*>(right));
}

// Several items may share a code, so the keys are not unique.
bool fsa_all_complex_ps::unique_keys() { return false; }

// The key is a NUL-terminated code and not a stored item, which is why find can hand its text
// straight to fsa_FindFirst.
int fsa_all_complex_ps::compare_key(const void* item, const void* key, void* /*extra*/) {
  return integra_compare_code(static_cast<const char*>(item), static_cast<const char*>(key));
}

bool fsa_all_complex_ps::open(const char* folder) {
  // Any set still open is closed first, so a failed open leaves the reader closed and not on the
  // old folder.
  close();
  if (folder == nullptr || folder[0] == '\0') return false;
  char path[kFileSetPathSize];
  if (!FileSetFileName(folder, kIntegraSetName, kIntegraSetExt, 0, path) || FileExists(path) == 0)
    return false;
  return fsa_Open(folder, kIntegraSetName, kIntegraSetExt, kFileSetReadShared) == 1;
}

void fsa_all_complex_ps::close() {
  // The mode is tested first, so closing a reader that is not open only resets the cursors.
  if (fsa_Mode() != kFileSetClosed) fsa_Close();
  run_last_ = -1;
  run_cursor_ = -1;
  match_cursor_ = -1;
}

int32_t fsa_all_complex_ps::last_index() const {
  const int64_t last = fsa_LastIndex();
  // The set counts in 64 bits while the item indexes in the records and links have 32, so a larger
  // value is held at the maximum instead of wrapping to a negative one.
  return last > INT32_MAX ? INT32_MAX : static_cast<int32_t>(last);
}

bool fsa_all_complex_ps::item_at(int32_t n, char* record) {
  // Covers the closed and the empty set too: last_index() is -1 then, so no n passes.
  if (n < 0 || n > last_index()) return false;
  const void* item = fsa_Scan(n, 1);
  if (item == nullptr) return false;
  std::memcpy(record, item, kIntegraItemSize);
  return true;
}

bool fsa_all_complex_ps::find(const char* code, int32_t* index, char* record) {
  *index = -1;
  if (code == nullptr) return false;
  const int64_t found = fsa_FindFirst(code, nullptr);
  if (found < 0 || found > INT32_MAX) return false;
  // The index is stored only after the record has been read, so a failed read leaves -1 together
  // with the false.
  if (record != nullptr && !item_at(static_cast<int32_t>(found), record)) return false;
  *index = static_cast<int32_t>(found);
  return true;
}

// Looks forward only: items with the same code before start are not included, so start should be
// the first of them when all are wanted. The list is kept in the object and is separate from that
// of first_match, so both walks can be open together.
bool fsa_all_complex_ps::first_of_code(int32_t start, char type, int32_t* index, char* record) {
  run_last_ = -1;
  run_cursor_ = -1;
  if (!item_at(start, key_)) {
    *index = -1;
    return false;
  }
  const integra_item first = integra_item::decode(key_);
  const int32_t last = last_index();
  char item[kIntegraItemSize];
  for (int32_t n = start; n <= last && run_last_ + 1 < kRunEntries; ++n) {
    // The first different code ends the run, since equal codes are adjacent. A different type is
    // only skipped, because the type is not part of the sort order and matching items may follow.
    if (!item_at(n, item) || integra_compare_code(item, first.code) != 0) break;
    if (item[kIntegraTypeOffset] != type) continue;
    char* entry = run_ + (++run_last_) * kRunEntrySize;
    std::memcpy(entry, item, kIntegraItemSize);
    // The index is stored behind the 47 item bytes, at offset 47 of the 51-byte entry. The entries
    // of first_match have it in front, so the two layouts must not be mixed.
    EncodeInt32(entry + kIntegraItemSize, n);
  }
  return next_of_code(index, record);
}

bool fsa_all_complex_ps::next_of_code(int32_t* index, char* record) {
  // run_last_ is the index of the last entry, so with one match the first call gives entry 0 and
  // the second returns false.
  if (run_cursor_ >= run_last_) {
    *index = -1;
    return false;
  }
  const char* entry = run_ + (++run_cursor_) * kRunEntrySize;
  *index = DecodeInt32(entry + kIntegraItemSize);
  if (record != nullptr) std::memcpy(record, entry, kIntegraItemSize);
  return true;
}

// The block is taken once and emptied on each call, so a new first_match replaces the previous
// list. It is this reader's own block, apart from the one in which brz9_integrated_products
// collects children.
ExDataBlock* fsa_all_complex_ps::entry_block() {
  if (set_ == nullptr) return nullptr;
  if (block_index_ < 0) block_index_ = set_->OcupateBlock();
  ExDataBlock* block = block_index_ < 0 ? nullptr : set_->Block(block_index_);
  if (block == nullptr || block->Reset(kRunEntrySize) != 0) return nullptr;
  return block;
}

bool fsa_all_complex_ps::first_match(const char* code, char type, int32_t* index, char* record) {
  match_cursor_ = -1;
  *index = -1;
  int32_t first = -1;
  ExDataBlock* block = entry_block();
  if (block == nullptr || !find(code, &first, nullptr)) return false;
  const int32_t last = last_index();
  char item[kIntegraItemSize];
  // Starts at the first item with the code and runs to the end of its group. Unlike first_of_code
  // it has no limit of 256 entries.
  for (int32_t n = first; n <= last; ++n) {
    if (!item_at(n, item) || integra_compare_code(item, code) != 0) break;
    if (item[kIntegraTypeOffset] != type) continue;
    char* entry = block->FixGetMem();
    if (entry == nullptr) return false;
    EncodeInt32(entry, n);
    std::memcpy(entry + 4, item, kIntegraItemSize);
  }
  return next_match(index, record);
}

bool fsa_all_complex_ps::next_match(int32_t* index, char* record) {
  *index = -1;
  ExDataBlock* block = block_index_ < 0 ? nullptr : set_->Block(block_index_);
  // The step check makes sure the block is laid out in 51-byte entries before one is read from it;
  // the cursor then stops at the last used entry.
  if (block == nullptr || block->GetFixStep() != kRunEntrySize || match_cursor_ >= block->FixGetMaxUsedNum())
    return false;
  const char* entry = block->FixJumpTo(++match_cursor_);
  if (entry == nullptr) return false;
  *index = DecodeInt32(entry);
  if (record != nullptr) std::memcpy(record, entry + 4, kIntegraItemSize);
  return true;
}
