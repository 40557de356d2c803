// The external merge sort of a file set: in-memory passes over pieces of the set, streaming
// passes between the set and a scratch set for wider runs, and a last pass in place.
#include "storage/file_set_merge_sort.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {

// The order of the sort: the given function, or the set's compare.
struct Order {
  FileSet_array* set;
  FileSetCompare function;
  void* extra;

  bool RightFirst(const char* left, const char* right) const {
    const int answer =
        function != nullptr ? function(left, right, extra) : set->compare(left, right, extra);
    return answer == 1;
  }
};

// An item that cannot be read ends the process, as a window that cannot be loaded does.
[[noreturn]] void Unreadable(FileSet_array* set) {
  set->message("fatal: fsa_Jmp");
  std::exit(-1);
}

// Copies items of kSize bytes (0: `size` bytes, known only at run time).
template <size_t kSize>
inline void CopyItem(char* to, const char* from, size_t size) {
  std::memcpy(to, from, kSize != 0 ? kSize : size);
}

// `left` when `right_first` is 0, `right` when it is 1, chosen with arithmetic: which side of
// a merge goes first is a coin toss for the processor, and a branch on it is mispredicted half
// the time.
inline const char* Pick(const char* left, const char* right, size_t right_first) {
  const uintptr_t l = reinterpret_cast<uintptr_t>(left);
  const uintptr_t r = reinterpret_cast<uintptr_t>(right);
  return reinterpret_cast<const char*>(l + ((r - l) & (0 - static_cast<uintptr_t>(right_first))));
}

// One bottom-up pass over src[0, count): merges each pair of runs of width `width` into dst.
template <size_t kSize>
void MergePass(const char* src, char* dst, int64_t count, int64_t width, size_t size,
               const Order& order) {
  for (int64_t start = 0; start < count; start += 2 * width) {
    const int64_t middle = start + width < count ? start + width : count;
    const int64_t end = start + 2 * width < count ? start + 2 * width : count;
    const char* left = src + start * size;
    const char* left_end = src + middle * size;
    const char* right = left_end;
    const char* right_end = src + end * size;
    char* out = dst + start * size;
    while (left < left_end && right < right_end) {
      const size_t right_first = order.RightFirst(left, right) ? 1 : 0;
      CopyItem<kSize>(out, Pick(left, right, right_first), size);
      right += right_first * size;
      left += (right_first ^ 1) * size;
      out += size;
    }
    if (left < left_end) std::memcpy(out, left, left_end - left);
    if (right < right_end) std::memcpy(out, right, right_end - right);
  }
}

// Bytes of the blocks whose narrow passes run while the block stays in the processor's cache
// (with the block of the other buffer beside it).
constexpr int64_t kCacheBlockBytes = 256 * 1024;

// Sorts count items in `a` with passes of width 1, 2, 4 ... below count, using `b` as the
// other buffer; gives the buffer that holds the result. The passes narrower than a cache block
// run block by block (every block through the same passes, so that all of them end in the same
// buffer), the wider ones over the whole: the same merges, with the narrow ones kept in cache.
template <size_t kSize>
char* SortInMemory(char* a, char* b, int64_t count, size_t size, const Order& order) {
  int64_t block = 1;
  while (block * 2 * static_cast<int64_t>(size) <= kCacheBlockBytes && block < count) block *= 2;
  int64_t width = 1;
  if (block < count) {
    int64_t passes = 0;
    for (int64_t w = 1; w < block; w *= 2) ++passes;
    for (int64_t start = 0; start < count; start += block) {
      const int64_t n = count - start < block ? count - start : block;
      char* from = a + start * size;
      char* to = b + start * size;
      for (int64_t w = 1; w < block; w *= 2) {
        MergePass<kSize>(from, to, n, w, size, order);
        char* t = from;
        from = to;
        to = t;
      }
    }
    if (passes % 2 == 1) {
      char* t = a;
      a = b;
      b = t;
    }
    width = block;
  }
  for (; width < count; width *= 2) {
    MergePass<kSize>(a, b, count, width, size, order);
    char* t = a;
    a = b;
    b = t;
  }
  return a;
}

char* SortPiece(char* a, char* b, int64_t count, size_t size, const Order& order) {
  switch (size) {
    case 4: return SortInMemory<4>(a, b, count, size, order);
    case 8: return SortInMemory<8>(a, b, count, size, order);
    case 12: return SortInMemory<12>(a, b, count, size, order);
    case 16: return SortInMemory<16>(a, b, count, size, order);
    case 20: return SortInMemory<20>(a, b, count, size, order);
    case 24: return SortInMemory<24>(a, b, count, size, order);
    case 32: return SortInMemory<32>(a, b, count, size, order);
    default: return SortInMemory<0>(a, b, count, size, order);
  }
}

// Reads the run [first, end) of a set forward through a buffer.
class RunReader {
 public:
  RunReader(FileSet_array* set, int64_t first, int64_t end, char* buffer, int64_t capacity,
            size_t size)
      : set_(set), next_(first), end_index_(end), buffer_(buffer), capacity_(capacity),
        size_(size) {
    Fill();
  }
  bool done() const { return current_ == end_; }
  const char* item() const { return current_; }
  void Next() {
    current_ += size_;
    if (current_ == end_) Fill();
  }
  // Next when `step` is 1, nothing when it is 0.
  void Step(size_t step) {
    current_ += step * size_;
    if (current_ == end_) Fill();
  }

 private:
  void Fill() {
    const int64_t k = end_index_ - next_ < capacity_ ? end_index_ - next_ : capacity_;
    current_ = end_ = buffer_;
    if (k <= 0) return;
    if (!set_->fsa_ReadItems(next_, k, buffer_)) Unreadable(set_);
    next_ += k;
    end_ = buffer_ + k * size_;
  }

  FileSet_array* set_;
  int64_t next_;
  int64_t end_index_;
  char* buffer_;
  int64_t capacity_;
  size_t size_;
  const char* current_ = nullptr;
  const char* end_ = nullptr;
};

// Writes items of a set forward from an index through a buffer.
class RunWriter {
 public:
  RunWriter(FileSet_array* set, int64_t first, char* buffer, int64_t capacity, size_t size)
      : set_(set), next_(first), buffer_(buffer), capacity_(capacity), size_(size) {}
  void Put(const char* item) {
    std::memcpy(buffer_ + used_ * size_, item, size_);
    if (++used_ == capacity_) Flush();
  }
  // Writes the buffered items; false once any write failed.
  bool Flush() {
    if (used_ > 0 && ok_) ok_ = set_->fsa_WriteItems(next_, used_, buffer_);
    next_ += used_;
    used_ = 0;
    return ok_;
  }

 private:
  FileSet_array* set_;
  int64_t next_;
  char* buffer_;
  int64_t capacity_;
  size_t size_;
  int64_t used_ = 0;
  bool ok_ = true;
};

// The two buffers of the sort: `a` of 2 * half items, `b` of `memory` items.
struct SortMemory {
  std::unique_ptr<char[]> a;
  std::unique_ptr<char[]> b;
  int64_t piece = 0;   // items sorted in memory at a time, a power of two
  int64_t memory = 0;  // items of `b`: the piece, or all items when they are fewer
  int64_t half = 0;

  // Takes a piece of `items` items (at most all n), or fewer (halving) when memory is short.
  bool Take(int64_t items, int64_t n, size_t size) {
    for (piece = items; piece >= 1; piece /= 2) {
      memory = piece < n ? piece : (n > 0 ? n : 1);
      half = memory > 1 ? (memory + 1) / 2 : 1;
      a.reset(new (std::nothrow) char[static_cast<size_t>(2 * half) * size]);
      b.reset(new (std::nothrow) char[static_cast<size_t>(memory) * size]);
      if (a != nullptr && b != nullptr) return true;
    }
    a.reset();
    b.reset();
    return false;
  }
};

// Merges the runs [start, start + width) and [start + width, end) of `source` into the same
// places of `target` (a run without a partner is copied).
bool MergeStreams(FileSet_array* source, FileSet_array* target, int64_t start, int64_t width,
                  int64_t end, SortMemory* m, size_t size, const Order& order) {
  const int64_t middle = start + width < end ? start + width : end;
  RunReader left(source, start, middle, m->a.get(), m->half, size);
  RunReader right(source, middle, end, m->a.get() + m->half * size, m->half, size);
  RunWriter out(target, start, m->b.get(), m->memory, size);
  while (!left.done() && !right.done()) {
    const size_t right_first = order.RightFirst(left.item(), right.item()) ? 1 : 0;
    out.Put(Pick(left.item(), right.item(), right_first));
    right.Step(right_first);
    left.Step(right_first ^ 1);
  }
  RunReader* rest = left.done() ? &right : &left;
  while (!rest->done()) {
    out.Put(rest->item());
    rest->Next();
  }
  return out.Flush();
}

// Reads the run [first, last] of a set backward (from last down) through a buffer.
class BackReader {
 public:
  BackReader(FileSet_array* set, int64_t first, int64_t last, char* buffer, int64_t capacity,
             size_t size)
      : set_(set), first_(first), next_(last), buffer_(buffer), capacity_(capacity), size_(size) {
    Fill();
  }
  bool done() const { return current_ == nullptr; }
  const char* item() const { return current_; }
  void Next() {
    current_ = current_ == buffer_ ? nullptr : current_ - size_;
    if (current_ == nullptr) Fill();
  }

 private:
  void Fill() {
    const int64_t k = next_ - first_ + 1 < capacity_ ? next_ - first_ + 1 : capacity_;
    if (k <= 0) return;
    if (!set_->fsa_ReadItems(next_ - k + 1, k, buffer_)) Unreadable(set_);
    next_ -= k;
    current_ = buffer_ + (k - 1) * size_;
  }

  FileSet_array* set_;
  int64_t first_;
  int64_t next_;
  char* buffer_;
  int64_t capacity_;
  size_t size_;
  const char* current_ = nullptr;
};

// Writes items of a set backward, the first one put at index `last`, through a buffer.
class BackWriter {
 public:
  BackWriter(FileSet_array* set, int64_t last, char* buffer, int64_t capacity, size_t size)
      : set_(set), next_(last), buffer_(buffer), capacity_(capacity), size_(size) {}
  void Put(const char* item) {
    ++used_;
    std::memcpy(buffer_ + (capacity_ - used_) * size_, item, size_);
    if (used_ == capacity_) Flush();
  }
  // Writes the buffered items; false once any write failed.
  bool Flush() {
    if (used_ > 0 && ok_)
      ok_ = set_->fsa_WriteItems(next_ - used_ + 1, used_, buffer_ + (capacity_ - used_) * size_);
    next_ -= used_;
    used_ = 0;
    return ok_;
  }

 private:
  FileSet_array* set_;
  int64_t next_;
  char* buffer_;
  int64_t capacity_;
  size_t size_;
  int64_t used_ = 0;
  bool ok_ = true;
};

// Merges the runs [0, width) and [width, n) of the set in place: the right run is held in
// memory and the merge fills the set from its end, so that every write lands behind the left
// items still to be read. The last item of the merge is the left one when the order puts the
// right item first, else the right one: the same merge as from the front.
bool MergeBackInPlace(FileSet_array* set, int64_t width, int64_t n, SortMemory* m, size_t size,
                      const Order& order) {
  const int64_t right_count = n - width;
  if (!set->fsa_ReadItems(width, right_count, m->b.get())) Unreadable(set);
  BackReader left(set, 0, width - 1, m->a.get(), m->half, size);
  BackWriter out(set, n - 1, m->a.get() + m->half * size, m->half, size);
  for (int64_t j = right_count; j > 0;) {
    const char* right = m->b.get() + (j - 1) * size;
    if (!left.done() && order.RightFirst(left.item(), right)) {
      out.Put(left.item());
      left.Next();
    } else {
      out.Put(right);
      --j;
    }
  }
  return out.Flush();
}

}  // namespace

int64_t FileSetSortMemoryItems(int32_t item_size) {
  if (item_size <= 0) return 1;
  int64_t items = 1;
  while (items * 2 * item_size <= kFileSetSortMemoryBytes) items *= 2;
  return items;
}

bool FileSetMergeSort(FileSet_array* set, FileSet_array* scratch1, FileSet_array* scratch2,
                      void* extra, FileSetCompare compare, int64_t memory_items) {
  const int64_t last = set->fsa_LastIndex();
  const int64_t n = last + 1;
  const size_t size = static_cast<size_t>(set->item_size());
  const Order order{set, compare, extra};

  set->message(">>> resort");
  if (!set->fsa_Flush()) {
    set->message("sort stopped: the window cannot be written back");
    return false;
  }
  if (!scratch1->fsa_Resize(n)) {
    set->message("sort stopped: scratch set #1 cannot be made");
    return false;
  }
  set->message("buf #1 is ready...");
  if (!scratch2->fsa_Resize(n)) {
    set->message("sort stopped: scratch set #2 cannot be made");
    return false;
  }
  set->message("buf #2 is ready...");
  set->sort_progress(1, static_cast<uint64_t>(n));

  SortMemory m;
  int64_t piece_items = 1;  // memory_items rounded down to a power of two, at most what n needs
  while (piece_items * 2 <= memory_items && piece_items < n) piece_items *= 2;
  if (!m.Take(piece_items, n, size)) {
    set->message("sort stopped: not enough memory");
    return false;
  }
  const int64_t piece = m.piece;
  int64_t wide_passes = 0;
  int64_t last_width = 0;
  for (int64_t width = piece; width <= last; width *= 2) {
    ++wide_passes;
    last_width = width;
  }
  // The last wide pass merges in place when its right run fits the memory.
  const bool in_place = wide_passes > 0 && n - last_width <= m.memory;
  const int64_t streaming_passes = in_place ? wide_passes - 1 : wide_passes;

  // Every other pass reads each item once and writes it once, alternating between the set and
  // scratch 1 so that the last one writes into the set: runs narrower than the memory are
  // merged in memory a piece at a time, wider runs stream from one set into the other.
  // Scratch 2 is prepared but not needed by these passes.
  FileSet_array* target = streaming_passes % 2 == 0 ? set : scratch1;
  if (piece > 1 || target != set) {
    for (int64_t start = 0; start < n; start += piece) {
      const int64_t count = n - start < piece ? n - start : piece;
      if (!set->fsa_ReadItems(start, count, m.b.get())) Unreadable(set);
      // `a` holds at least as many items as `b` when piece > 1.
      const char* sorted =
          piece > 1 ? SortPiece(m.b.get(), m.a.get(), count, size, order) : m.b.get();
      if (!target->fsa_WriteItems(start, count, sorted)) {
        set->message("sort stopped: items cannot be written");
        return false;
      }
    }
  }
  int64_t width = 1;
  for (; width < piece && width <= last; width *= 2)
    set->sort_progress(static_cast<uint64_t>(width * 2), static_cast<uint64_t>(n));

  for (int64_t pass = 1; pass <= streaming_passes; ++pass, width *= 2) {
    FileSet_array* source = target;
    target = source == set ? scratch1 : set;
    for (int64_t start = 0; start < n; start += 2 * width) {
      const int64_t end = start + 2 * width < n ? start + 2 * width : n;
      if (!MergeStreams(source, target, start, width, end, &m, size, order)) {
        set->message("sort stopped: items cannot be written");
        return false;
      }
    }
    set->sort_progress(static_cast<uint64_t>(width * 2), static_cast<uint64_t>(n));
  }
  if (in_place) {
    if (!MergeBackInPlace(set, width, n, &m, size, order)) {
      set->message("sort stopped: items cannot be written");
      return false;
    }
    set->sort_progress(static_cast<uint64_t>(width * 2), static_cast<uint64_t>(n));
  }
  set->fsa_Flush();
  set->message("<<< resort");
  return true;
}
