// The corrector's base hooks and helpers, the buffered page stream and pg_scheme_Frag.
#include "html/htm_bin_corrector.h"

#include <cstring>
#include <string>
#include <vector>

#include "html/html_escape.h"
#include "html/html_sream.h"
#include "text/str_copy.h"

namespace {

// True when an unquoted attribute value would not survive in a page as it is.
bool NeedsQuotes(const char* value) {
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
  if (count_ >= kBufferSize) flush();
  buffer_[count_++] = c;
}

void BrzOutStreamEx::flush() {
  if (count_ == 0) return;
  buffer_[count_] = '\0';
  count_ = 0;
  if (page_ != nullptr) HTML_Sream::write_text(page_, buffer_);
}

void BrzOutStreamEx::set_page(OutputSream* page) {
  flush();
  page_ = page;
}

htm_bin_corrector::htm_bin_corrector() = default;

htm_bin_corrector::~htm_bin_corrector() = default;

char* htm_bin_corrector::work_a() {
  if (work_a_ == nullptr) work_a_ = std::make_unique<BigStr>(kWorkASize);
  return work_a_->chars;
}

char* htm_bin_corrector::work_b() {
  if (work_b_ == nullptr) work_b_ = std::make_unique<BigStr>(kWorkBSize);
  return work_b_->chars;
}

bool htm_bin_corrector::convert_text(char* destination, int32_t size, const char* source,
                                     uint8_t /*mode*/) {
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
  if (quote == 0 && NeedsQuotes(value)) quote = '"';
  std::string escaped = html_escape(HtmlEscape::kHtmlAttr, value);
  if (mode == 0) {
    set_attribute_raw(name, escaped.c_str(), quote);
    return;
  }
  std::vector<char> converted(3 * escaped.size() + 16);
  convert_text(converted.data(), static_cast<int32_t>(converted.size()), escaped.c_str(), mode);
  converted.back() = '\0';
  set_attribute_raw(name, converted.data(), quote);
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
  out_->flush();
  return out_->page();
}

bool htm_bin_corrector::insert_block(const char* id, htm_bin_corrector* other, bool inner) {
  if (engine_ == nullptr || out_ == nullptr) return false;
  return engine_->write_part(output_stream(), id, other, inner);
}

void htm_bin_corrector::share_binding(htm_bin_corrector* other) {
  if (other == nullptr) return;
  other->out_ = out_;
  other->engine_ = engine_;
}

bool pg_scheme_Frag::convert_text(char* destination, int32_t size, const char* source,
                                  uint8_t mode) {
  if (scheme_ == nullptr) return htm_bin_corrector::convert_text(destination, size, source, mode);
  return scheme_->convert_text(destination, size, source, mode);
}
