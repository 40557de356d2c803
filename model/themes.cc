// The themes guide: header, blocks, children, parents and names.
#include "model/themes.h"

#include <cstdio>
#include <cstring>

#include "model/atom.h"
#include "model/atom_environment.h"
#include "model/edition_folder.h"
#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "text/log_file.h"
#include "text/str_compare.h"

namespace {

// Copies the text into out (size bytes), cut to fit.
void copy_text(char* out, size_t size, const char* text) {
  if (out == nullptr || size == 0) return;
  // The limit of size - 1 leaves room for the final NUL and keeps the read inside a text that may
  // lack one; null counts as empty.
  const size_t n = text == nullptr ? 0 : strnlen(text, size - 1);
  if (n > 0) std::memcpy(out, text, n);
  out[n] = '\0';
}

// The code of a stored item, ended within its 12 bytes.
void item_code(const char* item, char* code) {
  // Only 11 bytes are copied and the last is forced to NUL, so a stored code that fills its field
  // still ends before the type byte at 12.
  std::memcpy(code, item, kThemeCodeSize - 1);
  code[kThemeCodeSize - 1] = '\0';
}

}  // namespace

// Lookups through Compare and the writer's sort both use this order; changing it on one side alone
// would make stored codes unfindable.
int16_t themes_compare_codes(const char* left, const char* right) {
  return StrCompareEx(left, right, 0);
}

zeq_themes::zeq_themes() = default;

zeq_themes::~zeq_themes() { close(); }

// With no item block the answer is -1, so loops up to the last index do not run and next() ends at
// once.
int32_t zeq_themes::LastIndex() { return items_ == nullptr ? -1 : items_->FixGetMaxUsedNum(); }

void* zeq_themes::GetItem(int32_t index) { return items_ == nullptr ? nullptr : items_->FixJumpTo(index); }

int16_t zeq_themes::Compare(const void* item, const void* key) {
  if (item == nullptr) return 2;  // an item that cannot be read ends the search
  char code[kThemeCodeSize];
  item_code(static_cast<const char*>(item), code);
  return themes_compare_codes(code, static_cast<const char*>(key));
}

bool zeq_themes::open(const brz_editions_mgr* editions, bool next) {
  return open_folder(edition_folder_of(editions, next));
}

// True means that the header was read, not that all blocks are there; each user of a block checks
// its pointer for null.
bool zeq_themes::open_folder(const char* folder) {
  // Closing first means that a failed open leaves the object closed, not on the previous guide.
  close();
  if (folder == nullptr || folder[0] == '\0') return false;
  char path[300];
  // snprintf returns the length it needed: a folder of 288 characters gives 299 and fits, one of
  // 289 gives 300 and is refused instead of being cut.
  if (std::snprintf(path, sizeof path, "%s/%s", folder, kThemesFileName) >= static_cast<int>(sizeof path))
    return false;
  file_ = FileOpenExisting(path, 1, 1);
  if (file_ == kNoFile) return false;
  if (FileSeek(file_, 0) != 0 || FileRead(file_, header_, kThemesHeaderSize) != kThemesHeaderSize) {
    Brz_WriteToLogFile("zeq_themes::open - the header of themes.bin cannot be read");
    close();
    return false;
  }
  items_ = join_block(kThemesItemsOffset, kThemeItemSize);
  tree_ = join_block(kThemesTreeOffset, kThemeItemSize);
  // Names vary in length, so this block is expected to have a fixed step of 0.
  names_ = join_block(kThemesNamesOffset, 0);
  if (names_ != nullptr) {
    environment_ = new zeq_atoms_environment(names_, false);
    name_reader_ = new MLangValue(environment_, "Name", true);
  }
  return true;
}

ExDataBlock* zeq_themes::join_block(int32_t header_offset, uint32_t item_size) {
  const int32_t position = DecodeInt32(header_ + header_offset);
  ExDataBlock* block = new ExDataBlock();
  // A position below 176 would lie inside the header, which also refuses a field left at 0. The
  // step is asked for only after Join has succeeded.
  if (position < kThemesHeaderSize || block->Join(nullptr, file_, position) != 1 ||
      block->GetFixStep() != item_size) {
    char line[128];
    std::snprintf(line, sizeof line, "zeq_themes::open - no sound block at %d", static_cast<int>(position));
    Brz_WriteToLogFile(line);
    delete block;
    return nullptr;
  }
  return block;
}

// Releases in reverse order of creation: the reader uses the environment, which uses the name
// block, and the blocks were joined to the file. Pointers are nulled so that a second call, as
// from the destructor, deletes nothing twice.
void zeq_themes::close() {
  delete name_reader_;
  name_reader_ = nullptr;
  delete environment_;
  environment_ = nullptr;
  delete items_;
  items_ = nullptr;
  delete tree_;
  tree_ = nullptr;
  delete names_;
  names_ = nullptr;
  FileClose(file_);
  file_ = kNoFile;
  // Stale cursors would let next_child() hand out indexes that belong to the previous file.
  child_last_ = -1;
  child_cursor_ = -1;
  cursor_ = -1;
}

// Each output may be null when it is not wanted, and none is touched when the result is false, so
// callers preset their own defaults.
bool zeq_themes::read_item(int32_t item, char* code, char* type, int32_t* name_position) {
  const char* bytes = item < 0 || items_ == nullptr ? nullptr : items_->FixJumpTo(item);
  if (bytes == nullptr) return false;
  if (code != nullptr) item_code(bytes, code);
  if (type != nullptr) *type = bytes[kThemeTypeOffset];
  // Offset 13 is not aligned for an int32, so the value is decoded from its bytes.
  if (name_position != nullptr) *name_position = DecodeInt32(bytes + kThemeNameOffset);
  return true;
}

bool zeq_themes::first(int32_t* item) {
  cursor_ = -1;
  return next(item);
}

bool zeq_themes::next(int32_t* item) {
  // The cursor stays on the last index at the end, so further calls keep returning false until
  // first() resets it.
  if (cursor_ >= LastIndex()) {
    *item = -1;
    return false;
  }
  *item = ++cursor_;
  return true;
}

// Collects the whole list into children_ at once, and next_child() only walks it. There is one
// list per object, so a nested call for another item replaces it; a recursive walk must copy the
// indexes first.
bool zeq_themes::first_child(int32_t* child, int32_t item) {
  child_last_ = -1;
  child_cursor_ = -1;
  if (item == -1) {
    const int32_t last = tree_ == nullptr ? -1 : tree_->FixGetMaxUsedNum();
    for (int32_t n = 0; n <= last && child_last_ + 1 < kMaxChildren; ++n) {
      const char* bytes = tree_->FixJumpTo(n);
      // The top themes stand together at the start of this block, so the first other type ends the
      // list.
      if (bytes == nullptr || bytes[kThemeTypeOffset] != kTopThemeType) break;
      char code[kThemeCodeSize];
      item_code(bytes, code);
      // Positions in the tree block differ from those in the item block, so the code is looked up
      // to get an index the other methods accept; a code not found is skipped.
      const int32_t found = find(code);
      if (found >= 0) children_[++child_last_] = found;
    }
  } else {
    char own[kThemeCodeSize];
    if (read_item(item, own, nullptr, nullptr)) {
      const int32_t last = LastIndex();
      // Relies on the code order: after "A05000" come "A05001" and "A05002", and "A06000" ends the
      // run because its character 2 differs.
      for (int32_t n = item + 1; n <= last && child_last_ + 1 < kMaxChildren; ++n) {
        char code[kThemeCodeSize];
        if (!read_item(n, code, nullptr, nullptr) || code[1] != own[1] || code[2] != own[2]) break;
        children_[++child_last_] = n;
      }
    }
  }
  return next_child(child);
}

bool zeq_themes::next_child(int32_t* child) {
  if (child_cursor_ >= child_last_) {
    *child = -1;
    return false;
  }
  *child = children_[++child_cursor_];
  return true;
}

bool zeq_themes::parent(int32_t* parent, int32_t item) {
  *parent = -1;
  char code[kThemeCodeSize];
  char type = 0;
  if (!read_item(item, code, &type, nullptr) || type == kTopThemeType) return false;
  const size_t length = std::strlen(code);
  if (length < 3) return false;
  // "A05012" becomes "A05000", which is then searched for like any other code.
  for (size_t i = 3; i < 6; ++i) code[i] = '0';
  // A shorter code loses its NUL to the zeros, as "A051" does on becoming "A05000", so a new one
  // is set behind them.
  if (length < 6) code[6] = '\0';
  *parent = find(code);
  return *parent >= 0;
}

// Points the one shared reader at the item's table; whatever was attached before is left behind.
bool zeq_themes::attach_name(int32_t item) {
  int32_t position = -1;
  return name_reader_ != nullptr && read_item(item, nullptr, nullptr, &position) &&
         name_reader_->attach_table(position);
}

bool zeq_themes::name(int32_t item, uint8_t* language, char* text, size_t size) {
  // Emptied first, so the caller has an ended text on every false return.
  copy_text(text, size, "");
  if (!attach_name(item)) return false;
  const char* found = name_reader_->get_value(language);
  if (found == nullptr) return false;
  copy_text(text, size, found);
  return true;
}

bool zeq_themes::first_name(int32_t item, uint8_t* language, char* text, size_t size) {
  copy_text(text, size, "");
  if (!attach_name(item)) return false;
  const char* found = name_reader_->first_value(language);
  if (found == nullptr) return false;
  copy_text(text, size, found);
  return true;
}

// Takes no item: it goes on in the table that first_name() attached. A call of name() or
// first_name() for another item in between moves the reader away.
bool zeq_themes::next_name(uint8_t* language, char* text, size_t size) {
  copy_text(text, size, "");
  if (name_reader_ == nullptr) return false;
  const char* found = name_reader_->next_value(language);
  if (found == nullptr) return false;
  copy_text(text, size, found);
  return true;
}

bool zeq_themes::is_within(int32_t item, int32_t ancestor) {
  char code[kThemeCodeSize];
  char above[kThemeCodeSize];
  char type = 0;
  if (!read_item(item, code, &type, nullptr) || type == kTopThemeType ||
      !read_item(ancestor, above, nullptr, nullptr))
    return false;
  // "A05012" is within "A05000" because '0' and '5' match, but not within "A06000".
  return code[1] == above[1] && code[2] == above[2];
}

// Searches the item block, so the result can be passed to every method that takes an item.
int32_t zeq_themes::find(const char* code) {
  if (code == nullptr || items_ == nullptr) return -1;
  return Find(code, 1);
}

bool zeq_themes::code(char* out, size_t size, int32_t item) {
  // Zeroed because read_item() leaves it alone on failure; out then becomes an empty text.
  char found[kThemeCodeSize] = {};
  const bool ok = read_item(item, found, nullptr, nullptr);
  copy_text(out, size, found);
  return ok;
}

// Unlike in read_item(), both outputs are written at once and must not be null.
bool zeq_themes::type_and_code(int32_t item, char* code, char* type) {
  code[0] = '\0';
  *type = 0;
  return read_item(item, code, type, nullptr);
}
