// Borrowing and giving back the block of a PrivIniFile_Ex.
#include "storage/priv_ini_file_ex.h"

PrivIniFile_Ex_sys::PrivIniFile_Ex_sys(ExDBSet* pool)
    : pool_(pool), index_(pool != nullptr ? pool->OcupateBlock() : -1), block_(nullptr) {
  if (index_ >= 0) block_ = pool_->Block(index_);
}

PrivIniFile_Ex_sys::~PrivIniFile_Ex_sys() {
  if (index_ >= 0) pool_->FreeBlock(index_);
}
