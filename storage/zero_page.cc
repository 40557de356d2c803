// The process's store of zero-filled page buffers: free buffers by size, and the block that new
// buffers are carved from.
#include "storage/zero_page.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Size of each block new buffers are carved from; a block this large is given by the system
// zero-filled and untouched, its memory taken only as it is first written.
constexpr size_t kCarveBlockSize = 2u << 20;
// Buffers carved take a multiple of this many bytes.
constexpr size_t kAlignment = 64;

struct Store {
  std::mutex mutex;
  std::unordered_map<uint32_t, std::vector<char*>> free;
  char* carve_at = nullptr;
  size_t carve_left = 0;
};

// Never destroyed: buffers may be given back by objects that outlive the store's users.
Store& TheStore() {
  static Store* store = new Store;
  return *store;
}

size_t Rounded(uint32_t size) { return (size + kAlignment - 1) / kAlignment * kAlignment; }

char* Carve(Store& store, uint32_t size) {
  const size_t bytes = Rounded(size);
  if (store.carve_left < bytes) {
    // What is left of the old block stays unused: it is never touched.
    void* block = std::calloc(1, kCarveBlockSize);
    if (block == nullptr) return nullptr;
    store.carve_at = static_cast<char*>(block);
    store.carve_left = kCarveBlockSize;
  }
  char* at = store.carve_at;
  store.carve_at += bytes;
  store.carve_left -= bytes;
  return at;
}

}  // namespace

ZeroPage& ZeroPage::operator=(ZeroPage&& other) noexcept {
  if (this != &other) {
    reset();
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(used_, other.used_);
  }
  return *this;
}

ZeroPage ZeroPage::Take(uint32_t size) {
  if (size == 0) return ZeroPage();
  if (size > kZeroPagePooledMax) {
    char* data = static_cast<char*>(std::calloc(1, size));
    return data != nullptr ? ZeroPage(data, size) : ZeroPage();
  }
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  char* data = nullptr;
  auto found = store.free.find(size);
  if (found != store.free.end() && !found->second.empty()) {
    data = found->second.back();
    found->second.pop_back();
  } else {
    data = Carve(store, size);
  }
  return data != nullptr ? ZeroPage(data, size) : ZeroPage();
}

void ZeroPage::reset() {
  if (data_ == nullptr) return;
  if (size_ > kZeroPagePooledMax) {
    std::free(data_);
  } else {
    std::memset(data_, 0, used_);
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    try {
      store.free[size_].push_back(data_);
    } catch (const std::bad_alloc&) {
      // Without room to note it the buffer is not used again.
    }
  }
  data_ = nullptr;
  size_ = 0;
  used_ = 0;
}
