// Tag/value pairs (abs_TagValue, easy_TagValue) and tgv_list, a list of pairs looked up by tag
// (request values, template call tables, form data). Tags compare exactly, case-sensitive.
#ifndef BRZ_HTML_TGV_LIST_H_
#define BRZ_HTML_TGV_LIST_H_

#include <cstddef>
#include <optional>
#include <string>

#include "html/list_abs.h"

// A tag and a value, each a copied text or null.
class abs_TagValue {
 public:
  abs_TagValue() = default;
  virtual ~abs_TagValue();
  abs_TagValue(const abs_TagValue&) = delete;
  abs_TagValue& operator=(const abs_TagValue&) = delete;

  // Frees both and stores copies (null stays null).
  void set(const char* tag, const char* value);
  // Null does nothing; else the old value is replaced by a copy.
  void set_value(const char* value);
  // The tag; the empty text when it is null (never null).
  const char* tag() const { return tag_ ? tag_->c_str() : ""; }
  // The value; may be null.
  const char* value() const { return value_ ? value_->c_str() : nullptr; }
  // The lengths of tag() and value() (0 for null).
  size_t tag_size() const { return tag_ ? tag_->size() : 0; }
  size_t value_size() const { return value_ ? value_->size() : 0; }
  // True when a tag is held (tag() cannot tell a null tag from an empty one).
  bool has_tag() const { return tag_.has_value(); }
  // Frees tag and value.
  void clear();

 protected:
  // Stores a copy of the tag (null: none) and an empty value, and gives that value to be filled in
  // place. REQUIRES: nothing the caller still reads points into the old value.
  std::string* set_with_empty_value(const char* tag);

 private:
  std::optional<std::string> tag_;
  std::optional<std::string> value_;
};

// A plain pair.
class easy_TagValue : public abs_TagValue {};

// A list of easy_TagValue pairs; the first pair of a tag wins. Lookups do not move the list's iterator.
class tgv_list : public list_abs {
 public:
  ~tgv_list() override;
  // Deletes the easy_TagValue.
  void free_item(void* item) override;

  // The value of the first pair with the tag (which may be null), else `default_value`.
  const char* find_value(const char* tag, const char* default_value) const;
  // The value of the first pair with the tag; the empty text when there is none or its value is null.
  // *empty (when given) becomes 1 when the result is missing or empty, else 0.
  const char* get_value(const char* tag, int* empty) const;
  // Replaces the value of the first pair with the tag (a null value leaves it unchanged), or appends a
  // new pair (tag, value), value possibly null.
  void set_value(const char* tag, const char* value);

 private:
  easy_TagValue* find(const char* tag) const;
};

#endif  // BRZ_HTML_TGV_LIST_H_
