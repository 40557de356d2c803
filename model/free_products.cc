// The free product names: header, the blocks of one language, names and the text order.
#include "model/free_products.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "model/edition_folder.h"
#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "text/log_file.h"
#include "text/str_compare.h"

namespace {

// Looks up product names of one language in a names file by way of two blocks, an index of fixed
// items and a block of texts that the items point into by position. Opening reads the file header
// once, finds the language's entry there and joins both blocks; the overrides LastIndex, GetItem
// and Compare then present the index to the BrzDiv2 base. The file handle and header outlive
// close(), so changing language only replaces the blocks. While no language is open, both block
// pointers are null and lookups give -1, null or an empty text.
void copy_text(char* out, size_t size, const char* text) {
  if (out == nullptr || size == 0) return;
  const size_t n = text == nullptr ? 0 : strnlen(text, size - 1);
  if (n > 0) std::memcpy(out, text, n);
  out[n] = '\0';
}

// A joined block at a file position, with items of item_size bytes; null (logged) when unsound.
ExDataBlock* join_at(FileHandle file, int32_t position, uint32_t item_size, const char* what) {
  ExDataBlock* block = new ExDataBlock();
  // The tests run in this order so that Join is never tried at a position of 0 or less, and the
  // item size is read only after a join that succeeded. An item_size of 0 asks for a block of
  // variable items. The caller owns the block returned.
  if (position <= 0 || block->Join(nullptr, file, position) != 1 || block->GetFixStep() != item_size) {
    char line[160];
    std::snprintf(line, sizeof line, "%s - no sound block at %d", what, static_cast<int>(position));
    Brz_WriteToLogFile(line);
    delete block;
    return nullptr;
  }
  return block;
}

}  // namespace

const char* block_text_at(ExDataBlock* block, int32_t position) {
  if (block == nullptr || position < 0 || block->GetFixStep() != 0) return nullptr;
  const char* bytes = block->JmpTo(position);
  const uint32_t page = block->GetPageSize();
  if (bytes == nullptr || page == 0) return nullptr;
  // The scan for the NUL must stay in the page that holds the position: with pages of 4096 bytes,
  // position 5000 lies at offset 904, which leaves 3192 bytes to look through.
  const size_t room = page - static_cast<uint32_t>(position) % page;
  return std::memchr(bytes, '\0', room) == nullptr ? nullptr : bytes;
}

int16_t free_products_compare(uint8_t language, const char* left, const char* right,
                              ident_line_builder* left_form, ident_line_builder* right_form) {
  phrase_normalizer::normalize(left_form, language, left);
  phrase_normalizer::normalize(right_form, language, right);
  return StrCompareEx(left_form->chars, right_form->chars, 0);
}

brz9_free_products::brz9_free_products(const brz_editions_mgr* editions, bool next)
    : editions_(editions), next_(next) {}

brz9_free_products::~brz9_free_products() {
  // close() leaves the file open for another language, so the destructor has to close it as well.
  close();
  FileClose(file_);
}

int32_t brz9_free_products::LastIndex() { return index_ == nullptr ? -1 : index_->FixGetMaxUsedNum(); }

void* brz9_free_products::GetItem(int32_t index) {
  return index_ == nullptr ? nullptr : index_->FixJumpTo(index);
}

int16_t brz9_free_products::Compare(const void* item, const void* key) {
  const char* objects[2] = {static_cast<const char*>(item), static_cast<const char*>(key)};
  // The first text is copied: reading the second may load another page of the text block.
  std::string first;
  for (int k = 0; k < 2; ++k) {
    const char*& object = objects[k];
    if (object == nullptr) return 2;
    // The first byte alone tells an index item from a plain text, so a plain text must not begin
    // with byte 1. The reference into objects[] lets the stored text take the item's place for the
    // comparison below.
    if (DecodeFixed8(object) == kFreeProductMark) {
      object = block_text_at(texts_, DecodeInt32(object + 2));
      if (object == nullptr) return 2;  // a text that cannot be read ends the search
      if (k == 0) {
        first = object;
        object = first.c_str();
      }
    }
  }
  return free_products_compare(language_, objects[0], objects[1], &left_form_, &right_form_);
}

bool brz9_free_products::open(uint8_t language) {
  return open_in(edition_folder_of(editions_, next_), language);
}

bool brz9_free_products::read_header(const char* folder) {
  if (folder == nullptr || folder[0] == '\0') return false;
  char path[300];
  // snprintf returns the length the whole path needs, so 300 or more means it was cut, and a cut
  // path is not opened.
  if (std::snprintf(path, sizeof path, "%s/%s", folder, kFreeProductsFileName) >= static_cast<int>(sizeof path))
    return false;
  file_ = FileOpenExisting(path, 1, 1);
  if (file_ == kNoFile) return false;
  if (FileSeek(file_, 0) != 0 ||
      FileRead(file_, header_, kFreeProductsHeaderSize) != kFreeProductsHeaderSize) {
    Brz_WriteToLogFile("brz9_free_products::open - the header of frpr.bin cannot be read");
    FileClose(file_);
    // Without this reset open_in would take the file as open and search a header that was never
    // fully read.
    file_ = kNoFile;
    return false;
  }
  return true;
}

bool brz9_free_products::open_in(const char* folder, uint8_t language) {
  close();
  // The folder matters only while no file is open; after that the header already loaded serves
  // each language.
  if (file_ == kNoFile && !read_header(folder)) return false;
  int32_t last = DecodeInt32(header_ + kFreeProductsLastEntryOffset);
  // The value is an index, not a count: 40 becomes 31, whose entry covers bytes 311 to 319 and
  // ends just before the field at 320. A negative value skips the loop, and the open fails.
  if (last >= kFreeProductsMaxEntries) last = kFreeProductsMaxEntries - 1;
  for (int32_t i = 0; i <= last; ++i) {
    const unsigned char* entry = header_ + kFreeProductsEntriesOffset + i * kFreeProductsEntrySize;
    if (DecodeFixed8(entry) != language) continue;
    index_ = join_at(file_, DecodeInt32(entry + 1), kFreeProductItemSize, "brz9_free_products::open");
    texts_ = join_at(file_, DecodeInt32(entry + 5), 0, "brz9_free_products::open");
    if (index_ == nullptr || texts_ == nullptr) {
      // One of the two may have joined; close() frees it, so that the blocks are either both there
      // or both null.
      close();
      return false;
    }
    language_ = language;
    return true;
  }
  return false;
}

void brz9_free_products::close() {
  delete index_;
  index_ = nullptr;
  delete texts_;
  texts_ = nullptr;
  language_ = 0;
}

// The result is true even for a negative item or a closed object, so a caller tells a missing name
// by the empty text.
bool brz9_free_products::name(int32_t item, uint8_t* language, char* text, size_t size) {
  if (language != nullptr) *language = language_;
  const char* bytes = item < 0 ? nullptr : static_cast<const char*>(GetItem(item));
  const char* found = bytes == nullptr ? nullptr : block_text_at(texts_, DecodeInt32(bytes + 2));
  copy_text(text, size, found == nullptr ? "" : found);
  return true;
}
