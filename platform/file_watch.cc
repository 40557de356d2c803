// The file watch over the kernel's inotify queue, told through an io_uring poll of the queue where
// the kernel has one.
#include "platform/file_watch.h"

#include <fcntl.h>
#include <linux/io_uring.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/file_system.h"
#include "platform/process.h"

namespace brz::fs {

namespace {

constexpr uint32_t kFileEvents = IN_MOVE_SELF | IN_DELETE_SELF | IN_ATTRIB;
constexpr uint32_t kFolderEvents = IN_MOVE_SELF | IN_DELETE_SELF;

unsigned LoadShared(unsigned* at) { return std::atomic_ref<unsigned>(*at).load(std::memory_order_acquire); }

template <typename T>
T* At(void* base, uint32_t offset) {
  return reinterpret_cast<T*>(static_cast<char*>(base) + offset);
}

}  // namespace

FileWatch::~FileWatch() { Stop(); }

bool FileWatch::Watch(const char* path) {
  Stop();
  if (path == nullptr || path[0] == '\0') return false;
  const uint64_t process = ForkedProcessNumber();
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
  WatchQueueReady();
  return true;
}

// A ring of one submission: a single poll of the queue for input. Its completion is written into
// the mapped ring by the kernel, on this process's next return from the kernel after the event
// (another process's change interrupts this one to post it), so reading the count needs no call.
bool FileWatch::WatchQueueReady() {
  io_uring_params params{};
  const int ring = static_cast<int>(syscall(__NR_io_uring_setup, 1, &params));
  if (ring < 0) return false;
  const size_t size = std::max<size_t>(params.sq_off.array + params.sq_entries * sizeof(unsigned),
                                       params.cq_off.cqes + params.cq_entries * sizeof(io_uring_cqe));
  const size_t entries_size = params.sq_entries * sizeof(io_uring_sqe);
  // Both rings in one mapping: kernels since 5.4.
  void* map = (params.features & IORING_FEAT_SINGLE_MMAP) != 0
                  ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, ring, IORING_OFF_SQ_RING)
                  : MAP_FAILED;
  void* entries = map != MAP_FAILED
                      ? mmap(nullptr, entries_size, PROT_READ | PROT_WRITE, MAP_SHARED, ring, IORING_OFF_SQES)
                      : MAP_FAILED;
  bool ok = entries != MAP_FAILED;
  unsigned* completions = nullptr;
  unsigned before = 0;
  if (ok) {
    auto* entry = static_cast<io_uring_sqe*>(entries);
    std::memset(entry, 0, sizeof *entry);
    entry->opcode = IORING_OP_POLL_ADD;
    entry->fd = queue_;
    entry->poll32_events = POLLIN;
    unsigned* tail = At<unsigned>(map, params.sq_off.tail);
    At<unsigned>(map, params.sq_off.array)[*tail & *At<unsigned>(map, params.sq_off.ring_mask)] = 0;
    completions = At<unsigned>(map, params.cq_off.tail);
    before = LoadShared(completions);
    std::atomic_ref<unsigned>(*tail).store(*tail + 1, std::memory_order_release);
    long submitted;
    do submitted = syscall(__NR_io_uring_enter, ring, 1, 0, 0, nullptr, 0);
    while (submitted < 0 && errno == EINTR);
    munmap(entries, entries_size);
    ok = submitted == 1;
    // A poll the kernel refused at once would read as a change at every question.
    if (ok && LoadShared(completions) != before) {
      const unsigned mask = *At<unsigned>(map, params.cq_off.ring_mask);
      ok = At<io_uring_cqe>(map, params.cq_off.cqes)[before & mask].res >= 0;
    }
  }
  if (!ok) {
    if (map != MAP_FAILED) munmap(map, size);
    close(ring);
    return false;
  }
  ring_ = ring;
  ring_map_ = map;
  ring_size_ = size;
  completions_ = completions;
  armed_at_ = before;
  return true;
}

void FileWatch::Stop() {
  // Closing handles inherited through fork closes only this process's handles; the ring goes
  // first, as its poll holds the queue.
  if (ring_map_ != nullptr) munmap(ring_map_, ring_size_);
  if (ring_ >= 0) close(ring_);
  if (queue_ >= 0) close(queue_);
  ring_ = -1;
  ring_map_ = nullptr;
  completions_ = nullptr;
  queue_ = -1;
  changed_ = false;
}

bool FileWatch::Changed() {
  if (queue_ < 0 || process_ != ForkedProcessNumber()) return true;
  if (changed_) return true;
  if (completions_ != nullptr) {
    changed_ = LoadShared(completions_) != armed_at_;
    return changed_;
  }
  alignas(inotify_event) char events[4096];
  const ssize_t got = read(queue_, events, sizeof events);
  if (got > 0 || errno != EAGAIN) changed_ = true;
  return changed_;
}

}  // namespace brz::fs
