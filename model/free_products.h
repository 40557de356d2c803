// brz9_free_products: the free product names "frpr.bin", the lowest level ('8') of the integrated
// product classification, one name list per language.
//
// File: a 324-byte header (bytes 0-31 not read; from 32, entries of 9 bytes {uint8 language, i32
// file position of the language's index block, i32 file position of its text block}, at most 32;
// i32 at 320 the index of the last entry), then saved ExDataBlocks. Index block: 8-byte items
// {uint8 mark 1, byte, i32 position of the text in the text block, 2 bytes}, sorted by normalized
// text (free_products_compare). Text block: NUL-terminated texts addressed by position.
#ifndef BRZ_MODEL_FREE_PRODUCTS_H_
#define BRZ_MODEL_FREE_PRODUCTS_H_

#include <cstddef>
#include <cstdint>

#include "storage/file_functions.h"
#include "text/brz_div2.h"
#include "text/phrase_normalizer.h"

class ExDataBlock;
class brz_editions_mgr;

inline constexpr char kFreeProductsFileName[] = "frpr.bin";
inline constexpr int32_t kFreeProductsHeaderSize = 324;
inline constexpr int32_t kFreeProductsEntriesOffset = 32;
inline constexpr int32_t kFreeProductsEntrySize = 9;
inline constexpr int32_t kFreeProductsMaxEntries = 32;
inline constexpr int32_t kFreeProductsLastEntryOffset = 320;
inline constexpr int32_t kFreeProductItemSize = 8;
inline constexpr uint8_t kFreeProductMark = 1;

// The NUL-terminated text at a position of a block of variable items; null when the position is
// not in the block or no NUL ends the text within its page.
const char* block_text_at(ExDataBlock* block, int32_t position);

// The order of two texts by their normalized forms (phrase_normalizer for the language), compared
// byte-wise exactly: -1, 0 or 1. The builders are work buffers. REQUIRES: both are distinct.
int16_t free_products_compare(uint8_t language, const char* left, const char* right,
                              ident_line_builder* left_form, ident_line_builder* right_form);

class brz9_free_products : public BrzDiv2 {
 public:
  // Closed; the file is looked for in the next (next set) or current edition folder.
  brz9_free_products(const brz_editions_mgr* editions, bool next);
  // Releases the blocks and closes the file.
  virtual ~brz9_free_products();
  brz9_free_products(const brz9_free_products&) = delete;
  brz9_free_products& operator=(const brz9_free_products&) = delete;

  // The index block of the opened language: last index (-1 when none), item n, and the order of
  // an object and a key, each an index item (first byte 1: its stored text) or a text.
  int32_t LastIndex() override;
  void* GetItem(int32_t index) override;
  int16_t Compare(const void* item, const void* key) override;

  // Releases the blocks of a previous language; on first use opens "frpr.bin" read-only and
  // shared and reads its header (false when missing or short); then joins the two blocks of the
  // first header entry of the language. False (no blocks) when it has none or they are unsound.
  bool open(uint8_t language);
  // The same with the file in a folder (for a folder given directly).
  bool open_in(const char* folder, uint8_t language);
  // Releases the blocks; the file and its header stay for the next open.
  void close();
  // The text of index item n in the opened language (empty when there is none); always true.
  bool name(int32_t item, uint8_t* language, char* text, size_t size);

  uint8_t language() const { return language_; }

 private:
  bool read_header(const char* folder);

  const brz_editions_mgr* editions_;
  bool next_;
  uint8_t language_ = 0;
  FileHandle file_ = kNoFile;
  ExDataBlock* index_ = nullptr;
  ExDataBlock* texts_ = nullptr;
  unsigned char header_[kFreeProductsHeaderSize] = {};
  ident_line_builder left_form_;
  ident_line_builder right_form_;
};

#endif  // BRZ_MODEL_FREE_PRODUCTS_H_
