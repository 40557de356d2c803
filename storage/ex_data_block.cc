// ExDataBlock: the paged block store, its header coding, page cache and work file.
#include "storage/ex_data_block.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "platform/file_system.h"
#include "storage/coding.h"
#include "storage/held_file_writes.h"
#include "text/log_file.h"

namespace {

constexpr char kCreateError[] = "BrzExDataBlock::Create";
constexpr char kJoinError[] = "ExDataBlock::Join -> Label not found in defined position";
constexpr char kRestoreLabelError[] = "Restore error!\nLabel not found!";
constexpr char kRestorePageSizeError[] = "Can't restore!\nDifferent page size!";

// Byte positions of the stored header fields: the label takes bytes 0 to 31, six 32-bit numbers
// follow from 32 to 55, and the reserved area fills the rest. Decode and EncodeHeader share them,
// so changing one changes the format of blocks already saved.
constexpr int kLabelAt = 0;
constexpr int kPageSizeAt = 32;
constexpr int kItemSizeAt = 36;
constexpr int kItemsOnPageAt = 40;
constexpr int kMaxPageAt = 44;
constexpr int kBytesOnLastPageAt = 48;
constexpr int kItemsOnLastPageAt = 52;
constexpr int kReservedAt = 56;
static_assert(kReservedAt + kExDataBlockReservedSize == kExDataBlockHeaderSize);

// The bytes behind the label text are zeroed, so labels can be compared over their full size.
void SetStandardLabel(char* label) {
  std::memset(label, 0, kExDataBlockLabelSize);
  std::memcpy(label, kExDataBlockLabel, sizeof kExDataBlockLabel - 1);
}

}  // namespace

// A header as read from a file, before it is taken over.
struct ExDataBlock::Header {
  char label[kExDataBlockLabelSize];
  uint32_t page_size, item_size, items_on_page, max_page, bytes_on_last_page, items_on_last_page;
  unsigned char reserved[kExDataBlockReservedSize];

  // Takes the header from its 120 stored bytes.
  void Decode(const unsigned char* b) {
    std::memcpy(label, b + kLabelAt, kExDataBlockLabelSize);
    page_size = DecodeFixed32(b + kPageSizeAt);
    item_size = DecodeFixed32(b + kItemSizeAt);
    items_on_page = DecodeFixed32(b + kItemsOnPageAt);
    max_page = DecodeFixed32(b + kMaxPageAt);
    bytes_on_last_page = DecodeFixed32(b + kBytesOnLastPageAt);
    items_on_last_page = DecodeFixed32(b + kItemsOnLastPageAt);
    std::memcpy(reserved, b + kReservedAt, kExDataBlockReservedSize);
  }

  bool HasStandardLabel() const {
    char standard[kExDataBlockLabelSize];
    SetStandardLabel(standard);
    return std::memcmp(label, standard, kExDataBlockLabelSize) == 0;
  }

  // True when the sizes describe a usable block whose bytes from `offset` lie within a file of
  // `file_size` bytes.
  bool Sound(int64_t offset, int64_t file_size) const {
    // A page size of 0 has to fail here, as later code divides by it. An item size of 0 marks a
    // block of byte runs of any length, which has no items per page.
    if (page_size == 0 || page_size > kExDataBlockMaxPageSize || item_size > page_size) return false;
    if (item_size == 0) {
      if (items_on_page != 0) return false;
    } else if (items_on_page != page_size / item_size || items_on_last_page > items_on_page) {
      return false;
    }
    if (bytes_on_last_page > page_size) return false;
    // The sum is made in 64 bits because the counts come from the file and could overflow 32. With
    // offset 0, pages of 4096, max_page 2 and 100 bytes on the last page, end is 120 + 8192 + 100
    // = 8412. The limit 0x7FFFFFFF keeps each position usable as an int32_t.
    uint64_t end = static_cast<uint64_t>(offset) + kExDataBlockHeaderSize +
                   static_cast<uint64_t>(max_page) * page_size + bytes_on_last_page;
    return end <= static_cast<uint64_t>(file_size) && end <= 0x7FFFFFFFu;
  }
};

ExDataBlock::ExDataBlock() {
  std::memset(label_, 0, sizeof label_);
  std::memset(reserved_, 0, sizeof reserved_);
}

ExDataBlock::~ExDataBlock() { FreeAndCloseAll(1); }

void ExDataBlock::Message(WindowHandle owner, const char* text) const {
  current_SysMessage()->StopMessage(owner, text);
}

// Moves the file position and checks nothing but the read itself; callers test the label and Sound
// before they use the numbers.
bool ExDataBlock::ReadHeader(FileHandle file, int32_t offset, Header* out) const {
  unsigned char b[kExDataBlockHeaderSize];
  if (file == kNoFile || offset < 0 || FileSeek(file, offset) != offset ||
      FileRead(file, b, sizeof b) != kExDataBlockHeaderSize)
    return false;
  out->Decode(b);
  return true;
}

// Overwrites the description of the block without any check, so call it after Sound has passed.
// The position of page 0 is not part of the header: the caller sets first_page_pos_ itself.
void ExDataBlock::TakeHeader(const Header& h) {
  std::memcpy(label_, h.label, sizeof label_);
  page_size_ = h.page_size;
  item_size_ = h.item_size;
  items_on_page_ = h.items_on_page;
  max_page_ = h.max_page;
  bytes_on_last_page_ = h.bytes_on_last_page;
  items_on_last_page_ = h.items_on_last_page;
  std::memcpy(reserved_, h.reserved, sizeof reserved_);
}

void ExDataBlock::EncodeHeader(unsigned char* b) const {
  std::memcpy(b + kLabelAt, label_, kExDataBlockLabelSize);
  EncodeFixed32(b + kPageSizeAt, page_size_);
  EncodeFixed32(b + kItemSizeAt, item_size_);
  EncodeFixed32(b + kItemsOnPageAt, items_on_page_);
  EncodeFixed32(b + kMaxPageAt, max_page_);
  EncodeFixed32(b + kBytesOnLastPageAt, bytes_on_last_page_);
  EncodeFixed32(b + kItemsOnLastPageAt, items_on_last_page_);
  std::memcpy(b + kReservedAt, reserved_, kExDataBlockReservedSize);
}

// Writes the header as held in memory at offset 0 of the work file.
bool ExDataBlock::WriteHeader() {
  unsigned char b[kExDataBlockHeaderSize];
  EncodeHeader(b);
  return FileSeek(file_, 0) == 0 && FileWrite(file_, b, sizeof b) == kExDataBlockHeaderSize;
}

// Needs page_size_ to be set already. The new buffer counts as changed, with no byte used yet.
bool ExDataBlock::AllocatePage() {
  if (page_size_ == 0 || page_size_ > kExDataBlockMaxPageSize) return false;
  page_ = ZeroPage::Take(page_size_);
  page_.set_used(0);
  page_changed_ = true;
  return page_ != nullptr;
}

// Copies pages 0..MaxPage of the saved block whose page 0 starts at `first_page_pos` of
// `source` to the work file at FirstPagePos, a full page each; leaves no page loaded.
bool ExDataBlock::CopyPagesFrom(FileHandle source, int32_t first_page_pos) {
  cur_page_ = -1;
  cur_item_ = nullptr;
  // The loop below fills the buffer directly, so all of it is marked as used; otherwise a later
  // clearing, which goes by the used count, would leave old bytes behind.
  page_.set_used(page_size_);
  pages_in_file_ = true;
  if (FileSeek(file_, first_page_pos_) != first_page_pos_) return false;
  for (uint32_t p = 0; p <= max_page_; ++p) {
    // The saved form ends with the last used byte, while the work file gets full pages. With 300
    // bytes on the last page, 300 are read and the other bytes of that page are written as zeros.
    uint32_t bytes = p == max_page_ ? bytes_on_last_page_ : page_size_;
    std::memset(page_.get(), 0, page_size_);
    if (bytes > 0) {
      int64_t at = first_page_pos + static_cast<int64_t>(p) * page_size_;
      if (FileSeek(source, static_cast<int32_t>(at)) != at ||
          FileRead(source, page_.get(), bytes) != static_cast<int32_t>(bytes))
        return false;
    }
    if (FileWrite(file_, page_.get(), page_size_) != static_cast<int32_t>(page_size_)) return false;
  }
  return true;
}

int ExDataBlock::Create(WindowHandle owner, uint32_t page_size, const char* name) {
  return Create(owner, page_size, 0, name, kNoFile, 0);
}

int ExDataBlock::Create(WindowHandle owner, uint32_t page_size, uint32_t item_size,
                        const char* name) {
  return Create(owner, page_size, item_size, name, kNoFile, 0);
}

// The common path of the Create overloads and Restore. Without a source it makes an empty block;
// with one, the page and item sizes come from the source's header and the arguments for them have
// no effect. An earlier work file of this object is closed and deleted first, but the error
// handler and its text stay.
int ExDataBlock::Create(WindowHandle owner, uint32_t page_size, uint32_t item_size,
                        const char* name, FileHandle source, int32_t source_offset) {
  Release(1);
  const char* shown = name != nullptr ? name : "";
  file_ = FileCreate(name);
  if (file_ == kNoFile) {
    Message(owner, shown);
    return 0;
  }
  // Set after the file exists: a non-empty work_name_ tells Release that it has a file to close
  // and delete.
  work_name_ = shown;
  pages_in_file_ = false;
  // Zeros hold the place of the header so that pages start right behind it; the real header is
  // written once the sizes are known.
  char zeros[kExDataBlockHeaderSize] = {};
  if (FileWrite(file_, zeros, sizeof zeros) != kExDataBlockHeaderSize) {
    Message(owner, shown);
    Release(1);
    return 0;
  }
  first_page_pos_ = kExDataBlockHeaderSize;
  SetStandardLabel(label_);
  std::memset(reserved_, 0, sizeof reserved_);
  page_size_ = page_size;
  if (source != kNoFile) {
    Header h;
    if (!ReadHeader(source, source_offset, &h) || !h.Sound(source_offset, FileGetSize(source))) {
      Brz_WriteToLogFile("ExDataBlock: no sound block at the source offset");
      Message(owner, kRestoreLabelError);
      Release(1);
      return 0;
    }
    TakeHeader(h);
  }
  if ((source == kNoFile && item_size > page_size_) || !AllocatePage()) {
    Message(owner, kCreateError);
    Release(1);
    return 0;
  }
  bool ok = source == kNoFile
                ? Reset(item_size) == 0
                : CopyPagesFrom(source, source_offset + kExDataBlockHeaderSize);
  if (ok) ok = WriteHeader();
  // Reset leaves page 0 marked as current, and RestorePage would then return at once. With -1 it
  // really loads the page from the new file.
  cur_page_ = -1;
  if (ok) ok = RestorePage(0) == 1;
  if (!ok) {
    Message(owner, shown);
    Release(1);
    return 0;
  }
  return 1;
}

// Makes an empty block that lives in the page buffer; the file is created by MakeWorkFile when a
// page first has to be written. A block that stays on one page and is not flushed thus needs no
// file.
int ExDataBlock::CreateOnSpill(WindowHandle owner, uint32_t page_size, uint32_t item_size, const char* name) {
  Release(1);
  const char* shown = name != nullptr ? name : "";
  // An empty work_name_ stands for a block without a file of its own, so an empty name cannot be
  // accepted here.
  if (shown[0] == '\0') {
    Message(owner, shown);
    return 0;
  }
  work_name_ = shown;
  file_pending_ = true;
  pages_in_file_ = false;
  first_page_pos_ = kExDataBlockHeaderSize;
  SetStandardLabel(label_);
  std::memset(reserved_, 0, sizeof reserved_);
  page_size_ = page_size;
  if (item_size > page_size_ || !AllocatePage()) {
    Message(owner, kCreateError);
    Release(1);
    return 0;
  }
  Reset(item_size);
  // Encoded now, while the counts are those of the empty block, because they will have grown by
  // the time MakeWorkFile writes this header. The file then starts as one made by Create does.
  EncodeHeader(pending_header_);
  return 1;
}

// Gives whether there is a file to write to. When the file cannot be created, file_pending_ stays
// set, so the next flush tries again.
bool ExDataBlock::MakeWorkFile() {
  if (!file_pending_) return file_ != kNoFile;
  file_ = FileCreate(work_name_.c_str());
  if (file_ == kNoFile) {
    Message(nullptr, work_name_.c_str());
    return false;
  }
  file_pending_ = false;
  if (FileWrite(file_, pending_header_, kExDataBlockHeaderSize) != kExDataBlockHeaderSize) {
    Message(nullptr, work_name_.c_str());
    return false;
  }
  return true;
}

int ExDataBlock::Restore(WindowHandle owner, const char* name, FileHandle source,
                         int32_t source_offset) {
  // The zero sizes are placeholders: Create takes both from the saved header.
  return Create(owner, 0, 0, name, source, source_offset);
}

// Replaces the contents of an open writable block and keeps its work file. The saved block must
// have the same label and the same page size, as the page buffer and the file layout are kept. Up
// to TakeHeader a failure leaves the old contents alone; after it the old pages may be
// overwritten, so a failed copy ends in an empty block.
int ExDataBlock::RestoreData(WindowHandle owner, FileHandle source, int32_t source_offset) {
  if (!Writable() || !MakeWorkFile()) return 0;
  Header h;
  if (!ReadHeader(source, source_offset, &h) ||
      std::memcmp(h.label, label_, sizeof label_) != 0) {
    Message(owner, kRestoreLabelError);
    return 0;
  }
  if (h.page_size != page_size_) {
    Message(owner, kRestorePageSizeError);
    return 0;
  }
  if (!h.Sound(source_offset, FileGetSize(source))) {
    Brz_WriteToLogFile("ExDataBlock: the saved block does not fit its file");
    Message(owner, kRestoreLabelError);
    return 0;
  }
  TakeHeader(h);
  if (!CopyPagesFrom(source, source_offset + kExDataBlockHeaderSize) || RestorePage(0) != 1) {
    Brz_WriteToLogFile("ExDataBlock: the saved block could not be copied; the block is emptied");
    Reset(item_size_);
    return 0;
  }
  return 1;
}

// Appends the header and the used bytes of the pages, and gives the offset that Join or Restore
// takes. A block with pages of 4096, max_page 1 and 300 bytes on the last page adds 120 + 4096 +
// 300 = 4516 bytes. Afterwards the last page is the current one, so item pointers obtained before
// may no longer fit.
int32_t ExDataBlock::Save(FileHandle file) {
  if (!Usable() || file == kNoFile) return -1;
  // A block whose file is still pending has its single page in the buffer, and flushing would
  // create the file for nothing. In the loop RestorePage(0) then finds that page current.
  if (!work_name_.empty() && !file_pending_ && FlushCurPage() != 1) return -1;
  unsigned char b[kExDataBlockHeaderSize];
  EncodeHeader(b);
  const int32_t start = FileAppend(file, b, sizeof b);
  if (start < 0) return -1;
  bool ok = true;
  for (uint32_t p = 0; ok && p <= max_page_; ++p) {
    ok = RestorePage(static_cast<int32_t>(p)) == 1;
    uint32_t bytes = p == max_page_ ? bytes_on_last_page_ : page_size_;
    // The file may be shared with readers (a block joined to it): at the end each time.
    if (ok && bytes > 0) ok = FileAppend(file, PageBytes(), bytes) >= 0;
  }
  if (ok) return start;
  brz::fs::Truncate(file, start);  // no half-written block stays behind
  return -1;
}

int ExDataBlock::Join(WindowHandle owner, FileHandle file, int32_t offset) {
  return JoinAt(owner, file, offset, nullptr);
}

// Reads the header once to see the page count and hands it on. A one-page block is then read
// through the page buffer without mapping the file; for more pages, or an unreadable header,
// JoinAt starts afresh and also reports the error.
int ExDataBlock::JoinUnmappedIfOnePage(WindowHandle owner, FileHandle file, int32_t offset) {
  Header h;
  if (!ReadHeader(file, offset, &h) || h.max_page != 0) return JoinAt(owner, file, offset, nullptr);
  return JoinAt(owner, file, offset, &h);
}

// Attaches to a block inside a file that the caller keeps open: work_name_ stays empty, so Release
// neither closes nor deletes it. FreeAndCloseAll also drops the handler text, so error handling
// has to be set after the join.
int ExDataBlock::JoinAt(WindowHandle owner, FileHandle file, int32_t offset, const Header* read_header) {
  FreeAndCloseAll(1);
  Header h;
  // A stand-in for the system's reads (one that fails or counts them) sees the header read too;
  // a file whose writes are held is read from them.
  std::shared_ptr<const brz::fs::MappedFile> map =
      read_header == nullptr && offset >= 0 && brz::fs::Calls().read == brz::fs::RealCalls().read &&
              HeldFileWrites::For(file) == nullptr
          ? brz::fs::SharedReadOnlyMapping(file)
          : nullptr;
  bool read = false;
  int64_t file_size = 0;
  if (map != nullptr) {
    file_size = map->size();
    // The addition is done in 64 bits, so an offset near the int32_t limit cannot wrap around and
    // pass the test.
    read = offset + int64_t{kExDataBlockHeaderSize} <= file_size;
    if (read) h.Decode(map->data() + offset);
  } else {
    if (read_header != nullptr) h = *read_header;
    read = read_header != nullptr || ReadHeader(file, offset, &h);
    if (read) file_size = FileGetSize(file);
  }
  if (!read || !h.HasStandardLabel() || !h.Sound(offset, file_size)) {
    Message(owner, kJoinError);
    return 0;
  }
  TakeHeader(h);
  map_ = std::move(map);
  // With a mapping the page buffer is taken when a page is first copied into it.
  if (map_ == nullptr && !AllocatePage()) {
    Message(owner, kCreateError);
    return 0;
  }
  file_ = file;
  first_page_pos_ = offset + kExDataBlockHeaderSize;
  cur_page_ = -1;
  if (RestorePage(0) != 1) {
    FreeAndCloseAll(1);
    Message(owner, kJoinError);
    return 0;
  }
  return 1;
}

// Reopens a work file left by an earlier Release(0) and goes on using it under the same name. The
// counts come from the header in the file, and Sound checks them against the file's length.
int ExDataBlock::Continue(WindowHandle owner, const char* name) {
  Release(0);
  const char* shown = name != nullptr ? name : "";
  file_ = FileOpenExisting(name, 0, 1);
  if (file_ == kNoFile) {
    Message(owner, shown);
    return 0;
  }
  work_name_ = shown;
  Header h;
  const uint32_t size = FileGetSize(file_);
  if (!ReadHeader(file_, 0, &h) || !h.HasStandardLabel() || !h.Sound(0, size)) {
    Brz_WriteToLogFile("ExDataBlock: the work file holds no sound block header");
    Message(owner, shown);
    Release(0);
    return 0;
  }
  TakeHeader(h);
  // A file that is just a header holds no pages, so a later Reset has no need to rewrite that
  // header.
  pages_in_file_ = size != kExDataBlockHeaderSize;
  first_page_pos_ = kExDataBlockHeaderSize;
  if (!AllocatePage()) {
    Message(owner, kCreateError);
    Release(1);
    return 0;
  }
  cur_page_ = -1;
  if (RestorePage(0) != 1) {
    Message(owner, shown);
    Release(0);
    return 0;
  }
  return 1;
}

// Empties the block and sets its item size. Pages of 4096 with items of 100 bytes hold 40 items,
// and the last 96 bytes of each page stay unused. Gives -1 without a change when an item would not
// fit in a page, but also when the header cannot be written, and then the block in memory is empty
// all the same.
int ExDataBlock::Reset(uint32_t item_size) {
  if (item_size > page_size_) return -1;
  item_size_ = item_size;
  items_on_page_ = item_size == 0 ? 0 : page_size_ / item_size;
  max_page_ = 0;
  bytes_on_last_page_ = 0;
  items_on_last_page_ = 0;
  int result = 0;
  if (!work_name_.empty() && file_ != kNoFile && pages_in_file_) {
    // The file keeps its length: the next use writes over its pages, and nothing reads a page
    // that was not written since (see RestorePage). Only its header is made that of the empty
    // block, as Continue is to find it.
    if (WriteHeader()) {
      pages_in_file_ = false;
    } else {
      result = -1;
    }
    first_page_pos_ = kExDataBlockHeaderSize;
  }
  // Page 0 becomes current without a read, since its bytes in the file belong to the old contents.
  cur_page_ = 0;
  cur_page_pos_ = first_page_pos_;
  cur_item_ = nullptr;
  ClearPage();
  return result;
}

void ExDataBlock::FreeAndCloseAll(int delete_file) {
  Release(delete_file);
  handler_text_.reset();
}

// Drops pages, mapping and file, and can be called repeatedly. The current page is not written
// back: a caller that wants to keep the file with delete_file 0 has to flush first.
void ExDataBlock::Release(int delete_file) {
  page_.reset();
  kept_.clear();
  map_.reset();
  view_ = nullptr;
  // Only a work file is the block's own. While it is pending there is nothing to close, and a file
  // of that name would not be this block's to delete.
  if (!work_name_.empty() && !file_pending_) {
    FileClose(file_);
    if (delete_file != 0) FileDelete(work_name_.c_str());
  }
  work_name_.clear();
  file_pending_ = false;
  file_ = kNoFile;
  cur_page_ = -1;
  cur_item_ = nullptr;
}

// Bytes behind used() are zero already, so clearing the used ones empties the whole page. It is
// marked as changed so that the zeros reach the file, which may still hold an older page there
// after a Reset.
void ExDataBlock::ClearPage() {
  if (page_ == nullptr) return;
  std::memset(page_.get(), 0, page_.used());
  page_.set_used(0);
  page_changed_ = true;
}

// Starts page MaxPage + 1 as the current and last page (after the current page was written).
bool ExDataBlock::StartNewPage() {
  // The end of the new page when full must fit in an int32_t. With page 0 at 120, max_page_ 0 and
  // pages of 4096 that is 120 + 2 * 4096 = 8312. The old page is written before the counters move,
  // because the flush takes its position and length from them.
  int64_t next_end = first_page_pos_ + (static_cast<int64_t>(max_page_) + 2) * page_size_;
  if (next_end > 0x7FFFFFFF || !WriteBack()) return false;
  ++max_page_;
  cur_page_ = static_cast<int32_t>(max_page_);
  cur_page_pos_ = static_cast<int32_t>(first_page_pos_ + static_cast<int64_t>(max_page_) * page_size_);
  bytes_on_last_page_ = 0;
  items_on_last_page_ = 0;
  ClearPage();
  return true;
}

// Hands out n bytes in a block without fixed items and gives their position, counted from the
// start of page 0. A run does not cross pages: with pages of 4096, 4000 bytes used and n = 200, a
// new page starts, the result is 4096 and the 96 bytes left over stay unused.
int32_t ExDataBlock::GetMemOnNewPage(uint32_t n) {
  if (!Writable() || item_size_ != 0 || n > page_size_) return -1;
  if (RestorePage(static_cast<int32_t>(max_page_)) != 1) return -1;
  if (bytes_on_last_page_ + n > page_size_ && !StartNewPage()) return -1;
  uint32_t at = bytes_on_last_page_;
  cur_item_ = page_.get() + at;
  bytes_on_last_page_ += n;
  // Clearing goes by the used count, so it has to cover these bytes before the caller writes to
  // them.
  if (bytes_on_last_page_ > page_.used()) page_.set_used(bytes_on_last_page_);
  page_changed_ = true;
  return static_cast<int32_t>(static_cast<int64_t>(cur_page_) * page_size_ + at);
}

char* ExDataBlock::FixGetMem() {
  uint32_t got = 0;
  return FixGetRun(1, &got);
}

// Takes up to `wanted` adjacent items from the last page, or from a new one when that is full. The
// run ends with the page: with 40 items per page and 38 taken, a request for 5 gives 2, and the
// caller asks again for the other 3. The last item of the run becomes the current one.
char* ExDataBlock::FixGetRun(uint32_t wanted, uint32_t* got) {
  *got = 0;
  if (wanted == 0 || !Writable() || item_size_ == 0) return nullptr;
  if (RestorePage(static_cast<int32_t>(max_page_)) != 1) return nullptr;
  if (items_on_last_page_ >= items_on_page_ && !StartNewPage()) return nullptr;
  const uint32_t room = items_on_page_ - items_on_last_page_;
  const uint32_t taken = wanted < room ? wanted : room;
  char* first = page_.get() + static_cast<size_t>(items_on_last_page_) * item_size_;
  items_on_last_page_ += taken;
  bytes_on_last_page_ = items_on_last_page_ * item_size_;
  if (bytes_on_last_page_ > page_.used()) page_.set_used(bytes_on_last_page_);
  page_changed_ = true;
  cur_item_ = first + static_cast<size_t>(taken - 1) * item_size_;
  *got = taken;
  return first;
}

// Finds the byte at a position as given by GetMemOnNewPage: with pages of 4096, 5000 is byte 904
// of page 1. The pointer holds until another page is loaded. On the last page a position behind
// the used bytes gives null.
char* ExDataBlock::ItemAt(int32_t position) {
  if (!Usable() || position < 0) return nullptr;
  // Most items of a small block lie on its first page: no division for those.
  const uint32_t p = static_cast<uint32_t>(position);
  const uint32_t page = p < page_size_ ? 0 : p / page_size_;
  const uint32_t at = p < page_size_ ? p : p % page_size_;
  if (page > max_page_ || (page == max_page_ && at >= bytes_on_last_page_)) return nullptr;
  if (RestorePage(static_cast<int32_t>(page)) != 1) return nullptr;
  return PageBytes() + at;
}

// With 40 items of 100 bytes per page, item 85 is the sixth on page 2, at byte 500. The test of
// items_on_page_ keeps blocks without fixed items from dividing by zero.
char* ExDataBlock::FixItemAt(int32_t n) {
  if (!Usable() || n < 0 || items_on_page_ == 0 || n > FixGetMaxUsedNum()) return nullptr;
  uint32_t page = static_cast<uint32_t>(n) / items_on_page_;
  if (RestorePage(static_cast<int32_t>(page)) != 1) return nullptr;
  return PageBytes() + static_cast<size_t>(static_cast<uint32_t>(n) % items_on_page_) * item_size_;
}

char* ExDataBlock::JmpTo(int32_t position) {
  char* item = ItemAt(position);
  if (item == nullptr) return nullptr;
  page_changed_ = true;  // the caller may change the item
  cur_item_ = item;
  return cur_item_;
}

char* ExDataBlock::FixJumpTo(int32_t n) {
  char* item = FixItemAt(n);
  if (item == nullptr) return nullptr;
  page_changed_ = true;
  cur_item_ = item;
  return cur_item_;
}

// Does not mark the page as changed, so a change made through this pointer could be lost when
// another page is loaded; use JmpTo or FixJumpTo to modify an item.
const char* ExDataBlock::ReadAt(int32_t position) { return ItemAt(position); }

const char* ExDataBlock::FixReadAt(int32_t n) { return FixItemAt(n); }

// The number of the last item, -1 when there is none. With 40 items per page, max_page_ 2 and 6
// items on the last page it is 80 + 6 - 1 = 85.
int32_t ExDataBlock::FixGetMaxUsedNum() const {
  int64_t last = static_cast<int64_t>(items_on_page_) * max_page_ + items_on_last_page_ - 1;
  return last > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(last);
}

// Writes the current page back where the block writes at all; false only when a write was due
// and failed.
bool ExDataBlock::WriteBack() {
  if (work_name_.empty() && !force_write_) return true;
  return FlushCurPage() == 1;
}

const brz::fs::MappedFile* ExDataBlock::Mapping() const {
  // A stand-in for the system's reads (one that fails or counts them) sees every page read.
  if (map_ == nullptr || brz::fs::Calls().read != brz::fs::RealCalls().read) return nullptr;
  return map_.get();
}

// A page is read in place when nothing that reads its items can tell it from the page buffer:
// the block is only read, every fixed item it claims lies within the page's bytes, and its last
// byte is zero, so that a text starting in the page also ends in it (behind the last page's bytes
// the buffer holds zeros, the mapping whatever follows in the file).
const char* ExDataBlock::InPlace(uint32_t page) const {
  const brz::fs::MappedFile* map = Mapping();
  if (map == nullptr || force_write_ || !work_name_.empty()) return nullptr;
  const uint32_t bytes = page == max_page_ ? bytes_on_last_page_ : page_size_;
  // An empty page has no last byte to test below.
  if (bytes == 0) return nullptr;
  if (item_size_ != 0 && page == max_page_ && uint64_t{items_on_last_page_} * item_size_ > bytes) return nullptr;
  const int64_t at = first_page_pos_ + static_cast<int64_t>(page) * page_size_;
  if (at + bytes > map->size()) return nullptr;
  const char* first = reinterpret_cast<const char*>(map->data()) + at;
  return first[bytes - 1] == '\0' ? first : nullptr;
}

// Makes a page current, either in place from the mapping or in the page buffer; every item access
// goes through here. It writes a changed page back first, and if that fails the old page stays
// current. Page -1 means nothing to load and succeeds. A real change of page clears cur_item_ and
// makes pointers into the old page unusable.
int ExDataBlock::RestorePage(int32_t page) {
  if (page == -1 || (page == cur_page_ && (page_ != nullptr || view_ != nullptr))) return 1;
  if (!Usable() || page < -1 || static_cast<uint32_t>(page) > max_page_) return 0;
  // A page read and not handed out for changes since is as the file holds it.
  if (cur_page_ != -1 && view_ == nullptr && page_changed_ && !WriteBack()) {
    Brz_WriteToLogFile("ExDataBlock: a page could not be written back; the page stays loaded");
    return 0;
  }
  const char* in_place = InPlace(static_cast<uint32_t>(page));
  bool held = false;
  if (!kept_.empty()) {
    // The current page's buffer goes back to its slot; a page read before takes its own.
    if (cur_page_ != -1 && view_ == nullptr) {
      // With kept pages each buffer moves between page_ and its slot. Going from page 0 to page 2,
      // page_ goes into slot 0 and the empty slot content comes back; if slot 2 has a buffer it
      // becomes page_ and nothing is read, else a new one is taken below.
      std::swap(page_, kept_[static_cast<size_t>(cur_page_)]);
    }
    if (in_place == nullptr) {
      ZeroPage& slot = kept_[static_cast<size_t>(page)];
      held = static_cast<bool>(slot);
      if (held) page_ = std::move(slot);
    }
  }
  if (in_place == nullptr && !page_) {
    page_ = ZeroPage::Take(page_size_);
    page_.set_used(0);
    if (!page_) {
      cur_page_ = -1;
      view_ = nullptr;
      return 0;
    }
  }
  cur_page_ = page;
  cur_page_pos_ = static_cast<int32_t>(first_page_pos_ + static_cast<int64_t>(page) * page_size_);
  cur_item_ = nullptr;
  page_changed_ = false;
  view_ = in_place;
  if (in_place != nullptr || held) return 1;
  uint32_t bytes = static_cast<uint32_t>(page) == max_page_ ? bytes_on_last_page_ : page_size_;
  const brz::fs::MappedFile* map = Mapping();
  if (map != nullptr && cur_page_pos_ + int64_t{bytes} <= map->size()) {
    // Keeps the rule that bytes behind used() are zero: when a page with 4096 used bytes is
    // replaced by one of 300, bytes 300 to 4095 are cleared.
    if (page_.used() > bytes) std::memset(page_.get() + bytes, 0, page_.used() - bytes);
    std::memcpy(page_.get(), map->data() + cur_page_pos_, bytes);
    page_.set_used(bytes);
    return 1;
  }
  // Repeats the read for as long as the error handler answers with a retry. A page without bytes
  // succeeds on the first pass without touching the file, and a failed seek counts as nothing
  // read.
  for (;;) {
    int32_t got = 0;
    // A read may fill any of its bytes, also when it fails.
    if (bytes > page_.used()) page_.set_used(bytes);
    if (bytes > 0 && FileSeek(file_, cur_page_pos_) == cur_page_pos_)
      got = FileRead(file_, page_.get(), bytes);
    if (got < 0) got = 0;
    // Behind what was read the page is zero: only what was used before needs clearing.
    const uint32_t read = static_cast<uint32_t>(got);
    if (page_.used() > read) std::memset(page_.get() + read, 0, page_.used() - read);
    page_.set_used(read);
    if (read == bytes) return 1;
    if (HError(kExDataBlockShortRead) != kExDataBlockRetry) break;
  }
  Brz_WriteToLogFile("ExDataBlock: a page was read short");
  // The buffer holds a partial page, so no page is current and the next request reads again.
  cur_page_ = -1;
  return 0;
}

void ExDataBlock::SetForceWriteMode(int flag) {
  force_write_ = flag != 0;
  if (!force_write_ || view_ == nullptr) return;
  // Pages written back live in the page buffer: the current page is copied there.
  const int32_t page = cur_page_;
  const char* item = cur_item_;
  const ptrdiff_t item_at = item != nullptr ? item - view_ : 0;
  view_ = nullptr;
  // With force_write_ set, InPlace refuses the page, and -1 makes RestorePage load it into the
  // buffer. The current item is then found again by its distance from the page start; other
  // pointers into the mapping are not moved.
  cur_page_ = -1;
  if (RestorePage(page) == 1 && item != nullptr) cur_item_ = page_.get() + item_at;
}

// Writes the current page, creating a pending work file first. It gives 0 for a joined block
// outside force-write mode, and 1 when no page is current. page_changed_ stays set, so changes
// made later through a pointer already handed out are still written when the page is left.
int ExDataBlock::FlushCurPage() {
  if (page_ != nullptr && file_pending_ && cur_page_ != -1 && !MakeWorkFile()) return 0;
  if (!Usable() || file_ == kNoFile) return 0;
  if (force_write_) return FlushCurPageEx();
  if (work_name_.empty()) return 0;
  if (cur_page_ == -1) return 1;
  pages_in_file_ = true;
  // A work file gets the full page even when it is partly used, so the next page starts where the
  // file ends.
  return FileSeek(file_, cur_page_pos_) == cur_page_pos_ &&
                 FileWrite(file_, page_.get(), page_size_) == static_cast<int32_t>(page_size_)
             ? 1
             : 0;
}

int ExDataBlock::FlushCurPageEx() {
  if (!Usable() || file_ == kNoFile) return 0;
  if (cur_page_ == -1 || view_ != nullptr) return 1;  // a page read in place is as the file holds it
  // Writes no more than the block's own bytes, since in a shared file other data may follow the
  // last page directly, as Save appends it.
  uint32_t bytes = static_cast<uint32_t>(cur_page_) == max_page_ ? bytes_on_last_page_ : page_size_;
  if (bytes == 0) return 1;
  pages_in_file_ = true;
  return FileSeek(file_, cur_page_pos_) == cur_page_pos_ &&
                 FileWrite(file_, page_.get(), bytes) == static_cast<int32_t>(bytes)
             ? 1
             : 0;
}

// Lets a joined block keep each page buffer it has loaded, so returning to a page needs no read.
// The whole block must fit in max_bytes: 10 pages of 4096 need 40960. The slots start empty and
// fill as pages are left. Once on, it stays on whatever limit a later call gives.
int ExDataBlock::KeepPagesInMemory(uint32_t max_bytes) {
  if (!kept_.empty()) return 1;
  if (!work_name_.empty() || file_ == kNoFile || !Usable()) return 0;
  const uint64_t pages = static_cast<uint64_t>(max_page_) + 1;
  if (pages * page_size_ > max_bytes) return 0;
  kept_.resize(static_cast<size_t>(pages));
  return 1;
}

// The handler object is kept by pointer and must outlive its use here, while the text is copied. A
// null text switches the handling off, because HError needs both.
void ExDataBlock::SetErrHandling(ExDataBlockProc_RW_Error* handler, const char* text) {
  handler_ = handler;
  handler_text_.reset(text != nullptr ? new (std::nothrow) std::string(text) : nullptr);
}

int ExDataBlock::HError(int32_t code) {
  if (handler_ == nullptr || handler_text_ == nullptr) return 1;
  ExDataBlockErrorInfo info;
  info.code = code;
  std::snprintf(info.text, sizeof info.text, "%s", handler_text_->c_str());
  // Set beforehand, so a handler that gives no answer has the same effect as having no handler.
  info.answer = 1;
  handler_->HandleError(&info);
  return info.answer;
}

// The current page is printed unsigned, so 4294967295 means that no page is loaded.
void ExDataBlock::ShowStatus() const {
  char text[512];
  std::snprintf(text, sizeof text,
                "{\nDBS.PageSize = %u;\nDBS.ItemSize = %u;\nDBS.ItemsOnPage = %u;\nDBS.MaxPage = %u;\n"
                "DBS.BytesOnLastPage = %u;\nDBS.ItemsOnLastPage = %u;\n}\nFirstPagePos = %d;\n"
                "CurPage = %u;\nCurPagePos = %d;",
                page_size_, item_size_, items_on_page_, max_page_, bytes_on_last_page_,
                items_on_last_page_, first_page_pos_, static_cast<uint32_t>(cur_page_),
                cur_page_pos_);
  Message(nullptr, text);
}
