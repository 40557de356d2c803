// Start tags made as one text, for writers of many small elements (cards, menus, toolbars): the
// element's name and its attributes in the order given, each value escaped as an attribute value (a
// null value: the name alone). The bytes are those of an html_Operator with the same attributes set
// in the same order.
#ifndef BRZ_HTML_START_TAG_H_
#define BRZ_HTML_START_TAG_H_

#include <initializer_list>
#include <string>

#include "html/output_sream.h"

struct html_attribute {
  const char* name;
  const char* value;  // null: an attribute without a value
};

// Appends ` name="value"` (the value escaped; null: ` name` alone) to *text.
void append_attribute(std::string* text, const char* name, const char* value);
// Appends the start tag to *text.
void append_start_tag(std::string* text, const char* tag, std::initializer_list<html_attribute> attributes);
// Writes the start tag to out (null: nothing) as one plain text.
void write_start_tag(OutputSream* out, const char* tag, std::initializer_list<html_attribute> attributes);

#endif  // BRZ_HTML_START_TAG_H_
