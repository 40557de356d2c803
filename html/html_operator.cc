// Elements with ordered attribute lists, written as start and end tags.
#include "html/html_operator.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "html/html_escape.h"
#include "html/stack_text.h"
#include "html/thread_kept.h"
#include "text/code_page_converter.h"
#include "text/log_file.h"

namespace {

// Attributes given back by elements, kept for the next elements of the thread with the room of
// their texts (pages make and drop thousands of them); a long value's room is not kept.
constexpr size_t kKeptAttributes = 256;
// Compared with the escaped size, so a value of exactly 512 bytes still keeps its room.
constexpr size_t kKeptValueSize = 512;
using KeptAttributes = ThreadKept<htm_TagValue, kKeptAttributes>;

// The attribute text " name" and, for a value, "=" and the opening double quote.
template <size_t kInline>
void append_name(StackText<kInline>* text, const htm_TagValue& attribute) {
  // Leaves the double quote open after a value's name: the caller adds the value and the closing
  // quote.
  text->push_back(' ');
  text->append(attribute.tag(), attribute.tag_size());
  if (attribute.value() != nullptr) text->append("=\"", 2);
}

}  // namespace

std::string attribute_text_in_utf8(const char* value, uint8_t language, ConvertText_abs* converter) {
  if (language == 0 || converter == nullptr) return value;
  // A 4-byte value gets 15 bytes. The last one is forced to NUL below, so the strlen that trims
  // the result stays inside the buffer whatever the converter wrote.
  const size_t size = 3 * std::strlen(value) + 3;
  std::string converted(size, '\0');
  converter->to_utf8(converted.data(), static_cast<int32_t>(size), value, language);
  converted[size - 1] = '\0';
  converted.resize(std::strlen(converted.c_str()));
  return converted;
}

void htm_TagValue::set(const char* name, const char* value, int32_t deferred_id, uint8_t language,
                       ConvertText_abs* converter) {
  deferred_id_ = deferred_id;
  if (value == nullptr) {
    abs_TagValue::set(name, nullptr);
    return;
  }
  // A value taken from this attribute itself is copied before the old one is emptied.
  std::string own;
  const char* old = abs_TagValue::value();
  const std::less_equal<const char*> not_after;
  // std::less_equal orders even pointers into unrelated blocks, which the built-in operator does
  // not promise. The range includes the closing NUL. A value taken from here still counts as raw
  // text, so its stored escapes are escaped once more.
  if (old != nullptr && not_after(old, value) && not_after(value, old + std::strlen(old))) {
    own = value;
    value = own.c_str();
  }
  if (language != 0 && converter != nullptr) {
    // Conversion comes before escaping, so the escaper sees the characters that will really stand
    // in the page.
    const std::string converted = attribute_text_in_utf8(value, language, converter);
    html_escape_append(set_with_empty_value(name), HtmlEscape::kHtmlAttr, converted.data(), converted.size());
    return;
  }
  std::string* stored = set_with_empty_value(name);
  html_escape_append(stored, HtmlEscape::kHtmlAttr, value, std::strlen(value));
}

void htm_TagValue::write(OutputSream* out) const {
  if (out == nullptr || !has_tag()) return;
  StackText<256> text;
  append_name(&text, *this);
  if (value() == nullptr) {
    out->write(text.c_str(), kPlainText);
    return;
  }
  // A deferred value gets a write of its own below: a stream that keeps records can then replace
  // just the value by its id, while the name and both quotes stay plain text.
  if (deferred_id_ == kPlainText) {
    text.append(value(), value_size());
    text.push_back('"');
    out->write(text.c_str(), kPlainText);
    return;
  }
  out->write(text.c_str(), kPlainText);
  out->write(value(), deferred_id_);
  out->write("\"", kPlainText);
}

html_Operator::html_Operator(const char* tag) {
  if (tag == nullptr) return;
  // Looks at 16 bytes at most: 15 is the longest name that fits tag_ with its NUL, and 16 means
  // too long.
  const size_t length = strnlen(tag, kHtmlTagNameMax + 1);
  if (length > static_cast<size_t>(kHtmlTagNameMax)) {
    Brz_WriteToLogFile((std::string("html_Operator: tag name too long: ") + tag).c_str());
    return;
  }
  std::memcpy(tag_, tag, length + 1);
}

// Cleared here because free_item is virtual: once the base destructor runs, calls no longer reach
// this class's override.
html_Operator::~html_Operator() { clear(); }

void html_Operator::free_item(void* item) {
  // Takes over the pointer that set_ex released into the list.
  std::unique_ptr<htm_TagValue> attribute(static_cast<htm_TagValue*>(item));
  if (attribute != nullptr && attribute->value_size() > kKeptValueSize) attribute->clear();
  KeptAttributes::give(std::move(attribute));
}

// The name must not be null; the callers check that first.
htm_TagValue* html_Operator::find(const char* name) const {
  for (Node* node = head_node(); node != nullptr; node = node->next) {
    auto* attribute = static_cast<htm_TagValue*>(node->item);
    if (attribute != nullptr && std::strcmp(attribute->tag(), name) == 0) return attribute;
  }
  return nullptr;
}

void html_Operator::set(const char* name, const char* value) {
  set_ex(name, value, 0, nullptr, kPlainText);
}

void html_Operator::set_ex(const char* name, const char* value, uint8_t language,
                           ConvertText_abs* converter, int32_t deferred_id) {
  if (name == nullptr) return;
  if (htm_TagValue* attribute = find(name)) {
    attribute->set(name, value, deferred_id, language, converter);
    return;
  }
  std::unique_ptr<htm_TagValue> attribute = KeptAttributes::take();
  if (attribute == nullptr) attribute = std::make_unique<htm_TagValue>();
  // Sets name, value and deferred id together, so a reused attribute carries nothing over from its
  // earlier element.
  attribute->set(name, value, deferred_id, language, converter);
  append(attribute.release());
}

void html_Operator::remove(const char* name) {
  if (name == nullptr) return;
  for (Node* node = head_node(); node != nullptr; node = node->next) {
    auto* attribute = static_cast<htm_TagValue*>(node->item);
    if (attribute != nullptr && std::strcmp(attribute->tag(), name) == 0) {
      // Returns at once, so the loop does not go on from a node just emptied. One match is enough,
      // since set_ex looks for the name before it appends.
      empty_node(node);
      return;
    }
  }
}

const char* html_Operator::value_of(const char* name) const {
  if (name == nullptr) return nullptr;
  const htm_TagValue* attribute = find(name);
  return attribute != nullptr ? attribute->value() : nullptr;
}

void html_Operator::write_open(OutputSream* out, bool line_end) {
  if (out == nullptr || tag_[0] == '\0') return;
  // Plain attributes go out with the tag as one text; a deferred value is written on its own.
  StackText<512> text;
  text.push_back('<');
  text.append(tag_);
  for (Node* node = head_node(); node != nullptr; node = node->next) {
    const auto* attribute = static_cast<const htm_TagValue*>(node->item);
    if (attribute == nullptr || !attribute->has_tag()) continue;
    // The text gathered so far must go out first to keep the order. With a plain href and then a
    // deferred title, the writes are: tag with href, title with its opening quote, the value under
    // its id, the closing quote, the closing bracket. A bare attribute stays in the gathered text
    // whatever its id.
    if (attribute->value() != nullptr && attribute->deferred_id() != kPlainText) {
      out->write(text.c_str(), kPlainText);
      text.clear();
      attribute->write(out);
      continue;
    }
    // Same form as htm_TagValue::write gives a plain attribute; the two must stay in step.
    append_name(&text, *attribute);
    if (attribute->value() != nullptr) {
      text.append(attribute->value(), attribute->value_size());
      text.push_back('"');
    }
  }
  text.append(line_end ? ">\r\n" : ">");
  out->write(text.c_str(), kPlainText);
}

void html_Operator::write_close(OutputSream* out, bool line_end) {
  if (out == nullptr || tag_[0] == '\0') return;
  // Enough for the longest case: 2 + 15 + 3 characters and a NUL make 21 of 23 bytes.
  StackText<kHtmlTagNameMax + 8> text;
  text.append("</", 2);
  text.append(tag_);
  text.append(line_end ? ">\r\n" : ">");
  out->write(text.c_str(), kPlainText);
}
