// A watch on one file for the changes that part it from its name: the file renamed or moved,
// deleted or replaced (its link count changes), or its folder renamed or deleted. Where the kernel
// has completion rings, asking costs no system call: the kernel counts the queue's first event in
// memory shared with the process. Elsewhere asking costs one read of the kernel's event queue,
// where a look-up of the path walks every folder of it.
// A process made by fork does not share its parent's watch: there the watch answers "changed".
#ifndef BRZ_PLATFORM_FILE_WATCH_H_
#define BRZ_PLATFORM_FILE_WATCH_H_

#include <cstddef>
#include <cstdint>

namespace brz::fs {

class FileWatch {
 public:
  FileWatch() = default;
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  // Watches the file at the path and its folder (a watch set before ends first); false when no
  // watch can be set.
  bool Watch(const char* path);
  // Ends the watch.
  void Stop();
  // True when one of the changes may have happened since Watch; always true without a watch.
  bool Changed();

 private:
  // Asks the kernel to count, in a ring mapped into this process, when the queue has an event;
  // false, nothing kept, when it cannot.
  bool WatchQueueReady();

  int queue_ = -1;
  uint64_t process_ = 0;
  bool changed_ = false;
  // The completion ring (-1 and null without one): its handle, its mapping, the kernel's count of
  // completions in it and that count when the queue was asked for.
  int ring_ = -1;
  void* ring_map_ = nullptr;
  size_t ring_size_ = 0;
  unsigned* completions_ = nullptr;
  unsigned armed_at_ = 0;
};

}  // namespace brz::fs

#endif  // BRZ_PLATFORM_FILE_WATCH_H_
