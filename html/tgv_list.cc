// Tag/value pairs and the tag-value list.
#include "html/tgv_list.h"

#include <cstring>

// Keeps copied tag/value pairs in a list searched from the head, so a lookup costs one pass and
// the earliest pair of a tag hides later ones. Reads and updates both go through the same search,
// and an update appends only when it finds nothing. Returned texts point into the pairs, so
// changing or freeing a pair invalidates them.
abs_TagValue::~abs_TagValue() = default;

namespace {

// Stores a copy of the text (null: none), in the room the old text had.
void store(std::optional<std::string>* slot, const char* text) {
  if (text == nullptr) {
    slot->reset();
  } else if (slot->has_value()) {
    (*slot)->assign(text);
  } else {
    slot->emplace(text);
  }
}

}  // namespace

void abs_TagValue::set(const char* tag, const char* value) {
  // The tag is stored first, so value must not point into this pair's old tag.
  store(&tag_, tag);
  store(&value_, value);
}

void abs_TagValue::set_value(const char* value) {
  if (value != nullptr) store(&value_, value);
}

std::string* abs_TagValue::set_with_empty_value(const char* tag) {
  store(&tag_, tag);
  if (value_.has_value()) {
    value_->clear();
  } else {
    value_.emplace();
  }
  return &*value_;
}

void abs_TagValue::clear() {
  tag_.reset();
  value_.reset();
}

// Cleared here because virtual calls made from the base destructor no longer reach this class's
// free_item.
tgv_list::~tgv_list() { clear(); }

void tgv_list::free_item(void* item) { delete static_cast<easy_TagValue*>(item); }

easy_TagValue* tgv_list::find(const char* tag) const {
  if (tag == nullptr) return nullptr;
  for (Node* node = head_node(); node != nullptr; node = node->next) {
    auto* pair = static_cast<easy_TagValue*>(node->item);
    // A pair without a tag reads as "", so searching for "" finds it too.
    if (pair != nullptr && std::strcmp(pair->tag(), tag) == 0) return pair;
  }
  return nullptr;
}

const char* tgv_list::find_value(const char* tag, const char* default_value) const {
  const easy_TagValue* pair = find(tag);
  return pair != nullptr ? pair->value() : default_value;
}

const char* tgv_list::get_value(const char* tag, int* empty) const {
  const char* value = find_value(tag, nullptr);
  if (value == nullptr) value = "";
  if (empty != nullptr) *empty = value[0] == '\0' ? 1 : 0;
  return value;
}

void tgv_list::set_value(const char* tag, const char* value) {
  if (easy_TagValue* pair = find(tag)) {
    pair->set_value(value);
    return;
  }
  // A null tag is never found, so each call with one appends another pair.
  auto* pair = new easy_TagValue;
  pair->set(tag, value);
  append(pair);
}
