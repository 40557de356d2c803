// ExDataBlock: a paged store of fixed or variable items with one page cached in memory. It lives
// in its own work file (writable) or is joined read-only to a block saved inside a larger file.
//
// Saved block: a 120-byte header, then the pages. Header (little-endian): label char[32]
// ("Ex. Data Block Label V.1999\r\n", NUL-padded), u32 PageSize, u32 ItemSize (0 = variable
// items), u32 ItemsOnPage, u32 MaxPage, u32 BytesOnLastPage, u32 ItemsOnLastPage, 64 reserved
// bytes. Pages 0..MaxPage-1 take PageSize bytes, the last page BytesOnLastPage bytes. In a work
// file every page takes PageSize bytes.
#ifndef BRZ_STORAGE_EX_DATA_BLOCK_H_
#define BRZ_STORAGE_EX_DATA_BLOCK_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/mapped_file.h"
#include "platform/sys_message.h"
#include "storage/file_functions.h"
#include "storage/zero_page.h"

// The label of a saved block and the sizes of its header.
inline constexpr char kExDataBlockLabel[] = "Ex. Data Block Label V.1999\r\n";
inline constexpr int kExDataBlockLabelSize = 32;
inline constexpr int kExDataBlockHeaderSize = 120;
inline constexpr int kExDataBlockReservedSize = 64;

// Largest page size accepted from a caller or a file header (16 MiB).
inline constexpr uint32_t kExDataBlockMaxPageSize = 16u << 20;

// Error code given to the read error handler when a page was read short.
inline constexpr int32_t kExDataBlockShortRead = 2;
// Handler answer asking for another attempt.
inline constexpr int32_t kExDataBlockRetry = 2;

// What the read error handler is told and answers.
struct ExDataBlockErrorInfo {
  int32_t code = 0;     // kExDataBlockShortRead
  char text[260] = {};  // the handler text, cut to 259 characters
  int32_t answer = 1;   // kExDataBlockRetry reads again; anything else gives up
};

// Read error handler installed by ExDataBlock::SetErrHandling.
class ExDataBlockProc_RW_Error {
 public:
  virtual ~ExDataBlockProc_RW_Error() = default;
  // Decides what to do about a failed read; sets info->answer.
  virtual void HandleError(ExDataBlockErrorInfo* info) = 0;
};

class ExDataBlock {
 public:
  // No page, no file, header and state zero.
  ExDataBlock();
  // FreeAndCloseAll(1).
  ~ExDataBlock();
  ExDataBlock(const ExDataBlock&) = delete;
  ExDataBlock& operator=(const ExDataBlock&) = delete;

  // Makes a new, empty work file `name` for variable items / fixed items of `item_size` bytes.
  int Create(WindowHandle owner, uint32_t page_size, const char* name);
  int Create(WindowHandle owner, uint32_t page_size, uint32_t item_size, const char* name);
  // Makes a new work file `name`; with a source (not kNoFile) the block saved at `source_offset`
  // of it is copied in and its header replaces the given sizes. A block in use is released first
  // (its work file deleted; an installed error handler stays).
  // Gives 1, or 0 after a message (the file name; "BrzExDataBlock::Create" when the page buffer
  // cannot be had or the sizes are unusable; "Restore error!\nLabel not found!" when the saved
  // header is not a sound block within the source file).
  int Create(WindowHandle owner, uint32_t page_size, uint32_t item_size, const char* name,
             FileHandle source, int32_t source_offset);
  // Create for a block that may never leave its first page: the work file is made only when a page
  // must be written to it (the block outgrows its first page, a page is flushed, a saved block is
  // copied in), with the header Create would have written; until then nothing is on disc. A work
  // file that cannot be made then is shown as Create shows it, and the write that needed it fails.
  int CreateOnSpill(WindowHandle owner, uint32_t page_size, uint32_t item_size, const char* name);
  // Create with the saved block's sizes; the label is not checked.
  int Restore(WindowHandle owner, const char* name, FileHandle source, int32_t source_offset);
  // Refills a writable block from a saved block with the same label and page size.
  // Gives 1, or 0 after "Restore error!\nLabel not found!" / "Can't restore!\nDifferent page size!"
  // (nothing changed); 0 also when the copy fails midway (then the block is left empty).
  int RestoreData(WindowHandle owner, FileHandle source, int32_t source_offset);
  // Appends the block at the end of the open file; gives its offset there, or -1 when the
  // current page cannot be written back or a page cannot be read or written (then the file is
  // cut back to its old end).
  int32_t Save(FileHandle file);
  // Attaches read-only to the block saved at `offset` of the open file (the caller keeps and
  // closes the file). Gives 1, or 0 after "ExDataBlock::Join -> Label not found in defined
  // position" (also for a header whose sizes do not fit the block or the file).
  // A file open for reading only is read through a mapping of it shared within the process: a
  // page is then read in place where that is safe (below), else copied from the mapping into the
  // page buffer; either way without a system call. An item pointer into a page read in place must
  // not be written through (outside force-write mode a change to a joined block's item is not
  // kept anyway).
  int Join(WindowHandle owner, FileHandle file, int32_t offset);
  // Join for a block that is read a few times while it stays joined (a list file opened for a
  // request): a block of one page is read through the handle, its header and its page once,
  // which costs less than making and dropping a mapping of the file; a longer one as Join joins it.
  int JoinUnmappedIfOnePage(WindowHandle owner, FileHandle file, int32_t offset);
  // Reopens an existing work file (read/write, shared) with the state its header holds (as it was
  // at Create or at the last Reset that followed written pages). A block in use is released first
  // (file kept).
  // Gives 1, or 0 after a message (the file name when it cannot be opened or is not a block).
  int Continue(WindowHandle owner, const char* name);
  // Empties the block for items of `item_size` bytes (0: variable items). Gives 0; -1 (nothing
  // changed) when item_size exceeds the page size, -1 also when the work file cannot be reset.
  // The work file keeps its length (its pages are written over); after pages were written into it,
  // its header is made that of the empty block.
  int Reset(uint32_t item_size = 0);
  // Releases the page buffer and the handler text; an own work file is closed (and deleted when
  // `delete_file` is non-zero), a joined file is forgotten. The header keeps its values.
  void FreeAndCloseAll(int delete_file = 1);

  // Reserves a variable item of n bytes behind the last one; gives its position, or -1 (no work
  // file, fixed items, n > page size, a page that cannot be written back, the 2^31-1 limit).
  int32_t GetMem(uint32_t n) {
    // The usual reservation, in place: the last page is loaded and has room for the bytes.
    if (cur_page_ != static_cast<int32_t>(max_page_) || item_size_ != 0 ||
        uint64_t{bytes_on_last_page_} + n > page_size_ || !Writable()) {
      return GetMemOnNewPage(n);
    }
    const uint32_t at = bytes_on_last_page_;
    cur_item_ = page_.get() + at;
    bytes_on_last_page_ += n;
    if (bytes_on_last_page_ > page_.used()) page_.set_used(bytes_on_last_page_);
    page_changed_ = true;
    return static_cast<int32_t>(static_cast<int64_t>(cur_page_) * page_size_ + at);
  }
  // Appends one fixed item; gives a pointer to it (also CurItemPtr), or null as GetMem refuses.
  char* FixGetMem();
  // Appends up to `wanted` fixed items that lie on one page, as that many FixGetMem calls would
  // place them: on the last page while it has room, else on a new page. Gives a pointer to the
  // first and their number in *got (CurItemPtr the last of them); null, *got 0, for wanted 0 or
  // as FixGetMem refuses. The caller writes every item given.
  char* FixGetRun(uint32_t wanted, uint32_t* got);
  // Pointer to the variable item at `position`, loading its page; null when the position lies
  // behind the last item or its page cannot be loaded.
  char* JmpTo(int32_t position);
  // Pointer to fixed item n, loading its page; null when n < 0, n > FixGetMaxUsedNum() or the
  // page cannot be loaded.
  char* FixJumpTo(int32_t n);
  // JmpTo and FixJumpTo for a reader that changes nothing through the pointer, so that the page is
  // not written back when it is left; CurItemPtr is not set to the item. Valid until a page switch.
  const char* ReadAt(int32_t position);
  const char* FixReadAt(int32_t n);
  // Number of the last fixed item (-1 when empty).
  int32_t FixGetMaxUsedNum() const;
  uint32_t GetPageSize() const { return page_size_; }
  uint32_t GetFixStep() const { return item_size_; }
  // Item last reached by GetMem, FixGetMem, JmpTo or FixJumpTo (valid until a page switch).
  char* CurItemPtr() const { return cur_item_; }

  // Makes page p current (-1 or the current page: nothing to do). The current page is written
  // back first; when that fails the page stays current and 0 is given. A short read asks the
  // error handler; without a retry the page is left unloaded and 0 is given. Else 1.
  int RestorePage(int32_t page);
  // GetMem where the last page is not loaded or has no room for the bytes.
  int32_t GetMemOnNewPage(uint32_t n);
  // Writes the current page back: 0 for a joined block outside force-write mode; in force-write
  // mode FlushCurPageEx; else the whole page at its place, 1 when all of it was written.
  int FlushCurPage();
  // Writes the current page in place (BytesOnLastPage bytes for the last page); 1 when written.
  int FlushCurPageEx();
  // Non-zero lets a joined block write its pages back in place (the current page is then held in
  // the page buffer, CurItemPtr pointing at the same item there).
  void SetForceWriteMode(int flag);
  // A joined block of at most max_bytes of pages keeps every page it reads, each in a buffer of
  // its own: a page read once is not read again, and an item pointer stays valid until the block
  // is released (a change made to an item without force-write then stays in memory). Gives 1
  // when the pages are kept; 0, nothing changed, for a block that is not joined or is larger.
  int KeepPagesInMemory(uint32_t max_bytes);
  // Installs the read error handler and a copy of its text (a null text: none).
  void SetErrHandling(ExDataBlockProc_RW_Error* handler, const char* text);
  // 1 without a handler or text; else the handler's answer for the error code.
  int HError(int32_t code);
  // Shows the header numbers and the page state in a message with no owner.
  void ShowStatus() const;
  // The page buffer does not move: these have no effect.
  void LockMem() {}
  void UnLockMem() {}

 private:
  struct Header;
  // Join with the header read already (then through the handle), else as Join.
  int JoinAt(WindowHandle owner, FileHandle file, int32_t offset, const Header* read_header);
  bool ReadHeader(FileHandle file, int32_t offset, Header* out) const;
  void TakeHeader(const Header& h);
  void EncodeHeader(unsigned char* b) const;
  bool WriteHeader();
  void Release(int delete_file);
  bool AllocatePage();
  bool CopyPagesFrom(FileHandle source, int32_t first_page_pos);
  bool WriteBack();
  bool StartNewPage();
  // Zeroes the page buffer (the part that may be non-zero).
  void ClearPage();
  // The item's place in the current page after loading its page; null as JmpTo / FixJumpTo.
  char* ItemAt(int32_t position);
  char* FixItemAt(int32_t n);
  // Makes the work file of a block created on spill; true when it is there.
  bool MakeWorkFile();
  bool Writable() const { return (file_ != kNoFile || file_pending_) && !work_name_.empty() && page_ != nullptr; }
  // A page buffer or a mapping to read pages from.
  bool Usable() const { return page_ != nullptr || map_ != nullptr; }
  // The current page's bytes: in place in the mapping, or in the page buffer.
  char* PageBytes() const { return view_ != nullptr ? const_cast<char*>(view_) : page_.get(); }
  // The mapping when pages may be taken from it.
  const brz::fs::MappedFile* Mapping() const;
  // Page p's bytes in the mapping when it may be read in place, else null.
  const char* InPlace(uint32_t page) const;
  void Message(WindowHandle owner, const char* text) const;

  char label_[kExDataBlockLabelSize];
  uint32_t page_size_ = 0;
  uint32_t item_size_ = 0;
  uint32_t items_on_page_ = 0;
  uint32_t max_page_ = 0;
  uint32_t bytes_on_last_page_ = 0;
  uint32_t items_on_last_page_ = 0;
  unsigned char reserved_[kExDataBlockReservedSize];

  // The current page's buffer; its used bytes are those that may be non-zero (every byte behind
  // them is zero).
  ZeroPage page_;
  // With the pages kept in memory: the buffer of every page read but the current one, whose
  // buffer is page_ (its own slot is empty meanwhile); empty slots for pages not read yet.
  std::vector<ZeroPage> kept_;
  // A joined file's mapping, and the current page's bytes in it when the page is read in place
  // (null when the page is in the page buffer).
  std::shared_ptr<const brz::fs::MappedFile> map_;
  const char* view_ = nullptr;
  FileHandle file_ = kNoFile;
  std::string work_name_;  // present only for an own work file
  int32_t first_page_pos_ = 0;
  int32_t cur_page_ = -1;
  int32_t cur_page_pos_ = 0;
  char* cur_item_ = nullptr;
  // The page buffer may differ from the page in the file (it was handed out for changes, or was
  // never written): it is written back when another page is loaded.
  bool page_changed_ = true;
  // Pages were written into the own work file since its header was written.
  bool pages_in_file_ = false;
  bool force_write_ = false;
  // The own work file is not made yet (CreateOnSpill); its header as it is to be written.
  bool file_pending_ = false;
  unsigned char pending_header_[kExDataBlockHeaderSize] = {};
  ExDataBlockProc_RW_Error* handler_ = nullptr;
  std::unique_ptr<std::string> handler_text_;
};

#endif  // BRZ_STORAGE_EX_DATA_BLOCK_H_
