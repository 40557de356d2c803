// The text sinks of page output: OutputSream (write a text tagged with a deferred id), the sink that
// discards everything (OutputSream_empty), the sink that keeps plain text (OutputSream_plain_copy),
// and the character sink OutStream (put one character, flush).
#ifndef BRZ_HTML_OUTPUT_SREAM_H_
#define BRZ_HTML_OUTPUT_SREAM_H_

#include <cstddef>
#include <cstdint>
#include <string>

// The deferred id of plain text.
inline constexpr int32_t kPlainText = -1;

// A text sink. Every piece of a page is written through one.
class OutputSream {
 public:
  virtual ~OutputSream() = default;
  // Takes a text (null counts as empty) tagged with a deferred id (kPlainText: plain text).
  virtual void write(const char* text, int32_t deferred_id) = 0;
  // Takes the `length` bytes at text as one text, as write takes them when a NUL follows them; sinks
  // that keep bytes take them without measuring them again. This one writes a NUL-terminated copy.
  // REQUIRES: no NUL among the bytes.
  virtual void write_bytes(const char* text, size_t length, int32_t deferred_id);
};

// A sink that discards everything (for writers run only for their side effects).
class OutputSream_empty : public OutputSream {
 public:
  void write(const char* text, int32_t deferred_id) override;
};

// A sink that keeps the texts written through it, joined: what a writer writes the same way each time
// can be written again as those bytes. A piece of a deferred id makes the whole unkeepable.
class OutputSream_plain_copy : public OutputSream {
 public:
  void write(const char* text, int32_t deferred_id) override {
    if (deferred_id != kPlainText) plain_ = false;
    if (text != nullptr) text_ += text;
  }
  void write_bytes(const char* text, size_t length, int32_t deferred_id) override {
    if (deferred_id != kPlainText) plain_ = false;
    text_.append(text, length);
  }
  bool plain() const { return plain_; }
  std::string& text() { return text_; }

 private:
  std::string text_;
  bool plain_ = true;
};

// A character sink: text produced one character at a time.
class OutStream {
 public:
  virtual ~OutStream() = default;
  // Takes one character.
  virtual void put_char(char c) = 0;
  // Passes on whatever is waiting.
  virtual void flush() = 0;
  // Puts each character of the text through put_char, in order; a null text puts nothing.
  void put_text(const char* text);
};

#endif  // BRZ_HTML_OUTPUT_SREAM_H_
