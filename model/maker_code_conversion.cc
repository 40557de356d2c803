// Conversion of product codes of older classification versions through "wf_lnks._ft": the list
// of entries in borrowed blocks, one entry's links, and the sorted walk over the results.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/maker_classification.h"
#include "storage/block_sort.h"
#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "storage/ex_db_set.h"
#include "text/str_compare.h"

namespace {

// Layout of an entry: byte 0 is the version index, the code text starts at 1, and three
// one-character flags start at 17, kDvtFlagSize bytes apart.
constexpr int32_t kCodeAt = 1;
constexpr int32_t kFlagsAt = 17;

// Visits the links equal to a key and collects their results, at most kDvtMaxResults.
class ffa_links_scan : public BrzDiv2 {
 public:
  // The scan keeps borrowed pointers; links, flags and results must outlive it. convert_one holds
  // it on the stack for a single walk.
  ffa_links_scan(dravent_link* links, const char* flags, std::vector<std::string>* results)
      : links_(links), flags_(flags), results_(results) {}

  int32_t LastIndex() override {
    const int64_t last = links_->fsa_LastIndex();
    return last > INT32_MAX ? INT32_MAX : static_cast<int32_t>(last);
  }
  void* GetItem(int32_t index) override { return links_->fsa_Get(index); }
  // The result is reduced to its sign before narrowing: a difference such as 65536 would become 0
  // in 16 bits and pass for a match.
  int16_t Compare(const void* item, const void* key) override {
    const int c = links_->compare_key(item, key, nullptr);
    return static_cast<int16_t>(c < 0 ? -1 : (c > 0 ? 1 : 0));
  }
  // Builds an entry from the link's target: version at byte 16, number at 18. The number is
  // printed in decimal and its first digit dropped, so 12345678 gives the code "2345678". The
  // flags come from the entry being converted. The result turns 0 once kDvtMaxResults entries are
  // collected.
  int32_t OnEqualItem(void* item) override {
    const char* link = static_cast<const char*>(item);
    std::string entry(kDvtEntrySize, '\0');
    entry[0] = link[16];
    char number[16];
    std::snprintf(number, sizeof number, "%ld", static_cast<long>(DecodeInt32(link + 18)));
    std::strncpy(&entry[kCodeAt], number + 1, kDvtCodeSize - 1);
    for (int f = 0; f < 3; ++f) entry[kFlagsAt + f * kDvtFlagSize] = flags_[f];
    results_->push_back(entry);
    return static_cast<int32_t>(results_->size()) < kDvtMaxResults;
  }

 private:
  dravent_link* links_;
  const char* flags_;
  std::vector<std::string>* results_;
};

// The order of the converted list: version index, then code.
int16_t entry_order(const void* left, const void* right, void*) {
  const char* a = static_cast<const char*>(left);
  const char* b = static_cast<const char*>(right);
  // Compared unsigned, so that a version index of 128 or more sorts after the small ones instead
  // of before them.
  if (a[0] != b[0]) return static_cast<uint8_t>(a[0]) > static_cast<uint8_t>(b[0]) ? 1 : -1;
  char ca[kDvtCodeSize], cb[kDvtCodeSize];
  std::memcpy(ca, a + kCodeAt, kDvtCodeSize);
  std::memcpy(cb, b + kCodeAt, kDvtCodeSize);
  ca[kDvtCodeSize - 1] = cb[kDvtCodeSize - 1] = '\0';
  return StrCompareEx(ca, cb, 0) > 0 ? 1 : -1;
}

// The flags take no part: two entries that differ in flags alone count as the same one when
// next_converted skips repeats.
bool same_version_and_code(const char* a, const char* b) {
  return a[0] == b[0] && strncmp(a + kCodeAt, b + kCodeAt, kDvtCodeSize) == 0;
}

// Copies a text of at most size - 1 characters and its NUL into the field.
void put_field(char* field, size_t size, const char* text) {
  std::memset(field, 0, size);
  if (text != nullptr) std::memcpy(field, text, strnlen(text, size - 1));
}

}  // namespace

// Gives null before begin_convert and after end_convert, so callers need to test only the block,
// not the state.
ExDataBlock* brz9_DraventProducts::block_at(int n) const {
  return storage_ == nullptr || n < 0 ? nullptr : storage_->Block(n);
}

// The list is whichever block stands at index 0: convert_codes swaps indices 0 and 1, so a block
// pointer or number must not be kept across it.
ExDataBlock* brz9_DraventProducts::list_block() const { return block_at(blocks_[0]); }

// Must succeed before add_code; the usual order is then convert_codes, first_converted,
// next_converted, end_convert. A conversion still running is ended first, which also sets the
// block numbers to -1. If a later block cannot be had, end_convert therefore frees just those
// already borrowed.
bool brz9_DraventProducts::begin_convert(ExDBSet* storage) {
  end_convert();
  if (storage == nullptr) return false;
  storage_ = storage;
  for (int& b : blocks_) {
    b = storage_->OcupateBlock();
    if (b < 0) {
      end_convert();
      return false;
    }
  }
  reset_codes();
  return true;
}

// Empties the list but keeps the blocks. With the cursor at -1, next_converted returns false until
// first_converted has run.
void brz9_DraventProducts::reset_codes() {
  if (list_block() != nullptr) list_block()->Reset(kDvtEntrySize);
  cursor_ = -1;
}

// May be called repeatedly, since freed numbers become -1. The storage must still exist here,
// because the blocks go back to it. The link set stays open for a later conversion.
void brz9_DraventProducts::end_convert() {
  for (int& b : blocks_) {
    if (storage_ != nullptr && b >= 0) storage_->FreeBlock(b);
    b = -1;
  }
  storage_ = nullptr;
  cursor_ = -1;
}

bool brz9_DraventProducts::add_code(const char* version, const char* code, const char* flag1,
                                    const char* flag2, const char* flag3) {
  ExDataBlock* list = list_block();
  char* slot = list == nullptr ? nullptr : list->FixGetMem();
  if (slot == nullptr) return false;
  std::memset(slot, 0, kDvtEntrySize);
  slot[0] = static_cast<char>(find_version(version));
  put_field(slot + kCodeAt, kDvtCodeSize, code);
  const char* flags[3] = {flag1, flag2, flag3};
  // A null flag is stored as 0, and of a longer text just the first character is kept: "AB"
  // becomes 'A'.
  for (int f = 0; f < 3; ++f) slot[kFlagsAt + f * kDvtFlagSize] = flags[f] == nullptr ? 0 : flags[f][0];
  return true;
}

// Opened when the first entry of an older version needs it, then left open for those that follow.
// After a failed open the object is dropped, so the next call tries again.
bool brz9_DraventProducts::open_links() {
  if (links_ != nullptr && links_->fsa_Mode() != kFileSetClosed) return true;
  char path[kFileSetPathSize];
  // A set with no first file would open empty: the first file must be there.
  if (!FileSet_array::FileSetFileName(folder_.c_str(), kDraventLinkName, kDraventLinkExt, 0, path) ||
      !FileExists(path))
    return false;
  links_ = std::make_unique<dravent_link>();
  if (links_->fsa_Open(folder_.c_str(), kDraventLinkName, kDraventLinkExt, kFileSetReadShared) == 1)
    return true;
  links_.reset();
  return false;
}

// Accepts a code of 7 characters, or 7 followed by two digits or two letters; other lengths are
// refused. The key is the version index, the localisation index and the number at byte 2, with any
// remaining bytes 0.
bool brz9_DraventProducts::link_key_of_code(const char* code, const char* version,
                                            const char* localisation, char* key) {
  if (code == nullptr) return false;
  const size_t length = std::strlen(code);
  char seven[8] = {};
  std::memcpy(seven, code, std::min<size_t>(length, 7));
  const int32_t number = product_code_with_level(seven);
  if (number < 0) return false;
  const char* place = nullptr;
  char letters[3] = {};
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (length == 7 || (length == 9 && digit(code[7]) && digit(code[8]))) {
    // The fifth character decides: "1234678" has '6' there and takes the caller's localisation,
    // while "1234578" has '5' and takes "KI".
    place = code[4] == '6' || code[4] == '7' || code[4] == '8' ? localisation : "KI";
  } else if (length == 9 && letter(code[7]) && letter(code[8])) {
    // Two trailing letters name the localisation themselves: "1234567AB" looks up "AB" and ignores
    // the caller's.
    std::memcpy(letters, code + 7, 2);
    place = letters;
  } else {
    return false;
  }
  std::memset(key, 0, kDvtHierarchyKeySize);
  key[0] = static_cast<char>(find_version(version));
  key[1] = static_cast<char>(find_localisation(place));
  EncodeInt32(key + 2, number);
  return true;
}

// False means that no key could be made or the link set could not be opened; a code without links
// gives true and no results.
bool brz9_DraventProducts::convert_one(const char* entry, std::vector<std::string>* results) {
  results->clear();
  for (int f = 0; f < 3; ++f) flags_[f] = entry[kFlagsAt + f * kDvtFlagSize];
  const uint8_t version = static_cast<uint8_t>(entry[0]);
  // Index 0 is the current version: the entry passes through unchanged and needs no link file.
  if (version == 0) {
    results->emplace_back(entry, kDvtEntrySize);
    return true;
  }
  if (!open_links()) return false;
  char code[kDvtCodeSize];
  std::memcpy(code, entry + kCodeAt, kDvtCodeSize);
  code[kDvtCodeSize - 1] = '\0';
  char key[kDvtHierarchyKeySize];
  if (!link_key_of_code(code, version_at(version), localisation_name(), key)) return false;
  ffa_links_scan scan(links_.get(), flags_, results);
  scan.ForEachEqual(key);
  return true;
}

bool brz9_DraventProducts::convert_codes() {
  ExDataBlock* list = list_block();
  ExDataBlock* converted = block_at(blocks_[1]);
  if (list == nullptr || converted == nullptr || converted->Reset(kDvtEntrySize) != 0) return false;
  std::vector<std::string> results;
  const int32_t last = list->FixGetMaxUsedNum();
  for (int32_t i = 0; i <= last; ++i) {
    const char* stored = list->FixJumpTo(i);
    if (stored == nullptr) return false;
    char entry[kDvtEntrySize];
    std::memcpy(entry, stored, kDvtEntrySize);
    // The result is not tested: an entry that fails leaves results empty and so is absent from the
    // converted list. An entry with several links gives several entries.
    convert_one(entry, &results);
    for (const std::string& result : results) {
      char* slot = converted->FixGetMem();
      if (slot == nullptr) return false;
      std::memcpy(slot, result.data(), kDvtEntrySize);
    }
  }
  // Reached only after the whole list was converted, so an earlier failure leaves the old list in
  // place. The old block becomes work space for the next sort or conversion.
  std::swap(blocks_[0], blocks_[1]);
  cursor_ = -1;
  return true;
}

// The buffers need kDvtLabelSize, kDvtCodeSize and, per flag, two characters. An index without a
// label gives false and leaves previous_ as it was.
bool brz9_DraventProducts::give_entry(const char* entry, char* version, char* code, char* flag1,
                                      char* flag2, char* flag3) {
  const char* label = version_at(static_cast<uint8_t>(entry[0]));
  if (label[0] == '\0') return false;
  put_field(version, kDvtLabelSize, label);
  put_field(code, kDvtCodeSize, entry + kCodeAt);
  char* flags[3] = {flag1, flag2, flag3};
  for (int f = 0; f < 3; ++f) {
    flags[f][0] = entry[kFlagsAt + f * kDvtFlagSize];
    flags[f][1] = '\0';
  }
  std::memcpy(previous_, entry, kDvtEntrySize);
  return true;
}

bool brz9_DraventProducts::first_converted(char* version, char* code, char* flag1, char* flag2,
                                           char* flag3) {
  ExDataBlock* list = list_block();
  cursor_ = -1;
  if (list == nullptr) return false;
  const int32_t last = list->FixGetMaxUsedNum();
  if (last < 0) return false;
  // Sorting brings repeats next to each other, which next_converted relies on. The other two
  // blocks serve as work space. last is an index, so a single entry (last 0) skips the sort.
  if (last > 0 && ExDataBlock_SortFixedEx(list, block_at(blocks_[1]), block_at(blocks_[2]), last,
                                          nullptr, entry_order, nullptr, 0) < 0)
    return false;
  const char* entry = list->FixJumpTo(0);
  if (entry == nullptr) return false;
  cursor_ = 0;
  return give_entry(entry, version, code, flag1, flag2, flag3);
}

bool brz9_DraventProducts::next_converted(char* version, char* code, char* flag1, char* flag2,
                                          char* flag3) {
  ExDataBlock* list = list_block();
  if (list == nullptr || cursor_ < 0) return false;
  const int32_t last = list->FixGetMaxUsedNum();
  while (cursor_ < last) {
    const char* entry = list->FixJumpTo(++cursor_);
    if (entry == nullptr) return false;
    // Comparing with the last entry given is enough in a sorted list: A, A, B comes out as A, B.
    if (same_version_and_code(entry, previous_)) continue;
    return give_entry(entry, version, code, flag1, flag2, flag3);
  }
  return false;
}
