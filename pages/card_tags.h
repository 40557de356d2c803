// Start tags of the company cards, made as one text: the element's name and its attributes in the
// order given, each value escaped as an attribute value (a null value: the name alone). The bytes
// are those of an html_Operator with the same attributes set in the same order.
#ifndef BRZ_PAGES_CARD_TAGS_H_
#define BRZ_PAGES_CARD_TAGS_H_

#include <initializer_list>
#include <string>

#include "html/output_sream.h"

struct card_attribute {
  const char* name;
  const char* value;  // null: an attribute without a value
};

// Appends the start tag to *text.
void append_start_tag(std::string* text, const char* tag, std::initializer_list<card_attribute> attributes);
// Writes the start tag to out (null: nothing) as one plain text.
void write_start_tag(OutputSream* out, const char* tag, std::initializer_list<card_attribute> attributes);

#endif  // BRZ_PAGES_CARD_TAGS_H_
