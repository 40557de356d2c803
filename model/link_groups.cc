// link_groups: collecting links by key in memory and handing them on as sorted groups.
#include "model/link_groups.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <numeric>

#include "storage/coding.h"

namespace {

// Every bit of the word reaches every bit of the result.
uint64_t mix(uint64_t h, uint64_t word) {
  h ^= word;
  // A multiplication carries only upwards, so each shift first brings high bits down; find picks
  // its slot by the low bits.
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  return h ^ (h >> 33);
}

// A hash of the key bytes.
uint64_t hash_of(const uint8_t* bytes, size_t size) {
  // The size is in the seed because the tail is padded with zeros: one zero byte and two would
  // otherwise hash alike.
  uint64_t h = 0x9E3779B97F4A7C15ULL ^ size;
  for (; size >= 8; bytes += 8, size -= 8) {
    uint64_t word;
    std::memcpy(&word, bytes, 8);
    h = mix(h, word);
  }
  uint64_t rest = 0;
  if (size > 0) std::memcpy(&rest, bytes, size);
  return mix(h, rest);
}

}  // namespace

// The two compares overwrite the key and ID of this work record, so nothing else may keep a value
// in it meanwhile.
link_group_merger::link_group_merger(link_abs* table)
    : table_(table),
      record_(table->work_record(1)),
      key_size_(static_cast<size_t>(table->key_size())),
      id_size_(static_cast<size_t>(table->id_size())),
      key_(key_size_),
      flat_(key_size_ + id_size_) {}

int link_group_merger::compare_keys(const uint8_t* a, const uint8_t* b) {
  // compare places its argument against the object, so b is loaded and a is passed; swapped, the
  // sign would flip.
  record_->key()->assign(b);
  return record_->key()->compare(a);
}

int link_group_merger::compare_ids(const uint8_t* a, const uint8_t* b) {
  record_->id()->assign(b);
  return record_->id()->compare(a);
}

void link_group_merger::merge(const link_piece* pieces, size_t count) {
  std::memcpy(key_.data(), pieces[0].key, key_size_);
  for (size_t p = 1; p < count; ++p) {
    std::memcpy(flat_.data(), pieces[p].key, key_size_);
    if (pieces[p].count > 0) std::memcpy(flat_.data() + key_size_, pieces[p].ids, id_size_);
    table_->merge_records(key_.data(), flat_.data());
  }
  // The IDs back to back; sorted and each once when every piece is and they follow each other.
  const uint8_t* ids = pieces[0].ids;
  // A single piece is used where it lies, so ids() may point into the caller's memory.
  int64_t total = pieces[0].count;
  if (count > 1) {
    all_.clear();
    for (size_t p = 0; p < count; ++p)
      all_.insert(all_.end(), pieces[p].ids, pieces[p].ids + pieces[p].count * id_size_);
    ids = all_.data();
    total = static_cast<int64_t>(all_.size() / id_size_);
  }
  bool ordered = true;
  int64_t at = 0;  // the first ID of piece p
  // Sorted pieces of 3 and 2 IDs need one comparison, ID 2 with ID 3: for the second piece at is 3
  // and end is 4. An empty piece needs none. Equal neighbours count as out of order, since they
  // have to be merged.
  for (size_t p = 0; ordered && p < count; at += pieces[p].count, ++p) {
    // Within a sorted piece only its first ID needs a look: the one before it is another piece's.
    const int64_t end = pieces[p].sorted ? std::min(at + 1, at + pieces[p].count) : at + pieces[p].count;
    for (int64_t n = at > 0 ? at : 1; ordered && n < end; ++n)
      ordered = compare_ids(ids + (n - 1) * id_size_, ids + n * id_size_) < 0;
  }
  if (ordered) {
    ids_ = ids;
    count_ = total;
    return;
  }
  // In order but for repeats next to each other: each kept once, merged.
  sorted_.clear();
  for (int64_t n = 0; ordered && n < total; ++n) {
    const uint8_t* id = ids + n * id_size_;
    const int c = sorted_.empty() ? -1 : compare_ids(sorted_.data() + sorted_.size() - id_size_, id);
    if (c < 0) sorted_.insert(sorted_.end(), id, id + id_size_);
    if (c == 0) table_->merge_ids(sorted_.data() + sorted_.size() - id_size_, id);
    ordered = c <= 0;
  }
  if (!ordered) {
    order_.resize(static_cast<size_t>(total));
    std::iota(order_.begin(), order_.end(), 0u);
    // Stable, so that among equal IDs the earliest stays the one merged into: IDs 7, 3, 7 give the
    // order 1, 0, 2, then 3 and one 7 that took in the last.
    std::stable_sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
      return compare_ids(ids + a * id_size_, ids + b * id_size_) < 0;
    });
    sorted_.clear();
    for (uint32_t n : order_) {
      const uint8_t* id = ids + n * id_size_;
      if (!sorted_.empty() && compare_ids(sorted_.data() + sorted_.size() - id_size_, id) == 0) {
        table_->merge_ids(sorted_.data() + sorted_.size() - id_size_, id);
        continue;
      }
      sorted_.insert(sorted_.end(), id, id + id_size_);
    }
  }
  // Set only after the last insert, which may move the buffer.
  ids_ = sorted_.data();
  count_ = static_cast<int64_t>(sorted_.size() / id_size_);
}

link_groups::link_groups(link_abs* table, size_t memory_bytes)
    : key_size_(static_cast<size_t>(table->key_size())),
      id_size_(static_cast<size_t>(table->id_size())),
      memory_bytes_(memory_bytes),
      slot_size_(4 + key_size_) {}

size_t link_groups::find(const uint8_t* key, uint64_t hash) const {
  // The slot count is a power of two, so the mask replaces a division; it must not be 0 here. The
  // probe wraps from the last slot to the first and ends because take keeps at least half the
  // slots empty.
  const size_t mask = slot_count_ - 1;
  size_t slot = static_cast<size_t>(hash) & mask;
  for (;; slot = (slot + 1) & mask) {
    const uint8_t* at = slots_.data() + slot * slot_size_;
    if (DecodeFixed32(at) == 0 || std::memcmp(at + 4, key, key_size_) == 0) return slot;
  }
}

void link_groups::grow() {
  brz::LargeBlock old = std::move(slots_);
  const size_t old_count = slot_count_;
  slot_count_ = slot_count_ == 0 ? 1024 : slot_count_ * 2;
  // find takes a slot whose first 4 bytes are 0 as empty, so the new block has to come zeroed.
  if (!slots_.Allocate(slot_count_ * slot_size_)) throw std::bad_alloc();
  for (size_t n = 0; n < old_count; ++n) {
    const uint8_t* from = old.data() + n * slot_size_;
    if (DecodeFixed32(from) == 0) continue;
    // The entry number moves along unchanged, so the log and order_ stay valid. The slot itself
    // depends on the new mask and is searched anew.
    std::memcpy(slots_.data() + find(from + 4, hash_of(from + 4, key_size_)) * slot_size_, from, slot_size_);
  }
}

void link_groups::take(size_t n) {
  const uint8_t* key = queue_.data() + n * (key_size_ + id_size_);
  const uint8_t* id = key + key_size_;
  // At most half the slots are filled: with 1024 slots and 512 entries the next link doubles them,
  // even if its key is known. Growing moves the slots, so it comes before find.
  if (2 * (entries_ + 1) > slot_count_) grow();
  uint8_t* slot = slots_.data() + find(key, hashes_[n]) * slot_size_;
  uint32_t entry = DecodeFixed32(slot);
  if (entry == 0) {
    // Slots hold the entry number plus 1, keeping 0 for empty; the log holds the plain number.
    entry = static_cast<uint32_t>(++entries_);
    EncodeFixed32(slot, entry);
    std::memcpy(slot + 4, key, key_size_);
  }
  if (log_.data() == nullptr && !log_.Allocate(memory_bytes_ + 4 + id_size_)) throw std::bad_alloc();
  uint8_t* at = log_.data() + log_size_;
  EncodeFixed32(at, entry - 1);
  std::memcpy(at + 4, id, id_size_);
  log_size_ += 4 + id_size_;
}

void link_groups::take_queue() {
  for (; queued_ > 0; --queued_, queue_head_ = (queue_head_ + 1) % kQueue) take(queue_head_);
}

void link_groups::add(const uint8_t* key, const uint8_t* id) {
  if (queue_.empty()) queue_.resize(kQueue * (key_size_ + id_size_));
  if (queued_ == kQueue) {
    // The oldest link leaves first, so the log keeps the order of the adds.
    take(queue_head_);
    queue_head_ = (queue_head_ + 1) % kQueue;
    --queued_;
  }
  const size_t n = (queue_head_ + queued_) % kQueue;
  uint8_t* place = queue_.data() + n * (key_size_ + id_size_);
  std::memcpy(place, key, key_size_);
  std::memcpy(place + key_size_, id, id_size_);
  hashes_[n] = hash_of(key, key_size_);
  ++queued_;
  if (slot_count_ > 0) {
    // Only a hint for the first slot probed: if the table grows before the link is taken, take
    // still finds the right slot from the hash.
    const uint8_t* slot = slots_.data() + (static_cast<size_t>(hashes_[n]) & (slot_count_ - 1)) * slot_size_;
    __builtin_prefetch(slot);
    // A slot can straddle two cache lines, so its last byte is fetched too.
    __builtin_prefetch(slot + slot_size_ - 1);
  }
}

void link_groups::sort_entries(link_group_merger* merger, const std::vector<const uint8_t*>& keys) {
  const auto before = [&](uint32_t a, uint32_t b) {
    const int c = merger->compare_keys(keys[a], keys[b]);
    // Equal keys fall back on the entry number, as std::sort is not stable; the key seen first
    // thus leads its group.
    return c != 0 ? c < 0 : a < b;
  };
  // Entries sorted by an earlier call keep their order. With 100 known and 3 new, only 100 to 102
  // are sorted, then merged in.
  const size_t known = order_.size();
  order_.resize(entries_);
  std::iota(order_.begin() + static_cast<std::ptrdiff_t>(known), order_.end(), static_cast<uint32_t>(known));
  std::sort(order_.begin() + static_cast<std::ptrdiff_t>(known), order_.end(), before);
  std::inplace_merge(order_.begin(), order_.begin() + static_cast<std::ptrdiff_t>(known), order_.end(), before);
}

bool link_groups::for_each(link_group_merger* merger, const link_group_out& out) {
  // This can add entries and move the slots, so it must come before keys is sized and filled with
  // pointers into them.
  take_queue();
  // The keys of the entries, and the IDs of the log in the order they came, entry after entry.
  std::vector<const uint8_t*> keys(entries_);
  for (size_t n = 0; n < slot_count_; ++n) {
    const uint8_t* slot = slots_.data() + n * slot_size_;
    if (DecodeFixed32(slot) != 0) keys[DecodeFixed32(slot) - 1] = slot + 4;
  }
  const size_t record = 4 + id_size_;
  const size_t links = log_size_ / record;
  std::vector<uint64_t> start(entries_ + 1, 0);
  // A counting sort by entry: log entries 0, 1, 0 give the counts 0, 2, 1 and, summed, the starts
  // 0, 2, 3, so entry 0 owns places 0 and 1 and entry 1 owns place 2.
  for (size_t n = 0; n < links; ++n) ++start[DecodeFixed32(log_.data() + n * record) + 1];
  for (size_t e = 0; e < entries_; ++e) start[e + 1] += start[e];
  // Filled at random places, entry by entry: large pages too.
  brz::LargeBlock id_block;
  if (!id_block.Allocate(links * id_size_ + 1)) throw std::bad_alloc();
  uint8_t* const ids = id_block.data();
  {
    std::vector<uint64_t> next(start.begin(), start.end() - 1);
    for (size_t n = 0; n < links; ++n) {
      const uint8_t* r = log_.data() + n * record;
      std::memcpy(ids + next[DecodeFixed32(r)]++ * id_size_, r + 4, id_size_);
    }
  }
  // The links are forgotten before any group is handed on, so those left when out gives false are
  // dropped as well.
  log_size_ = 0;
  sort_entries(merger, keys);

  // The entries holding links, in order; those whose keys compare equal make one group.
  std::vector<uint32_t> held;
  for (uint32_t e : order_) {
    // Entries known from earlier rounds may have got no link this time.
    if (start[e + 1] > start[e]) held.push_back(e);
  }
  std::vector<link_piece> pieces;
  for (size_t first = 0; first < held.size();) {
    size_t end = first + 1;
    while (end < held.size() && merger->compare_keys(keys[held[first]], keys[held[end]]) == 0) ++end;
    pieces.clear();
    for (size_t n = first; n < end; ++n) {
      const uint32_t e = held[n];
      // sorted is left false, since the IDs stand in the order they were added; merge then checks
      // them all.
      pieces.push_back({keys[e], ids + start[e] * id_size_, static_cast<int64_t>(start[e + 1] - start[e])});
    }
    merger->merge(pieces.data(), pieces.size());
    // The IDs may lie in id_block, which is freed on return, so out has to copy what it wants to
    // keep.
    if (!out(merger->key(), merger->ids(), merger->count())) return false;
    first = end;
  }
  return true;
}
