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

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/link_abs.h"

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
  bool empty() const { return entries_ == 0 && queued_ == 0; }
  // Bytes of memory held for the links.
  size_t bytes() const { return slots_.size() + log_.size(); }
  // Hands on the groups in the table's order and forgets the links; false as soon as `out` gives
  // false.
  bool for_each(link_group_merger* merger, const link_group_out& out);
  // Forgets every link.
  void clear();

 private:
  // The slot of the key, or the empty slot where it would go.
  size_t find(const uint8_t* key, uint64_t hash) const;
  void grow();
  // Takes the link in queue place n into the table and the log.
  void take(size_t n);
  // Takes every queued link.
  void take_queue();

  static constexpr size_t kQueue = 32;

  size_t key_size_;
  size_t id_size_;
  size_t memory_bytes_;
  size_t slot_size_;   // 4 bytes of entry + 1 (0 for an empty slot), then the key
  size_t slot_count_ = 0;
  size_t entries_ = 0;
  std::vector<uint8_t> slots_;  // an open hash table of the keys
  std::vector<uint8_t> log_;    // the links as they came: 4 bytes of entry, then the ID
  std::vector<uint8_t> queue_;  // kQueue places of a key and an ID
  uint64_t hashes_[kQueue] = {};
  size_t queue_head_ = 0;       // the oldest queued link
  size_t queued_ = 0;
};

#endif  // BRZ_MODEL_LINK_GROUPS_H_
