// Start tags made as one text.
#include "html/start_tag.h"

#include <cstring>

#include "html/html_escape.h"

void append_attribute(std::string* text, const char* name, const char* value) {
  text->push_back(' ');
  text->append(name);
  if (value == nullptr) return;
  text->append("=\"", 2);
  html_escape_append(text, HtmlEscape::kHtmlAttr, value, std::strlen(value));
  text->push_back('"');
}

void append_start_tag(std::string* text, const char* tag, std::initializer_list<html_attribute> attributes) {
  text->push_back('<');
  text->append(tag);
  for (const html_attribute& attribute : attributes) append_attribute(text, attribute.name, attribute.value);
  text->push_back('>');
}

void write_start_tag(OutputSream* out, const char* tag, std::initializer_list<html_attribute> attributes) {
  if (out == nullptr) return;
  // One text kept for the tags written on this thread, grown to the longest and reused.
  thread_local std::string text;
  text.clear();
  append_start_tag(&text, tag, attributes);
  out->write_bytes(text.data(), text.size(), kPlainText);
}
