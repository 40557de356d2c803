// The list of word indexes: made from a directive table, saved and restored as a section.
#include "storage/easy_index_mgr.h"

#include <cstring>
#include <string>

#include "platform/file_system.h"
#include "storage/coding.h"
#include "storage/ex_dir_manager.h"

namespace {

// Keeps the list of indexes in memory and moves it to and from a packed section of a file. Init
// fills the list from a directive table, Save packs it into one buffer and appends that, and
// Restore reads it back, checking counts and lengths against the file before using them. An
// entry's position is its index number, which GetIndexHandler and HowToIndexThisItem hand out and
// entry takes, so saving must keep the order.
constexpr int kLabelSize = 32;

// Reads count bytes at offset; false unless all of them were read.
bool ReadAt(FileHandle file, int64_t offset, void* buffer, uint32_t count) {
  // Lets a section without entries be restored: its entry table and names are both zero bytes
  // long.
  if (count == 0) return true;
  if (offset < 0 || offset > 0x7FFFFFFF || FileSeek(file, static_cast<int32_t>(offset)) != offset) return false;
  return FileRead(file, buffer, count) == static_cast<int32_t>(count);
}

}  // namespace

EasyIndexMgr::EasyIndexMgr() = default;

EasyIndexMgr::~EasyIndexMgr() = default;

void EasyIndexMgr::Free() { entries_.clear(); }

int EasyIndexMgr::Init(ExDirManager* directives, int32_t user_value, BuildIKeysProc key_callback, int16_t how,
                       int32_t* last_pass) {
  dir_manager_ = directives;
  user_value_ = user_value;
  key_callback_ = key_callback;
  return InitByDirMgr(how, last_pass);
}

int EasyIndexMgr::InitByDirMgr(int16_t how, int32_t* last_pass) {
  Free();
  if (last_pass != nullptr) *last_pass = 0;
  if (dir_manager_ == nullptr) return 0;
  for (int32_t h = 0; h <= dir_manager_->GetMaxDirective(); ++h) {
    const uint16_t handler = static_cast<uint16_t>(h);
    // Skipped directives make handler and index number differ: ids 1, 1000, 1001 at handlers 0, 1,
    // 2 give entries 0 and 1 with handlers 1 and 2.
    if (dir_manager_->GetDirIDByHandler(handler) < kFirstIndexedId) continue;
    EasyIndexEntry entry;
    char full_name[kDirFullNameSize];
    dir_manager_->GetDirNameByHandler(handler, full_name, nullptr);
    std::memcpy(entry.name, full_name, sizeof entry.name);
    // Cuts a longer name to 79 characters; GetIndexHandler then finds it only by the cut form.
    entry.name[kEasyIndexNameSize - 1] = 0;
    entry.handler = static_cast<int16_t>(handler);
    entry.how = how;
    entries_.push_back(entry);
  }
  return 1;
}

int32_t EasyIndexMgr::Save(FileHandle file) const {
  std::string bytes(kLabelSize, '\0');
  std::memcpy(bytes.data(), kEasyIndexMgrLabel, sizeof kEasyIndexMgrLabel - 1);
  // Stores the last index, not the count, so an empty list is saved as -1 and Restore adds one.
  PutFixed16(&bytes, static_cast<uint16_t>(last_entry()));
  for (const EasyIndexEntry& e : entries_) {
    PutFixed16(&bytes, static_cast<uint16_t>(strnlen(e.name, kEasyIndexNameSize - 1)));
    PutFixed16(&bytes, static_cast<uint16_t>(e.handler));
    PutFixed16(&bytes, static_cast<uint16_t>(e.how));
    PutFixed16(&bytes, static_cast<uint16_t>(e.language_mode));
    bytes.push_back(static_cast<char>(e.spare));
  }
  // The stored length leaves out the NUL but the name is written with it: "Title" has length 5 and
  // takes 6 bytes.
  for (const EasyIndexEntry& e : entries_) bytes.append(e.name, strnlen(e.name, kEasyIndexNameSize - 1) + 1);
  const int32_t start = FileSeekEnd(file);
  if (start < 0) return -1;
  if (FileWrite(file, bytes.data(), static_cast<uint32_t>(bytes.size())) == static_cast<int32_t>(bytes.size())) {
    return start;
  }
  brz::fs::Truncate(file, start);
  return -1;
}

int EasyIndexMgr::Restore(ExDirManager* directives, FileHandle file, int32_t offset) {
  Free();
  dir_manager_ = directives;
  const int64_t size = FileGetSize(file);
  unsigned char h[kEasyIndexMgrHeaderSize];
  if (offset < 0 || offset + static_cast<int64_t>(sizeof h) > size || !ReadAt(file, offset, h, sizeof h) ||
      std::memcmp(h, kEasyIndexMgrLabel, sizeof kEasyIndexMgrLabel) != 0) {
    return 0;
  }
  const int32_t count = DecodeInt16(h + kLabelSize) + 1;
  int64_t at = offset + static_cast<int64_t>(sizeof h);
  // Checked before the buffer is allocated, so a damaged count cannot ask for more memory than the
  // file could fill.
  if (count < 0 || at + static_cast<int64_t>(count) * kEasyIndexMgrEntrySize > size) return 0;
  std::string raw(static_cast<size_t>(count) * kEasyIndexMgrEntrySize, '\0');
  if (!ReadAt(file, at, raw.data(), static_cast<uint32_t>(raw.size()))) return 0;
  at += static_cast<int64_t>(raw.size());

  // Entries are built aside and moved in at the end, so a return of 0 leaves the list empty.
  std::vector<EasyIndexEntry> entries(static_cast<size_t>(count));
  std::vector<int32_t> lengths(static_cast<size_t>(count));
  int64_t names_size = 0;
  for (int32_t i = 0; i < count; ++i) {
    const char* p = raw.data() + static_cast<size_t>(i) * kEasyIndexMgrEntrySize;
    lengths[i] = DecodeInt16(p);
    // This limit keeps the later copy of length + 1 bytes within the 80-byte name field.
    if (lengths[i] < 0 || lengths[i] > kEasyIndexNameSize - 1) return 0;
    entries[i].handler = DecodeInt16(p + 2);
    entries[i].how = DecodeInt16(p + 4);
    entries[i].language_mode = DecodeInt16(p + 6);
    entries[i].spare = DecodeFixed8(p + 8);
    names_size += lengths[i] + 1;
  }
  if (at + names_size > size) return 0;
  std::string names(static_cast<size_t>(names_size), '\0');
  if (!ReadAt(file, at, names.data(), static_cast<uint32_t>(names.size()))) return 0;
  size_t pos = 0;
  for (int32_t i = 0; i < count; ++i) {
    const size_t length = static_cast<size_t>(lengths[i]);
    // Lengths 3 and 2 take 7 bytes in all, and pos runs 0, 4, 7. An early or missing NUL makes the
    // section invalid.
    if (names.find('\0', pos) != pos + length) return 0;  // each name ends exactly at its length
    std::memcpy(entries[i].name, names.data() + pos, length + 1);
    pos += length + 1;
  }
  entries_ = std::move(entries);
  return 1;
}

uint16_t EasyIndexMgr::GetIndexHandler(const char* name) const {
  if (name == nullptr) return kNoIndex;
  // The bound keeps a real position from being returned as kNoIndex. Among equal names the first
  // entry wins.
  for (size_t i = 0; i < entries_.size() && i < kNoIndex; ++i) {
    if (std::strcmp(entries_[i].name, name) == 0) return static_cast<uint16_t>(i);
  }
  return kNoIndex;
}

int32_t EasyIndexMgr::HowToIndexThisItem(int32_t pass, int16_t handler, int16_t* list, int32_t list_size) const {
  int32_t last = -1;
  // One slot stays unused: a list_size of 32 takes at most 31 numbers, and further matches are
  // dropped.
  for (size_t i = 0; i < entries_.size() && last + 1 < list_size - 1; ++i) {
    if (entries_[i].handler == handler && entries_[i].index_kind == pass) list[++last] = static_cast<int16_t>(i);
  }
  return last;
}

const EasyIndexEntry* EasyIndexMgr::entry(int32_t n) const {
  return n >= 0 && static_cast<size_t>(n) < entries_.size() ? &entries_[static_cast<size_t>(n)] : nullptr;
}
