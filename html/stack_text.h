// StackText: a text put together piece by piece in a buffer of its own (kept on the stack by its
// holder) and moved to the heap only when it outgrows that buffer. Element writers use it for the
// short texts of a tag, so that writing one costs no allocation.
#ifndef BRZ_HTML_STACK_TEXT_H_
#define BRZ_HTML_STACK_TEXT_H_

#include <cstddef>
#include <cstring>
#include <string>

template <size_t kInline>
class StackText {
 public:
  StackText() { inline_[0] = '\0'; }
  StackText(const StackText&) = delete;
  StackText& operator=(const StackText&) = delete;

  void append(const char* text, size_t length) {
    if (length == 0) return;
    if (heap_.empty() && size_ + length < kInline) {
      std::memcpy(inline_ + size_, text, length);
      size_ += length;
      inline_[size_] = '\0';
      return;
    }
    if (heap_.empty()) heap_.assign(inline_, size_);
    heap_.append(text, length);
    size_ = heap_.size();
  }
  void append(const char* text) {
    if (text != nullptr) append(text, std::strlen(text));
  }
  void push_back(char c) { append(&c, 1); }
  // Empties the text.
  void clear() {
    size_ = 0;
    inline_[0] = '\0';
    heap_.clear();
  }

  const char* c_str() const { return heap_.empty() ? inline_ : heap_.c_str(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  char inline_[kInline];
  size_t size_ = 0;
  std::string heap_;
};

#endif  // BRZ_HTML_STACK_TEXT_H_
