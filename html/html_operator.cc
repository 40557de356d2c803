// Elements with ordered attribute lists, written as start and end tags.
#include "html/html_operator.h"

#include <cstring>
#include <memory>
#include <string>

#include "html/html_escape.h"
#include "text/code_page_converter.h"
#include "text/log_file.h"

void htm_TagValue::set(const char* name, const char* value, int32_t deferred_id, uint8_t language,
                       ConvertText_abs* converter) {
  deferred_id_ = deferred_id;
  if (value == nullptr) {
    abs_TagValue::set(name, nullptr);
    return;
  }
  if (language != 0 && converter != nullptr) {
    const size_t length = std::strlen(value);
    const size_t size = 3 * length + 3;
    std::unique_ptr<char[]> converted(new char[size]);
    converted[0] = '\0';
    converter->to_utf8(converted.get(), static_cast<int32_t>(size), value, language);
    abs_TagValue::set(name, html_escape(HtmlEscape::kHtmlAttr, converted.get()).c_str());
    return;
  }
  abs_TagValue::set(name, html_escape(HtmlEscape::kHtmlAttr, value).c_str());
}

void htm_TagValue::write(OutputSream* out) const {
  if (out == nullptr || !has_tag()) return;
  std::string text = " ";
  text += tag();
  if (value() == nullptr) {
    out->write(text.c_str(), kPlainText);
    return;
  }
  text += "=\"";
  if (deferred_id_ == kPlainText) {
    text += value();
    text += '"';
    out->write(text.c_str(), kPlainText);
    return;
  }
  out->write(text.c_str(), kPlainText);
  out->write(value(), deferred_id_);
  out->write("\"", kPlainText);
}

html_Operator::html_Operator(const char* tag) {
  if (tag == nullptr) return;
  if (std::strlen(tag) > static_cast<size_t>(kHtmlTagNameMax)) {
    Brz_WriteToLogFile((std::string("html_Operator: tag name too long: ") + tag).c_str());
    return;
  }
  std::strcpy(tag_, tag);
}

html_Operator::~html_Operator() { clear(); }

void html_Operator::free_item(void* item) { delete static_cast<htm_TagValue*>(item); }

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
  auto* attribute = new htm_TagValue;
  attribute->set(name, value, deferred_id, language, converter);
  append(attribute);
}

void html_Operator::remove(const char* name) {
  if (name == nullptr) return;
  for (Node* node = head_node(); node != nullptr; node = node->next) {
    auto* attribute = static_cast<htm_TagValue*>(node->item);
    if (attribute != nullptr && std::strcmp(attribute->tag(), name) == 0) {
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
  std::string text = "<";
  text += tag_;
  for (Node* node = head_node(); node != nullptr; node = node->next) {
    const auto* attribute = static_cast<const htm_TagValue*>(node->item);
    if (attribute == nullptr || !attribute->has_tag()) continue;
    if (attribute->value() != nullptr && attribute->deferred_id() != kPlainText) {
      out->write(text.c_str(), kPlainText);
      text.clear();
      attribute->write(out);
      continue;
    }
    text += ' ';
    text += attribute->tag();
    if (attribute->value() != nullptr) {
      text += "=\"";
      text += attribute->value();
      text += '"';
    }
  }
  text += line_end ? ">\r\n" : ">";
  out->write(text.c_str(), kPlainText);
}

void html_Operator::write_close(OutputSream* out, bool line_end) {
  if (out == nullptr || tag_[0] == '\0') return;
  std::string text = "</";
  text += tag_;
  text += line_end ? ">\r\n" : ">";
  out->write(text.c_str(), kPlainText);
}
