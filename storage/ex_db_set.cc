// The scratch block pool and the temporary block.
#include "storage/ex_db_set.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/file_system.h"
#include "platform/sys_message.h"
#include "storage/ex_data_block.h"
#include "text/big_str.h"
#include "text/log_file.h"
#include "text/temp_files.h"

namespace {

// Lends scratch blocks by slot number and keeps them for reuse, so that a work file is not set up
// anew for each borrower. OcupateBlock takes the lowest free slot and creates its block on first
// use, FreeBlock only clears the busy mark, and DestroyBlock really deletes. Separately, TempBlock
// owns a single block whose work file goes in a process-wide folder, which must be set before the
// object is constructed.
const char kExhausted[] = "FATAL!\n\nlocate tmp. block!";

std::string& TempBlockFolder() {
  // Built on first call, so it can be used during static initialisation of other files.
  static std::string folder;
  return folder;
}

}  // namespace

ExDBSet::ExDBSet(const char* folder) { dbSet_On(folder); }

ExDBSet::ExDBSet() = default;

ExDBSet::~ExDBSet() {
  for (int n = 0; n < kBlocks; ++n) DestroyBlock(n);
  delete folder_;
}

void ExDBSet::dbSet_On(const char* folder) {
  if (folder_ != nullptr || folder == nullptr || folder[0] == 0) return;
  folder_ = BigStrDup(folder);
}

void ExDBSet::dbSet_On_hard(const char* folder) {
  for (int n = 0; n < kBlocks; ++n) {
    if (busy_[n] == 0) DestroyBlock(n);
  }
  // The old folder must be cleared first, since dbSet_On does nothing while one is set. Forgetting
  // folder_seen_ makes the next creation check the new folder.
  delete folder_;
  folder_ = nullptr;
  folder_seen_ = false;
  dbSet_On(folder);
}

void ExDBSet::DestroyBlock(int n) {
  if (blocks_[n] == nullptr) return;
  // The argument 1 also removes the work file, so this has to come before the delete.
  blocks_[n]->FreeAndCloseAll(1);
  delete blocks_[n];
  blocks_[n] = nullptr;
  busy_[n] = 0;
}

int ExDBSet::OcupateBlock() {
  int n = 0;
  while (n < kBlocks && busy_[n] != 0) ++n;
  if (n == kBlocks) {
    Brz_WriteToLogFile("ExDBSet::OcupateBlock: FATAL! locate tmp. block!");
    SysMessageBox(nullptr, kExhausted, "", MB_OK | MB_ICONERROR | MB_SYSTEMMODAL);
    std::exit(-1);
  }
  busy_[n] = 1;
  // A block made earlier is lent again as it is, even if the folder or prefix has changed since.
  if (blocks_[n] != nullptr) return n;

  char name[kDbSetNameSize];
  dbSet_file_name(name, n);
  ExDataBlock* block = new ExDataBlock();
  // Most blocks never outgrow their first page: the work file is made when one does. The folder
  // is asked for once, so that a pool whose folder is missing still refuses its first block.
  if (name[0] != 0 && !folder_seen_) {
    // A name that is not empty implies that folder_ is set. Only success is remembered, so a
    // missing folder is looked for again at the next attempt.
    brz::fs::FileStat status;
    folder_seen_ = brz::fs::Stat(folder_->chars, &status) && status.is_folder;
  }
  if (name[0] != 0 && folder_seen_ && block->CreateOnSpill(nullptr, kPageSize, 0, name)) {
    blocks_[n] = block;
    return n;
  }
  delete block;
  // Frees the slot marked above, so that a later call can try it again.
  busy_[n] = 0;
  Brz_WriteToLogFile("");
  Brz_WriteToLogFile("ExDBSet::OcupateBlock");
  Brz_WriteToLogFile(name);
  Brz_WriteToLogFile("Block creation Error!!!");
  Brz_WriteToLogFile("");
  return -1;
}

void ExDBSet::FreeBlock(int n) {
  if (n >= 0 && n < kBlocks) busy_[n] = 0;
}

ExDataBlock* ExDBSet::Block(int n) const { return n >= 0 && n < kBlocks ? blocks_[n] : nullptr; }

char* ExDBSet::dbSet_file_name(char* buffer, int n) const {
  buffer[0] = 0;
  if (folder_ == nullptr) return buffer;
  int length = snprintf(buffer, kDbSetNameSize, "%s/%s%.4d.$$$", folder_->chars, prefix_, n);
  // A cut-off name could point to another file, so it is emptied instead, which OcupateBlock
  // treats as failure.
  if (length < 0 || length >= kDbSetNameSize) buffer[0] = 0;
  return buffer;
}

bool ExDBSet::dbSet_inc_prefix_count() {
  // Starts from -1, so the first call gives "bx00_" and block 7 then becomes "bx00_0007.$$$".
  // Blocks that already exist keep their file names.
  ++prefix_count_;
  snprintf(prefix_, sizeof(prefix_), "bx%.2d_", static_cast<int>(prefix_count_));
  return prefix_count_ < 256;
}

void SetTempBlockFolder(const char* folder) { TempBlockFolder() = folder == nullptr ? "" : folder; }

// The pointer holds only until the folder is set again.
const char* GetTempBlockFolder() { return TempBlockFolder().c_str(); }

TempBlock::TempBlock() : block_(new ExDataBlock()) {
  if (TempBlockFolder().empty()) {
    Brz_WriteToLogFile("TempBlock: no temporary folder");
    return;
  }
  char name[kTmpNameSize];
  Brz_GetTmpFileName(name, TempBlockFolder().c_str());
  if (name[0] != 0) block_->CreateOnSpill(nullptr, kPageSize, 0, name);
}

TempBlock::~TempBlock() {
  block_->FreeAndCloseAll(1);
  delete block_;
}
