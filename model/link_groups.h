// The links of one table collected in memory and given back in the table's order, grouped by key.
//
// link_groups keeps one entry for each distinct key (its bytes) with the IDs added under it, and
// gives the entries back as groups: the entries whose keys compare equal made one, in the
// table's order. link_group_merger makes one group of several pieces (the entries of one key, or
// the pieces of one key from several runs): the key of the first piece with the other keys merged
// into it (merge_records), the IDs of all in the table's order, each once, equal IDs merged into
// the first (merge_ids). The tables' merges are ORs of field masks, so a group is the same
// whatever the order in which its links came and however often one repeats.
#ifndef BRZ_MODEL_LINK_GROUPS_H_
#define BRZ_MODEL_LINK_GROUPS_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/link_abs.h"
#include "platform/large_block.h"

// Some IDs of one key: `count` IDs of the table's ID size, back to back; `sorted` when they are
// known to be in the table's order, each once.
struct link_piece {
  const uint8_t* key = nullptr;
  const uint8_t* ids = nullptr;
  int64_t count = 0;
  bool sorted = false;
};

// The group handed on: the key and its IDs, sorted, each once (valid until the next group).
using link_group_out = std::function<bool(const uint8_t* key, const uint8_t* ids, int64_t count)>;

class link_group_merger {
 public:
  // REQUIRES: the table's records are made (make_records) and outlive the merger.
  explicit link_group_merger(link_abs* table);

  // Order of two stored keys (IDs): negative when a comes first, 0 when equal, else positive.
  int compare_keys(const uint8_t* a, const uint8_t* b);
  int compare_ids(const uint8_t* a, const uint8_t* b);
  // Makes the group of the pieces, whose keys compare equal; the first piece's IDs come first
  // among equal ones. REQUIRES: count >= 1.
  void merge(const link_piece* pieces, size_t count);
  const uint8_t* key() const { return key_.data(); }
  const uint8_t* ids() const { return ids_; }
  int64_t count() const { return count_; }

 private:
  link_abs* table_;
  link_record_abs* record_;
  size_t key_size_;
  size_t id_size_;
  std::vector<uint8_t> key_;
  std::vector<uint8_t> flat_;  // a key and an ID, for merge_records
  std::vector<uint8_t> all_;   // the pieces' IDs back to back
  std::vector<uint32_t> order_;
  std::vector<uint8_t> sorted_;
  const uint8_t* ids_ = nullptr;
  int64_t count_ = 0;
};

class link_groups {
 public:
  // Room is kept for links of `memory_bytes` in all, taken from the system as they come.
  // REQUIRES: the table's records are made and outlive this object.
  link_groups(link_abs* table, size_t memory_bytes);

  // Adds a link. The links wait a little in a queue while the slots of their keys are fetched
  // into the cache, so that many fetches run at once.
  void add(const uint8_t* key, const uint8_t* id);
  bool empty() const { return log_size_ == 0 && queued_ == 0; }
  // True when the links and their keys fill the memory; the keys are given at most half of it, so
  // that many keys leave room for links.
  bool full() const { return log_size_ + std::min(slot_count_ * slot_size_, memory_bytes_ / 2) >= memory_bytes_; }
  // Hands on the groups of the links held in the table's order and forgets the links (the keys
  // stay known, with their order, for the links to come); false as soon as `out` gives false.
  bool for_each(link_group_merger* merger, const link_group_out& out);

 private:
  // The slot of the key, or the empty slot where it would go.
  size_t find(const uint8_t* key, uint64_t hash) const;
  void grow();
  // Takes the link in queue place n into the table and the log.
  void take(size_t n);
  // Takes every queued link.
  void take_queue();
  // Brings order_ up to the entries known: the new ones sorted and merged in.
  void sort_entries(link_group_merger* merger, const std::vector<const uint8_t*>& keys);

  static constexpr size_t kQueue = 32;

  size_t key_size_;
  size_t id_size_;
  size_t memory_bytes_;
  size_t slot_size_;   // 4 bytes of entry + 1 (0 for an empty slot), then the key
  size_t slot_count_ = 0;
  size_t entries_ = 0;
  // An open hash table of the keys and the links as they came (4 bytes of entry, then the ID;
  // log_size_ bytes of memory_bytes_ + a link's), both in large pages: they are reached at
  // random places and written through.
  brz::LargeBlock slots_;
  brz::LargeBlock log_;
  size_t log_size_ = 0;
  std::vector<uint32_t> order_;  // the entries in the table's order (equal keys by entry)
  std::vector<uint8_t> queue_;   // kQueue places of a key and an ID
  uint64_t hashes_[kQueue] = {};
  size_t queue_head_ = 0;        // the oldest queued link
  size_t queued_ = 0;
};

#endif  // BRZ_MODEL_LINK_GROUPS_H_
