// Guide database files: the name environment, the three indexes, building and saving a part,
// and reading it back as a guide.
#include "model/guide_db_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "storage/block_sort.h"
#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "storage/ex_db_set.h"
#include "text/alpha_key.h"
#include "text/lang_names.h"
#include "text/log_file.h"
#include "text/str_compare.h"

namespace {

constexpr int32_t kDesk1Position = 32;
constexpr int32_t kDesk2Position = 36;
constexpr int32_t kAppNamesPosition = 40;
constexpr int32_t kNamesPosition = 44;
// Order n has its position at 48 + 4 * n, so the last slot, n = 63, ends at byte 304, where the
// index of the last order is stored.
constexpr int32_t kAlphaPositions = 48;
// A sort record is the 64-byte key followed by the i32 item index, 68 bytes together.
constexpr int32_t kAlphaRecordSize = kGuideAlphaKeySize + 4;

// A text field of a record as a NUL-terminated text (it may fill its whole field).
struct field_text {
  // Copies the whole 32-byte field and puts the NUL in a 33rd byte, so a field without a NUL of
  // its own still ends inside the buffer.
  field_text(const void* record, int32_t offset) {
    std::memcpy(text, static_cast<const char*>(record) + offset, kGuideKeySize);
    text[kGuideKeySize] = '\0';
  }
  char text[kGuideKeySize + 1];
};

int compare_fields(const void* a, int32_t a_offset, const void* b, int32_t b_offset) {
  // Both copies are temporaries that live until the comparison returns; a pointer to their text
  // must not be kept longer.
  return StrCompareEx(field_text(a, a_offset).text, field_text(b, b_offset).text, 0);
}

int compare_field_key(const void* record, int32_t offset, const void* key) {
  return StrCompareEx(field_text(record, offset).text, static_cast<const char*>(key), 0);
}

// Clears the field first, so the bytes after the text are zero in the stored record. A text of 40
// characters is cut to 31, which leaves byte 31 as the NUL; a null text gives an empty field.
void put_field(char* field, const char* text) {
  std::memset(field, 0, kGuideKeySize);
  if (text == nullptr) return;
  size_t n = std::strlen(text);
  if (n > static_cast<size_t>(kGuideKeySize - 1)) n = kGuideKeySize - 1;
  std::memcpy(field, text, n);
}

// Cuts the text to size - 1 characters and terminates it; with size 0 the buffer is not touched,
// and a null text counts as empty.
void put_text(char* out, size_t size, const char* text) {
  if (size > 0) std::snprintf(out, size, "%s", text == nullptr ? "" : text);
}

// Never reports equality: for equal keys the left record counts as the smaller one. The item index
// behind the key is not used as a tie-breaker.
int16_t compare_alpha_records(const void* left, const void* right, void* /*context*/) {
  return StrCompareEx(static_cast<const char*>(left), static_cast<const char*>(right), 0) > 0 ? 1
                                                                                             : -1;
}

}  // namespace

guide_atoms_environment::guide_atoms_environment(ExDataBlock* block, bool reset_now)
    : block_(block) {
  // A build starts from an emptied block; open passes false, because its block already holds the
  // saved names and a reset would discard them.
  if (reset_now) reset();
}

uint8_t guide_atoms_environment::lang_id(const char* name) { return GetLangIDByName(name); }

const char* guide_atoms_environment::lang_name(uint8_t language) {
  return GetLangShortName(language, lang_name_);
}

void guide_atoms_environment::reset() {
  // Step 0 is for items of variable size, as names differ in length; the blocks in alpha_order are
  // reset with a fixed step instead.
  if (block_ != nullptr) block_->Reset(0);
}

// *position is -1 from the start and is set just before the successful return, so a caller sees -1
// after each failure that returns.
char* guide_atoms_environment::alloc(uint32_t n, int32_t* position) {
  *position = -1;
  if (block_ == nullptr) return nullptr;
  const uint32_t page = block_->GetPageSize();
  if (n > page) {
    char line[96];
    std::snprintf(line, sizeof line, "ExDataBlock capacity overflow (%ld bytes max)!",
                  static_cast<long>(page));
    Brz_WriteToLogFile("Fatal overload!");
    Brz_WriteToLogFile(line);
    // exit does not unwind the stack: destructors of local objects in the callers do not run, and
    // a part being written stays as it is in the file.
    std::exit(-1);
  }
  const int32_t at = block_->GetMem(n);
  if (at < 0) return nullptr;
  char* bytes = block_->JmpTo(at);
  if (bytes == nullptr) return nullptr;
  *position = at;
  return bytes;
}

char* guide_atoms_environment::at(int32_t position) {
  return block_ == nullptr ? nullptr : block_->JmpTo(position);
}

// Counts up to the end of the page that holds the position, not up to the end of the stored item.
// With a page of 4096 bytes, position 5000 lies 904 bytes into its page and gives 3192. A missing
// block or an invalid position gives 0.
int32_t guide_atoms_environment::bytes_at(int32_t position) {
  if (block_ == nullptr || position < 0 || block_->JmpTo(position) == nullptr) return 0;
  const uint32_t page = block_->GetPageSize();
  return static_cast<int32_t>(page - static_cast<uint32_t>(position) % page);
}

int gdbIdx_Desk1::compare_items(const void* record, const void* other, int32_t /*extra*/) {
  return compare_fields(record, 0, other, 0);
}

int gdbIdx_Desk1::compare_key(const void* record, const void* key, int32_t /*extra*/) {
  return compare_field_key(record, 0, key);
}

// Sorting by parent key first puts the children of one parent side by side, which lets first_child
// treat them as one range; the second comparison orders them within it.
int gdbIdx_Desk2::compare_items(const void* record, const void* other, int32_t /*extra*/) {
  const int by_parent = compare_fields(record, 0, other, 0);
  return by_parent != 0 ? by_parent : compare_fields(record, kGuideKeySize, other, kGuideKeySize);
}

// Leaves out the item's own key on purpose of the search: a parent key has to match each of its
// children's records.
int gdbIdx_Desk2::compare_key(const void* record, const void* key, int32_t /*extra*/) {
  return compare_field_key(record, 0, key);
}

int gdbIdx_AppNames::compare_items(const void* record, const void* other, int32_t /*extra*/) {
  return compare_fields(record, 0, other, 0);
}

int gdbIdx_AppNames::compare_key(const void* record, const void* key, int32_t /*extra*/) {
  return compare_field_key(record, 0, key);
}

guide_database_abs::guide_database_abs() = default;

// Inside a destructor the virtual call runs this class's close, not an override in a concrete
// guide, so such an override must do its own cleanup in its own destructor.
guide_database_abs::~guide_database_abs() { close(); }

bool guide_database_abs::guide_name(uint8_t* language, char* text, size_t size) {
  *language = 2;
  put_text(text, size, "guide name...");
  return true;
}

// The order matters: names_ works through environment_, and environment_ holds a plain pointer to
// the block, so the users go before the block is freed or destroyed. storage_ must still be set
// here, or a lent block would not be given back.
void guide_database_abs::drop_names() {
  names_.reset();
  environment_.reset();
  if (names_index_ >= 0 && storage_ != nullptr) storage_->FreeBlock(names_index_);
  names_index_ = -1;
  joined_names_.reset();
}

void guide_database_abs::close() {
  desk1_.release();
  desk2_.release();
  app_names_.release();
  drop_names();
  alpha_.reset();
  // Cleared after drop_names, which needs the storage set to return the lent name block.
  storage_ = nullptr;
  file_ = kNoFile;
  // With child_cursor_ and child_last_ both -1, next_child returns false until first_child has
  // found a range.
  cursor_ = child_cursor_ = alpha_cursor_ = -1;
  child_last_ = -1;
  last_alpha_ = -1;
  std::memset(header_, 0, sizeof header_);
}

// The key is zeroed before index_key runs, because add_item and save store the full 32 bytes in
// their records. The last byte is then forced to NUL, whatever the concrete guide wrote there.
void guide_database_abs::make_key(char* key, const char* code) {
  std::memset(key, 0, kGuideKeySize);
  index_key(key, code);
  key[kGuideKeySize - 1] = '\0';
}

// ---- building

bool guide_database_abs::begin_build(ExDBSet* storage) {
  // Drops a build in progress or an opened part, so one object is either building or reading, not
  // both.
  close();
  if (storage == nullptr) return false;
  storage_ = storage;
  if (!desk1_.attach_temp(storage) || !desk2_.attach_temp(storage) ||
      !app_names_.attach_temp(storage)) {
    close();
    return false;
  }
  // The index goes into the member at once, so that close can return the block even if Block gives
  // null.
  names_index_ = storage->OcupateBlock();
  ExDataBlock* block = names_index_ < 0 ? nullptr : storage->Block(names_index_);
  if (block == nullptr) {
    close();
    return false;
  }
  environment_ = std::make_unique<guide_atoms_environment>(block, true);
  names_ = std::make_unique<MLangValue>(environment_.get(), "Name", false);
  return true;
}

void guide_database_abs::clear_item_names() {
  // names_index_ is 0 or more just during a build. A guide opened for reading also has names_, but
  // its index is -1, so the building calls leave it alone.
  if (names_ != nullptr && names_index_ >= 0) names_->clear();
}

bool guide_database_abs::set_item_name(uint8_t language, const char* text) {
  return names_ != nullptr && names_index_ >= 0 && names_->set_value(text, language);
}

// Builds the record as key at 0, code at 32 and names position at 64. Items may come in any order,
// since the index is sorted when saved; the item's final number is therefore not known here.
bool guide_database_abs::add_item(const char* code) {
  if (names_ == nullptr || names_index_ < 0 || desk1_.block() == nullptr) return false;
  char record[gdbIdx_Desk1::kSize] = {};
  make_key(record, code);
  put_field(record + kGuideKeySize, code);
  // The names are stored before the record that points to them; if that fails, no record is
  // appended.
  const int32_t names = names_->copy_out(environment_.get());
  if (names < 0) return false;
  EncodeInt32(record + 2 * kGuideKeySize, names);
  return desk1_.append(record) >= 0;
}

// Works in two lent blocks: one is filled with key and item index and sorted, the other receives
// just the indexes in that order and is saved. It needs desk1_ joined to the saved item index, so
// that i is the final item number.
bool guide_database_abs::alpha_order(FileHandle file, int32_t n, uint8_t* header) {
  const uint8_t language = alpha_language(n);
  const int keys_index = storage_->OcupateBlock();
  const int order_index = storage_->OcupateBlock();
  ExDataBlock* keys = keys_index < 0 ? nullptr : storage_->Block(keys_index);
  ExDataBlock* order = order_index < 0 ? nullptr : storage_->Block(order_index);
  bool ok = keys != nullptr && order != nullptr && keys->Reset(kAlphaRecordSize) == 0 &&
            order->Reset(4) == 0;
  for (int32_t i = 0; ok && i <= desk1_.LastIndex(); ++i) {
    char record[kAlphaRecordSize] = {};
    // An item whose names cannot be attached keeps an all-zero key, so it still appears in the
    // order, ahead of items with a non-empty key.
    if (attach_names(i)) {
      uint8_t found = language;
      const char* text = names_->get_value(&found);
      // The key follows the rules of the language in which the name was found, which after a
      // fallback may differ from the language of the order.
      BuildAlpaKey(record, kGuideAlphaKeySize, text == nullptr ? "" : text,
                   text == nullptr ? language : found, nullptr, nullptr, 0);
    }
    EncodeInt32(record + kGuideAlphaKeySize, i);
    char* slot = keys->FixGetMem();
    if (slot == nullptr) {
      ok = false;
      break;
    }
    std::memcpy(slot, record, sizeof record);
  }
  // The sort is skipped for a guide without items; the empty order is still saved and gets a
  // position.
  if (ok && keys->FixGetMaxUsedNum() >= 0) {
    ok = sort_block_in_set(keys, storage_, nullptr, compare_alpha_records, nullptr, 0) >= 0;
  }
  for (int32_t j = 0; ok && j <= keys->FixGetMaxUsedNum(); ++j) {
    const char* record = keys->FixJumpTo(j);
    char* slot = record == nullptr ? nullptr : order->FixGetMem();
    if (slot == nullptr) {
      ok = false;
      break;
    }
    // The record is fetched again after FixGetMem, so the copy does not rely on the earlier
    // pointer still being valid.
    std::memcpy(slot, keys->FixJumpTo(j) + kGuideAlphaKeySize, 4);
  }
  int32_t position = ok ? order->Save(file) : -1;
  // Both lent blocks go back on success and on failure alike, before the result is examined.
  if (keys_index >= 0) storage_->FreeBlock(keys_index);
  if (order_index >= 0) storage_->FreeBlock(order_index);
  if (position < 0) return false;
  EncodeInt32(header + kAlphaPositions + 4 * n, position);
  return true;
}

int32_t guide_database_abs::save(FileHandle file) {
  // Without a running build this still calls close, so calling save on a guide opened for reading
  // ends the reading.
  if (names_ == nullptr || names_index_ < 0 || desk1_.block() == nullptr || file == kNoFile) {
    close();
    return -1;
  }
  uint8_t header[kGuideHeaderSize] = {};
  std::memcpy(header, kGuideHeaderText, sizeof kGuideHeaderText);
  const int32_t start = FileSeekEnd(file);
  // Reserves the 340 header bytes with the text alone. The positions are not known yet; the
  // complete header is written over this one as the last step, so an interrupted save leaves them
  // zero.
  bool ok = start >= 0 && FileWrite(file, header, kGuideHeaderSize) == kGuideHeaderSize;

  // The item index first: its record numbers are the item indexes.
  const int32_t desk1 = ok ? desk1_.save(file) : -1;
  // Saving sorts the records by key, so the numbers from add_item no longer hold. Joining the
  // saved index gives the final ones, which the tree, the application names and the alphabetic
  // orders store.
  ok = desk1 >= 0 && desk1_.join_in_file(file, desk1);
  EncodeInt32(header + kDesk1Position, desk1);

  for (int32_t i = 0; ok && i <= desk1_.LastIndex(); ++i) {
    char key[kGuideKeySize + 1];
    char code[kGuideKeySize + 1];
    int32_t names = -1;
    ok = item_fields(i, key, code, &names);
    if (!ok) break;
    char tree[gdbIdx_Desk2::kSize] = {};
    char parent[kGuideKeySize] = {};
    // The parent's key is derived from its code without checking that such an item exists. An item
    // with an absent parent is filed under that key and so does not show up among the top items.
    if (parent_of(parent, code)) {
      parent[kGuideKeySize - 1] = '\0';
      make_key(tree, parent);
    } else {
      put_field(tree, kGuideTopKey);
    }
    put_field(tree + kGuideKeySize, key);
    EncodeInt32(tree + 2 * kGuideKeySize, i);
    char app[gdbIdx_AppNames::kSize] = {};
    app_name(app, code);
    app[kGuideKeySize - 1] = '\0';
    EncodeInt32(app + kGuideKeySize, i);
    ok = desk2_.append(tree) >= 0 && app_names_.append(app) >= 0;
  }

  int32_t last = alpha_count();
  // Limits the value to the slots of the header: an alpha_count of 70 becomes 63, and -5 becomes
  // -1, which writes no order.
  if (last >= kGuideAlphaSlots) last = kGuideAlphaSlots - 1;
  if (last < -1) last = -1;
  for (int32_t n = 0; ok && n <= last; ++n) ok = alpha_order(file, n, header);
  EncodeInt32(header + kGuideLastAlphaOffset, last);

  // Must come after the alphabetic orders, which read the names positions through this index.
  desk1_.release();
  const int32_t desk2 = ok ? desk2_.save(file) : -1;
  const int32_t app_names = desk2 >= 0 ? app_names_.save(file) : -1;
  ExDataBlock* names_block = storage_->Block(names_index_);
  const int32_t names = app_names >= 0 && names_block != nullptr ? names_block->Save(file) : -1;
  // This one test covers the earlier steps too: a failed step makes desk2 -1, which makes
  // app_names -1, which makes names -1.
  ok = names >= 0;
  EncodeInt32(header + kDesk2Position, desk2);
  EncodeInt32(header + kAppNamesPosition, app_names);
  EncodeInt32(header + kNamesPosition, names);
  if (ok) {
    // The header is completed after the blocks are in the file, so its positions refer to data
    // already written.
    ok = FileSeek(file, start) == start &&
         FileWrite(file, header, kGuideHeaderSize) == kGuideHeaderSize;
  }
  close();
  return ok ? start : -1;
}

// ---- reading

bool guide_database_abs::open(FileHandle file, int32_t position) {
  close();
  // The sum is made in 64 bits, since a position close to the int32_t maximum plus 340 would
  // overflow in 32.
  if (file == kNoFile || position < 0 ||
      static_cast<uint64_t>(position) + kGuideHeaderSize > FileGetSize(file))
    return false;
  if (FileSeek(file, position) != position ||
      FileRead(file, header_, kGuideHeaderSize) != kGuideHeaderSize)
    return false;
  file_ = file;
  int32_t last = DecodeInt32(header_ + kGuideLastAlphaOffset);
  // The stored value is limited again on reading, because first_alpha uses last_alpha_ as its
  // bound when it picks a position out of header_.
  if (last >= kGuideAlphaSlots) last = kGuideAlphaSlots - 1;
  last_alpha_ = last < -1 ? -1 : last;
  if (!desk1_.join_in_file(file, DecodeInt32(header_ + kDesk1Position)) ||
      !desk2_.join_in_file(file, DecodeInt32(header_ + kDesk2Position)) ||
      !app_names_.join_in_file(file, DecodeInt32(header_ + kAppNamesPosition)))
    return false;
  joined_names_ = std::make_unique<ExDataBlock>();
  if (joined_names_->Join(nullptr, file, DecodeInt32(header_ + kNamesPosition)) != 1) return false;
  // The environment keeps a plain pointer to the joined block, so joined_names_ has to be created
  // first and outlive it.
  environment_ = std::make_unique<guide_atoms_environment>(joined_names_.get(), false);
  names_ = std::make_unique<MLangValue>(environment_.get(), "Name", true);
  return true;
}

// Outputs passed as null are skipped. The key and code buffers need kGuideKeySize + 1 bytes,
// because a stored field may hold 32 characters without a NUL.
bool guide_database_abs::item_fields(int32_t item, char* key, char* code, int32_t* names) {
  const char* record = static_cast<const char*>(desk1_.item(item));
  if (record == nullptr) return false;
  if (key != nullptr) std::strcpy(key, field_text(record, 0).text);
  if (code != nullptr) std::strcpy(code, field_text(record, kGuideKeySize).text);
  if (names != nullptr) *names = DecodeInt32(record + 2 * kGuideKeySize);
  return true;
}

// Moves the one shared name reader to the item. A call of name or first_name for another item
// therefore changes what next_name continues with.
bool guide_database_abs::attach_names(int32_t item) {
  int32_t names = -1;
  return names_ != nullptr && item_fields(item, nullptr, nullptr, &names) &&
         names_->attach_table(names);
}

bool guide_database_abs::first(int32_t* item) {
  cursor_ = -1;
  return next(item);
}

bool guide_database_abs::next(int32_t* item) {
  if (cursor_ >= desk1_.LastIndex()) return false;
  *item = ++cursor_;
  return true;
}

bool guide_database_abs::first_child(int32_t* child, int32_t item) {
  // A cursor of 0 with a last record of -1 makes next_child return false if this call fails before
  // it finds a range.
  child_cursor_ = 0;
  child_last_ = -1;
  char key[kGuideKeySize + 1];
  if (item == -1) {
    std::strcpy(key, kGuideTopKey);
  } else if (!item_fields(item, key, nullptr, nullptr)) {
    return false;
  }
  int32_t first = -1;
  int32_t last = -1;
  if (!desk2_.equal_range(key, &first, &last, 0)) return false;
  // The range includes both ends. For records 5 to 7 the cursor starts at 4, and next_child gives
  // the items of records 5, 6 and 7 and then false.
  child_cursor_ = first - 1;
  child_last_ = last;
  return next_child(child);
}

// There is one child cursor per guide: a nested first_child replaces the outer walk, so a
// recursive caller must collect the children of a level before going down.
bool guide_database_abs::next_child(int32_t* child) {
  if (child_cursor_ >= child_last_) return false;
  const char* record = static_cast<const char*>(desk2_.item(++child_cursor_));
  if (record == nullptr) return false;
  *child = DecodeInt32(record + 2 * kGuideKeySize);
  return true;
}

// Does the same search as first_child but leaves the child cursor alone, so it can be called for
// the items met during a walk over children.
bool guide_database_abs::has_children(int32_t item) {
  char key[kGuideKeySize + 1];
  if (item == -1) {
    std::strcpy(key, kGuideTopKey);
  } else if (!item_fields(item, key, nullptr, nullptr)) {
    return false;
  }
  int32_t first = -1;
  int32_t last = -1;
  return desk2_.equal_range(key, &first, &last, 0);
}

// Works from the stored code through parent_of and find, not from the tree index.
bool guide_database_abs::parent(int32_t* parent, int32_t item) {
  *parent = -1;
  char code[kGuideKeySize + 1];
  if (!item_fields(item, nullptr, code, nullptr) || code[0] == '\0') return false;
  char parent_code[kGuideKeySize] = {};
  if (!parent_of(parent_code, code)) return false;
  parent_code[kGuideKeySize - 1] = '\0';
  *parent = find(parent_code);
  return *parent != -1;
}

bool guide_database_abs::name(int32_t item, uint8_t* language, char* text, size_t size) {
  // The text is emptied first, so each failing return leaves an empty string behind.
  put_text(text, size, "");
  if (!attach_names(item)) return false;
  const char* found = names_->get_value(language);
  if (found == nullptr) return false;
  put_text(text, size, found);
  return true;
}

bool guide_database_abs::first_name(int32_t item, uint8_t* language, char* text, size_t size) {
  put_text(text, size, "");
  if (!attach_names(item)) return false;
  const char* found = names_->first_value(language);
  if (found == nullptr) return false;
  put_text(text, size, found);
  return true;
}

// Continues from the item last attached to the name reader, so first_name has to come before it.
bool guide_database_abs::next_name(uint8_t* language, char* text, size_t size) {
  put_text(text, size, "");
  if (names_ == nullptr) return false;
  const char* found = names_->next_value(language);
  if (found == nullptr) return false;
  put_text(text, size, found);
  return true;
}

bool guide_database_abs::is_within(int32_t item, int32_t ancestor) {
  if (item == -1 || ancestor == -1) return false;
  char ancestor_key[kGuideKeySize + 1];
  char ancestor_code[kGuideKeySize + 1];
  char key[kGuideKeySize + 1];
  if (!item_fields(ancestor, ancestor_key, ancestor_code, nullptr) || ancestor_code[0] == '\0' ||
      !item_fields(item, key, nullptr, nullptr))
    return false;
  const size_t n = std::strlen(ancestor_key);
  // A plain text comparison: with ancestor key "AB", the key "ABC" is within and "AB" itself is
  // not. It reflects the tree as long as index_key makes a descendant's key extend its ancestor's
  // and no unrelated key does so.
  return std::strlen(key) > n && std::strncmp(key, ancestor_key, n) == 0;
}

int32_t guide_database_abs::find(const char* code) {
  char key[kGuideKeySize];
  make_key(key, code);
  return find_key(key);
}

int32_t guide_database_abs::find_key(const char* key) {
  if (key == nullptr || desk1_.block() == nullptr) return -1;
  char bounded[kGuideKeySize];
  // Cut to 31 characters in the same way as stored keys, so an overlong key is searched in its
  // shortened form.
  put_field(bounded, key);
  int32_t index = -1;
  desk1_.find_item(bounded, &index, 0);
  return index;
}

bool guide_database_abs::code(char* text, size_t size, int32_t item) {
  char code[kGuideKeySize + 1];
  if (!item_fields(item, nullptr, code, nullptr)) {
    put_text(text, size, "");
    return false;
  }
  put_text(text, size, code);
  return true;
}

bool guide_database_abs::first_alpha(int32_t* item, int32_t n) {
  alpha_.reset();
  alpha_cursor_ = -1;
  // file_ is set by open alone, so the orders cannot be walked during a build. The bound on n also
  // keeps the read of the position inside header_.
  if (file_ == kNoFile || n < 0 || n > last_alpha_) return false;
  alpha_ = std::make_unique<ExDataBlock>();
  if (alpha_->Join(nullptr, file_, DecodeInt32(header_ + kAlphaPositions + 4 * n)) != 1 ||
      alpha_->GetFixStep() != 4) {
    alpha_.reset();
    return false;
  }
  return next_alpha(item);
}

bool guide_database_abs::next_alpha(int32_t* item) {
  // After a failed first_alpha there is no block, and this returns false.
  if (alpha_ == nullptr || alpha_cursor_ >= alpha_->FixGetMaxUsedNum()) return false;
  const char* entry = alpha_->FixJumpTo(++alpha_cursor_);
  if (entry == nullptr) return false;
  *item = DecodeInt32(entry);
  return true;
}
