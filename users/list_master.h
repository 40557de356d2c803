// Stored lists: the walkable list interface (unilist_abs, with the union, intersection and
// difference of two sorted lists) and list_master_abs, a list of fixed-size items kept in a list
// file <folder>/<name>._ux with a mark byte per item in an order file <user folder>/<name>.ord.
//
// List file: the header and its texts (list_prms.h), then the item block (an ExDataBlock of
// items of the item size, in list order), then what the list kind's save_extra writes.
// Order file: an ExDataBlock at offset 0 of records of item size + 1 bytes, the mark byte
// (0 unmarked) then the item, one per item of the list, in list order. A list file may carry such
// an order block itself (header offset 914); it is then opened by its order block alone.
#ifndef BRZ_USERS_LIST_MASTER_H_
#define BRZ_USERS_LIST_MASTER_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/site_lists.h"
#include "storage/file_functions.h"
#include "users/list_items.h"
#include "users/list_prms.h"

class ExDataBlock;
class page_module_abs;
class usr_base;

inline constexpr char kListFileSuffix[] = "._ux";
inline constexpr char kOrderFileSuffix[] = ".ord";
inline constexpr char kListOpenError[] = "opn.list.err!";
inline constexpr char kListReadError[] = "rst.list.err!";
inline constexpr int32_t kListPathSize = 260;

// A list that can be walked and written.
class unilist_abs {
 public:
  virtual ~unilist_abs() = default;
  // The first / next item (an object of the list, valid until the next call); null at the end.
  virtual list_item_abs* first() = 0;
  virtual list_item_abs* next() = 0;
  // Empties the list; false when it cannot.
  virtual bool clear() = 0;
  // Appends a copy of the item; false when it cannot.
  virtual bool append(const list_item_abs* item) = 0;
  // Whether list_master_abs::copy_from takes the item into this list.
  virtual bool accept(const list_item_abs* /*item*/) { return true; }

  // Clears the target and fills it from two lists in ascending compare order: kMergeUnion (equal
  // items once), kMergeIntersection or kMergeDifference (the items of the first that are not in the
  // second). False, nothing done, for another kind or when the target cannot be cleared.
  // REQUIRES: target, first and second are distinct lists whose items are distinct objects.
  static bool merge_lists(unilist_abs* target, unilist_abs* first, unilist_abs* second, int32_t kind);
};

class list_master_abs : public unilist_abs {
 public:
  // No file and no block. The module and the user may be null (the user lends the blocks and
  // holds the folder of the order files). REQUIRES: prototype outlives the list and is
  // made before it (its item size goes into the header).
  list_master_abs(page_module_abs* module, usr_base* user, list_item_abs* prototype);
  // Closes the blocks and the files and gives a borrowed block back.
  ~list_master_abs() override;
  list_master_abs(const list_master_abs&) = delete;
  list_master_abs& operator=(const list_master_abs&) = delete;

  // Walk the item block; each item is loaded into the prototype, which is given; null after the
  // last or without an item block.
  list_item_abs* first() override;
  list_item_abs* next() override;
  // on_clear, then the writable item block is emptied; false without one.
  bool clear() override;
  // on_append, then the item's bytes go into a new item; false without a writable item block, for
  // an item of another size or when the block cannot grow.
  bool append(const list_item_abs* item) override;

  // The kind text written into the list file's header.
  virtual const char* kind_signature() = 0;
  virtual void on_clear() {}
  virtual bool on_append(const list_item_abs* /*item*/) { return true; }
  // Write more into the list file after the item block and fill header().kind_data(); read it.
  virtual void save_extra(FileHandle /*file*/) {}
  virtual void load_extra(FileHandle /*file*/) {}
  // Empties the order block for records of item size + 1 and appends mark 0 and the item for each
  // item of the item block; false when the block cannot be reset or grow.
  virtual bool build_order(ExDataBlock* order, ExDataBlock* items);
  // Writes the order block that build_order would make from the item block, saved in pages of
  // page_size bytes, straight into the open file (fixed_block_image.h): 1 written, 0 failed, -1
  // for a kind that builds its order only through build_order (so here).
  virtual int write_order_block(ExDataBlock* /*items*/, uint32_t /*page_size*/, FileHandle /*file*/) { return -1; }

  // Releases the list's blocks and files, borrows a block from the user's storage set and empties
  // it for items of the item size; the list is then empty and writable. False without a user or
  // a block.
  bool begin_new();
  // Clears the list, then appends every item of the source that accept takes; false when the
  // clear or an append fails.
  bool copy_from(unilist_abs* source);
  // Sorts the writable item block in ascending compare order through the user's storage set;
  // false without one or when the sort fails.
  bool sort_items();

  // Writes the items as a new list file <folder>/<name>._ux. With a name (a plain name of at most
  // 9 characters) the header takes the number and the name and a file of that name is replaced
  // whole; without one the number is the tick count and the name its 8 lower-case hexadecimal
  // digits, counted up while a file of that name exists (never overwritten). Either is written
  // whole under a temporary name beside it first, and the leftovers of saves that did not finish
  // are cleared first. The name goes to name_out (kListNameSize bytes) and the path to path_out
  // (kListPathSize bytes) when given; the borrowed block then goes back, unless `keep_items`:
  // the list then stays as open_file opens the file just saved (its items, no order block, as
  // the save removed the order file of its name), without the file open. 1, or 0 (nothing left
  // behind, the block kept) when there is no writable item block, the name is refused or the
  // file cannot be written.
  int save_new_file(const char* folder, char* name_out, char* path_out, int32_t number, const char* name,
                    bool keep_items = false);
  // Opens a list file of this kind (see list_master.cc); the last index of the order block is
  // given out (-1 none). What the list held before is released first. 1, or 0 after "opn.list.err!" or "rst.list.err!" and the path in the log
  // (the list then has no blocks and no files).
  int open_file(const char* path, int32_t* last_order_index);
  // open_file of <folder>/<file name>; 0 (the list released) when the file name is not a plain
  // name.
  int open_in_folder(const char* folder, const char* file_name, int32_t* last_order_index);
  // Releases an item block joined from the list file, writes back a changed order block,
  // releases it and closes the order file.
  void close_blocks();
  // Closes the list file, releasing first the blocks that are joined to it.
  void close_file();
  // Rebuilds <user folder>/<name>.ord from the item block with write_order_block, else
  // build_order (the old file replaced whole) and opens it as the order block, all marks 0. 1, or 0: without an item block,
  // a user folder or a block to borrow (an open order block stays), or when the order cannot be
  // built or the file made (then the list has no order block).
  int write_order_file();

  // The last index of the order block, -1 without one.
  int32_t order_count();
  // Record i of the order block loaded into the prototype, its mark byte given out; null outside
  // the block or without one.
  list_item_abs* order_item(int32_t i, uint8_t* mark);
  // Sets the mark byte of record i, noting the change; false outside the order block or when the
  // order block lies in the list file (which is opened read-only).
  bool set_mark(int32_t i, uint8_t mark);
  // The first record after `after` whose mark byte is not 0: its index goes to *found and its
  // item into `item` (when given; of the list's item size). False, *found -1, when there is none.
  bool next_marked(int32_t after, int32_t* found, list_item_abs* item);

  // The title and the note for a language (list_prms::title_for_language, note_for_language).
  const char* list_name(uint8_t* language) const { return header_.title_for_language(language); }
  const char* list_note(uint8_t* language) const { return header_.note_for_language(language); }
  bool add_title(uint8_t language, const char* text) { return header_.add_title(language, text); }
  bool add_note(uint8_t language, const char* text) { return header_.add_note(language, text); }

  // The place of a new item at the end of the writable item block (list_item_size() bytes), for a
  // kind whose on_append takes every item: append without an item object. Null as append refuses.
  char* append_stored();
  // The places of up to `wanted` new items at the end of the writable item block, on one page
  // (ExDataBlock::FixGetRun), their number in *got; the caller stores an item in each. Null, *got
  // 0, for wanted 0 or as append refuses.
  char* append_stored_run(uint32_t wanted, uint32_t* got);

  list_prms& header() { return header_; }
  const list_prms& header() const { return header_; }
  ExDataBlock* item_block() const { return items_; }
  ExDataBlock* order_block() const { return order_; }
  FileHandle list_file() const { return list_file_; }
  page_module_abs* module() const { return module_; }
  usr_base* user() const { return user_; }
  list_item_abs* prototype() const { return prototype_; }
  // Bytes of one item (the prototype's).
  int32_t list_item_size() const { return prototype_->item_size(); }

 private:
  // Closes the blocks and the files and gives a borrowed block back.
  void release_all();
  // Gives the borrowed block back / deletes an item block joined from the list file.
  void return_block();
  void release_items();
  // Writes back a changed order block, releases it and closes the order file.
  void release_order();
  // Opens <user folder>/<name>.ord and joins its block, when the file exists.
  void open_order_file();
  // Joins the order block from a file at an offset; false when it is not a block of records of
  // item size + 1.
  bool join_order(FileHandle file, int32_t offset);
  // Writes the list file into an open new file; false when a step fails.
  bool write_list_file(FileHandle file);
  // Removes the temporary files of list and order files that a save which did not finish left in
  // the folder (those of running processes other than this one stay); once a process a folder, at
  // the first call whose listing of the folder succeeds.
  static void clear_leftovers(const char* folder);
  // The first name from the number on ("%.8x") that no file of the folder has: its path, and the
  // number and name into the header; false when none fits. With `first_unlooked` the first name
  // is taken without a look: the rename that gives it refuses a name taken (give_drawn_name).
  bool draw_name(const char* folder, uint32_t number, std::string* path, bool first_unlooked = false);
  // Gives the written temporary file its drawn name without replacing a file, drawing the next
  // name (rewritten into the file's header) while another file has it.
  bool give_drawn_name(FileHandle file, const char* temp, const char* folder, std::string* path);
  // Compares two stored items through the prototype, for the sort.
  static int16_t compare_stored(const void* left, const void* right, void* context);

  list_prms header_;
  int block_index_ = -1;
  ExDataBlock* items_ = nullptr;
  FileHandle list_file_ = kNoFile;
  FileHandle order_file_ = kNoFile;
  ExDataBlock* order_ = nullptr;
  bool order_in_list_file_ = false;
  page_module_abs* module_;
  usr_base* user_;
  list_item_abs* prototype_;
  list_item_abs* sort_other_ = nullptr;
  int32_t iteration_ = -1;
  int32_t last_item_ = -1;
  bool order_changed_ = false;
};

#endif  // BRZ_USERS_LIST_MASTER_H_
