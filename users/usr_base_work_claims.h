// work_file_claims: which request owns the work files of a storage-set prefix in a session folder.
// A request owns the work files "<folder>/<prefix><nnnn>.$$$" of a prefix while it holds an
// exclusive lock on the prefix's claim file "<folder>/<prefix>.lck". The kernel lets the lock go
// with the process, so a claim file that no process holds marks the work files of a request that
// was killed: the next request of the session removes them and may take the prefix again.
// The request's other scratch files (a guide's collector) live in the prefix's scratch folder
// "<folder>/<prefix>.wrk", which goes with the claim.
#ifndef BRZ_USERS_USR_BASE_WORK_CLAIMS_H_
#define BRZ_USERS_USR_BASE_WORK_CLAIMS_H_

#include <string>
#include <vector>

#include "platform/file_system.h"

class ExDBSet;

// The entries of a folder as one listing found them ("" path: not listed).
struct listed_folder {
  std::string path;
  std::vector<brz::fs::FolderEntry> entries;
};

// Name ending of a claim file.
inline constexpr char kWorkClaimSuffix[] = ".lck";
// Name ending of a prefix's scratch folder.
inline constexpr char kWorkScratchSuffix[] = ".wrk";

// The scratch folder of the pool's current prefix ("" when the pool has no folder). Its user
// makes it and removes it when done; a claim that goes or is found abandoned removes it too.
std::string work_scratch_folder(const ExDBSet& pool);
// Removes the files in the scratch folder and the folder (an entry of its name that is no folder
// is removed alone); nothing when it is missing.
void remove_work_scratch_folder(const std::string& folder);

// Removes the work files, scratch folders and claim files of the claims in the folder that no
// process holds.
void remove_abandoned_claims(const std::string& folder);
// The same over the folder's entries as a listing just made found them.
void remove_abandoned_claims(const std::string& folder, const std::vector<brz::fs::FolderEntry>& entries);

class work_file_claims {
 public:
  work_file_claims() = default;
  // Releases every claim held. REQUIRES: the blocks of the claimed prefixes are gone.
  ~work_file_claims();
  work_file_claims(const work_file_claims&) = delete;
  work_file_claims& operator=(const work_file_claims&) = delete;

  // Removes the work files and the claim file of every claim in the pool's folder that no process
  // holds, then claims the pool's current prefix or, when another holds it, moves the pool on to
  // the next prefix whose claim is free. True with nothing claimed when the pool has no folder;
  // false (logged) when no prefix is left. With `listed`, the listing of the claim's folder made
  // once the claim was taken is handed out for the caller's own look at that folder. With
  // `new_folder` (a folder the caller has just made and nobody else knows yet) nothing is looked
  // for in it: the current prefix is claimed at once.
  bool claim_free_prefix(ExDBSet* pool, listed_folder* listed = nullptr, bool new_folder = false);
  // Removes the claim files held and lets their locks go. REQUIRES: the blocks of the claimed
  // prefixes are gone.
  void release_claims();

 private:
  struct held_claim {
    std::string path;
    int fd;
  };
  std::vector<held_claim> held_;
};

#endif  // BRZ_USERS_USR_BASE_WORK_CLAIMS_H_
