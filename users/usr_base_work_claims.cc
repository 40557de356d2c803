// The claims of storage-set prefixes: taking a free or abandoned prefix, removing the work files
// of killed requests, and letting the claims go.
#include "users/usr_base_work_claims.h"

#include <cstdio>
#include <cstring>

#include "platform/file_system.h"
#include "storage/ex_db_set.h"
#include "text/log_file.h"

namespace fs = brz::fs;

namespace {

// The end of the work-file name of block 0 after its prefix.
constexpr char kFirstWorkEnding[] = "0000.$$$";
constexpr size_t kFirstWorkEndingSize = sizeof kFirstWorkEnding - 1;
constexpr size_t kSuffixSize = sizeof kWorkClaimSuffix - 1;

// True when the open file still has the name: a holder that let its claim go removed the name
// before its lock went, so a lock won on a file without its name is worth nothing.
bool StillNamed(int fd, const std::string& path) {
  fs::FileStat open;
  fs::FileStat named;
  return fs::Calls().fstat(fd, &open) == 0 && fs::LinkStat(path.c_str(), &named) &&
         open.device == named.device && open.inode == named.inode;
}

// Opens the claim file (made when missing, with `make`) with an exclusive lock; -1 when another
// process holds it or it cannot be opened.
int TakeClaim(const std::string& path, bool make) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    const int fd = make ? fs::Create(path.c_str()) : fs::OpenExisting(path.c_str(), false, false);
    if (fd < 0) return -1;
    if (StillNamed(fd, path)) return fd;
    fs::Close(fd);
  }
  return -1;
}

// Removes the work files and the scratch folder of the prefix that stands before the claim file's
// suffix ("<prefix>.lck").
// Most blocks never make their work file: the folder is listed once instead of asking for each
// name; the listing goes to `listed` when it is given.
void RemoveWorkFiles(const std::string& claim, listed_folder* listed = nullptr) {
  const std::string prefix = claim.substr(0, claim.size() - kSuffixSize);
  remove_work_scratch_folder(prefix + kWorkScratchSuffix);
  const std::string folder = fs::FolderOf(prefix);
  const std::string stem = fs::BareNameOf(prefix);
  listed_folder own;
  if (listed == nullptr) listed = &own;
  listed->path.clear();
  listed->entries.clear();
  if (!fs::ListFolder(folder.c_str(), &listed->entries)) return;
  listed->path = folder;
  const std::vector<fs::FolderEntry>& entries = listed->entries;
  for (const fs::FolderEntry& entry : entries) {
    if (entry.is_folder || entry.name.size() != stem.size() + kFirstWorkEndingSize ||
        entry.name.compare(0, stem.size(), stem) != 0) {
      continue;
    }
    for (int n = 0; n < ExDBSet::kBlocks; ++n) {
      char name[kDbSetNameSize];
      const int length = std::snprintf(name, sizeof name, "%s%.4d.$$$", stem.c_str(), n);
      if (length > 0 && length < kDbSetNameSize && entry.name == name) {
        fs::Delete(fs::JoinPath(folder, entry.name).c_str());
        break;
      }
    }
  }
}

// Removes the scratch folder and the claim file, then lets its lock go.
void Release(const std::string& path, int fd) {
  remove_work_scratch_folder(path.substr(0, path.size() - kSuffixSize) + kWorkScratchSuffix);
  fs::RemoveEntry(path.c_str());
  fs::Close(fd);
}

// "<folder>/<prefix>" of the pool's current prefix ("" when the pool has no folder).
std::string CurrentPrefixPath(const ExDBSet& pool) {
  char work_file[kDbSetNameSize];
  const std::string first = pool.dbSet_file_name(work_file, 0);
  if (first.size() <= kFirstWorkEndingSize) return std::string();
  return first.substr(0, first.size() - kFirstWorkEndingSize);
}

// The claim file of the pool's current prefix ("" when the pool has no folder).
std::string ClaimOfCurrentPrefix(const ExDBSet& pool) {
  const std::string prefix = CurrentPrefixPath(pool);
  return prefix.empty() ? prefix : prefix + kWorkClaimSuffix;
}

}  // namespace

void remove_abandoned_claims(const std::string& folder) {
  std::vector<fs::FolderEntry> entries;
  if (folder.empty() || !fs::ListFolder(folder.c_str(), &entries)) return;
  remove_abandoned_claims(folder, entries);
}

void remove_abandoned_claims(const std::string& folder, const std::vector<fs::FolderEntry>& entries) {
  for (const fs::FolderEntry& entry : entries) {
    if (entry.is_folder || entry.is_link || entry.name.size() <= kSuffixSize ||
        entry.name.compare(entry.name.size() - kSuffixSize, kSuffixSize, kWorkClaimSuffix) != 0) {
      continue;
    }
    const std::string path = fs::JoinPath(folder, entry.name);
    const int fd = TakeClaim(path, false);
    if (fd < 0) continue;
    Brz_WriteToLogFile("usr_base: work files of an ended request removed");
    Brz_WriteToLogFile(path.c_str());
    RemoveWorkFiles(path);
    Release(path, fd);
  }
}

std::string work_scratch_folder(const ExDBSet& pool) {
  const std::string prefix = CurrentPrefixPath(pool);
  return prefix.empty() ? prefix : prefix + kWorkScratchSuffix;
}

void remove_work_scratch_folder(const std::string& folder) {
  fs::FileStat status;
  if (folder.empty() || !fs::LinkStat(folder.c_str(), &status)) return;
  if (!status.is_folder || status.is_link) {
    fs::RemoveEntry(folder.c_str());
    return;
  }
  std::vector<fs::FolderEntry> entries;
  if (fs::ListFolder(folder.c_str(), &entries)) {
    for (const fs::FolderEntry& entry : entries) {
      if (!entry.is_folder) fs::RemoveEntry(fs::JoinPath(folder, entry.name).c_str());
    }
  }
  fs::RemoveFolder(folder.c_str());
}

work_file_claims::~work_file_claims() { release_claims(); }

bool work_file_claims::claim_free_prefix(ExDBSet* pool, listed_folder* listed, bool new_folder) {
  std::string claim = ClaimOfCurrentPrefix(*pool);
  if (claim.empty()) return true;
  if (!new_folder) remove_abandoned_claims(fs::FolderOf(claim));
  for (;;) {
    const int fd = TakeClaim(claim, true);
    if (fd >= 0) {
      // Work files left without their claim are ours now.
      if (!new_folder) RemoveWorkFiles(claim, listed);
      held_.push_back({claim, fd});
      return true;
    }
    Brz_WriteToLogFile("( !!! ) dbSet_inc_prefix_count");
    Brz_WriteToLogFile(claim.c_str());
    if (!pool->dbSet_inc_prefix_count()) {
      Brz_WriteToLogFile("usr_base: ExDBSet overflow!!!");
      return false;
    }
    claim = ClaimOfCurrentPrefix(*pool);
  }
}

void work_file_claims::release_claims() {
  for (const held_claim& claim : held_) Release(claim.path, claim.fd);
  held_.clear();
}
