// The corrector's base hooks and helpers, the buffered page stream and pg_scheme_Frag.
#include "html/htm_bin_corrector.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "html/html_escape.h"
#include "html/html_sream.h"
#include "html/thread_kept.h"
#include "text/str_copy.h"

namespace {

// True when an unquoted attribute value would not survive in a page as it is.
bool NeedsQuotes(const char* value) {
  // Without quotes an empty value would leave nothing after the "=".
  if (value[0] == '\0') return true;
  for (const char* p = value; *p != '\0'; ++p) {
    switch (*p) {
      case ' ': case '\t': case '\n': case '\r': case '\f': case '"': case '\'': case '<':
      case '>': case '=': case '`': case '&':
        return true;
      default:
        break;
    }
  }
  return false;
}

}  // namespace

void BrzOutStreamEx::put_char(char c) {
  // A full buffer waits until the next character arrives, so count_ may stand at 512 between
  // calls.
  if (count_ >= kBufferSize) flush();
  buffer_[count_++] = c;
}

void BrzOutStreamEx::put_chars(const char* text, size_t length) {
  while (length > 0) {
    if (count_ >= kBufferSize) flush();
    // Takes only what still fits: with 500 waiting and 30 to add, 12 fill the buffer, the next
    // round flushes it, and the other 18 start a new one.
    const size_t n = std::min(length, static_cast<size_t>(kBufferSize - count_));
    std::memcpy(buffer_ + count_, text, n);
    count_ += static_cast<int32_t>(n);
    text += n;
    length -= n;
  }
}

void BrzOutStreamEx::flush() {
  if (count_ == 0) return;
  // At a count of 512 this is the extra last byte of the buffer.
  buffer_[count_] = '\0';
  count_ = 0;
  // Without a page the waiting characters are dropped, since the count is already 0.
  if (page_ != nullptr) HTML_Sream::write_text(page_, buffer_);
}

void BrzOutStreamEx::set_page(OutputSream* page) {
  // Characters already waiting belong to the old page, so they go out before the switch.
  flush();
  page_ = page;
}

namespace {

// Work texts given back by correctors, kept for the next correctors of the thread: a page makes
// many correctors, and clearing 40 KB for each one cost more than their use of it.
constexpr size_t kKeptWorkTexts = 16;
// Tags that keep the two sizes in separate stores. In a shared one, work_b could be handed an
// 8,192-byte text and write past its end.
struct WorkA {};
struct WorkB {};

template <typename Kind>
char* TakeWorkText(int32_t size) {
  std::unique_ptr<char[]> text = ThreadKept<char[], kKeptWorkTexts, Kind>::take();
  if (text == nullptr) text.reset(new char[static_cast<size_t>(size)]);
  // A kept text still holds its last user's content, so it is made empty here; the final byte is
  // set to end the text at the buffer's limit.
  text[0] = '\0';
  text[size - 1] = '\0';
  return text.release();
}

template <typename Kind>
void GiveWorkText(char* text) {
  // Takes back the ownership that TakeWorkText released; Kind must be the one the text was taken
  // with.
  ThreadKept<char[], kKeptWorkTexts, Kind>::give(std::unique_ptr<char[]>(text));
}

}  // namespace

htm_bin_corrector::htm_bin_corrector() = default;

htm_bin_corrector::~htm_bin_corrector() {
  GiveWorkText<WorkA>(work_a_);
  GiveWorkText<WorkB>(work_b_);
}

char* htm_bin_corrector::work_a() {
  if (work_a_ == nullptr) work_a_ = TakeWorkText<WorkA>(kWorkASize);
  return work_a_;
}

char* htm_bin_corrector::work_b() {
  if (work_b_ == nullptr) work_b_ = TakeWorkText<WorkB>(kWorkBSize);
  return work_b_;
}

bool htm_bin_corrector::convert_text(char* destination, int32_t size, const char* source,
                                     uint8_t /*mode*/) {
  // With a size of 0 or less the destination is not touched, not even terminated.
  if (size > 0) StrCheckCopy(destination, source, static_cast<size_t>(size));
  return true;
}

const char* htm_bin_corrector::get_attribute(const char* name) {
  return engine_ != nullptr ? engine_->get_attribute(name) : nullptr;
}

void htm_bin_corrector::set_attribute(const char* name, uint8_t mode, const char* value, char quote) {
  if (value == nullptr) {
    set_attribute_raw(name, nullptr, quote);
    return;
  }
  // Decided on the value before escaping: "a b" gets double quotes, "top" stays bare. A quote
  // chosen by the caller is kept.
  if (quote == 0 && NeedsQuotes(value)) quote = '"';
  // A value with nothing to escape (the usual case) is used as it is.
  const size_t length = std::strlen(value);
  std::string escaped;
  if (html_escape_may_change(HtmlEscape::kHtmlAttr, value, length)) {
    escaped.reserve(length + 16);
    html_escape_append(&escaped, HtmlEscape::kHtmlAttr, value, length);
    // value now points into escaped, which is declared outside this block so that it lives until
    // the attribute is written.
    value = escaped.c_str();
  }
  if (mode == 0) {
    set_attribute_raw(name, value, quote);
    return;
  }
  // Room for three bytes per character of the escaped value, plus 16. Up to 336 characters need at
  // most 1,024 bytes and stay on the stack; 337 need 1,027 and go to the heap.
  const size_t size = 3 * std::strlen(value) + 16;
  char on_stack[1024];
  std::vector<char> on_heap;
  char* converted = on_stack;
  if (size > sizeof on_stack) {
    on_heap.resize(size);
    converted = on_heap.data();
  }
  // Preset so that a converter that writes nothing yields an empty value; the last byte is set
  // afterwards in case one fills the buffer without ending it.
  converted[0] = '\0';
  convert_text(converted, static_cast<int32_t>(size), value, mode);
  converted[size - 1] = '\0';
  set_attribute_raw(name, converted, quote);
}

void htm_bin_corrector::set_attribute_raw(const char* name, const char* value, char quote) {
  if (engine_ != nullptr) engine_->put_attribute(name, value, quote);
}

bool htm_bin_corrector::on_call(const char* /*text*/) { return false; }

bool htm_bin_corrector::on_span_text(const char* /*id*/, char* /*text*/, int32_t /*size*/,
                                     uint8_t* /*mode*/) {
  return false;
}

void htm_bin_corrector::hide_element() { set_attribute_raw("style", "display:none;", '"'); }

void htm_bin_corrector::write_text(const char* text) {
  OutputSream* page = output_stream();
  if (page != nullptr) HTML_Sream::write_text(page, text);
}

OutputSream* htm_bin_corrector::output_stream() {
  if (out_ == nullptr) return nullptr;
  // Callers write to the page directly, so the buffered characters must go out first to keep the
  // order.
  out_->flush();
  return out_->page();
}

bool htm_bin_corrector::insert_block(const char* id, htm_bin_corrector* other, bool inner) {
  if (engine_ == nullptr || out_ == nullptr) return false;
  // Getting the page through output_stream puts the outer text written so far ahead of the block.
  return engine_->write_part(output_stream(), id, other, inner);
}

void htm_bin_corrector::share_binding(htm_bin_corrector* other) {
  if (other == nullptr) return;
  // Only pointers are copied, so the other corrector must not use them after the running write
  // ends.
  other->out_ = out_;
  other->engine_ = engine_;
}

bool pg_scheme_Frag::convert_text(char* destination, int32_t size, const char* source,
                                  uint8_t mode) {
  // Only the conversion is passed on; the scheme's other hooks are not consulted.
  if (scheme_ == nullptr) return htm_bin_corrector::convert_text(destination, size, source, mode);
  return scheme_->convert_text(destination, size, source, mode);
}
