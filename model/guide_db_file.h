// Guide database files: a whole classifier tree (coded items with a parent, names in several
// languages, alphabetic orders per language) stored as one self-contained part of a file.
// guide_database_abs builds a part item by item, writes it at the end of an open file, reads it
// back from the position where it was written and offers the reference-guide interface over it.
// A concrete guide says how a code becomes an index key, what the parent of a code is, which
// application name an item has and which languages get alphabetic orders.
//
// Part layout, little-endian; positions are absolute file positions of saved ExDataBlocks:
//     0  char[32]  "guide_database_abs", NUL-padded
//    32  i32       item index (gdbIdx_Desk1)
//    36  i32       tree index (gdbIdx_Desk2)
//    40  i32       application-name index (gdbIdx_AppNames)
//    44  i32       name storage block (variable items: the items' multi-language names)
//    48  64 x i32  alphabetic orders, one per language slot (blocks of i32 item indexes)
//   304  i32       index of the last alphabetic order (-1: none)
//   308  32 bytes  zero
// Index records (texts NUL-padded, compared as unsigned bytes, exactly):
//   gdbIdx_Desk1    68 bytes {index key[32], code[32], i32 names position}, by index key; an
//                   item index is the record number here
//   gdbIdx_Desk2    68 bytes {parent's index key[32] ("$TOP$" at the top), index key[32], i32
//                   item index}, by parent key, then key; searched by parent key
//   gdbIdx_AppNames 36 bytes {application name[32], i32 item index}, by name
#ifndef BRZ_MODEL_GUIDE_DB_FILE_H_
#define BRZ_MODEL_GUIDE_DB_FILE_H_

#include <cstddef>
#include <cstdint>
#include <memory>

#include "model/atom.h"
#include "model/brz_guide_abs.h"
#include "storage/ex_data_block_array_div2.h"
#include "storage/file_functions.h"

class ExDataBlock;
class ExDBSet;

inline constexpr int32_t kGuideHeaderSize = 340;
inline constexpr char kGuideHeaderText[] = "guide_database_abs";
inline constexpr int32_t kGuideAlphaSlots = 64;
inline constexpr int32_t kGuideLastAlphaOffset = 304;
// Size of the index-key, code and application-name fields (31 characters and the NUL).
inline constexpr int32_t kGuideKeySize = 32;
inline constexpr char kGuideTopKey[] = "$TOP$";
// Size of a key of an alphabetic order.
inline constexpr int32_t kGuideAlphaKeySize = 64;

// The atom environment of a guide's name storage: over a block it is given (emptied at
// construction when asked); no tag table.
class guide_atoms_environment : public atoms_environment_abs {
 public:
  // REQUIRES: the block outlives the environment (null: every store call fails).
  guide_atoms_environment(ExDataBlock* block, bool reset_now);

  uint8_t lang_id(const char* name) override;
  const char* lang_name(uint8_t language) override;
  void reset() override;
  // A request larger than a page logs "Fatal overload!" and
  // "ExDataBlock capacity overflow (<page size> bytes max)!" and ends the process with exit
  // code -1.
  char* alloc(uint32_t n, int32_t* position) override;
  char* at(int32_t position) override;
  int32_t bytes_at(int32_t position) override;

 private:
  ExDataBlock* block_;
  char lang_name_[4] = {};
};

// The item index.
class gdbIdx_Desk1 : public ExDataBlock_array_div2 {
 public:
  static constexpr uint32_t kSize = 68;
  uint32_t item_size() override { return kSize; }
  bool unique_keys() override { return true; }
  bool sort_on_save() override { return true; }
  // By index key.
  int compare_items(const void* record, const void* other, int32_t extra) override;
  // The record's index key against a NUL-terminated key.
  int compare_key(const void* record, const void* key, int32_t extra) override;
};

// The tree index.
class gdbIdx_Desk2 : public ExDataBlock_array_div2 {
 public:
  static constexpr uint32_t kSize = 68;
  uint32_t item_size() override { return kSize; }
  bool unique_keys() override { return false; }
  bool sort_on_save() override { return true; }
  // By parent key, then key.
  int compare_items(const void* record, const void* other, int32_t extra) override;
  // The record's parent key against a NUL-terminated key.
  int compare_key(const void* record, const void* key, int32_t extra) override;
};

// The application-name index.
class gdbIdx_AppNames : public ExDataBlock_array_div2 {
 public:
  static constexpr uint32_t kSize = 36;
  uint32_t item_size() override { return kSize; }
  bool unique_keys() override { return true; }
  bool sort_on_save() override { return true; }
  int compare_items(const void* record, const void* other, int32_t extra) override;
  int compare_key(const void* record, const void* key, int32_t extra) override;
};

class guide_database_abs : public brz_guide_abs {
 public:
  guide_database_abs();
  // close().
  ~guide_database_abs() override;
  guide_database_abs(const guide_database_abs&) = delete;
  guide_database_abs& operator=(const guide_database_abs&) = delete;

  // Item indexes 0 to the last record of the item index; false for an empty guide.
  bool first(int32_t* item) override;
  bool next(int32_t* item) override;
  // The items whose parent key is "$TOP$" (item -1) or the item's index key, in the order of
  // their keys; false when there is none.
  bool first_child(int32_t* child, int32_t item) override;
  bool next_child(int32_t* child) override;
  // The parent's index (find of parent_of); false (parent -1) when the item has no code, is a
  // top item or its parent is not in the guide.
  bool parent(int32_t* parent, int32_t item) override;
  // The name in *language with the fallback of the multi-language value (*language becomes the
  // language found); false (text empty) when the item has no name.
  bool name(int32_t item, uint8_t* language, char* text, size_t size) override;
  // Every stored name of the item with its language; false at the end.
  bool first_name(int32_t item, uint8_t* language, char* text, size_t size) override;
  bool next_name(uint8_t* language, char* text, size_t size) override;
  // True when the ancestor's index key is a proper prefix of the item's; false when either is -1
  // or the ancestor has no code.
  bool is_within(int32_t item, int32_t ancestor) override;
  // find_key of the code's index key.
  int32_t find(const char* code) override;
  // The code stored in the item's record; false (text empty) for an index that is no item.
  bool code(char* text, size_t size, int32_t item) override;

  // Supplied by the concrete guide. Each writes into a buffer of kGuideKeySize bytes (given all
  // zero; the last byte is kept NUL afterwards): the application name of a code, its index key,
  // and its parent's code (false for a top item). reserved_op14 is the guide's own operation of
  // an item index.
  virtual void app_name(char* name, const char* code) = 0;
  virtual void index_key(char* key, const char* code) = 0;
  virtual bool parent_of(char* parent_code, const char* code) = 0;
  virtual int32_t reserved_op14(int32_t item) = 0;
  // Language 2 and "guide name...".
  virtual bool guide_name(uint8_t* language, char* text, size_t size);
  // The number of alphabetic orders less one (-1: none; at most 63 are written) and the
  // language of order n.
  virtual int32_t alpha_count() = 0;
  virtual uint8_t alpha_language(int32_t n) = 0;

  // Reads the header at the position of the open file (kept, not owned, until close) and joins
  // the three indexes and the name block; false when the header does not lie inside the file or
  // a block cannot be joined (what was joined stays until close).
  virtual bool open(FileHandle file, int32_t position);
  // Releases everything, built or read; the guide is empty afterwards.
  virtual void close();
  // The item indexes of alphabetic order n in order (the order's block replaces the previous
  // one); false when it is empty or cannot be joined.
  virtual bool first_alpha(int32_t* item, int32_t n);
  virtual bool next_alpha(int32_t* item);
  // Whether the item (-1: the top) has children.
  virtual bool has_children(int32_t item);
  // The item index of a ready index key (any record of that key); -1 when absent.
  virtual int32_t find_key(const char* key);

  // Starts a build over the storage set (kept until the build ends): a lent block for each index
  // and one for the names. False when one cannot be had.
  bool begin_build(ExDBSet* storage);
  // Starts the names of the next item.
  void clear_item_names();
  // Stores the item's name in a language (one of the 29 of a multi-language value); false when
  // it cannot be stored.
  bool set_item_name(uint8_t language, const char* text);
  // Appends the item with the names set since clear_item_names; false when no build is running
  // or the item cannot be stored.
  bool add_item(const char* code);
  // Writes the part at the end of the open file and ends the build; gives the position where the
  // part starts, or -1 when a step fails (the build is then dropped and the part left unusable:
  // its header stays all zero beyond the text).
  int32_t save(FileHandle file);

  // Index of the last alphabetic order of the open part; -1 when none.
  int32_t last_alpha() const { return last_alpha_; }

 private:
  // The key, code and names position of item i of the item index; false when it is no item.
  bool item_fields(int32_t item, char* key, char* code, int32_t* names);
  // The names of item i in the name reader; false when it has none that can be read.
  bool attach_names(int32_t item);
  // index_key / app_name / parent_of into a zeroed buffer, kept NUL-terminated.
  void make_key(char* key, const char* code);
  bool alpha_order(FileHandle file, int32_t n, uint8_t* header);
  void drop_names();

  FileHandle file_ = kNoFile;
  int32_t cursor_ = -1;
  int32_t child_cursor_ = -1;
  int32_t child_last_ = -1;
  int32_t alpha_cursor_ = -1;
  int32_t last_alpha_ = -1;
  ExDBSet* storage_ = nullptr;
  gdbIdx_Desk1 desk1_;
  gdbIdx_Desk2 desk2_;
  gdbIdx_AppNames app_names_;
  int32_t names_index_ = -1;              // the lent name block while building
  std::unique_ptr<ExDataBlock> joined_names_;  // the name block while reading
  std::unique_ptr<ExDataBlock> alpha_;
  std::unique_ptr<guide_atoms_environment> environment_;
  std::unique_ptr<MLangValue> names_;
  uint8_t header_[kGuideHeaderSize] = {};
};

#endif  // BRZ_MODEL_GUIDE_DB_FILE_H_
