// PrivIniFile_Ex: an editable settings file over a block borrowed from a pool of scratch blocks
// (ExDBSet) for the object's life.
#ifndef BRZ_STORAGE_PRIV_INI_FILE_EX_H_
#define BRZ_STORAGE_PRIV_INI_FILE_EX_H_

#include "storage/ex_db_set.h"
#include "storage/priv_ini_file.h"

// Borrows a block from the pool at construction and gives it back at destruction.
class PrivIniFile_Ex_sys {
 public:
  // REQUIRES: `pool` outlives this object.
  explicit PrivIniFile_Ex_sys(ExDBSet* pool);
  ~PrivIniFile_Ex_sys();
  PrivIniFile_Ex_sys(const PrivIniFile_Ex_sys&) = delete;
  PrivIniFile_Ex_sys& operator=(const PrivIniFile_Ex_sys&) = delete;

  // The borrowed block; null when the pool could not lend one.
  ExDataBlock* block() const { return block_; }

 private:
  ExDBSet* pool_;
  int index_;
  ExDataBlock* block_;
};

// A PrivIniFile over a borrowed block (without one it loads and stores nothing).
class PrivIniFile_Ex : public PrivIniFile_Ex_sys, public PrivIniFile {
 public:
  explicit PrivIniFile_Ex(ExDBSet* pool) : PrivIniFile_Ex_sys(pool), PrivIniFile(block()) {}
};

#endif  // BRZ_STORAGE_PRIV_INI_FILE_EX_H_
