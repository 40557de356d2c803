// Template replay as correctors see it: the engine interface (htm_bin_processor_abs), the buffered
// character stream into a page (BrzOutStreamEx), the corrector with its hooks (htm_bin_corrector)
// and the corrector that takes its text conversion from a page scheme (pg_scheme_Frag).
// A corrector is bound to an engine and an output stream only while a write runs; writes nest and
// each restores the bindings it found. Texts that a corrector puts into the extra text or a SPAN
// replacement are written as markup: a corrector escapes outside texts there (html/html_escape.h);
// values given to set_attribute are escaped for their attribute here.
#ifndef BRZ_HTML_HTM_BIN_CORRECTOR_H_
#define BRZ_HTML_HTM_BIN_CORRECTOR_H_

#include <cstddef>
#include <cstdint>
#include <memory>

#include "html/output_sream.h"
#include "text/big_str.h"

class htm_bin_corrector;
class htm_bin_processor;

// The template engine as correctors see it.
class htm_bin_processor_abs {
 public:
  virtual ~htm_bin_processor_abs() = default;
  // The value of the current element's attribute (quotes removed; the quote is noted), or null.
  virtual const char* get_attribute(const char* name) = 0;
  // Writes " name", and for a value "=", the quote (unless 0), the value and the quote, and leaves
  // the stored attribute of that name out of the current element.
  virtual void put_attribute(const char* name, const char* value, char quote) = 0;
  // Writes the whole template (id null) or the block of the element with the id through the
  // corrector into the page stream; with the inner flag without its first and last element.
  // False when nothing could be written.
  virtual bool write_part(OutputSream* stream, const char* id, htm_bin_corrector* corrector,
                          bool inner) = 0;
};

// The character stream of a running write: characters wait in a 512-character buffer and go to
// the page stream as plain text.
class BrzOutStreamEx : public OutStream {
 public:
  static constexpr int32_t kBufferSize = 512;

  explicit BrzOutStreamEx(OutputSream* page) : page_(page) {}
  ~BrzOutStreamEx() override { flush(); }
  BrzOutStreamEx(const BrzOutStreamEx&) = delete;
  BrzOutStreamEx& operator=(const BrzOutStreamEx&) = delete;

  // Flushes first when the buffer is full, then keeps the character.
  void put_char(char c) final;
  // put_char of each of the `length` characters, in order (the same pieces reach the page).
  void put_chars(const char* text, size_t length);
  // Writes the waiting characters to the page stream and empties the buffer.
  void flush() override;
  // The page stream.
  OutputSream* page() const { return page_; }
  // Flushes, then sends later characters to another page stream.
  void set_page(OutputSream* page);

 private:
  OutputSream* page_;
  char buffer_[kBufferSize + 1] = {};
  int32_t count_ = 0;
};

class htm_bin_corrector {
 public:
  static constexpr int32_t kWorkASize = 8192;
  static constexpr int32_t kWorkBSize = 32768;

  // Write modes: every element of the range, its first only, its last only, first and last.
  static constexpr int16_t kWriteAll = 0;
  static constexpr int16_t kWriteFirst = 1;
  static constexpr int16_t kWriteLast = 2;
  static constexpr int16_t kWriteFirstAndLast = 3;

  htm_bin_corrector();
  virtual ~htm_bin_corrector();
  htm_bin_corrector(const htm_bin_corrector&) = delete;
  htm_bin_corrector& operator=(const htm_bin_corrector&) = delete;

  // Converts the source into destination (size bytes) by the conversion mode; here a copy, cut to
  // fit. True.
  virtual bool convert_text(char* destination, int32_t size, const char* source, uint8_t mode);
  // The engine's get_attribute; null when no write runs.
  virtual const char* get_attribute(const char* name);
  // Escapes the value for its attribute (an unquoted value that needs quotes gets double quotes),
  // converts it by a non-zero mode, then writes it through set_attribute_raw.
  virtual void set_attribute(const char* name, uint8_t mode, const char* value, char quote);
  // The engine's put_attribute: writes the value as it is.
  virtual void set_attribute_raw(const char* name, const char* value, char quote);
  // A directive comment of the template; true when handled. Here false.
  virtual bool on_call(const char* text);
  // Before the stored attributes of a marked tag (one with an id, or meta, link, embed, body, a,
  // img, input, textarea, select, option); attributes written here replace the stored ones.
  virtual void on_tag(const char* /*tag*/, const char* /*id*/) {}
  // After the ">" of a marked tag.
  virtual void after_tag(const char* /*tag*/, const char* /*id*/) {}
  // The text (size bytes, may be rewritten) of a SPAN with an id; true replaces the SPAN's text by
  // it, converted by *mode. Here false.
  virtual bool on_span_text(const char* id, char* text, int32_t size, uint8_t* mode);

  // Writes style="display:none;" in place of the element's style.
  void hide_element();
  // Flushes the output and writes the text straight into the page stream.
  void write_text(const char* text);
  // Flushes the output and gives the page stream (null when no write runs).
  OutputSream* output_stream();
  // Writes the block with the id of the same template through the other corrector (nested write).
  bool insert_block(const char* id, htm_bin_corrector* other, bool inner);
  // Gives this corrector's output stream and engine to the other.
  void share_binding(htm_bin_corrector* other);

  // The write mode for the next write (used once, then back to kWriteAll).
  void set_write_mode(int16_t mode) { write_mode_ = mode; }
  int16_t write_mode() const { return write_mode_; }
  // The engine of the running write, or null.
  htm_bin_processor_abs* engine() const { return engine_; }

 protected:
  // Work text A (8,192 bytes) and B (32,768 bytes), made on first use. A new work text holds the
  // empty text; the rest of it is not cleared.
  char* work_a();
  char* work_b();
  // The extra text of a marked tag (written after its ">", converted by extra_mode_): valid in
  // on_tag and after_tag.
  char* extra_text_ = nullptr;
  int32_t extra_size_ = 0;
  uint8_t extra_mode_ = 0;
  // Set in on_span_text to write the replacement without the SPAN tags.
  uint8_t drop_span_ = 0;

 private:
  friend class htm_bin_processor;

  BrzOutStreamEx* out_ = nullptr;
  // Taken from the thread's kept work texts on first use and given back by the destructor.
  char* work_a_ = nullptr;
  char* work_b_ = nullptr;
  int16_t write_mode_ = kWriteAll;
  htm_bin_processor_abs* engine_ = nullptr;
};

// A corrector whose text conversion is that of a page scheme (itself a corrector, not owned).
class pg_scheme_Frag : public htm_bin_corrector {
 public:
  explicit pg_scheme_Frag(htm_bin_corrector* scheme) : scheme_(scheme) {}
  // The scheme's convert_text; a copy without a scheme.
  bool convert_text(char* destination, int32_t size, const char* source, uint8_t mode) override;

 private:
  htm_bin_corrector* scheme_;
};

#endif  // BRZ_HTML_HTM_BIN_CORRECTOR_H_
