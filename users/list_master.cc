// Stored lists: writing and opening list files, the order file with its marks, and the merge of
// two sorted lists.
//
// Opening a list file: it is opened read-only and shared and its header read with the list's
// kind text. Without a stored order block the item block is joined, the kind's data read
// (load_extra) and <user folder>/<name>.ord, when it exists, opened read/write and not shared and
// its block joined as the order block. With a stored order block only that block is joined.
#include "users/list_master.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "storage/block_sort.h"
#include "storage/ex_data_block.h"
#include "storage/held_file_writes.h"
#include "text/log_file.h"
#include "text/str_copy.h"
#include "users/usr_base.h"

namespace fs = brz::fs;

namespace {

void log_with_path(const char* error, const char* path) {
  const std::string line = std::string(error) + " " + (path != nullptr ? path : "");
  Brz_WriteToLogFile(line.c_str());
}

// Tries of an unnamed list's name before giving up.
constexpr int kNameTries = 65536;

// At most this many folders are remembered as cleared of leftovers; more empty the store.
constexpr size_t kClearedFoldersKept = 1024;

}  // namespace

bool unilist_abs::merge_lists(unilist_abs* target, unilist_abs* first, unilist_abs* second, int32_t kind) {
  if (target == nullptr || first == nullptr || second == nullptr || kind < kMergeUnion || kind > kMergeDifference ||
      !target->clear()) {
    return false;
  }
  list_item_abs* a = first->first();
  list_item_abs* b = second->first();
  bool ok = true;
  while (ok && a != nullptr && b != nullptr) {
    const int order = a->compare(b);
    if (order < 0) {
      if (kind != kMergeIntersection) ok = target->append(a);
      a = first->next();
    } else if (order == 0) {
      if (kind != kMergeDifference) ok = target->append(a);
      a = first->next();
      b = second->next();
    } else {
      if (kind == kMergeUnion) ok = target->append(b);
      b = second->next();
    }
  }
  if (kind != kMergeIntersection) {
    for (; ok && a != nullptr; a = first->next()) ok = target->append(a);
  }
  if (kind == kMergeUnion) {
    for (; ok && b != nullptr; b = second->next()) ok = target->append(b);
  }
  return ok;
}

list_master_abs::list_master_abs(page_module_abs* module, usr_base* user, list_item_abs* prototype)
    : module_(module), user_(user), prototype_(prototype) {
  header_.set_item_size(prototype_->item_size());
}

list_master_abs::~list_master_abs() { release_all(); }

void list_master_abs::release_all() {
  close_blocks();
  close_file();
  return_block();
}

void list_master_abs::return_block() {
  if (block_index_ < 0) return;
  user_->FreeBlock(block_index_);
  block_index_ = -1;
  items_ = nullptr;
}

void list_master_abs::release_items() {
  if (block_index_ >= 0) return;
  delete items_;
  items_ = nullptr;
}

list_item_abs* list_master_abs::first() {
  iteration_ = -1;
  last_item_ = items_ != nullptr ? items_->FixGetMaxUsedNum() : -1;
  return next();
}

list_item_abs* list_master_abs::next() {
  if (items_ == nullptr || iteration_ >= last_item_) return nullptr;
  const char* bytes = items_->FixJumpTo(++iteration_);
  if (bytes == nullptr) return nullptr;
  prototype_->load(bytes);
  return prototype_;
}

bool list_master_abs::clear() {
  if (block_index_ < 0) return false;
  on_clear();
  return items_->Reset(static_cast<uint32_t>(list_item_size())) == 0;
}

bool list_master_abs::append(const list_item_abs* item) {
  if (block_index_ < 0 || item == nullptr || item->item_size() != list_item_size() || !on_append(item)) {
    return false;
  }
  char* bytes = items_->FixGetMem();
  if (bytes == nullptr) return false;
  item->store(bytes);
  return true;
}

char* list_master_abs::append_stored() { return block_index_ >= 0 ? items_->FixGetMem() : nullptr; }

char* list_master_abs::append_stored_run(uint32_t wanted, uint32_t* got) {
  *got = 0;
  return block_index_ >= 0 ? items_->FixGetRun(wanted, got) : nullptr;
}

bool list_master_abs::build_order(ExDataBlock* order, ExDataBlock* items) {
  const uint32_t size = static_cast<uint32_t>(list_item_size());
  if (order == nullptr || items == nullptr || order->Reset(size + 1) != 0) return false;
  const int32_t last = items->FixGetMaxUsedNum();
  for (int32_t i = 0; i <= last; ++i) {
    const char* item = items->FixJumpTo(i);
    if (item == nullptr) return false;
    char* record = order->FixGetMem();
    if (record == nullptr) return false;
    record[0] = 0;
    std::memcpy(record + 1, item, size);
  }
  return true;
}

bool list_master_abs::begin_new() {
  close_blocks();
  close_file();
  if (user_ == nullptr) return false;
  if (block_index_ < 0) {
    const int index = user_->OcupateBlock();
    if (index < 0) return false;
    block_index_ = index;
    items_ = user_->Block(index);
  }
  if (items_ == nullptr || items_->Reset(static_cast<uint32_t>(list_item_size())) != 0) {
    return_block();
    return false;
  }
  header_.set_item_size(list_item_size());
  iteration_ = -1;
  last_item_ = -1;
  return true;
}

bool list_master_abs::copy_from(unilist_abs* source) {
  if (source == nullptr || !clear()) return false;
  for (list_item_abs* item = source->first(); item != nullptr; item = source->next()) {
    if (accept(item) && !append(item)) return false;
  }
  return true;
}

int16_t list_master_abs::compare_stored(const void* left, const void* right, void* context) {
  auto* list = static_cast<list_master_abs*>(context);
  list->prototype_->load(left);
  list->sort_other_->load(right);
  return list->prototype_->compare(list->sort_other_) > 0 ? 1 : 0;
}

bool list_master_abs::sort_items() {
  if (block_index_ < 0) return false;
  sort_other_ = prototype_->new_item();
  const int32_t sorted = sort_block_in_set(items_, user_, this, &list_master_abs::compare_stored, nullptr, 0);
  prototype_->delete_item(sort_other_);
  sort_other_ = nullptr;
  return sorted >= 0;
}

bool list_master_abs::write_list_file(FileHandle file) {
  header_.set_kind(kind_signature());
  header_.set_item_size(list_item_size());
  header_.set_order_offset(-1);
  header_.set_items_offset(-1);
  const int32_t at = header_.write_header(file, user_ != nullptr ? user_->user_name() : "");
  if (at < 0) return false;
  const int32_t items_at = items_->Save(file);
  if (items_at < 0) return false;
  header_.set_items_offset(items_at);
  save_extra(file);
  return header_.rewrite_header(file, at);
}

void list_master_abs::clear_leftovers(const char* folder) {
  if (folder == nullptr) return;
  // Once a process a folder: what a save of this process leaves is removed by the save itself, so
  // only a process that ended during a save leaves anything, and that is found at the first save.
  const std::string key = std::to_string(brz::CurrentProcessId()) + '\n' + fs::NormalizePath(folder);
  static std::mutex guard;
  static std::set<std::string> cleared;
  {
    std::lock_guard<std::mutex> lock(guard);
    if (cleared.count(key) != 0) return;
  }
  std::vector<fs::FolderEntry> entries;
  if (!fs::ListFolder(folder, &entries)) return;
  {
    std::lock_guard<std::mutex> lock(guard);
    if (cleared.size() >= kClearedFoldersKept) cleared.clear();
    cleared.insert(key);
  }
  constexpr char kTempSuffix[] = ".new";
  const size_t suffix = sizeof kTempSuffix - 1;
  for (const fs::FolderEntry& entry : entries) {
    const std::string& name = entry.name;
    if (entry.is_folder || name.size() <= suffix || name.compare(name.size() - suffix, suffix, kTempSuffix) != 0) {
      continue;
    }
    const std::string stem = name.substr(0, name.size() - suffix);
    const size_t dot = stem.rfind('.');
    if (dot == std::string::npos) continue;
    const std::string base = stem.substr(0, dot);
    const auto ends_with = [&base](const char* end) {
      const size_t n = std::strlen(end);
      return base.size() > n && base.compare(base.size() - n, n, end) == 0;
    };
    if (!ends_with(kListFileSuffix) && !ends_with(kOrderFileSuffix)) continue;
    char* rest = nullptr;
    const long pid = std::strtol(stem.c_str() + dot + 1, &rest, 10);
    if (pid <= 0 || rest == nullptr || *rest != '-') continue;
    // A file that a running save of another process is writing stays.
    if (pid != brz::CurrentProcessId() && brz::ProcessExists(static_cast<int32_t>(pid))) continue;
    fs::RemoveEntry(fs::JoinPath(folder, name).c_str());
  }
}

bool list_master_abs::draw_name(const char* folder, uint32_t number, std::string* path, bool first_unlooked) {
  for (int attempt = 0; attempt < kNameTries; ++attempt, ++number) {
    char name[kListNameSize];
    std::snprintf(name, sizeof name, "%.8x", static_cast<unsigned>(number));
    *path = fs::JoinPath(folder, std::string(name) + kListFileSuffix);
    if (path->size() >= static_cast<size_t>(kListPathSize)) return false;
    if (!(first_unlooked && attempt == 0) && fs::ExistsExact(path->c_str())) continue;
    header_.set_number(static_cast<int32_t>(number));
    header_.set_name(name);
    return true;
  }
  return false;
}

bool list_master_abs::give_drawn_name(FileHandle file, const char* temp, const char* folder, std::string* path) {
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    if (fs::RenameNoReplace(temp, path->c_str())) return true;
    if (!fs::ExistsExact(path->c_str())) return false;
    // Another save took the name meanwhile: the next free one goes into the header.
    if (!draw_name(folder, static_cast<uint32_t>(header_.number()) + 1, path) || !header_.rewrite_header(file, 0)) {
      return false;
    }
  }
  return false;
}

int list_master_abs::save_new_file(const char* folder, char* name_out, char* path_out, int32_t number,
                                   const char* name, bool keep_items) {
  if (block_index_ < 0 || folder == nullptr) return 0;
  clear_leftovers(folder);
  std::string path;
  if (name != nullptr) {
    path = fs::JoinPath(folder, std::string(name) + kListFileSuffix);
    if (!fs::IsPlainName(name) || std::strlen(name) >= kListNameSize || path.size() >= kListPathSize) return 0;
    header_.set_number(number);
    header_.set_name(name);
  } else if (!draw_name(folder, GetTickCount(), &path, true)) {
    return 0;
  }
  // The list is written whole under a temporary name first: a named list then replaces its file,
  // an unnamed one takes its drawn name only while no file has it.
  const std::string temp = fs::TempNameBeside(path);
  const FileHandle file = fs::CreateExclusive(temp.c_str());
  if (file == kNoFile) return 0;
  bool written = false;
  {
    // Its pieces go in by one write, before the file takes its name.
    HeldFileWrites held(file);
    written = write_list_file(file) && held.Put();
  }
  if (written && name == nullptr) written = give_drawn_name(file, temp.c_str(), folder, &path);
  FileClose(file);
  if (written && name != nullptr) written = fs::Rename(temp.c_str(), path.c_str());
  if (!written) {
    fs::RemoveEntry(temp.c_str());
    return 0;
  }
  // An order file of this name belongs to the list the file held before: it no longer fits.
  if (user_ != nullptr && user_->user_folder()[0] != '\0') {
    fs::RemoveEntry(fs::JoinPath(user_->user_folder(), std::string(header_.name()) + kOrderFileSuffix).c_str());
  }
  if (!keep_items) return_block();
  if (name_out != nullptr) StrCheckCopy(name_out, header_.name(), kListNameSize);
  if (path_out != nullptr) StrCheckCopy(path_out, path.c_str(), kListPathSize);
  return 1;
}

bool list_master_abs::join_order(FileHandle file, int32_t offset) {
  auto* block = new ExDataBlock;
  if (block->Join(nullptr, file, offset) != 1 ||
      block->GetFixStep() != static_cast<uint32_t>(list_item_size()) + 1) {
    delete block;
    return false;
  }
  order_ = block;
  order_changed_ = false;
  return true;
}

void list_master_abs::open_order_file() {
  if (user_ == nullptr || user_->user_folder()[0] == '\0') return;
  const std::string path = fs::JoinPath(user_->user_folder(), std::string(header_.name()) + kOrderFileSuffix);
  const FileHandle file = FileOpenExisting(path.c_str(), 0, 0);
  if (file == kNoFile) return;
  if (!join_order(file, 0)) {
    FileClose(file);
    log_with_path(kListReadError, path.c_str());
    return;
  }
  order_file_ = file;
}

int list_master_abs::open_file(const char* path, int32_t* last_order_index) {
  if (last_order_index != nullptr) *last_order_index = -1;
  release_all();
  const FileHandle file = path != nullptr ? FileOpenExisting(path, 1, 1) : kNoFile;
  if (file == kNoFile) {
    log_with_path(kListOpenError, path);
    return 0;
  }
  list_file_ = file;
  bool ok = header_.read_header(file, 0, kind_signature()) && header_.item_size() == list_item_size() &&
            fs::IsPlainName(header_.name());
  if (ok && header_.order_offset() != -1) {
    ok = join_order(file, header_.order_offset());
    order_in_list_file_ = ok;
  } else if (ok) {
    items_ = new ExDataBlock;
    // A list file is opened for one request: an item block of one page is read once, through the
    // handle.
    ok = header_.items_offset() != -1 &&
         items_->JoinUnmappedIfOnePage(nullptr, file, header_.items_offset()) == 1 &&
         items_->GetFixStep() == static_cast<uint32_t>(list_item_size());
    if (ok) {
      load_extra(file);
      open_order_file();
    }
  }
  if (!ok) {
    log_with_path(kListReadError, path);
    close_file();
    header_.clear();
    header_.set_item_size(list_item_size());
    return 0;
  }
  if (last_order_index != nullptr) *last_order_index = order_count();
  return 1;
}

int list_master_abs::open_in_folder(const char* folder, const char* file_name, int32_t* last_order_index) {
  std::string path;
  if (folder == nullptr || !fs::ResolveInFolder(folder, file_name, &path)) {
    if (last_order_index != nullptr) *last_order_index = -1;
    release_all();
    log_with_path(kListOpenError, file_name);
    return 0;
  }
  return open_file(path.c_str(), last_order_index);
}

void list_master_abs::release_order() {
  if (order_ != nullptr && order_changed_) order_->FlushCurPageEx();
  delete order_;
  order_ = nullptr;
  order_in_list_file_ = false;
  order_changed_ = false;
  FileClose(order_file_);
  order_file_ = kNoFile;
}

void list_master_abs::close_blocks() {
  release_items();
  release_order();
}

void list_master_abs::close_file() {
  if (list_file_ == kNoFile) return;
  release_items();
  if (order_in_list_file_) release_order();
  FileClose(list_file_);
  list_file_ = kNoFile;
}

int list_master_abs::write_order_file() {
  if (items_ == nullptr || user_ == nullptr || user_->user_folder()[0] == '\0' ||
      !fs::IsPlainName(header_.name())) {
    return 0;
  }
  clear_leftovers(user_->user_folder());
  const std::string path = fs::JoinPath(user_->user_folder(), std::string(header_.name()) + kOrderFileSuffix);
  const int index = user_->OcupateBlock();
  if (index < 0) return 0;
  ExDataBlock* block = user_->Block(index);
  release_order();
  bool saved = false;
  const std::string temp = fs::TempNameBeside(path);
  const FileHandle file = block != nullptr ? fs::CreateExclusive(temp.c_str()) : kNoFile;
  bool joined = false;
  if (file != kNoFile) {
    // The block is written, and joined, in memory; its bytes then go in by one write.
    HeldFileWrites held(file);
    // Straight into the file where the kind can, else through the borrowed block; either way the
    // bytes of that block saved.
    const int written = write_order_block(items_, block->GetPageSize(), file);
    saved = written == 1 || (written == -1 && build_order(block, items_) && block->Save(file) == 0);
    joined = saved && join_order(file, 0);
    saved = saved && held.Put();
    // The new file keeps its handle, read/write with its lock, through the rename: it becomes the
    // order file as open_order_file would open it, and no other process has it between the two.
    saved = saved && fs::RenameHeld(temp.c_str(), path.c_str());
    if (!saved) {
      release_order();
      FileClose(file);
      fs::RemoveEntry(temp.c_str());
    }
  }
  user_->FreeBlock(index);
  if (!saved) return 0;
  if (!joined) {
    FileClose(file);
    log_with_path(kListReadError, path.c_str());
    return 0;
  }
  order_file_ = file;
  return 1;
}

int32_t list_master_abs::order_count() { return order_ != nullptr ? order_->FixGetMaxUsedNum() : -1; }

list_item_abs* list_master_abs::order_item(int32_t i, uint8_t* mark) {
  const char* record = order_ != nullptr ? order_->FixJumpTo(i) : nullptr;
  if (record == nullptr) return nullptr;
  if (mark != nullptr) *mark = static_cast<uint8_t>(record[0]);
  prototype_->load(record + 1);
  return prototype_;
}

bool list_master_abs::set_mark(int32_t i, uint8_t mark) {
  if (order_ == nullptr || order_in_list_file_) return false;
  char* record = order_->FixJumpTo(i);
  if (record == nullptr) return false;
  if (static_cast<uint8_t>(record[0]) != mark) {
    order_->SetForceWriteMode(1);
    record[0] = static_cast<char>(mark);
    order_changed_ = true;
  }
  return true;
}

bool list_master_abs::next_marked(int32_t after, int32_t* found, list_item_abs* item) {
  if (found != nullptr) *found = -1;
  if (order_ == nullptr || (item != nullptr && item->item_size() != list_item_size())) return false;
  const int32_t last = order_->FixGetMaxUsedNum();
  for (int32_t i = after < -1 ? 0 : after + 1; i <= last; ++i) {
    const char* record = order_->FixJumpTo(i);
    if (record == nullptr) return false;
    if (record[0] == 0) continue;
    if (item != nullptr) item->load(record + 1);
    if (found != nullptr) *found = i;
    return true;
  }
  return false;
}
