// link_table_writer: collecting, sorting and writing the links of one table.
#include "model/link_table_writer.h"

#include <cstring>
#include <vector>

#include "model/link_groups.h"
#include "model/link_runs.h"
#include "platform/file_system.h"
#include "storage/coding.h"
#include "text/temp_files.h"

namespace {

// Items appended to a file set in batches: one write for many items, not one for each.
class batched_appends {
 public:
  static constexpr size_t kBatchBytes = 1 << 20;

  batched_appends(FileSet_array* set, int32_t item_size) : set_(set), item_size_(static_cast<size_t>(item_size)) {
    pending_.reserve(kBatchBytes + item_size_);
  }
  bool add(const uint8_t* item) {
    pending_.insert(pending_.end(), item, item + item_size_);
    return pending_.size() < kBatchBytes || flush();
  }
  // Appends `count` items back to back; many at once go to the set in one write.
  bool add_many(const uint8_t* items, int64_t count) {
    const size_t bytes = static_cast<size_t>(count) * item_size_;
    if (pending_.size() + bytes < kBatchBytes) {
      pending_.insert(pending_.end(), items, items + bytes);
      return true;
    }
    return flush() && set_->fsa_AppendItems(items, count) >= 0;
  }
  // The items appended so far, those still pending included.
  int64_t count() const { return set_->fsa_LastIndex() + 1 + static_cast<int64_t>(pending_.size() / item_size_); }
  // Writes the pending items; false when the set does not take them.
  bool flush() {
    if (pending_.empty()) return true;
    const int64_t items = static_cast<int64_t>(pending_.size() / item_size_);
    const bool ok = set_->fsa_AppendItems(pending_.data(), items) >= 0;
    pending_.clear();
    return ok;
  }

 private:
  FileSet_array* set_;
  size_t item_size_;
  std::vector<uint8_t> pending_;
};

}  // namespace

namespace {

// The output of one table: the ln0 set and, for a two-level table, the ln1 set.
class link_output {
 public:
  explicit link_output(link_abs* table)
      : table_(table), ln0_(table->item_size()), ln1_(table->id_size()), items_(&ln0_, table->item_size()),
        ids_(&ln1_, table->id_size()), item_(static_cast<size_t>(table->item_size())) {}

  bool create(const char* folder) {
    const char* name = table_->link_name();
    if (!ln0_.fsa_Create(folder, name, "ln0")) return false;
    return !table_->has_id_list() || ln1_.fsa_Create(folder, name, "ln1");
  }
  int64_t ids() const { return ids_.count(); }
  // The items of a key and its IDs (sorted, each once, at least one): for a two-level table the
  // IDs and one item with their range, for a one-level table an item for each ID.
  bool add_group(const uint8_t* key, const uint8_t* ids, int64_t count) {
    const size_t key_size = static_cast<size_t>(table_->key_size());
    const size_t id_size = static_cast<size_t>(table_->id_size());
    std::memcpy(item_.data(), key, key_size);
    if (table_->has_id_list()) {
      const int64_t first = ids_.count();
      if (!ids_.add_many(ids, count)) return false;
      EncodeInt64(item_.data() + key_size, first);
      EncodeInt64(item_.data() + key_size + 8, first + count - 1);
      return items_.add(item_.data());
    }
    for (int64_t n = 0; n < count; ++n) {
      std::memcpy(item_.data() + key_size, ids + n * id_size, id_size);
      if (!items_.add(item_.data())) return false;
    }
    return true;
  }
  // Writes both sets out and closes them; with `keep` false (or when writing fails) they are
  // deleted.
  bool close(bool keep, link_table_summary* summary) {
    if (keep) keep = items_.flush() && (!table_->has_id_list() || ids_.flush());
    if (keep) keep = ln0_.fsa_Flush() && (!table_->has_id_list() || ln1_.fsa_Flush());
    if (keep && summary != nullptr) {
      summary->ln0_items = ln0_.fsa_LastIndex() + 1;
      summary->ln1_items = table_->has_id_list() ? ids() : 0;
    }
    ln1_.fsa_CloseEx(keep ? 0 : 1);
    ln0_.fsa_CloseEx(keep ? 0 : 1);
    return keep;
  }

 private:
  link_abs* table_;
  link_IDs_array ln0_;
  link_IDs_array ln1_;
  batched_appends items_;
  batched_appends ids_;
  std::vector<uint8_t> item_;
};

}  // namespace

link_table_writer::link_table_writer(link_abs* table, int64_t memory_bytes)
    : table_(table), memory_bytes_(memory_bytes) {}

link_table_writer::~link_table_writer() { abandon(); }

void link_table_writer::delete_runs() {
  for (const run& r : runs_) FileDelete(r.path.c_str());
  runs_.clear();
}

void link_table_writer::abandon() {
  delete_runs();
  groups_.reset();
  merger_.reset();
}

bool link_table_writer::begin(const char* work_folder) {
  abandon();
  brz::fs::FileStat stat;
  if (work_folder == nullptr || !brz::fs::Stat(work_folder, &stat) || !stat.is_folder ||
      !table_->make_records())
    return false;
  work_folder_ = work_folder;
  groups_ = std::make_unique<link_groups>(table_, static_cast<size_t>(memory_bytes_));
  merger_ = std::make_unique<link_group_merger>(table_);
  return true;
}

bool link_table_writer::add(link_Key_abs* key, link_ID* id) {
  if (groups_ == nullptr || key == nullptr || id == nullptr || key->size() != table_->key_size() ||
      id->size() != table_->id_size())
    return false;
  return add_stored(key->data(), id->data());
}

bool link_table_writer::add_stored(const uint8_t* key, const uint8_t* id) {
  if (groups_ == nullptr) return false;
  groups_->add(key, id);
  if (!groups_->full()) return true;
  if (spill()) return true;
  abandon();
  return false;
}

bool link_table_writer::spill() {
  char name[kTmpNameSize];
  Brz_GetTmpFileName(name, work_folder_.c_str());
  if (name[0] == '\0') return false;
  link_run_writer writer(static_cast<size_t>(table_->key_size()), static_cast<size_t>(table_->id_size()));
  runs_.push_back({name, 0});
  bool ok = writer.create(name) &&
            groups_->for_each(merger_.get(), [&writer](const uint8_t* key, const uint8_t* ids, int64_t count) {
              return writer.add(key, ids, count);
            });
  ok = writer.close() && ok;
  runs_.back().groups = writer.groups();
  return ok;
}

bool link_table_writer::finish(const char* folder, link_table_summary* summary) {
  if (groups_ == nullptr || folder == nullptr) return false;
  if (!runs_.empty() && !groups_->empty() && !spill()) {
    abandon();
    return false;
  }
  link_output out(table_);
  bool ok = out.create(folder);
  const link_group_out write = [&out](const uint8_t* key, const uint8_t* ids, int64_t count) {
    return out.add_group(key, ids, count);
  };
  if (ok && runs_.empty()) ok = groups_->for_each(merger_.get(), write);
  if (ok && !runs_.empty()) ok = merge_runs(write);
  ok = out.close(ok, summary);
  abandon();
  return ok;
}

bool link_table_writer::merge_runs(const link_group_out& out) {
  const size_t key_size = static_cast<size_t>(table_->key_size());
  const size_t id_size = static_cast<size_t>(table_->id_size());
  std::vector<std::unique_ptr<link_run_reader>> readers;
  for (const run& r : runs_) {
    readers.push_back(std::make_unique<link_run_reader>(key_size, id_size));
    if (!readers.back()->open(r.path, r.groups) && !readers.back()->done()) return false;
  }
  std::vector<link_piece> pieces;
  std::vector<size_t> taken;
  for (;;) {
    // The first run with the lowest key, and every later one whose key equals it.
    size_t low = readers.size();
    for (size_t n = 0; n < readers.size(); ++n) {
      if (readers[n]->done()) continue;
      if (low == readers.size() || merger_->compare_keys(readers[n]->key(), readers[low]->key()) < 0) low = n;
    }
    if (low == readers.size()) return true;
    pieces.clear();
    taken.clear();
    for (size_t n = low; n < readers.size(); ++n) {
      const link_run_reader& r = *readers[n];
      if (r.done() || (n != low && merger_->compare_keys(readers[low]->key(), r.key()) != 0)) continue;
      pieces.push_back({r.key(), r.ids(), r.count(), true});
      taken.push_back(n);
    }
    merger_->merge(pieces.data(), pieces.size());
    if (!out(merger_->key(), merger_->ids(), merger_->count())) return false;
    for (size_t n : taken) {
      if (!readers[n]->next() && !readers[n]->done()) return false;
    }
  }
}
