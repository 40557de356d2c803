// One HTML element: html_Operator, a tag name and its attributes (htm_TagValue) in the order they were
// first set, written as start and end tags. Attribute values are stored escaped and are written in
// double quotes.
#ifndef BRZ_HTML_HTML_OPERATOR_H_
#define BRZ_HTML_HTML_OPERATOR_H_

#include <cstdint>
#include <string>

#include "html/list_abs.h"
#include "html/output_sream.h"
#include "html/tgv_list.h"

class ConvertText_abs;

// Longest tag name an element takes.
inline constexpr int kHtmlTagNameMax = 15;

// A value in a language as an attribute holds it, before its escaping: converted to UTF-8 (into
// 3 x length + 3 bytes) with a non-zero language and a converter, else the value as it is.
std::string attribute_text_in_utf8(const char* value, uint8_t language, ConvertText_abs* converter);

// One attribute: name, value (escaped for an attribute; null = bare attribute) and deferred id.
class htm_TagValue : public abs_TagValue {
 public:
  // Stores the name and the value. With a non-zero language and a converter the value is first
  // converted to UTF-8 (into 3 x length + 3 bytes); then it is escaped (html_escape kHtmlAttr).
  void set(const char* name, const char* value, int32_t deferred_id, uint8_t language = 0,
           ConvertText_abs* converter = nullptr);
  int32_t deferred_id() const { return deferred_id_; }
  // Nothing when the name is null; else a blank and the name, and for a value "=", a double quote,
  // the value (written with the deferred id) and a double quote.
  void write(OutputSream* out) const;

 private:
  int32_t deferred_id_ = kPlainText;
};

class html_Operator : public list_abs {
 public:
  // An element with this tag name (null: empty). A name longer than kHtmlTagNameMax is refused with a
  // log line: the element then has no tags.
  explicit html_Operator(const char* tag);
  // Deletes every attribute.
  ~html_Operator() override;
  // Deletes the htm_TagValue.
  void free_item(void* item) override;

  // set_ex with no conversion and id kPlainText.
  void set(const char* name, const char* value);
  // Sets the attribute `name` (exact, case-sensitive): an existing one gets the new value and id in
  // its place; otherwise it is appended. A null value makes a bare attribute. Conversion and escaping
  // as htm_TagValue::set. A null name does nothing.
  void set_ex(const char* name, const char* value, uint8_t language, ConvertText_abs* converter,
              int32_t deferred_id);
  // Deletes the attribute `name`; a later set appends it at the end.
  void remove(const char* name);
  // The stored (escaped) value of the attribute; null when it is missing or bare.
  const char* value_of(const char* name) const;

  // Nothing for an empty tag name; else "<", the name, every attribute, ">" (and CR LF with line_end).
  void write_open(OutputSream* out, bool line_end = false);
  // Nothing for an empty tag name; else "</", the name, ">" (and CR LF with line_end).
  void write_close(OutputSream* out, bool line_end = false);

  const char* tag_name() const { return tag_; }

 private:
  htm_TagValue* find(const char* name) const;

  char tag_[kHtmlTagNameMax + 1] = {};
};

#endif  // BRZ_HTML_HTML_OPERATOR_H_
