// The stored-list items: numbers and extended company ids.
#include "users/list_items.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "storage/coding.h"

namespace {

// A decimal text as a 32-bit number (held within the range); null or empty gives -1.
int32_t decimal_or_none(const char* text) {
  if (text == nullptr || text[0] == '\0') return -1;
  // Reading stops at the first character that is no digit: "12ab" gives 12, and "abc" gives 0, not
  // -1. Numbers beyond 64 bits are held at the limits of long long, so the checks below still
  // catch them.
  const long long value = std::strtoll(text, nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// Compares instead of subtracting, so distant values cannot overflow.
int order_of(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

// memmove lets the two places overlap.
void list_item_abs::copy_raw(void* dst, const void* src) const {
  std::memmove(dst, src, static_cast<size_t>(item_size()));
}

// Matches the plain new in the new_item methods.
void list_item_abs::delete_item(list_item_abs* item) const { delete item; }

void list_item_ILong::store(void* dst) const { EncodeInt32(dst, value_); }

void list_item_ILong::load(const void* src) { value_ = DecodeInt32(src); }

int list_item_ILong::compare(const list_item_abs* other) const {
  // The cast also accepts derived classes, so a brz9_ID_Handler compares by value with a
  // list_item_ILong. A null item ends up as "greater", like a foreign class.
  const auto* number = dynamic_cast<const list_item_ILong*>(other);
  return number == nullptr ? 1 : order_of(value_, number->value_);
}

void list_item_ILong::to_text(char* buffer, size_t size) const {
  if (size > 0) std::snprintf(buffer, size, "%d", static_cast<int>(value_));
}

void list_item_ILong::from_text(const char* text) { value_ = decimal_or_none(text); }

void brz9_ext_id::store(void* dst) const {
  // All 16 bytes are written, with the zeros after the sign; load and from_text clear the field
  // first, so equal signs are stored as equal bytes.
  std::memcpy(dst, sign_, kSignSize);
  EncodeInt32(static_cast<char*>(dst) + kSignSize, number_);
}

void brz9_ext_id::load(const void* src) {
  const char* bytes = static_cast<const char*>(src);
  // At most 15 bytes are taken, which keeps sign_[15] zero even when the stored sign fills its
  // field.
  const size_t length = strnlen(bytes, kSignSize - 1);
  std::memset(sign_, 0, sizeof sign_);
  std::memcpy(sign_, bytes, length);
  number_ = DecodeInt32(bytes + kSignSize);
}

int brz9_ext_id::compare(const list_item_abs* other) const {
  const auto* id = dynamic_cast<const brz9_ext_id*>(other);
  if (id == nullptr) return 1;
  const int by_number = order_of(number_, id->number_);
  if (by_number != 0) return by_number;
  const int by_sign = std::strncmp(sign_, id->sign_, kSignSize);
  return by_sign < 0 ? -1 : (by_sign > 0 ? 1 : 0);
}

void brz9_ext_id::to_text(char* buffer, size_t size) const {
  if (size > 0) std::snprintf(buffer, size, "%s:%d", sign_, static_cast<int>(number_));
}

// "base:77" gives the sign "base" and the number 77.
void brz9_ext_id::from_text(const char* text) {
  const char* colon = text == nullptr ? nullptr : std::strchr(text, ':');
  if (colon == nullptr) return;
  size_t length = static_cast<size_t>(colon - text);
  if (length > kSignSize - 1) length = kSignSize - 1;
  std::memset(sign_, 0, sizeof sign_);
  std::memcpy(sign_, text, length);
  number_ = decimal_or_none(colon + 1);
}

void brz9_ext_id::reset() {
  std::memset(sign_, 0, sizeof sign_);
  number_ = -1;
}

const char* brz9_ext_id::text() {
  // The longest form needs 15 + 1 + 11 characters and the NUL, 28 bytes of the 32.
  to_text(text_, sizeof text_);
  return text_;
}
