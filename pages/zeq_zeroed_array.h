// zeq_zeroed_array: a work array of the searches, sized for the open edition, that begins as all
// zero bytes straight from the allocator (large blocks come as fresh pages that are zero already),
// so that a search pays for the items it writes and not for the size of the edition: pages that
// no search writes are never touched.
#ifndef BRZ_PAGES_ZEQ_ZEROED_ARRAY_H_
#define BRZ_PAGES_ZEQ_ZEROED_ARRAY_H_

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

template <typename T>
class zeq_zeroed_array {
  static_assert(std::is_trivial_v<T>, "the items begin as zero bytes");

 public:
  // Size items, all zero; the items held before are given back. Throws std::bad_alloc as a
  // vector would.
  void reset(size_t size) {
    items_.reset();
    size_ = 0;
    if (size == 0) return;
    items_.reset(static_cast<T*>(std::calloc(size, sizeof(T))));
    if (items_ == nullptr) throw std::bad_alloc();
    size_ = size;
  }
  size_t size() const { return size_; }
  T& operator[](size_t i) { return items_.get()[i]; }
  const T& operator[](size_t i) const { return items_.get()[i]; }
  T* begin() { return items_.get(); }
  T* end() { return items_.get() + size_; }

 private:
  struct Free {
    void operator()(T* items) const { std::free(items); }
  };
  std::unique_ptr<T, Free> items_;
  size_t size_ = 0;
};

#endif  // BRZ_PAGES_ZEQ_ZEROED_ARRAY_H_
