// The SELECT element of a page (op_selection) and its options (one_sel_option).
#ifndef BRZ_HTML_SELECTION_WRITER_H_
#define BRZ_HTML_SELECTION_WRITER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "html/html_operator.h"
#include "html/output_sream.h"

class HTML_Sream;

// One OPTION: VALUE, then a bare SELECTED when selected, and a text in a language.
class one_sel_option {
 public:
  one_sel_option(HTML_Sream* stream, const char* value, uint8_t language, const char* text,
                 bool selected);
  // The OPTION start tag, the text (converted from its language to UTF-8 with the context stream's
  // converter when the language is non-zero and there is one; escaped as HTML text), the end tag.
  void write(OutputSream* out);

 private:
  HTML_Sream* stream_;
  html_Operator option_;
  uint8_t language_;
  std::string text_;
};

// A SELECT of NAME and SIZE with at most `capacity` options.
class op_selection {
 public:
  op_selection(HTML_Sream* stream, const char* name, int32_t size, int32_t capacity);
  // Sets an attribute of the SELECT element.
  void set_attribute(const char* name, const char* value);
  // Appends an option; false when `capacity` options are present.
  bool add_option(const char* value, uint8_t language, const char* text, bool selected);
  // The SELECT start tag, every option, the end tag; no line ends.
  void write(OutputSream* out);
  // Index of the last option; -1 when there is none.
  int32_t last_option() const { return static_cast<int32_t>(options_.size()) - 1; }

 private:
  HTML_Sream* stream_;
  html_Operator select_;
  std::vector<std::unique_ptr<one_sel_option>> options_;
  int32_t capacity_;
};

#endif  // BRZ_HTML_SELECTION_WRITER_H_
