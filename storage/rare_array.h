// rare_array: a list of fixed-size items that grows by inserting at any position. Items live in
// pages of a fixed number of items, each page one item of a data file set (F/N.<data ext>); a
// page directory (F/N.<directory ext>, a sorted file set of 20-byte records) maps item indexes
// to pages, and a full page is split in two. Both sets are temporary: made at open, deleted at
// close.
//
// Directory record (little-endian, packed): u64 index of the page's first item @0, i32 items in
// the page minus 1 (-1: empty page) @8, u64 page number in the data set @12.
#ifndef BRZ_STORAGE_RARE_ARRAY_H_
#define BRZ_STORAGE_RARE_ARRAY_H_

#include <cstdint>
#include <memory>

#include "storage/file_set_array.h"
#include "storage/file_set_array_div2.h"

inline constexpr int32_t kRareArrayRecordSize = 20;

// One directory record in memory.
struct RareArrayPage {
  int64_t first = 0;  // index of the page's first item
  int32_t count = -1;  // items in the page minus 1
  int64_t page = 0;   // page number in the data set
};

// Receiver of the walks over a rare_array.
class rare_array_receive_data {
 public:
  virtual ~rare_array_receive_data() = default;
  // Takes the next item in order; false stops the walk.
  virtual bool receive(void* item, void* extra) = 0;
  // Takes the next item in reverse order; false stops the walk. True here.
  virtual bool receive_back(void* item, void* extra);
};

// The page directory of a rare_array. Its log lines go through the array's.
class rare_array_PgsMgr : public FileSet_array_div2 {
 public:
  // REQUIRES: owner outlives the directory; window >= 1.
  rare_array_PgsMgr(log_message* owner, int32_t window);

  int32_t item_size() override { return kRareArrayRecordSize; }
  int32_t window_items() override { return window_; }
  // Record against an item index (key: const int64_t*): 1 when the index lies before the
  // page's first item, -1 when behind its last, 0 inside. An empty page never matches.
  int compare_key(const void* record, const void* key, void* extra) override;
  void message(const char* text) override;
  void message2(const char* text1, const char* text2) override;
  void message_num(const char* text, int64_t number) override;

  // Reads / writes record i, loading the window forward from it (or back from it). Reading
  // fails for a record whose count lies outside [-1, items_per_page - 1] or whose page lies
  // outside [0, last_page].
  bool GetRecord(int64_t i, RareArrayPage* out, int forward, int32_t items_per_page,
                 int64_t last_page);
  bool PutRecord(int64_t i, const RareArrayPage& record, int forward);

 private:
  log_message* owner_;
  int32_t window_;
};

class rare_array : public FileSet_array {
 public:
  // Closed, named "rare_array".
  rare_array();
  // ra_Close.
  ~rare_array() override;

  // One set item is one page.
  int32_t item_size() override;
  int32_t window_items() override { return 1; }

  // Makes folder/name.<dir_ext> and folder/name.<data_ext> afresh (old files deleted) with one
  // empty page. Gives true; false (closed) when the sizes are unusable or a set cannot be made.
  bool ra_Open(const char* folder, const char* name, const char* dir_ext, const char* data_ext,
               int32_t item_bytes, int32_t items_per_page, int32_t dir_window);
  // Inserts a copy of the item before position n; appends it when n is -1 or beyond the last
  // item. Gives 1, or 0 (nothing inserted) when closed, n is below -1 or the files fail.
  int ra_Insert(const void* item, int64_t n);
  // Pointer to item n inside its page (valid until the next access); null when there is none.
  void* ra_Get(int64_t n);
  // Every item in order through receiver->receive until it gives false. Progress (pages) goes
  // to the current progress receiver while the status output is on.
  void ra_ForEach(rare_array_receive_data* receiver, void* extra);
  // Every item from the last to the first through receiver->receive_back until it gives false;
  // each item's page counts as changed after the call.
  void ra_ForEachBack(rare_array_receive_data* receiver, void* extra);
  // Closes both sets, deleting their files.
  void ra_Close();

  // Index of the last item; -1 when empty or closed.
  int64_t ra_LastIndex() const { return last_item_; }
  // The directory (null when closed).
  rare_array_PgsMgr* ra_Directory() { return directory_.get(); }

 private:
  bool ra_SplitPage(int64_t i);
  bool Append(const void* item);
  bool GetPage(int64_t i, RareArrayPage* out, int forward);

  int32_t record_size_ = 0;
  int32_t items_per_page_ = 0;
  int64_t last_item_ = -1;
  std::unique_ptr<rare_array_PgsMgr> directory_;
  std::unique_ptr<char[]> aside_;  // upper half of a page being split
};

#endif  // BRZ_STORAGE_RARE_ARRAY_H_
