// The maker's own three-level product classification, brz9_DraventProducts, read from
// "dravent.bin" of an edition folder, and the conversion of product codes of older classification
// versions through the link file set "wf_lnks._ft" of the same folder.
//
// Item numbers have 8 decimal digits: the level (1, 2 or 3), then the 7-digit code. The children
// of level-1 item 1AB00000 are 2AB00000-2AB99999, those of level-2 item 2ABCDE00 are
// 3ABCDE00-3ABCDE99.
//
// "dravent.bin" (little-endian), header of 448 bytes: 128 language ids at 32 (one byte each), u16
// index of the last of them at 160, i32 position and i32 byte size of the version table at 164
// and 168 and of the localisation table at 172 and 176 (inside the text block), i32 file
// positions of the hierarchy block at 180, of the name index at 184 and of the text block at 188;
// the other bytes are not read. The three blocks are saved ExDataBlocks:
// - text block: variable items; the two tables (8-byte labels, up to 7 characters and a NUL) and
//   the NUL-terminated name texts;
// - name index: 12-byte items {u8 version index, u8 localisation index, i32 item number, u8 level,
//   u8 language, i32 position of the name text}, sorted by version, localisation, number (signed),
//   level, language;
// - hierarchy: fixed items that begin with {u32 item number, u32 second key}, sorted by number,
//   then second key (both unsigned).
// "wf_lnks._ft": a file set of 32-byte items: key {u8 version index, u8 localisation index, i32
// item number, u8 level} at 0 (byte 7 not compared), u8 target version index at 16, i32 target
// item number at 18; sorted by the key.
//
// Every count, size and position read from these files is checked against them before use.
#ifndef BRZ_MODEL_MAKER_CLASSIFICATION_H_
#define BRZ_MODEL_MAKER_CLASSIFICATION_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "storage/file_functions.h"
#include "storage/file_set_array_div2.h"
#include "text/brz_div2.h"

class ExDataBlock;
class ExDBSet;
class brz9_integrated_products;

inline constexpr char kDraventFileName[] = "dravent.bin";
inline constexpr char kDraventLinkName[] = "wf_lnks";
inline constexpr char kDraventLinkExt[] = "_ft";

inline constexpr int32_t kDvtHeaderSize = 448;
inline constexpr int32_t kDvtLanguagesAt = 32;
inline constexpr int32_t kDvtLanguageCount = 128;
inline constexpr int32_t kDvtLastLanguageAt = 160;
inline constexpr int32_t kDvtVersionsAt = 164;
inline constexpr int32_t kDvtVersionsSizeAt = 168;
inline constexpr int32_t kDvtLocalisationsAt = 172;
inline constexpr int32_t kDvtLocalisationsSizeAt = 176;
inline constexpr int32_t kDvtHierarchyAt = 180;
inline constexpr int32_t kDvtNameIndexAt = 184;
inline constexpr int32_t kDvtTextsAt = 188;

inline constexpr int32_t kDvtNameItemSize = 12;
inline constexpr int32_t kDvtHierarchyKeySize = 8;
inline constexpr int32_t kDvtLinkItemSize = 32;
inline constexpr int32_t kDvtLabelSize = 8;
// Index given for a label that is not in its table; tables hold at most 255 labels.
inline constexpr uint8_t kDvtNoLabel = 255;
// A conversion entry {u8 version index, char code[16], char flag1[2], flag2[2], flag3[2]}.
inline constexpr int32_t kDvtEntrySize = 23;
inline constexpr int32_t kDvtCodeSize = 16;
inline constexpr int32_t kDvtFlagSize = 2;
// Results of one code's conversion; further links are ignored.
inline constexpr int32_t kDvtMaxResults = 256;
// The second key searched for in the hierarchy (every bit set).
inline constexpr uint32_t kDvtAnySecondKey = 0xFFFFFFFFu;

// The item number of a 7-digit code: level 1 when digits 3-7 are zero, 2 when digits 6-7 are
// zero, else 3, before the code ("1200000" -> 11200000). -1 for a text that is not 7 digits.
int32_t product_code_with_level(const char* code);

// The default version and localisation and the lookups of labels and indexes. This class answers
// 0, "WF4", 0, "KI", and the same defaults for every lookup.
class Dvt_Defaults {
 public:
  virtual ~Dvt_Defaults() = default;
  virtual uint8_t version_index();
  virtual const char* version_name();
  virtual uint8_t localisation_index();
  virtual const char* localisation_name();
  virtual uint8_t cur_version_index(const char* label);
  virtual const char* cur_version_name(uint8_t index);
  virtual uint8_t cur_localisation_index(const char* label);
  virtual const char* cur_localisation_name(uint8_t index);
};

// A table kept in a variable item of a block.
class k_HeapSaveRetore {
 public:
  virtual ~k_HeapSaveRetore() = default;
  // Bytes the table takes in a block.
  virtual int32_t save_size() = 0;
  // Copies the table into a new variable item of the block; its position, -1 when refused.
  virtual int32_t save(ExDataBlock* block) = 0;
  // Reads size bytes (rounded down to a whole label) at the position of the block; false (table
  // empty) when they are not all inside the block.
  virtual bool restore(int32_t size, ExDataBlock* block, int32_t position) = 0;
};

// A table of 8-byte labels (at most 7 characters and a NUL); index 0 is the default.
class dvt_label_table : public k_HeapSaveRetore {
 public:
  // (last index + 1) x 8: every label.
  int32_t save_size() override;
  int32_t save(ExDataBlock* block) override;
  // At most 255 labels are read; each ends at its eighth byte.
  bool restore(int32_t size, ExDataBlock* block, int32_t position) override;

  // Appends a label (cut to 7 characters); false when the table holds 255.
  bool add(const char* label);
  void clear() { labels_.clear(); }
  int32_t last_index() const { return static_cast<int32_t>(labels_.size()) - 1; }
  // The label at an index; null beyond the table.
  const char* at(int32_t index) const;
  // The index of a label (exact comparison); kDvtNoLabel when absent.
  uint8_t find(const char* label) const;

 private:
  std::vector<std::string> labels_;
};

class Dvt_Versions : public dvt_label_table {};
class Dvt_Localisations : public dvt_label_table {};

// The link file set, opened read-only; items are compared by their 7 key bytes.
class dravent_link : public FileSet_array_div2 {
 public:
  int32_t item_size() override { return kDvtLinkItemSize; }
  // Orders two items (sorting) and an item against a key of 8 bytes laid out like an item's first.
  int compare(const void* left, const void* right, void* extra) override;
  int compare_key(const void* item, const void* key, void* extra) override;
};

// Receives the hierarchy items of for_each_top_item and for_each_child: the classification it was
// given, the item number and the stored item (valid during the call); non-zero goes on.
using dvt_item_callback = int32_t (*)(brz9_integrated_products* integrated, uint32_t number,
                                      const char* item);

class brz9_DraventProducts : public BrzDiv2, public Dvt_Defaults {
 public:
  brz9_DraventProducts();
  ~brz9_DraventProducts();
  brz9_DraventProducts(const brz9_DraventProducts&) = delete;
  brz9_DraventProducts& operator=(const brz9_DraventProducts&) = delete;

  // Copies the folder, opens "<folder>/dravent.bin" read-only and shared (a classification open
  // before is closed first), reads the header, joins the three blocks and restores both tables.
  // False when the file is missing or shorter than its header; a block that cannot be joined is
  // left out without failing.
  bool open(const char* folder);
  // Frees the folder, tables, blocks, the link set (closed) and the conversion state; closes the
  // file.
  void close();
  bool is_open() const { return file_ != kNoFile; }

  // The header's language list: the last index (-1 when closed, at most 127) and the id at an
  // index (0 outside).
  int32_t last_lang_index() const;
  uint8_t lang_at(int32_t index) const;

  // The name of an item: the key with *language, else with language 2, else in any language (the
  // first in index order). Found: *language becomes the entry's language and text its name; else
  // false and text empty.
  bool item_name(uint8_t version, uint8_t localisation, int32_t number, uint8_t level,
                 uint8_t* language, char* text, size_t size);

  // The name of a code number of the version with that label (localisation 0, level 0):
  // item_name with the version's index.
  bool name_by_code(const char* version, int32_t number, uint8_t* language, char* text,
                    size_t size);

  // Index of a label by exact comparison; kDvtNoLabel when absent.
  uint8_t find_version(const char* label);
  uint8_t find_localisation(const char* label);
  // The label at an index: "" (version) / null (localisation) beyond the table.
  const char* version_at(uint8_t index);
  const char* localisation_at(uint8_t index);

  // Dvt_Defaults from the tables: index 0 and the first labels ("" for an empty table); the
  // lookups are the four above.
  uint8_t version_index() override { return 0; }
  const char* version_name() override { return version_at(0); }
  uint8_t localisation_index() override { return 0; }
  const char* localisation_name() override;
  uint8_t cur_version_index(const char* label) override { return find_version(label); }
  const char* cur_version_name(uint8_t index) override { return version_at(index); }
  uint8_t cur_localisation_index(const char* label) override { return find_localisation(label); }
  const char* cur_localisation_name(uint8_t index) override { return localisation_at(index); }

  // The name index as BrzDiv2 sees it; Compare takes the language into account in mode 1.
  int32_t LastIndex() override;
  void* GetItem(int32_t index) override;
  int16_t Compare(const void* item, const void* key) override;

  // Calls the callback for the items of the block (null: the hierarchy block) from the first on
  // while their number is a level-1 number (10,000,000-19,999,999) and the callback answers
  // non-zero.
  void for_each_top_item(brz9_integrated_products* integrated, dvt_item_callback callback,
                         ExDataBlock* block);
  // Finds the item {number, every bit set} in the block (null: the hierarchy) and calls the
  // callback for each item of its child range, in order, until it answers zero. False (no call)
  // for an absent item or a level-3 one.
  bool for_each_child(uint32_t number, brz9_integrated_products* integrated,
                      dvt_item_callback callback, ExDataBlock* block);

  // Conversion of codes, in this order. begin_convert borrows three blocks of the set (false when
  // it lends none; those taken are given back) and empties the list.
  bool begin_convert(ExDBSet* storage);
  // Empties the list.
  void reset_codes();
  // Appends an entry: the version label's index, the code (cut to 15 characters) and the first
  // character of each flag. False before begin_convert or when the block refuses.
  bool add_code(const char* version, const char* code, const char* flag1, const char* flag2,
                const char* flag3);
  // Replaces every listed entry by its conversion (convert_one); false when a block fails.
  bool convert_codes();
  // The list sorted by version index, then code; the first entry, then the next ones, skipping an
  // entry equal (version and code) to the one given before it. False at the end or for an entry
  // whose version has no label. REQUIRES: version holds kDvtLabelSize bytes, code kDvtCodeSize,
  // each flag kDvtFlagSize.
  bool first_converted(char* version, char* code, char* flag1, char* flag2, char* flag3);
  bool next_converted(char* version, char* code, char* flag1, char* flag2, char* flag3);
  // Gives the three blocks back.
  void end_convert();

  // The conversion of one entry into results: an entry of the current version (index 0) is its
  // own result; an entry of an older version gives one result for each link of its key (at most
  // kDvtMaxResults): the link's target version and, as code, the target number without its level
  // digit. False (no result) for an older version without the link set or without a key.
  // REQUIRES: entry holds kDvtEntrySize bytes.
  bool convert_one(const char* entry, std::vector<std::string>* results);
  // The 8-byte link key of a code of a version label with a localisation label; false for a code
  // of none of the forms: 7 digits, 9 characters ending in two digits (the first 7 count) or in two
  // letters (the localisation). REQUIRES: key holds kDvtHierarchyKeySize bytes.
  bool link_key_of_code(const char* code, const char* version, const char* localisation,
                        char* key);

 private:
  struct name_key {
    uint8_t version, localisation;
    int32_t number;
    uint8_t level, language;
  };
  bool find_name(const name_key& key, bool with_language, int32_t* index);
  const char* text_at(int32_t position);
  bool join(int32_t position, std::unique_ptr<ExDataBlock>* block);
  bool open_links();
  ExDataBlock* list_block() const;
  ExDataBlock* block_at(int n) const;
  bool give_entry(const char* entry, char* version, char* code, char* flag1, char* flag2,
                  char* flag3);

  std::string folder_;
  unsigned char header_[kDvtHeaderSize] = {};
  FileHandle file_ = kNoFile;
  Dvt_Versions versions_;
  Dvt_Localisations localisations_;
  std::unique_ptr<ExDataBlock> hierarchy_, names_, texts_;
  std::unique_ptr<dravent_link> links_;
  uint8_t language_mode_ = 1;

  // Conversion: the set, the three borrowed blocks (list, results, sorting), the walk.
  ExDBSet* storage_ = nullptr;
  int blocks_[3] = {-1, -1, -1};
  int32_t cursor_ = -1;
  char previous_[kDvtEntrySize] = {};
  char flags_[3] = {};
};

#endif  // BRZ_MODEL_MAKER_CLASSIFICATION_H_
