// The link tables: opening the ln0 and ln1 sets, the iterations over the IDs of a key, the counts.
#include "model/link_abs.h"

#include <cstring>

#include "storage/coding.h"
#include "storage/file_functions.h"

namespace {

// Opens a sorted key table with its optional ID set and walks or counts the IDs of a key. For a
// two-level table, first finds the range of matching ln0 items, load_item takes the ID range of
// one item, and reach_next_id brings the needed ln1 positions into memory; next and next_run then
// read from that run. A one-level table carries the ID in the item itself and is scanned until the
// key changes. Both kinds share one cursor per table, so starting a new iteration ends the
// previous one.
constexpr int32_t kRangeSize = 16;
// Most counts a table keeps; past it the kept ones go and keeping starts again.
constexpr size_t kMaxKeptCounts = 1 << 16;

// True when file 0 of folder/name.ext exists.
bool set_exists(const char* folder, const char* name, const char* ext) {
  char path[kFileSetPathSize];
  return FileSet_array::FileSetFileName(folder, name, ext, 0, path) && FileExistsExact(path) != 0;
}

}  // namespace

link_abs::link_abs() { set_name("link_abs"); }

link_abs::~link_abs() { close(); }

bool link_abs::unique_keys() { return false; }

// The searched key is copied into work record 0 and compared from there, so each comparison
// overwrites that record's key.
int link_abs::compare_key(const void* item, const void* key, void* /*extra*/) {
  link_Key_abs* own = work_[0]->key();
  own->assign(static_cast<link_Key_abs*>(const_cast<void*>(key))->data());
  return own->compare(static_cast<const uint8_t*>(item));
}

int link_abs::compare(const void* left, const void* right, void* /*extra*/) {
  link_Key_abs* own = work_[0]->key();
  own->assign(static_cast<const uint8_t*>(right));
  return own->compare(static_cast<const uint8_t*>(left));
}

int32_t link_abs::size_hint13() { return 256; }
int32_t link_abs::size_hint14() { return 256; }
bool link_abs::has_id_list() { return true; }
bool link_abs::keeps_counts() { return false; }
void link_abs::delete_record(link_record_abs* record) { delete record; }
void link_abs::merge_records(uint8_t* /*kept*/, const uint8_t* /*other*/) {}
void link_abs::merge_ids(uint8_t* /*kept*/, const uint8_t* /*other*/) {}

// Does nothing when both records exist. The sizes come from the records, so item_size() is 0 until
// this has run.
bool link_abs::make_records() {
  if (work_[0] != nullptr && work_[1] != nullptr) return true;
  for (link_record_abs*& record : work_) {
    if (record == nullptr) record = new_record();
    if (record == nullptr || !record->make()) return false;
  }
  key_size_ = work_[0]->key()->size();
  id_size_ = work_[0]->id()->size();
  item_size_ = key_size_ + (has_id_list() ? kRangeSize : id_size_);
  item_copy_.reset(new uint8_t[static_cast<size_t>(item_size_)]());
  vcl_ = std::make_unique<vcl_Value_link>(work_[1]);
  return true;
}

bool link_abs::open(const char* folder) {
  close();
  const char* name = link_name();
  // The records must be made before fsa_Open, as the set's item size is computed from them.
  if (!make_records() || !set_exists(folder, name, "ln0") ||
      fsa_Open(folder, name, "ln0", kFileSetReadShared) != 1) {
    close();
    return false;
  }
  if (has_id_list()) {
    ids_ = std::make_unique<link_IDs_array>(id_size_);
    if (!set_exists(folder, name, "ln1") ||
        ids_->fsa_Open(folder, name, "ln1", kFileSetReadShared) != 1) {
      close();
      return false;
    }
  }
  return true;
}

// Also serves a half-finished open, so each member may still be null. The final stop drops the
// pointers into the sets closed here.
void link_abs::close() {
  if (ids_ != nullptr) ids_->fsa_Close();
  ids_.reset();
  fsa_Close();
  vcl_.reset();
  for (link_record_abs*& record : work_) {
    if (record != nullptr) {
      record->release();
      delete_record(record);
    }
    record = nullptr;
  }
  key_size_ = id_size_ = item_size_ = 0;
  item_copy_.reset();
  kept_counts_.clear();
  stop();
}

bool link_abs::stop() {
  active_ = false;
  current_item_ = nullptr;
  walk_id_ = nullptr;
  walk_id_bytes_ = nullptr;
  id_run_ = nullptr;
  // The empty run 0..-1 makes the inline next fall through to next_step, which sees the inactive
  // state and answers false.
  id_run_first_ = 0;
  id_run_last_ = -1;
  return false;
}

bool link_abs::load_item(int64_t n) {
  int64_t run_last = n;
  // run_last receives the last item lying in a row in memory with item n.
  const uint8_t* item = static_cast<const uint8_t*>(fsa_Run(n, last_match_, &run_last));
  if (item == nullptr) return false;
  std::memcpy(item_copy_.get(), item, static_cast<size_t>(item_size_));
  current_item_ = item_copy_.get();
  moved_ = true;
  if (!has_id_list()) return true;
  // A range is cut to the positions the ln1 set holds.
  range_first_ = DecodeInt64(item_copy_.get() + key_size_);
  range_last_ = DecodeInt64(item_copy_.get() + key_size_ + 8);
  // With a stored range 10..12 and a last ln1 position of 11, the walk gets 10..11. A range wholly
  // past the end becomes empty and is skipped by reach_next_id.
  if (range_first_ < 0) range_first_ = 0;
  const int64_t last_id = ids_->fsa_LastIndex();
  if (range_last_ > last_id) range_last_ = last_id;
  // The ranges of the items that follow in memory are read ahead with this one.
  const uint8_t* last_item = item + (run_last - n) * item_size_;
  ids_ahead_ = DecodeInt64(last_item + key_size_ + 8);
  if (ids_ahead_ > last_id) ids_ahead_ = last_id;
  return true;
}

bool link_abs::first(link_ID* id, link_Key_abs* key) {
  stop();
  moved_ = false;
  if (fsa_Mode() == kFileSetClosed || key == nullptr || id == nullptr ||
      key->size() != key_size_ || id->size() != id_size_)
    return false;
  if (!has_id_list()) {
    // No upper bound is searched for here; next_one_level stops at the first item whose key
    // differs.
    last_match_ = fsa_LastIndex();
    // next_one_level compares against this copy, so it must hold the searched key while the
    // iteration runs.
    work_[0]->key()->assign(key->data());
    cursor_ = fsa_FindFirst(key, nullptr);
    if (cursor_ < 0) return false;
    active_ = true;
    return next_one_level(id);
  }
  int64_t low = -1;
  int64_t high = -1;
  if (!fsa_FindRange(key, nullptr, &low, &high)) return false;
  cursor_ = low;
  last_match_ = high;
  if (!load_item(cursor_)) return false;
  active_ = true;
  walk_id_ = id;
  walk_id_bytes_ = id->data();
  return next_two_level();
}

bool link_abs::next_step(link_ID* id) {
  moved_ = false;
  if (!active_ || id == nullptr) return stop();
  // The caller may change ID objects midway. The size is checked once per object, because copy_id
  // writes id_size_ bytes into it unchecked.
  if (id != walk_id_) {
    if (id->size() != id_size_) return stop();
    walk_id_ = id;
    walk_id_bytes_ = id->data();
  }
  return has_id_list() ? next_two_level() : next_one_level(id);
}

bool link_abs::reach_next_id() {
  // A loop rather than a single step, since several items in a row may have empty ranges.
  while (range_first_ > range_last_) {
    if (cursor_ >= last_match_) return stop();
    ++cursor_;
    if (!load_item(cursor_)) return stop();
  }
  // A run may cover the ranges of several ln0 items, so it is replaced only when the next position
  // lies outside it.
  if (range_first_ < id_run_first_ || range_first_ > id_run_last_) {
    // The ranges need not rise from item to item, so the read-ahead end may lie before the current
    // range's end; the larger one is asked for.
    const int64_t last = ids_ahead_ > range_last_ ? ids_ahead_ : range_last_;
    const void* run = ids_->fsa_Run(range_first_, last, &id_run_last_);
    if (run == nullptr) return stop();
    id_run_ = static_cast<const uint8_t*>(run);
    id_run_first_ = range_first_;
  }
  return true;
}

bool link_abs::next_two_level() {
  if (!reach_next_id()) return false;
  // With a run starting at position 100, position 103 and 8-byte IDs, the ID lies 24 bytes in.
  copy_id(id_run_ + (range_first_ - id_run_first_) * id_size_);
  ++range_first_;
  return true;
}

int64_t link_abs::next_run(const uint8_t** ids) {
  moved_ = false;
  if (!active_ || !has_id_list() || ids == nullptr || !reach_next_id()) return 0;
  // The row ends with the item's range or the run, whichever is first: range 10..20 and run 8..15
  // give 6 IDs, and the next call goes on at 16.
  const int64_t last = range_last_ < id_run_last_ ? range_last_ : id_run_last_;
  *ids = id_run_ + (range_first_ - id_run_first_) * id_size_;
  const int64_t count = last - range_first_ + 1;
  range_first_ = last + 1;
  return count;
}

bool link_abs::next_one_level(link_ID* id) {
  if (cursor_ > last_match_) return stop();
  const uint8_t* item = static_cast<const uint8_t*>(fsa_Scan(cursor_, 1));
  if (item == nullptr || work_[0]->key()->compare(item) != 0) return stop();
  // The item is copied so that current_item() does not depend on the set's own memory.
  std::memcpy(item_copy_.get(), item, static_cast<size_t>(item_size_));
  current_item_ = item_copy_.get();
  moved_ = true;
  id->assign(item_copy_.get() + key_size_);
  ++cursor_;
  return true;
}

int64_t link_abs::count_records(link_Key_abs* key) {
  if (fsa_Mode() == kFileSetClosed || key == nullptr || key->size() != key_size_) return 0;
  int64_t low = -1;
  int64_t high = -1;
  return fsa_FindRange(key, nullptr, &low, &high) ? high - low + 1 : 0;
}

int64_t link_abs::count_ids(link_Key_abs* key) {
  if (!has_id_list()) return count_records(key);
  if (fsa_Mode() == kFileSetClosed || key == nullptr || key->size() != key_size_) return 0;
  if (!keeps_counts()) return count_linked_ids(key);
  std::string bytes(reinterpret_cast<const char*>(key->data()), static_cast<size_t>(key_size_));
  // A count of 0 is kept too, so absent keys are not searched again.
  if (const auto kept = kept_counts_.find(bytes); kept != kept_counts_.end()) return kept->second;
  const int64_t total = count_linked_ids(key);
  // At 65536 kept counts the whole map is emptied before the new one goes in.
  if (kept_counts_.size() >= kMaxKeptCounts) kept_counts_.clear();
  kept_counts_.emplace(std::move(bytes), total);
  return total;
}

int64_t link_abs::count_linked_ids(link_Key_abs* key) {
  int64_t low = -1;
  int64_t high = -1;
  if (!fsa_FindRange(key, nullptr, &low, &high)) return 0;
  const int64_t last_id = ids_->fsa_LastIndex();
  int64_t total = 0;
  for (int64_t n = low; n <= high; ++n) {
    const uint8_t* item = static_cast<const uint8_t*>(fsa_Scan(n, 1));
    // An unreadable item ends the count with the total so far.
    if (item == nullptr) break;
    int64_t first = DecodeInt64(item + key_size_);
    int64_t last = DecodeInt64(item + key_size_ + 8);
    if (first < 0) first = 0;
    if (last > last_id) last = last_id;
    // Ranges 0..4 and 10..11 add 5 + 2 = 7; an ID in two ranges counts twice.
    if (last >= first) total += last - first + 1;
  }
  return total;
}

void zeq_kwd2_link::merge_records(uint8_t* kept, const uint8_t* other) {
  // The mask is the last four bytes of the key, at offset 53 of a 57-byte key. key_size() is 0
  // before make_records, so that must have run.
  const int32_t at = key_size() - 4;
  EncodeFixed32(kept + at, DecodeFixed32(kept + at) | DecodeFixed32(other + at));
}

void zeq_kwd2_link::merge_ids(uint8_t* kept, const uint8_t* other) {
  // Only bytes 4 to 7 of the ID are joined, so masks 1 and 4 become 5; the first four bytes stay
  // as kept.
  EncodeFixed32(kept + 4, DecodeFixed32(kept + 4) | DecodeFixed32(other + 4));
}

bool kwd2_long_keys(const uint8_t* header) {
  return DecodeInt16(header + kKwd2KeyFormOffset) <= 2;
}
