// The link tables of an edition folder: which companies (or items) belong to a key. A table is
// the sorted file set <name>.ln0 of fixed items; a two-level table keeps, per item, a range of
// positions into the file set <name>.ln1 of raw IDs.
//
//   two-level ln0 item: key bytes, i64 first, i64 last (inclusive positions in ln1)
//   one-level ln0 item: key bytes, ID bytes (no ln1 set)
//
// ln0 items are sorted by the key's order (model/link_keys.h); a key may fill several items in a
// row. The tables are only read here; model/link_table_writer.h writes them.
//
// Keyword tables take a flag byte: 0 opens them for prefix searches (a searched keyword matches
// every stored keyword that begins with it), non-zero for exact keywords (the writer's form).
#ifndef BRZ_MODEL_LINK_ABS_H_
#define BRZ_MODEL_LINK_ABS_H_

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "model/link_keys.h"
#include "storage/file_set_array_div2.h"

// The raw IDs of a two-level table (or any set of fixed items of a given size).
class link_IDs_array : public FileSet_array {
 public:
  explicit link_IDs_array(int32_t item_size) : item_size_(item_size) { set_name("link_IDs_array"); }
  int32_t item_size() override { return item_size_; }

 private:
  int32_t item_size_;
};

class link_abs : public FileSet_array_div2 {
 public:
  link_abs();
  // close().
  ~link_abs() override;

  // Key size + 16 (two-level) or key size + ID size; 0 before the records are made.
  int32_t item_size() override { return item_size_; }
  // False here; the flag byte of the keyword tables.
  bool unique_keys() override;
  // Copies the searched key (a link_Key_abs of the table's key type) into the key of a work
  // record and answers that key's order of the item.
  int compare_key(const void* item, const void* key, void* extra) override;
  // Order of two ln0 items by their keys.
  int compare(const void* left, const void* right, void* extra) override;

  // 256 each; sizes a builder may use.
  virtual int32_t size_hint13();
  virtual int32_t size_hint14();
  // The name of the file sets ("mlink", "kwd1", "kwd2", "rlv", "itg0").
  virtual const char* link_name() = 0;
  // True when the table has the ln1 set of IDs; true here.
  virtual bool has_id_list();
  // True when equal key bytes always match the same items (no prefix searches): count_ids then
  // keeps each key's count while the table stays open, as pages ask for the same counts again
  // and again. False here.
  virtual bool keeps_counts();
  // A record of the table's key and ID types.
  virtual link_record_abs* new_record() = 0;
  virtual void delete_record(link_record_abs* record);
  // Combine the key bytes (or the ID bytes) of an equal record into the kept one when a builder
  // collapses them; nothing here.
  virtual void merge_records(uint8_t* kept, const uint8_t* other);
  virtual void merge_ids(uint8_t* kept, const uint8_t* other);

  // Opens <folder>/<link_name>.ln0 (read-only, shared) and, for a two-level table,
  // <folder>/<link_name>.ln1. False (closed) when a set is missing or cannot be opened.
  bool open(const char* folder);
  // Starts an iteration over the IDs linked to the key and gives the first into id; false when
  // none. REQUIRES: open; key and id of the table's types.
  bool first(link_ID* id, link_Key_abs* key);
  // The next linked ID; false at the end (and after it). An ID of the ln1 run in memory is
  // copied here; the rest is next_step's.
  bool next(link_ID* id) {
    if (id != walk_id_ || range_first_ > range_last_ || range_first_ < id_run_first_ ||
        range_first_ > id_run_last_)
      return next_step(id);
    moved_ = false;
    copy_id(id_run_ + (range_first_ - id_run_first_) * id_size_);
    ++range_first_;
    return true;
  }
  // The IDs after the last one first, next or next_run gave, as many as lie in a row in memory:
  // their stored bytes (id_size() each) from *ids, and their number; 0 at the end (and for a
  // one-level table). Walks over many IDs read them so, without a step for each.
  int64_t next_run(const uint8_t** ids);
  // Number of IDs linked to the key in a two-level table (every matching item's range, cut to the
  // ln1 set); for a one-level table count_records. 0 when the key is absent.
  int64_t count_ids(link_Key_abs* key);
  // Number of ln0 items matching the key; 0 when absent.
  int64_t count_records(link_Key_abs* key);
  // Closes both sets and releases the work records; the table can be opened again.
  void close();

  // Makes the two work records and computes the sizes (open does it); false when a record cannot
  // be made.
  bool make_records();
  // The ln0 item the iteration stands on (a copy, item_size() bytes); null when none.
  const uint8_t* current_item() const { return current_item_; }
  // True when the last first/next step loaded a new ln0 item.
  bool moved() const { return moved_; }
  int32_t key_size() const { return key_size_; }
  int32_t id_size() const { return id_size_; }
  // Work record 0 serves the searches, 1 the flat records (null before make_records).
  link_record_abs* work_record(int n) const { return n == 0 ? work_[0] : work_[1]; }
  // The flat-record mover over work record 1; null before make_records.
  vcl_Value_link* vcl() { return vcl_.get(); }

 private:
  // Copies ln0 item n and takes its range, cut to the ln1 set, and how far the ln1 run may be
  // read ahead; false when it cannot be read.
  bool load_item(int64_t n);
  // count_ids of an open two-level table, read from the sets.
  int64_t count_linked_ids(link_Key_abs* key);
  // The step of next that checks the ID, loads ln0 items and ln1 runs, and ends the iteration.
  bool next_step(link_ID* id);
  // Copies the stored ID into the iteration's ID, the common sizes without a call.
  void copy_id(const uint8_t* stored) {
    if (id_size_ == 8) std::memcpy(walk_id_bytes_, stored, 8);
    else if (id_size_ == 4) std::memcpy(walk_id_bytes_, stored, 4);
    else std::memcpy(walk_id_bytes_, stored, static_cast<size_t>(id_size_));
  }
  // Goes to the next ID of a two-level iteration, loading ln0 items and the ln1 run it lies in;
  // false (ended) when there is none.
  bool reach_next_id();
  // The two-level step of next (into the iteration's ID) and the one-level step.
  bool next_two_level();
  bool next_one_level(link_ID* id);
  // The end of an iteration.
  bool stop();

  link_record_abs* work_[2] = {nullptr, nullptr};
  std::unique_ptr<vcl_Value_link> vcl_;
  int32_t key_size_ = 0;
  int32_t id_size_ = 0;
  int32_t item_size_ = 0;
  std::unique_ptr<link_IDs_array> ids_;
  std::unique_ptr<uint8_t[]> item_copy_;
  bool active_ = false;
  int64_t cursor_ = -1;
  int64_t last_match_ = -1;
  int64_t range_first_ = 0;
  int64_t range_last_ = -1;
  // The ID object of the iteration, checked to be of the table's ID size, and its bytes.
  link_ID* walk_id_ = nullptr;
  uint8_t* walk_id_bytes_ = nullptr;
  // The ln1 items [id_run_first_, id_run_last_] in memory at id_run_, and the last position the
  // ln0 items in memory lead to.
  const uint8_t* id_run_ = nullptr;
  int64_t id_run_first_ = 0;
  int64_t id_run_last_ = -1;
  int64_t ids_ahead_ = -1;
  const uint8_t* current_item_ = nullptr;
  bool moved_ = false;
  // The counts count_ids gave, by key bytes (keeps_counts tables; emptied by close).
  std::unordered_map<std::string, int64_t> kept_counts_;
};

// The main link table "mlink": zeq_main_link_key -> link_ID (company numbers).
class zeq_main_link : public link_abs {
 public:
  zeq_main_link() { set_name("zeq_main_link"); }
  const char* link_name() override { return "mlink"; }
  link_record_abs* new_record() override { return new zeq_main_link_rec(); }
  bool keeps_counts() override { return true; }
};

// The first keyword table "kwd1": zeq_kwd1_link_key -> link_ID.
class zeq_kwd1_link : public link_abs {
 public:
  explicit zeq_kwd1_link(uint8_t flag) : flag_(flag) { set_name("zeq_kwd1_link"); }
  bool unique_keys() override { return flag_ != 0; }
  const char* link_name() override { return "kwd1"; }
  link_record_abs* new_record() override { return new zeq_kwd1_link_rec(flag_ != 0); }

 private:
  uint8_t flag_;
};

// The relevance table "rlv": zeq_kwd1_link_key -> link_kw_rlw_ID.
class zeq_rlv_link : public link_abs {
 public:
  explicit zeq_rlv_link(uint8_t flag) : flag_(flag) { set_name("zeq_rlv_link"); }
  bool unique_keys() override { return flag_ != 0; }
  const char* link_name() override { return "rlv"; }
  link_record_abs* new_record() override { return new zeq_rlv_link_rec(flag_ != 0); }

 private:
  uint8_t flag_;
};

// The second keyword table "kwd2": zeq_kwd2_link_key_R2 (long keys) or _R3 -> kwd2_rlw_ID.
// Equal keys and equal companies collapse into one with the union of their field masks.
class zeq_kwd2_link : public link_abs {
 public:
  zeq_kwd2_link(uint8_t flag, bool long_keys) : flag_(flag), long_keys_(long_keys) {
    set_name("zeq_kwd2_link");
  }
  bool unique_keys() override { return flag_ != 0; }
  const char* link_name() override { return "kwd2"; }
  link_record_abs* new_record() override { return new zeq_kwd2_link_rec(flag_ != 0, long_keys_); }
  void merge_records(uint8_t* kept, const uint8_t* other) override;
  void merge_ids(uint8_t* kept, const uint8_t* other) override;
  bool long_keys() const { return long_keys_; }

 private:
  uint8_t flag_;
  bool long_keys_;
};

// The one-level classification table "itg0": itg_LINK_KEY and link_ID in each ln0 item.
class itg_LINK : public link_abs {
 public:
  itg_LINK() { set_name("itg_LINK"); }
  const char* link_name() override { return "itg0"; }
  bool has_id_list() override { return false; }
  link_record_abs* new_record() override { return new itg_LINK_record(); }
};

// Offset of the i16 in the description record of "brz9.bin" that selects the form of the kwd2 keys.
inline constexpr int32_t kKwd2KeyFormOffset = 179;
// True when the kwd2 table of the edition has long (57-byte) keys: that i16 is 2 or less.
// REQUIRES: header holds at least kKwd2KeyFormOffset + 2 bytes.
bool kwd2_long_keys(const uint8_t* header);

#endif  // BRZ_MODEL_LINK_ABS_H_
