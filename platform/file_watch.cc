// The file watch over the kernel's inotify queue.
#include "platform/file_watch.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "platform/file_system.h"

namespace brz::fs {

namespace {

// Counts the processes made by fork since start: a watch belongs to the process that set it.
std::atomic<uint64_t> g_process{1};

void AfterFork() { g_process.fetch_add(1); }

uint64_t ThisProcess() {
  static const bool registered = pthread_atfork(nullptr, nullptr, AfterFork) == 0;
  (void)registered;
  return g_process.load();
}

constexpr uint32_t kFileEvents = IN_MOVE_SELF | IN_DELETE_SELF | IN_ATTRIB;
constexpr uint32_t kFolderEvents = IN_MOVE_SELF | IN_DELETE_SELF;

}  // namespace

FileWatch::~FileWatch() { Stop(); }

bool FileWatch::Watch(const char* path) {
  Stop();
  if (path == nullptr || path[0] == '\0') return false;
  const uint64_t process = ThisProcess();
  const int queue = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (queue < 0) return false;
  const std::string folder = FolderOf(path);
  if (inotify_add_watch(queue, path, kFileEvents) < 0 ||
      (!folder.empty() && inotify_add_watch(queue, folder.c_str(), kFolderEvents) < 0)) {
    close(queue);
    return false;
  }
  queue_ = queue;
  process_ = process;
  changed_ = false;
  return true;
}

void FileWatch::Stop() {
  // Closing a queue inherited through fork closes only this process's handle of it.
  if (queue_ >= 0) close(queue_);
  queue_ = -1;
  changed_ = false;
}

bool FileWatch::Changed() {
  if (queue_ < 0 || process_ != ThisProcess()) return true;
  if (changed_) return true;
  alignas(inotify_event) char events[4096];
  const ssize_t got = read(queue_, events, sizeof events);
  if (got > 0 || errno != EAGAIN) changed_ = true;
  return changed_;
}

}  // namespace brz::fs
