// link_table_writer: collecting, sorting and writing the links of one table.
#include "model/link_table_writer.h"

#include <cstring>
#include <vector>

#include "storage/coding.h"
#include "text/temp_files.h"

namespace {

// Items appended to a file set in batches: one write for many items, not one for each.
class batched_appends {
 public:
  static constexpr size_t kBatchBytes = 64 << 10;

  batched_appends(FileSet_array* set, int32_t item_size) : set_(set), item_size_(static_cast<size_t>(item_size)) {
    pending_.reserve(kBatchBytes + item_size_);
  }
  bool add(const uint8_t* item) {
    pending_.insert(pending_.end(), item, item + item_size_);
    return pending_.size() < kBatchBytes || flush();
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

// The scratch set of flat records, ordered by the table's flat comparison; records are added in
// batches.
class link_table_writer::flat_set : public FileSet_array_div2 {
 public:
  // Its sort reports its steps to the log file only.
  explicit flat_set(vcl_Value_link* vcl) : vcl_(vcl), appends_(this, vcl->flat_size()) {
    set_name("link_table_writer");
    set_outputs(0, 1);
  }
  int32_t item_size() override { return vcl_->flat_size(); }
  int compare(const void* left, const void* right, void* /*extra*/) override {
    return vcl_->compare_flat(static_cast<const uint8_t*>(left),
                              static_cast<const uint8_t*>(right));
  }
  bool add(const uint8_t* record) { return appends_.add(record); }
  bool flush_records() { return appends_.flush(); }

 private:
  vcl_Value_link* vcl_;
  batched_appends appends_;
};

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
  bool add_id(const uint8_t* id) { return ids_.add(id); }
  int64_t ids() const { return ids_.count(); }
  // A two-level item: the key and the range of IDs from `first` to the last one added.
  bool add_range(const uint8_t* key, int64_t first) {
    std::memcpy(item_.data(), key, static_cast<size_t>(table_->key_size()));
    EncodeInt64(item_.data() + table_->key_size(), first);
    EncodeInt64(item_.data() + table_->key_size() + 8, ids() - 1);
    return items_.add(item_.data());
  }
  // A one-level item: the key and the ID.
  bool add_pair(const uint8_t* key, const uint8_t* id) {
    std::memcpy(item_.data(), key, static_cast<size_t>(table_->key_size()));
    std::memcpy(item_.data() + table_->key_size(), id, static_cast<size_t>(table_->id_size()));
    return items_.add(item_.data());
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

link_table_writer::link_table_writer(link_abs* table) : table_(table) {}

link_table_writer::~link_table_writer() { abandon(); }

void link_table_writer::abandon() {
  if (flat_ != nullptr) flat_->fsa_CloseEx(1);
  flat_.reset();
}

bool link_table_writer::begin(const char* work_folder) {
  abandon();
  if (work_folder == nullptr || !table_->make_records()) return false;
  work_folder_ = work_folder;
  flat_ = std::make_unique<flat_set>(table_->vcl());
  buffer_.reset(new uint8_t[static_cast<size_t>(table_->vcl()->flat_size())]());
  char name[kTmpNameSize];
  Brz_GetTmpFileName(name, work_folder);
  if (name[0] == '\0' || !flat_->fsa_CreatePath(name)) {
    abandon();
    return false;
  }
  return true;
}

bool link_table_writer::add(link_Key_abs* key, link_ID* id) {
  if (flat_ == nullptr || key == nullptr || id == nullptr || key->size() != table_->key_size() ||
      id->size() != table_->id_size())
    return false;
  std::memcpy(buffer_.get(), key->data(), static_cast<size_t>(key->size()));
  std::memcpy(buffer_.get() + key->size(), id->data(), static_cast<size_t>(id->size()));
  return flat_->add(buffer_.get());
}

bool link_table_writer::finish(const char* folder, link_table_summary* summary) {
  if (flat_ == nullptr || folder == nullptr) return false;
  if (!flat_->flush_records() || !flat_->fsa_Sort(work_folder_.c_str())) {
    abandon();
    return false;
  }
  const int32_t key_size = table_->key_size();
  const int32_t id_size = table_->id_size();
  const bool two_level = table_->has_id_list();
  link_record_abs* probe = table_->work_record(1);
  std::vector<uint8_t> key(static_cast<size_t>(key_size));
  std::vector<uint8_t> id(static_cast<size_t>(id_size));
  auto same_key = [&](const uint8_t* r) {
    probe->key()->assign(key.data());
    return probe->key()->compare(r) == 0;
  };
  auto same_id = [&](const uint8_t* r) {
    probe->id()->assign(id.data());
    return probe->id()->compare(r + key_size) == 0;
  };

  link_output out(table_);
  bool ok = out.create(folder);
  bool have = false;
  int64_t first = 0;
  const int64_t last = flat_->fsa_LastIndex();
  for (int64_t i = 0; ok && i <= last; ++i) {
    const void* item = flat_->fsa_Scan(i, 1);
    if (item == nullptr) {
      ok = false;
      break;
    }
    const uint8_t* r = buffer_.get();
    std::memcpy(buffer_.get(), item, static_cast<size_t>(key_size + id_size));
    const bool key_equal = have && same_key(r);
    if (key_equal && same_id(r)) {
      table_->merge_records(key.data(), r);
      table_->merge_ids(id.data(), r + key_size);
      continue;
    }
    if (key_equal && two_level) {
      table_->merge_records(key.data(), r);
      ok = out.add_id(id.data());
      std::memcpy(id.data(), r + key_size, static_cast<size_t>(id_size));
      continue;
    }
    if (have) {
      ok = two_level ? out.add_id(id.data()) && out.add_range(key.data(), first)
                     : out.add_pair(key.data(), id.data());
    }
    std::memcpy(key.data(), r, static_cast<size_t>(key_size));
    std::memcpy(id.data(), r + key_size, static_cast<size_t>(id_size));
    first = out.ids();
    have = true;
  }
  if (ok && have) {
    ok = two_level ? out.add_id(id.data()) && out.add_range(key.data(), first)
                   : out.add_pair(key.data(), id.data());
  }
  ok = out.close(ok, summary);
  abandon();
  return ok;
}
