// ThreadKept: objects given back on a thread and kept, up to kMax of them, for the next taker on the
// same thread. Page writers make and drop many short-lived objects of a few kinds (element
// attributes, correctors' work texts); taking a kept one saves its allocation and the room it
// already has. A kept object holds what its last user left in it: the taker sets it anew.
// Once the thread's store is gone (thread exit), objects given back are freed.
#ifndef BRZ_HTML_THREAD_KEPT_H_
#define BRZ_HTML_THREAD_KEPT_H_

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

template <typename T, size_t kMax, typename Kind = T>
class ThreadKept {
 public:
  // A kept object; null when none is kept.
  static std::unique_ptr<T> take() {
    if (gone()) return nullptr;
    std::vector<std::unique_ptr<T>>& items = store().items;
    if (items.empty()) return nullptr;
    std::unique_ptr<T> item = std::move(items.back());
    items.pop_back();
    return item;
  }
  // Keeps the object, or frees it when kMax are kept already.
  static void give(std::unique_ptr<T> item) {
    if (item == nullptr || gone()) return;
    std::vector<std::unique_ptr<T>>& items = store().items;
    if (items.size() < kMax) items.push_back(std::move(item));
  }

 private:
  struct Store {
    ~Store() { gone() = true; }
    std::vector<std::unique_ptr<T>> items;
  };
  static Store& store() {
    thread_local Store kept;
    return kept;
  }
  static bool& gone() {
    thread_local bool flag = false;
    return flag;
  }
};

#endif  // BRZ_HTML_THREAD_KEPT_H_
