// The scan of a folder tree into sorted 257-byte entries.
#include "online/files_tree_scan.h"

#include <cstring>
#include <vector>

#include "platform/file_system.h"
#include "storage/block_sort.h"
#include "storage/ex_data_block.h"
#include "storage/ex_db_set.h"
#include "storage/fa_priv_ini_file.h"
#include "text/log_file.h"

namespace fs = brz::fs;

namespace {

// Walks a folder tree recursively, writes one fixed-size record per folder and file into a block
// borrowed from a block set, then sorts the records by path. fts_scan drives it: it resets the
// block, lets scan_folder recurse and call append, and sorts at the end. A failing step leaves its
// reason in error_ and unwinds the recursion by returning false, after which the block is emptied.
// ComparePaths serves both the sort and Compare, and works on whole records because the path comes
// first in them and ends in NUL.
int16_t ComparePaths(const void* left, const void* right, void*) {
  const int c = std::strcmp(static_cast<const char*>(left), static_cast<const char*>(right));
  return static_cast<int16_t>(c < 0 ? -1 : c > 0 ? 1 : 0);
}

}  // namespace

files_tree_scan::files_tree_scan(ExDBSet* set, int flag) : set_(set), flag_(flag) {
  if (set_ == nullptr) return;
  block_index_ = set_->OcupateBlock();
  block_ = block_index_ < 0 ? nullptr : set_->Block(block_index_);
  // Only block_ is dropped here; block_index_ stays, so the destructor still gives the block back
  // to the set.
  if (block_ != nullptr && block_->Reset(kEntrySize) != 0) block_ = nullptr;
}

files_tree_scan::~files_tree_scan() {
  if (block_index_ >= 0) set_->FreeBlock(block_index_);
}

bool files_tree_scan::append(const std::string& path, bool is_folder, const char* unpack) {
  // 127 characters pass and 128 fail, which keeps one byte for the NUL.
  if (path.size() >= kPathSize) {
    error_ = "The path is too long: " + path;
    return false;
  }
  char* entry = block_->FixGetMem();
  if (entry == nullptr) {
    error_ = "The list of files cannot be held: " + path;
    return false;
  }
  // Zeroing first supplies the NUL after the path, which the memcpy leaves out. The record is path
  // at 0 to 127, folder flag at 128, unpack name at 129 to 256.
  std::memset(entry, 0, kEntrySize);
  std::memcpy(entry, path.c_str(), path.size());
  entry[kPathSize] = is_folder ? 1 : 0;
  std::strcpy(entry + kPathSize + 1, unpack);
  return true;
}

bool files_tree_scan::scan_folder(const std::string& folder, const std::string& prefix) {
  std::vector<fs::FolderEntry> entries;
  if (!fs::ListFolder(folder.c_str(), &entries)) {
    error_ = "The folder cannot be listed: " + folder;
    return false;
  }
  for (const fs::FolderEntry& e : entries) {
    // Tested before the link check, so a link whose name begins with "." is skipped without a log
    // line.
    if (e.name[0] == '.') continue;
    if (e.is_link) {
      Brz_WriteToLogFile(("files_tree_scan: link not followed: " + fs::JoinPath(folder, e.name)).c_str());
      continue;
    }
    if (!e.is_folder) continue;
    const std::string path = prefix.empty() ? e.name : prefix + "/" + e.name;
    if (!append(path, true, "") || !scan_folder(fs::JoinPath(folder, e.name), path)) return false;
  }
  fa_PrivIniFile pack;
  pack.Load(fs::JoinPath(folder, "brz_pack.inf").c_str());
  for (const fs::FolderEntry& e : entries) {
    if (e.name[0] == '.' || e.is_link || e.is_folder) continue;
    const std::string path = prefix.empty() ? e.name : prefix + "/" + e.name;
    char unpack[kUnpackSize] = {};
    // A result of 0 from GetString fails the whole scan, while an empty name is accepted and means
    // the copy keeps the file's own name.
    if (pack.GetString("unpack", e.name.c_str(), unpack, sizeof unpack, "") == 0 ||
        (unpack[0] != 0 && !fs::IsPlainName(unpack))) {
      error_ = "The unpack name in brz_pack.inf is not usable for " + path;
      return false;
    }
    if (!append(path, false, unpack)) return false;
  }
  return true;
}

bool files_tree_scan::fts_scan(const char* folder) {
  Brz_WriteToLogFile(">>> files_tree_scan::fts_scan");
  Brz_WriteToLogFile(folder);
  error_.clear();
  if (block_ == nullptr) {
    error_ = "No block for the list of files.";
    return false;
  }
  block_->Reset(kEntrySize);
  bool ok = scan_folder(fs::NormalizePath(folder), "");
  // With no entry or a single one (last index -1 or 0) there is nothing to sort.
  if (ok && LastIndex() > 0 && sort_block_in_set(block_, set_, nullptr, ComparePaths, nullptr, flag_) < 0) {
    error_ = "The list of files cannot be sorted.";
    ok = false;
  }
  if (!ok) {
    // Entries gathered before the failure are dropped, so callers never see a partial list.
    block_->Reset(kEntrySize);
    Brz_WriteToLogFile(("files_tree_scan: " + error_).c_str());
  }
  Brz_WriteToLogFile("<<< files_tree_scan::fts_scan");
  return ok;
}

int32_t files_tree_scan::LastIndex() { return block_ == nullptr ? -1 : block_->FixGetMaxUsedNum(); }

void* files_tree_scan::GetItem(int32_t index) { return block_ == nullptr ? nullptr : block_->FixJumpTo(index); }

int16_t files_tree_scan::Compare(const void* item, const void* key) { return ComparePaths(item, key, nullptr); }

bool files_tree_scan::get_entry(int32_t index, char* path, bool* is_folder, char* unpack) {
  const char* entry = static_cast<const char*>(GetItem(index));
  if (entry == nullptr) return false;
  std::memcpy(path, entry, kPathSize);
  path[kPathSize - 1] = 0;
  *is_folder = entry[kPathSize] != 0;
  if (unpack != nullptr) {
    std::memcpy(unpack, entry + kPathSize + 1, kUnpackSize);
    unpack[kUnpackSize - 1] = 0;
  }
  return true;
}
