// ExDBSet: a pool of up to 32 reusable writable scratch blocks, each with its own work file in one
// folder, lent by index and given back; TempBlock: one scratch block with a temporary work file.
#ifndef BRZ_STORAGE_EX_DB_SET_H_
#define BRZ_STORAGE_EX_DB_SET_H_

#include <cstdint>

class BigStr;
class ExDataBlock;

// Size of a work-file name buffer.
inline constexpr int kDbSetNameSize = 260;

// A pool of scratch blocks. Block n works in the file "<folder>/<prefix><nnnn>.$$$" ("bx0007.$$$" for
// block 7 with the first prefix), made only when the block outgrows its first page (a block that
// stays on one page lives in memory alone). A block is created on first lending and kept, with its
// work file and its contents, until the pool is destroyed. One thread at a time.
class ExDBSet {
 public:
  static constexpr int kBlocks = 32;
  // Page size of a new block (variable items); the borrower resets it to what it needs.
  static constexpr int kPageSize = 32768;

  // A pool over the folder.
  explicit ExDBSet(const char* folder);
  // A pool without a folder: dbSet_On or dbSet_On_hard must follow before a block is taken.
  ExDBSet();
  // Destroys every created block, deleting its work file.
  ~ExDBSet();
  ExDBSet(const ExDBSet&) = delete;
  ExDBSet& operator=(const ExDBSet&) = delete;

  // Takes the folder when the pool has none yet; else (or for a null or empty folder) does nothing.
  void dbSet_On(const char* folder);
  // Moves the pool to another folder. Idle blocks are destroyed with their work files (they are
  // made again in the new folder); lent blocks stay with their borrowers and keep their files.
  void dbSet_On_hard(const char* folder);

  // Lends a block and gives its index 0..31; its contents are what the last borrower left.
  // Gives -1 (and logs why) when the pool's folder is not there. When all 32 blocks are
  // lent, shows "FATAL!\n\nlocate tmp. block!" and ends the process with exit code -1.
  int OcupateBlock();
  // Gives block n back; it keeps its work file and contents for the next borrower.
  void FreeBlock(int n);
  // The block at index n; null when n is outside 0..31 or no block was made there.
  ExDataBlock* Block(int n) const;

  // Writes the work-file name of block n into buffer (kDbSetNameSize bytes) and gives buffer;
  // the empty text when the pool has no folder or the name does not fit.
  char* dbSet_file_name(char* buffer, int n) const;
  // Switches to the next prefix "bx%.2d_" (bx00_, bx01_, ...); true while the counter is below 256.
  bool dbSet_inc_prefix_count();

 private:
  // Destroys the block at index n with its work file and empties the slot.
  void DestroyBlock(int n);

  BigStr* folder_ = nullptr;
  // The folder was found to be there (asked once, at the first lending that makes a block).
  bool folder_seen_ = false;
  uint8_t busy_[kBlocks] = {};
  int32_t prefix_count_ = -1;
  char prefix_[16] = "bx";
  ExDataBlock* blocks_[kBlocks] = {};
};

// Sets the process-wide folder in which TempBlock makes its work files (a copy is kept); null or
// empty forgets it.
void SetTempBlockFolder(const char* folder);
// The folder set by SetTempBlockFolder; "" when none.
const char* GetTempBlockFolder();

// One scratch block (page size 8000, variable items) with a temporary work file in the folder of
// SetTempBlockFolder, made when the block outgrows its first page. A creation failure is shown by ExDataBlock::Create (without a folder it is
// logged); the block then stays unusable. The destructor deletes the work file.
class TempBlock {
 public:
  static constexpr int kPageSize = 8000;

  TempBlock();
  ~TempBlock();
  TempBlock(const TempBlock&) = delete;
  TempBlock& operator=(const TempBlock&) = delete;

  ExDataBlock* Block() const { return block_; }

 private:
  ExDataBlock* block_;
};

#endif  // BRZ_STORAGE_EX_DB_SET_H_
