// brz9_temp_list: the temporary list of company numbers of the open edition that carries every
// search result and every list on the screen, kind "Brz 9 internal LIST 2006-VII". It keeps the
// search phrase that made it, for the highlighting of found words, and a flag byte, and it shows
// its companies in the order of an order table of the edition. It is the site's list
// (brz_list_abs) over the stored list (list_master_abs).
//
// Kind data (the 128 bytes of the header at offset 922): i32 at 0, the file offset of the saved
// phrase (-1 none); u8 at 12, the flag (0 or 1). The phrase record (u8 language, i32 length, the
// text) follows the item block.
// Order table <edition>/pe/ord_<kind>.bin, else <edition>/ord_<kind>.bin (kind "abc", "geo", else
// "def"): one i32 rank per company of the map, in company-number order, each rank within
// 0..last company and none repeated.
#ifndef BRZ_USERS_TEMP_LIST_H_
#define BRZ_USERS_TEMP_LIST_H_

#include <cstdint>
#include <vector>

#include "engine/site_lists.h"
#include "users/list_items.h"
#include "users/list_master.h"

class brz_abs2;
class zeq_database;

inline constexpr char kTempListKind[] = "Brz 9 internal LIST 2006-VII";
// The message of a re-sort that falls back to list order (language 2).
inline constexpr char kResortProblem[] = "Unexpected resort problem: %s";
inline constexpr int32_t kOrderKindSize = 32;

class brz9_temp_list : public brz9_temp_list_id, public list_master_abs, public brz_list_abs {
 public:
  // The site gives the module, the keyword sets of the phrase and the request to skip it (null:
  // no phrase, messages only logged); the database gives the edition folder and the map (null:
  // list order). The order kind ("abc", "geo", else "def") is cut to 31 characters.
  brz9_temp_list(brz_abs2* site, usr_base* user, zeq_database* database, const char* order_kind);

  const char* kind_signature() override { return kTempListKind; }
  // Saves the phrase of the site's keyword set of the data language, and the flag.
  void save_extra(FileHandle file) override;
  // Loads the saved phrase into the site's keyword set of its language, unless the site asks to
  // skip it once (the request is then cleared); restores the flag.
  void load_extra(FileHandle file) override;
  // The re-sort: the companies in the order of the order table; list order, with the message
  // "Unexpected resort problem: <kind>" queued, when the table does not open or does not hold.
  bool build_order(ExDataBlock* order, ExDataBlock* items) override;
  // The re-sort's order block, written without a work block.
  int write_order_block(ExDataBlock* items, uint32_t page_size, FileHandle file) override;

  // The site's list. Without an order block the documents are the items in list order, unmarked.
  int32_t order_count() override;
  const void* order_item(int32_t index, bool* mark) override;
  void set_mark(int32_t index, bool mark) override;
  int32_t next_marked(int32_t index) override;
  // Appends a 4-byte company number; a list that has no items and no file is begun first.
  bool add_item(const void* record) override;
  // The numbers' records go into the item block a page at a time, the bytes add_item makes.
  bool add_numbers(const int32_t* numbers, size_t count) override;
  void sort_items() override;
  // REQUIRES: first and second are lists of this kind, and neither is this list.
  void merge_lists(brz_list_abs* first, brz_list_abs* second, int32_t operation) override;
  const char* list_name(uint8_t* language) const override { return list_master_abs::list_name(language); }
  const char* list_note(uint8_t* language) const override { return list_master_abs::list_note(language); }
  bool add_title(uint8_t language, const char* text) override { return list_master_abs::add_title(language, text); }
  bool add_note(uint8_t language, const char* text) override { return list_master_abs::add_note(language, text); }
  using list_master_abs::next_marked;
  using list_master_abs::order_item;

  // Appends a company number.
  bool add_number(int32_t number);
  const char* order_kind() const { return order_kind_; }
  uint8_t flag() const { return flag_; }
  void set_flag(bool on) { flag_ = on ? 1 : 0; }

 private:
  // Begins a new list when it has neither items nor a file.
  bool make_writable();
  // The company numbers of the item block in the re-sort's order (the message queued when it is
  // list order); false when the block cannot be read.
  bool resorted(ExDataBlock* items, std::vector<int32_t>* numbers);
  // The numbers in the order of the order table; false, the numbers left as they were, when the
  // table does not open or hold, a number lies outside the map, or a listed company's rank lies
  // outside the table or is another listed company's.
  bool order_by_table(std::vector<int32_t>* numbers);

  brz_abs2* site_;
  zeq_database* database_;
  char order_kind_[kOrderKindSize] = {};
  uint8_t flag_ = 0;
};

#endif  // BRZ_USERS_TEMP_LIST_H_
