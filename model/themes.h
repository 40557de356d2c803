// zeq_themes: the themes guide "themes.bin", the top levels of the integrated product
// classification: top themes (type '2') and their sub-themes.
//
// File: a 176-byte header (bytes 0-35 and 48-175 not read; i32 at 36 the file position of the
// item block, at 40 of the tree-order block, at 44 of the name storage), then the three saved
// ExDataBlocks. Items of 17 bytes: code char[12] (NUL-terminated: the theme letter, two digits of
// the theme number, three digits of the sub-theme number, "000" for a top theme), type at 12, i32
// at 13 the position of the item's multi-language "Name" value (a compact language table) in the
// name storage. The item block is sorted by code (themes_compare_codes); the tree-order block holds
// the top themes first.
#ifndef BRZ_MODEL_THEMES_H_
#define BRZ_MODEL_THEMES_H_

#include <cstddef>
#include <cstdint>

#include "storage/file_functions.h"
#include "text/brz_div2.h"

class ExDataBlock;
class MLangValue;
class brz_editions_mgr;
class zeq_atoms_environment;

inline constexpr char kThemesFileName[] = "themes.bin";
inline constexpr int32_t kThemesHeaderSize = 176;
inline constexpr int32_t kThemesItemsOffset = 36;
inline constexpr int32_t kThemesTreeOffset = 40;
inline constexpr int32_t kThemesNamesOffset = 44;
inline constexpr int32_t kThemeItemSize = 17;
inline constexpr int32_t kThemeCodeSize = 12;
inline constexpr int32_t kThemeTypeOffset = 12;
inline constexpr int32_t kThemeNameOffset = 13;
inline constexpr char kTopThemeType = '2';

// The order of theme codes (the platform's string order): -1, 0 or 1.
int16_t themes_compare_codes(const char* left, const char* right);

class zeq_themes : public BrzDiv2 {
 public:
  static constexpr int32_t kMaxChildren = 512;

  // Closed, data language 18.
  zeq_themes();
  virtual ~zeq_themes();
  zeq_themes(const zeq_themes&) = delete;
  zeq_themes& operator=(const zeq_themes&) = delete;

  // The item block: its last index (-1 when not joined), item n, and codes compared with a code
  // text key.
  int32_t LastIndex() override;
  void* GetItem(int32_t index) override;
  int16_t Compare(const void* item, const void* key) override;

  // Opens "themes.bin" of the next or current edition folder read-only and shared, reads the
  // header and joins the three blocks (a block that cannot be joined, or whose items are not
  // 17 bytes, stays absent); false when the file is missing or its header cannot be read.
  virtual bool open(const brz_editions_mgr* editions, bool next);
  // The same for a folder.
  bool open_folder(const char* folder);
  // Closes the file and releases the blocks and the name reader; it can be opened again.
  virtual void close();
  // Every item index in order; false when there is none (left).
  virtual bool first(int32_t* item);
  virtual bool next(int32_t* item);
  // The children of an item (-1: the top themes, from the start of the tree-order block while
  // their type is '2', each found by its code; else the items after it in the item block while
  // their characters 1 and 2 equal its own), at most 512: gives the first; false when none.
  virtual bool first_child(int32_t* child, int32_t item);
  virtual bool next_child(int32_t* child);
  // The parent of a sub-theme: the item with its code's characters 3-5 as "000". A top theme
  // (or an item not found) has none: -1 and false.
  virtual bool parent(int32_t* parent, int32_t item);
  // The name in *language, else with the multi-language fallback (2, then the first stored);
  // *language becomes the language found. Copied into text (size bytes, cut to fit). False when
  // the item has no name.
  virtual bool name(int32_t item, uint8_t* language, char* text, size_t size);
  // Every stored name of the item with its language, in language order; false after the last.
  virtual bool first_name(int32_t item, uint8_t* language, char* text, size_t size);
  virtual bool next_name(uint8_t* language, char* text, size_t size);
  // False for a top theme; else whether characters 1 and 2 of both codes are equal.
  virtual bool is_within(int32_t item, int32_t ancestor);
  // Any item with the code; -1 when absent.
  virtual int32_t find(const char* code);
  // Copies the item's code into out (size bytes, cut to fit); false (empty) for no item.
  virtual bool code(char* out, size_t size, int32_t item);
  // The code (kThemeCodeSize bytes) and the type of an item; false for no item.
  virtual bool type_and_code(int32_t item, char* code, char* type);

  void set_language(uint8_t language) { language_ = language; }
  uint8_t language() const { return language_; }
  bool is_open() const { return file_ != kNoFile; }

 private:
  // Joins the block at the header's offset into *block (null when absent or unsound).
  ExDataBlock* join_block(int32_t header_offset, uint32_t item_size);
  // The item's code and type, read within their bytes; false for no item.
  bool read_item(int32_t item, char* code, char* type, int32_t* name_position);
  // Attaches the name reader to the item's name table; false when there is none.
  bool attach_name(int32_t item);

  unsigned char header_[kThemesHeaderSize] = {};
  FileHandle file_ = kNoFile;
  ExDataBlock* items_ = nullptr;
  ExDataBlock* tree_ = nullptr;
  ExDataBlock* names_ = nullptr;
  zeq_atoms_environment* environment_ = nullptr;
  MLangValue* name_reader_ = nullptr;
  uint8_t language_ = 18;
  int32_t children_[kMaxChildren] = {};
  int32_t child_last_ = -1;
  int32_t child_cursor_ = -1;
  int32_t cursor_ = -1;
};

#endif  // BRZ_MODEL_THEMES_H_
