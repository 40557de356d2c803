// ExPage and ExMemMgr: a small in-memory pool of zero-filled pages of one 16-bit size from which
// pieces are taken one after another (no piece is given back until the pool is cleared).
#ifndef BRZ_STORAGE_EX_MEM_MGR_H_
#define BRZ_STORAGE_EX_MEM_MGR_H_

#include <cstdint>
#include <memory>

// Offset ExPage::GetMem gives when the rest of the page is too small.
inline constexpr uint16_t kExPageNoRoom = 0xFFFF;
// Most pages an ExMemMgr holds.
inline constexpr int kExMemMgrMaxPages = 256;

class ExPage {
 public:
  // A zero-filled page of `size` bytes, nothing used.
  explicit ExPage(uint16_t size);
  ExPage(const ExPage&) = delete;
  ExPage& operator=(const ExPage&) = delete;

  // Takes n bytes: gives their offset (the old used count), or kExPageNoRoom when fewer than n
  // bytes are left. When n exceeds `page_size` the program stops: the message is shown, written
  // to the log file and the process ends with exit code -1.
  uint16_t GetMem(uint32_t n, uint16_t page_size);
  // Nothing used any more (the bytes stay as they are).
  void Clear() { used_ = 0; }
  uint16_t GetUsedOnPage() const { return used_; }
  // The page's bytes.
  char* Data() { return data_.get(); }

 private:
  std::unique_ptr<char[]> data_;
  uint16_t size_;
  uint16_t used_ = 0;
};

class ExMemMgr {
 public:
  // Pages of `page_size` bytes; `pages` of them (at most 256) are made at once.
  ExMemMgr(uint16_t page_size, int pages);
  // Free.
  ~ExMemMgr();
  ExMemMgr(const ExMemMgr&) = delete;
  ExMemMgr& operator=(const ExMemMgr&) = delete;

  // Gives n bytes from the first page (in order) with room; adds a page when none has room and
  // fewer than 256 exist; null when 256 pages are full. n > page size stops the program
  // (see ExPage::GetMem).
  char* GetMem(uint32_t n);
  // Empties every page and keeps them.
  void Clear();
  // Deletes every page, the last first.
  void Free();
  // Index of the last page (-1 none).
  int GetLastPage() const { return last_; }

 private:
  bool AddPage();

  uint16_t page_size_;
  int last_ = -1;
  std::unique_ptr<ExPage> pages_[kExMemMgrMaxPages];
};

#endif  // BRZ_STORAGE_EX_MEM_MGR_H_
