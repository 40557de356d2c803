// ExPage and ExMemMgr: the in-memory page pool.
#include "storage/ex_mem_mgr.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/sys_message.h"
#include "text/log_file.h"

// Hands out pieces of zero-filled pages by moving a used count forward; a piece is not freed on
// its own. ExMemMgr tries its pages in order through ExPage::GetMem and adds one when none has
// room, up to 256. Pieces follow each other with no padding: takes of 3 and 8 bytes from a fresh
// page give offsets 0 and 3.
ExPage::ExPage(uint16_t size) : data_(new char[size == 0 ? 1 : size]()), size_(size) {}

uint16_t ExPage::GetMem(uint32_t n, uint16_t page_size) {
  if (n > page_size) {
    char text[128];
    std::snprintf(text, sizeof text, "Fatal!\nQueried size exceeds page size!\n(%u > %u)\nTerminating!",
                  n, static_cast<unsigned>(page_size));
    current_SysMessage()->StopMessage(nullptr, text);
    Brz_WriteToLogFile(text);
    std::exit(-1);
  }
  uint32_t room = (page_size < size_ ? page_size : size_);
  if (used_ > room || room - used_ < n) return kExPageNoRoom;
  uint16_t at = used_;
  used_ = static_cast<uint16_t>(used_ + n);
  return at;
}

ExMemMgr::ExMemMgr(uint16_t page_size, int pages) : page_size_(page_size) {
  if (pages > kExMemMgrMaxPages) pages = kExMemMgrMaxPages;
  for (int i = 0; i < pages; ++i) AddPage();
}

ExMemMgr::~ExMemMgr() { Free(); }

bool ExMemMgr::AddPage() {
  if (last_ + 1 >= kExMemMgrMaxPages) return false;
  // The index moves after the page is made, so a throwing new leaves last_ on the last real page.
  pages_[last_ + 1].reset(new ExPage(page_size_));
  ++last_;
  return true;
}

char* ExMemMgr::GetMem(uint32_t n) {
  for (;;) {
    for (int i = 0; i <= last_; ++i) {
      uint16_t at = pages_[i]->GetMem(n, page_size_);
      if (at != kExPageNoRoom) return pages_[i]->Data() + at;
    }
    if (!AddPage()) return nullptr;
  }
}

void ExMemMgr::Clear() {
  for (int i = 0; i <= last_; ++i) pages_[i]->Clear();
}

void ExMemMgr::Free() {
  for (; last_ >= 0; --last_) pages_[last_].reset();
}
