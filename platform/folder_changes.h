// Changes in watched folders, told by a count: every event the kernel queues for a watched folder
// (an entry in it made, removed, renamed, written or given other attributes, or the folder itself
// removed or moved) moves the count on. While the count stands, nothing in those folders changed;
// a change in a folder below one is not told. Asking costs one read of the kernel's queue.
// A process made by fork does not share its parent's queue: there every folder is unwatched until
// it is watched anew.
#ifndef BRZ_PLATFORM_FOLDER_CHANGES_H_
#define BRZ_PLATFORM_FOLDER_CHANGES_H_

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace brz::fs {

class FolderChanges {
 public:
  FolderChanges() = default;
  ~FolderChanges();
  FolderChanges(const FolderChanges&) = delete;
  FolderChanges& operator=(const FolderChanges&) = delete;

  // Watches the folder at that exact path (watched already: true at once); false when it cannot
  // be watched (no such folder, or no watch left).
  bool Watch(const std::string& folder);
  // Whether the folder is watched by this process (a folder removed or moved is not any more
  // once Count has read that).
  bool Watched(const std::string& folder) const;
  // Reads what the kernel queued and gives the count of changes so far.
  uint64_t Count();

 private:
  // The queue of this process, made when there is none (or only its parent's).
  bool Ready();

  int queue_ = -1;
  uint64_t process_ = 0;
  uint64_t count_ = 0;
  std::unordered_map<int, std::string> folders_;
  std::unordered_set<std::string> watched_;
};

}  // namespace brz::fs

#endif  // BRZ_PLATFORM_FOLDER_CHANGES_H_
