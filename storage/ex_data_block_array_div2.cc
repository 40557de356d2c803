// The sorted record table over one ExDataBlock: building, saving, joining and searching.
#include "storage/ex_data_block_array_div2.h"

#include <cstring>
#include <vector>

#include "storage/block_sort.h"
#include "storage/ex_data_block.h"
#include "storage/ex_db_set.h"
#include "text/log_file.h"
#include "text/str_copy.h"

namespace {

// Keeps fixed-size records in one block, which is either lent by a pool or owned. attach_temp
// borrows a block, append fills it, and save sorts, thins and writes it, then closes the table;
// join_in_file opens such a saved block for searching. A held block with index -1 is an owned,
// joined one, any other index a lent one, and Compare, save and release branch on that. A search
// stores its extra value before it starts, because Compare reads it from the member while the
// inherited search runs.
int16_t Sign(int value) { return static_cast<int16_t>(value > 0 ? 1 : value < 0 ? -1 : 0); }

}  // namespace

ExDataBlock_array_div2::ExDataBlock_array_div2()
    : extra_value_(0), print_flag_(0), pool_(nullptr), block_index_(-1), block_(nullptr) {}

ExDataBlock_array_div2::~ExDataBlock_array_div2() { release(); }

int32_t ExDataBlock_array_div2::LastIndex() {
  return block_ != nullptr ? block_->FixGetMaxUsedNum() : -1;
}

void* ExDataBlock_array_div2::GetItem(int32_t index) {
  return block_ != nullptr ? block_->FixJumpTo(index) : nullptr;
}

void* ExDataBlock_array_div2::GetSearchItem(int32_t index, int32_t, int32_t) {
  return GetItem(index);
}

void* ExDataBlock_array_div2::GetScanItem(int32_t index) { return GetItem(index); }

int16_t ExDataBlock_array_div2::Compare(const void* item, const void* key) {
  if (item == nullptr) return 2;  // a page that cannot be read ends the search
  return Sign(block_index_ == -1 ? compare_key(item, key, extra_value_)
                                 : compare_items(item, key, extra_value_));
}

int32_t ExDataBlock_array_div2::OnEqualItem(void*) { return 0; }

int ExDataBlock_array_div2::compare_key(const void* record, const void* key, int32_t extra) {
  return compare_items(record, key, extra);
}

bool ExDataBlock_array_div2::unique_on_save() { return false; }

void ExDataBlock_array_div2::to_text(const void*, char* buffer, size_t size) {
  StrCheckCopy(buffer, "virtual ExDataBlock_array_div2::to_text(...", size);
}

bool ExDataBlock_array_div2::attach_temp(ExDBSet* pool) {
  release();
  if (pool == nullptr) return false;
  const int index = pool->OcupateBlock();
  if (index < 0) return false;
  ExDataBlock* block = pool->Block(index);
  // A block that cannot take the records goes straight back to the pool. The members are set only
  // after these checks pass, so a failure leaves the table closed, as release() left it.
  if (block == nullptr || item_size() == 0 || block->Reset(item_size()) != 0) {
    pool->FreeBlock(index);
    Brz_WriteToLogFile(
        "ExDataBlock_array_div2::attach_temp -> the lent block cannot hold the records");
    return false;
  }
  pool_ = pool;
  block_index_ = index;
  block_ = block;
  return true;
}

int32_t ExDataBlock_array_div2::append(const void* record) {
  if (block_ == nullptr) return -1;
  char* place = block_->FixGetMem();
  if (place == nullptr) return -1;
  std::memcpy(place, record, item_size());
  // The new record is the last one, so the highest used index is its own: the first append gives
  // 0.
  return block_->FixGetMaxUsedNum();
}

// Compares each record only with the last one kept, so equal records must be neighbours, which the
// sort in save brings about. For A A B the second block receives A B, and the table's block is
// then emptied and refilled with those two.
bool ExDataBlock_array_div2::DropDuplicates() {
  const int kept_index = pool_->OcupateBlock();
  if (kept_index < 0) return false;
  ExDataBlock* kept = pool_->Block(kept_index);
  const uint32_t size = item_size();
  bool ok = kept != nullptr && kept->Reset(size) == 0;
  // Holds a copy of the last kept record, so that the comparison does not depend on a pointer from
  // an earlier FixJumpTo.
  std::vector<char> last_kept(size);
  const int32_t last = block_->FixGetMaxUsedNum();
  bool dropped = false;
  for (int32_t i = 0; ok && i <= last; ++i) {
    const char* record = block_->FixJumpTo(i);
    if (record == nullptr) {
      ok = false;
    } else if (i == 0 || compare_items(record, last_kept.data(), -1) != 0) {
      std::memcpy(last_kept.data(), record, size);
      char* place = kept->FixGetMem();
      if (place == nullptr) ok = false;
      else std::memcpy(place, last_kept.data(), size);
    } else {
      dropped = true;
    }
  }
  // With nothing dropped the original block is already right, and the copying back is skipped.
  if (ok && dropped) {
    ok = block_->Reset(size) == 0;
    const int32_t kept_last = kept->FixGetMaxUsedNum();
    for (int32_t i = 0; ok && i <= kept_last; ++i) {
      const char* record = kept->FixJumpTo(i);
      char* place = record != nullptr ? block_->FixGetMem() : nullptr;
      if (place == nullptr) ok = false;
      else std::memcpy(place, record, size);
    }
  }
  // Reached on success and failure alike, so the second block does not stay lent.
  pool_->FreeBlock(kept_index);
  return ok;
}

int32_t ExDataBlock_array_div2::save(FileHandle file) {
  // Only a lent block can be saved; a joined table is closed here and gives -1.
  if (block_ == nullptr || block_index_ == -1) {
    release();
    return -1;
  }
  bool ok = true;
  if (sort_on_save()) {
    ok = sort_block_in_set(block_, pool_, this, sort_compare, nullptr, print_flag_) >= 0;
  }
  // Must follow the sort: before it, equal records could lie apart and would survive.
  if (ok && unique_on_save()) ok = DropDuplicates();
  const int32_t offset = ok ? block_->Save(file) : -1;
  if (!ok) {
    Brz_WriteToLogFile(
        "ExDataBlock_array_div2::save -> the records cannot be sorted or cleared of duplicates");
  }
  release();
  return offset;
}

bool ExDataBlock_array_div2::join_in_file(FileHandle file, int32_t offset) {
  release();
  ExDataBlock* block = new ExDataBlock();
  if (block->Join(nullptr, file, offset) != 1) {
    delete block;
    return false;
  }
  // Records are addressed by item_size(), so a block saved with another step would be read at
  // wrong boundaries.
  if (block->GetFixStep() != item_size()) {
    Brz_WriteToLogFile(
        "ExDataBlock_array_div2::join_in_file -> the saved records have another size");
    delete block;
    return false;
  }
  // The index is still -1 from release(), which marks this block as owned and makes Compare use
  // compare_key.
  block_ = block;
  return true;
}

void ExDataBlock_array_div2::release() {
  if (block_ != nullptr) {
    // An owned block is closed and deleted here. A lent one belongs to the pool and is only marked
    // free, so its contents remain until the next borrower resets it.
    if (block_index_ == -1) {
      block_->FreeAndCloseAll(0);
      delete block_;
    } else if (pool_ != nullptr) {
      pool_->FreeBlock(block_index_);
    }
  }
  block_ = nullptr;
  pool_ = nullptr;
  block_index_ = -1;
}

void* ExDataBlock_array_div2::find_item(const void* key, int32_t* index, int32_t extra) {
  extra_value_ = extra;
  const int32_t found = block_ != nullptr ? Find(key, unique_keys() ? 1 : 0) : -1;
  if (index != nullptr) *index = found;
  return found >= 0 ? GetItem(found) : nullptr;
}

bool ExDataBlock_array_div2::equal_range(const void* key, int32_t* first, int32_t* last,
                                         int32_t extra) {
  extra_value_ = extra;
  int32_t low = block_ != nullptr ? Find(key, 0) : -1;
  int32_t high = low >= 0 ? FindLast(key) : -1;
  // Covers a last index that was not found. With keys 3 5 5 9, key 5 gives 1 and 2; if FindLast
  // gave -1 after a low of 1, both become -1.
  if (high < low) low = high = -1;
  if (first != nullptr) *first = low;
  if (last != nullptr) *last = high;
  return low >= 0;
}

// A static function, because the sort takes a plain function and passes the table as a pointer.
// The extra value -1 is the one DropDuplicates uses too, so both agree on which records are equal.
int16_t ExDataBlock_array_div2::sort_compare(const void* left, const void* right, void* table) {
  return Sign(static_cast<ExDataBlock_array_div2*>(table)->compare_items(left, right, -1));
}
