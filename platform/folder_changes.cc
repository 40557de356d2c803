// Folder changes over the kernel's inotify queue.
#include "platform/folder_changes.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

#include "platform/process.h"

namespace brz::fs {
namespace {

constexpr uint32_t kFolderEvents = IN_ONLYDIR | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY |
                                   IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

}  // namespace

FolderChanges::~FolderChanges() {
  if (queue_ >= 0) ::close(queue_);
}

bool FolderChanges::Ready() {
  if (queue_ >= 0 && process_ == ForkedProcessNumber()) return true;
  // The queue a parent made is its own: closing this process's handle leaves it to the parent.
  if (queue_ >= 0) ::close(queue_);
  folders_.clear();
  watched_.clear();
  ++count_;
  process_ = ForkedProcessNumber();
  queue_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  return queue_ >= 0;
}

bool FolderChanges::Watch(const std::string& folder) {
  if (folder.empty() || !Ready()) return false;
  if (watched_.count(folder) != 0) return true;
  const int watch = inotify_add_watch(queue_, folder.c_str(), kFolderEvents);
  if (watch < 0) return false;
  folders_[watch] = folder;
  watched_.insert(folder);
  return true;
}

bool FolderChanges::Watched(const std::string& folder) const {
  return queue_ >= 0 && process_ == ForkedProcessNumber() && watched_.count(folder) != 0;
}

uint64_t FolderChanges::Count() {
  if (!Ready()) return ++count_;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(queue_, buffer, sizeof buffer);
    if (got <= 0) break;
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      ++count_;
      // A folder moved keeps its watch under its new name: the watch ends, as the kernel ends
      // the watch of a folder removed.
      if ((event.mask & IN_MOVE_SELF) != 0) inotify_rm_watch(queue_, event.wd);
      if ((event.mask & (IN_IGNORED | IN_MOVE_SELF)) != 0) {
        const auto found = folders_.find(event.wd);
        if (found != folders_.end()) {
          watched_.erase(found->second);
          folders_.erase(found);
        }
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
    }
  }
  return count_;
}

}  // namespace brz::fs
