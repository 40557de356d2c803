// The start tags of the company cards.
#include "pages/card_tags.h"

#include <cstring>

#include "html/html_escape.h"

// Builds start tags in a string, escaping attribute values only: tag and attribute names go in as
// given and must be valid HTML names. An empty value still gets its equals sign and quotes.
// write_start_tag sends the finished tag in one write.
void append_start_tag(std::string* text, const char* tag, std::initializer_list<card_attribute> attributes) {
  text->push_back('<');
  text->append(tag);
  for (const card_attribute& attribute : attributes) {
    text->push_back(' ');
    text->append(attribute.name);
    if (attribute.value == nullptr) continue;
    text->append("=\"", 2);
    html_escape_append(text, HtmlEscape::kHtmlAttr, attribute.value, std::strlen(attribute.value));
    text->push_back('"');
  }
  text->push_back('>');
}

void write_start_tag(OutputSream* out, const char* tag, std::initializer_list<card_attribute> attributes) {
  if (out == nullptr) return;
  std::string text;
  text.reserve(256);
  append_start_tag(&text, tag, attributes);
  out->write(text.c_str(), kPlainText);
}
