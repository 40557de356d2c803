// The SELECT element and its options.
#include "html/selection_writer.h"

#include <memory>
#include <string>

#include "html/html_escape.h"
#include "html/html_sream.h"
#include "text/code_page_converter.h"

// Builds a SELECT element in memory and writes it out in one pass. add_option collects options in
// call order up to the capacity fixed at construction; write then sends the start tag, each option
// in turn and the end tag. An option keeps the stream pointer it was given and asks it for the
// converter only while being written, so the stream has to outlive that write.
one_sel_option::one_sel_option(HTML_Sream* stream, const char* value, uint8_t language,
                               const char* text, bool selected)
    : stream_(stream), option_("OPTION"), language_(language), text_(text != nullptr ? text : "") {
  option_.set("VALUE", value != nullptr ? value : "");
  if (selected) option_.set("SELECTED", nullptr);
}

void one_sel_option::write(OutputSream* out) {
  option_.write_open(out);
  ConvertText_abs* converter = stream_ != nullptr ? stream_->converter() : nullptr;
  if (language_ != 0 && converter != nullptr) {
    // Four bytes for each source byte, and for the terminator, leave room for long UTF-8 forms: a
    // text of 3 bytes gets (3 + 1) * 4 = 16.
    const size_t size = (text_.size() + 1) * 4;
    std::unique_ptr<char[]> converted(new char[size]);
    converted[0] = '\0';
    converter->to_utf8(converted.get(), static_cast<int32_t>(size), text_.c_str(), language_);
    html_txt(out, converted.get());
  } else {
    html_txt(out, text_.c_str());
  }
  option_.write_close(out);
}

// A negative capacity becomes 0, so reserve never sees a huge unsigned size and add_option refuses
// every option.
op_selection::op_selection(HTML_Sream* stream, const char* name, int32_t size, int32_t capacity)
    : stream_(stream), select_("SELECT"), capacity_(capacity > 0 ? capacity : 0) {
  select_.set("NAME", name != nullptr ? name : "");
  select_.set("SIZE", std::to_string(size).c_str());
  options_.reserve(static_cast<size_t>(capacity_));
}

void op_selection::set_attribute(const char* name, const char* value) { select_.set(name, value); }

bool op_selection::add_option(const char* value, uint8_t language, const char* text, bool selected) {
  if (static_cast<int32_t>(options_.size()) >= capacity_) return false;
  options_.push_back(std::make_unique<one_sel_option>(stream_, value, language, text, selected));
  return true;
}

void op_selection::write(OutputSream* out) {
  select_.write_open(out);
  for (auto& option : options_) option->write(out);
  select_.write_close(out);
}
