// The record container: filling a private work file, saving the blocks in ID order behind a new
// map, and reading a saved section in place.
#include "storage/brz_container.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/file_system.h"
#include "storage/block_sort.h"
#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "text/log_file.h"
#include "text/temp_files.h"

namespace {

// Ascending by unsigned ID; equal IDs keep their order.
int16_t IdNotGreater(const void* left, const void* right) {
  // The IDs are compared unsigned, so 0x80000000 sorts after 5. EntriesSound and
  // BRZMap::GetHandler rely on the same order; a signed comparison here would make Connect refuse
  // the saved section.
  return DecodeFixed32(left) <= DecodeFixed32(right) ? 1 : 0;
}

void Log(const char* text) {
  char line[200];
  std::snprintf(line, sizeof line, "BRZContainer: %s", text);
  Brz_WriteToLogFile(line);
}

// A fresh temporary name in the folder that fits a kBRZContainerPathSize text; false when none.
bool TempName(const char* folder, char* out) {
  char name[kTmpNameSize];
  Brz_GetTmpFileName(name, folder);
  const size_t length = std::strlen(name);
  // An empty name counts as a failure, and `out` is written only when the name fits with its NUL.
  if (length == 0 || length >= static_cast<size_t>(kBRZContainerPathSize)) return false;
  std::memcpy(out, name, length + 1);
  return true;
}

}  // namespace

BRZContainer::BRZContainer()
    : reserved_(0), map_offset_(0), map_(std::make_unique<BRZMap>()), data_file_(kNoFile) {
  std::memset(label_, 0, sizeof label_);
  std::memset(folder_, 0, sizeof folder_);
  std::memset(data_file_name_, 0, sizeof data_file_name_);
}

BRZContainer::~BRZContainer() { CloseDataFile(); }

void BRZContainer::CloseDataFile() {
  // The handle alone tells whether there is a work file, so a repeated call does nothing. The file
  // is closed before it is deleted, and its name is cleared last because the deletion needs it.
  if (data_file_ == kNoFile) return;
  FileClose(data_file_);
  data_file_ = kNoFile;
  FileDelete(data_file_name_);
  data_file_name_[0] = '\0';
}

int BRZContainer::Create(WindowHandle owner, const char* folder, uint16_t n) {
  // Any earlier filling is dropped before the arguments are checked. On each failure path current_
  // stays null, which makes OpenBlock, CloseBlock and SaveAndFree refuse to work.
  CloseDataFile();
  map_ = std::make_unique<BRZMap>();
  current_.reset();
  if (folder == nullptr || std::strlen(folder) >= sizeof folder_) {
    Log("the work folder name is missing or too long");
    return 0;
  }
  std::memcpy(folder_, folder, std::strlen(folder) + 1);
  char name[kBRZContainerPathSize];
  if (!TempName(folder_, name)) {
    Log("no temporary name for the data work file");
    return 0;
  }
  data_file_ = FileCreate(name);
  if (data_file_ == kNoFile) {
    Log("the data work file cannot be created");
    return 0;
  }
  std::memcpy(data_file_name_, name, sizeof name);
  char map_name[kBRZContainerPathSize];
  if (!TempName(folder_, map_name) || map_->CreateNewMap(owner, map_name, n) != 1) {
    Log("the map cannot be created");
    CloseDataFile();
    return 0;
  }
  // The entry buffer can be made only now, because the entry size is known once the map exists:
  // with n = 2 it is 4 * 2 + 18 = 26 bytes.
  current_ = std::make_unique<char[]>(map_->GetRealItemSize());
  return 1;
}

FileHandle BRZContainer::OpenBlock() {
  if (data_file_ == kNoFile || current_ == nullptr) return kNoFile;
  // Clearing the whole entry also sets the n extra values to 0; Encode writes only the 18 fixed
  // bytes.
  std::memset(current_.get(), 0, map_->GetRealItemSize());
  _BRZMpItemStru item;
  item.id = -1;
  // The start of the block is kept only in current_, from which CloseBlock reads it back. Blocks
  // therefore cannot be nested: a second OpenBlock overwrites the first start.
  item.position = FileSeekEnd(data_file_);
  if (item.position < 0) {
    Log("the end of the data work file cannot be found");
    return kNoFile;
  }
  item.Encode(current_.get());
  return data_file_;
}

void BRZContainer::CloseBlock(uint32_t id, uint8_t flag) {
  if (data_file_ == kNoFile || current_ == nullptr) return;
  _BRZMpItemStru item = _BRZMpItemStru::Decode(current_.get());
  const int32_t end = FileSeekEnd(data_file_);
  if (end < 0 || end < item.position) {
    Log("a block ends before its start; it is not recorded");
    return;
  }
  item.id = static_cast<int32_t>(id);
  item.flag = flag;
  // The length is whatever the file has grown by: a start of 100 and an end of 350 give 250. An
  // end equal to the start records a block of length 0.
  item.length = end - item.position;
  item.Encode(current_.get());
  if (map_->AddItem(current_.get()) < 0) Log("a block could not be added to the map");
}

bool BRZContainer::SortEntries(WindowHandle owner, WindowHandle progress, ExDataBlock* sorted) {
  const uint32_t page = map_->GetPageSize();
  const uint32_t item_size = map_->GetFixStep();
  char name[kBRZContainerPathSize];
  if (!TempName(folder_, name) || sorted->Create(owner, page, item_size, name) != 1) return false;
  const int32_t last = map_->FixGetMaxUsedNum();
  // The entries are sorted in a copy, so the container's own map keeps its order and SaveAndFree
  // can be called again after a failure.
  for (int32_t i = 0; i <= last; ++i) {
    const char* entry = map_->GetMapItem(i);
    char* copy = sorted->FixGetMem();
    if (entry == nullptr || copy == nullptr) return false;
    std::memcpy(copy, entry, item_size);
  }
  // With no entry or just one there is nothing to order, so no scratch files are created.
  if (last < 1) return true;
  ExDataBlock scratch1;
  ExDataBlock scratch2;
  char name1[kBRZContainerPathSize];
  char name2[kBRZContainerPathSize];
  if (!TempName(folder_, name1) || scratch1.Create(owner, page, item_size, name1) != 1) return false;
  if (!TempName(folder_, name2) || scratch2.Create(owner, page, item_size, name2) != 1) return false;
  // Comparing with the full count rejects both -1 and a sort that covered fewer items.
  return ExDataBlock_SortFixed(sorted, &scratch1, &scratch2, last, progress, IdNotGreater, 0) == last + 1;
}

int32_t BRZContainer::SaveAndFree(WindowHandle owner, WindowHandle progress, FileHandle output) {
  if (data_file_ == kNoFile || current_ == nullptr || output == kNoFile) {
    Log("SaveAndFree without a filled container or an output file");
    return -1;
  }
  ExDataBlock sorted;
  // Sorting comes before the first write, so a failure here leaves the output file untouched.
  if (!SortEntries(owner, progress, &sorted)) {
    Log("the map could not be sorted; nothing saved");
    return -1;
  }
  // This offset is both the result on success and the length to which the file is cut back on
  // failure.
  const int32_t start = FileSeekEnd(output);
  if (start < 0) {
    Log("the end of the output file cannot be found");
    return -1;
  }
  std::memset(label_, 0, sizeof label_);
  std::memcpy(label_, kBRZContainerLabel, sizeof kBRZContainerLabel - 1);
  unsigned char header[kBRZContainerHeaderSize] = {};
  std::memcpy(header, label_, sizeof label_);
  // This first header only holds the place, with both number fields 0: the map's offset is not
  // known until the blocks and the map have been written.
  bool ok = FileWrite(output, header, sizeof header) == kBRZContainerHeaderSize;

  // A second map is needed because the entries in map_ give positions in the work file, while the
  // saved ones must give positions in the output. Adding in sorted order also sets the sequential
  // flag anew: IDs added as 2, 0, 1 are not sequential in map_ but are in this one.
  BRZMap saved;
  char name[kBRZContainerPathSize];
  ok = ok && TempName(folder_, name) && saved.CreateNewMap(owner, name, map_->GetTotalOrders()) == 1;
  const uint16_t item_size = map_->GetRealItemSize();
  std::unique_ptr<char[]> entry = std::make_unique<char[]>(item_size);
  const int32_t last = sorted.FixGetMaxUsedNum();
  for (int32_t i = 0; ok && i <= last; ++i) {
    const char* from = sorted.FixJumpTo(i);
    if (from == nullptr) {
      ok = false;
      break;
    }
    _BRZMpItemStru item = _BRZMpItemStru::Decode(from);
    // The work file position is replaced by the offset of the copy. With the section at 1000, the
    // first block lands at 1040, and if it has 250 bytes the next lands at 1290. A failed copy
    // gives -1, which ends the loop below.
    item.position = CopyBlock(output, data_file_, 0, item.position, item.length);
    std::memset(entry.get(), 0, item_size);
    item.Encode(entry.get());
    ok = item.position >= 0 && saved.AddItem(entry.get()) >= 0;
  }
  const int32_t map_offset = ok ? saved.SaveMap(output) : -1;
  if (map_offset >= 0) {
    EncodeInt32(header + 32, 0);
    EncodeInt32(header + 36, map_offset);
    // Only now is the header rewritten in place with the real map offset, once everything it leads
    // to has been written.
    ok = FileSeek(output, start) == start && FileWrite(output, header, sizeof header) == kBRZContainerHeaderSize;
  } else {
    ok = false;
  }
  if (!ok) {
    brz::fs::Truncate(output, start);  // no half-written section stays behind
    Log("the section could not be written; the output file is cut back");
    return -1;
  }
  reserved_ = 0;
  map_offset_ = map_offset;
  // The work files and map_ are released only after the last write has succeeded; until then they
  // are the sole source for another attempt.
  saved.FreeAndCloseAll(1);
  map_ = std::make_unique<BRZMap>();
  CloseDataFile();
  current_.reset();
  return start;
}

int BRZContainer::Connect(WindowHandle owner, FileHandle file, int32_t offset) {
  UnConnect();
  const int64_t size = FileGetSize(file);
  unsigned char header[kBRZContainerHeaderSize];
  // The range is checked in 64 bits before anything is read. The comparison takes in the label's
  // closing NUL, so a longer text that merely begins with the label is refused.
  if (file == kNoFile || offset < 0 || static_cast<int64_t>(offset) + kBRZContainerHeaderSize > size ||
      FileSeek(file, offset) != offset || FileRead(file, header, sizeof header) != kBRZContainerHeaderSize ||
      std::memcmp(header, kBRZContainerLabel, sizeof kBRZContainerLabel) != 0) {
    Log("Connect: no container label at the offset");
    return 0;
  }
  std::memcpy(label_, header, sizeof label_);
  reserved_ = DecodeInt32(header + 32);
  map_offset_ = DecodeInt32(header + 36);
  // An empty container is accepted with the fresh map left by UnConnect, so GetMaxBlock gives -1.
  if (reserved_ == -1 && map_offset_ == -1) return 1;
  if (map_offset_ < offset + kBRZContainerHeaderSize ||
      static_cast<int64_t>(map_offset_) + kBRZMapHeaderSize > size) {
    Log("Connect: the map offset lies outside the file");
    return 0;
  }
  if (map_->JoinMap(owner, file, map_offset_) != 1) return 0;
  // The map has joined by now, so a refusal must release it again; otherwise its entries would
  // remain reachable through the getters.
  if (!EntriesSound(offset, map_offset_)) {
    Log("Connect: a map entry lies outside the blocks or out of ID order");
    UnConnect();
    return 0;
  }
  return 1;
}

bool BRZContainer::EntriesSound(int32_t offset, int32_t map_offset) {
  const int64_t first = static_cast<int64_t>(offset) + kBRZContainerHeaderSize;
  const int32_t last = map_->FixGetMaxUsedNum();
  uint32_t previous = 0;
  for (int32_t i = 0; i <= last; ++i) {
    const char* entry = map_->GetMapItem(i);
    if (entry == nullptr) return false;
    const _BRZMpItemStru item = _BRZMpItemStru::Decode(entry);
    const uint32_t id = static_cast<uint32_t>(item.id);
    // GetHandler's binary search needs ascending IDs; equal neighbours are allowed. The first
    // entry has no predecessor to compare with.
    if (i > 0 && id < previous) return false;
    // Blocks must lie wholly between header and map. With the section at 0 and the map at 340, a
    // block at 40 may have 300 bytes but not 301.
    if (item.position < first || item.length < 0 ||
        static_cast<int64_t>(item.position) + item.length > map_offset)
      return false;
    previous = id;
  }
  return true;
}

void BRZContainer::UnConnect() {
  map_->FreeAndCloseAll(1);
  map_ = std::make_unique<BRZMap>();  // a released block keeps its counts: start from none
}

int32_t BRZContainer::GetMaxBlock() { return map_->FixGetMaxUsedNum(); }

char* BRZContainer::GetMapItem(int32_t index) { return map_->GetMapItem(index); }

uint32_t BRZContainer::GetID(int32_t index) { return map_->GetID(index); }

int32_t BRZContainer::GetBlockPos(int32_t index) {
  const char* entry = map_->GetMapItem(index);
  return entry != nullptr ? _BRZMpItemStru::Decode(entry).position : -1;
}

int32_t BRZContainer::CopyBlock(FileHandle output, FileHandle source, int32_t, int32_t position,
                                int32_t length) {
  if (output == kNoFile || source == kNoFile || position < 0 || length < 0 ||
      static_cast<int64_t>(position) + length > brz::fs::kMaxFileSize)
    return -1;
  const int32_t start = FileSeekEnd(output);
  if (start < 0) return -1;
  char buffer[kBRZContainerCopyPiece];
  for (int32_t done = 0; done < length;) {
    // A block of 10000 bytes moves in pieces of 4096, 4096 and 1808. A length of 0 skips the loop
    // and gives the output's current end.
    const uint32_t piece = std::min<uint32_t>(kBRZContainerCopyPiece, static_cast<uint32_t>(length - done));
    const int32_t at = position + done;
    // The output may be the source itself: seek before every read and every write.
    if (FileSeek(source, at) != at || FileRead(source, buffer, piece) != static_cast<int32_t>(piece) ||
        FileSeekEnd(output) < 0 || FileWrite(output, buffer, piece) != static_cast<int32_t>(piece)) {
      brz::fs::Truncate(output, start);
      return -1;
    }
    done += static_cast<int32_t>(piece);
  }
  return start;
}
