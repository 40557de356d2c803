// The two lists of the report dialogs and the chooser of names with its saved expression.
#include "reports/two_arrays.h"

#include <algorithm>
#include <cstring>

#include "storage/coding.h"
#include "text/str_copy.h"

// ---- two_arrays_abs

bool two_arrays_abs::allocate(int32_t capacity) {
  // Everything is emptied first, so after a false return the capacity is 0 and insert_sorted
  // accepts nothing.
  release();
  size_ = item_size();
  if (size_ < 1 || capacity < 0) return false;
  capacity_ = capacity;
  const size_t bytes = static_cast<size_t>(capacity) * static_cast<size_t>(size_);
  left_.assign(bytes, 0);
  right_.assign(bytes, 0);
  scratch_.assign(static_cast<size_t>(size_), 0);
  return true;
}

void two_arrays_abs::release() {
  left_.clear();
  right_.clear();
  scratch_.clear();
  capacity_ = 0;
  clear_lists();
}

// Scans for the first item that must follow the new one, which relies on the list being sorted
// already. With orders 0, 2, 3 and a new 1, the scan stops at 2, the items 2 and 3 shift up one
// slot and 1 lands at position 1.
void two_arrays_abs::insert_sorted(std::vector<char>* list, int32_t* last, const void* item) {
  if (size_ < 1) return;
  int32_t at = *last + 1;
  for (int32_t i = 0; i <= *last; ++i) {
    const int32_t order = compare(list->data() + static_cast<size_t>(i) * size_, item);
    if (order == 0) return;
    if (order == 1) {
      at = i;
      break;
    }
  }
  // Checked before the shift, because the memmove below writes into slot *last + 1.
  if (*last + 1 >= capacity_) return;
  char* base = list->data();
  const size_t size = static_cast<size_t>(size_);
  std::memmove(base + (at + 1) * size, base + at * size, static_cast<size_t>(*last + 1 - at) * size);
  std::memcpy(base + at * size, item, size);
  ++*last;
}

void two_arrays_abs::remove_at(std::vector<char>* list, int32_t* last, int32_t position) {
  if (position < 0 || position > *last) return;
  char* base = list->data();
  const size_t size = static_cast<size_t>(size_);
  std::memmove(base + position * size, base + (position + 1) * size,
               static_cast<size_t>(*last - position) * size);
  --*last;
}

// The item goes into the other list before it leaves this one, so on_move runs while the source
// list still holds it.
bool two_arrays_abs::move(std::vector<char>* from, int32_t* from_last, std::vector<char>* to,
                          int32_t* to_last, int32_t position, bool to_right) {
  if (position < 0 || position > *from_last) return false;
  std::memcpy(scratch_.data(), from->data() + static_cast<size_t>(position) * size_, static_cast<size_t>(size_));
  insert_sorted(to, to_last, scratch_.data());
  on_move(scratch_.data(), to_right);
  remove_at(from, from_last, position);
  return true;
}

bool two_arrays_abs::move_right(int32_t position) {
  return move(&left_, &left_last_, &right_, &right_last_, position, true);
}

bool two_arrays_abs::move_left(int32_t position) {
  return move(&right_, &right_last_, &left_, &left_last_, position, false);
}

void two_arrays_abs::move_all_right() {
  while (left_last_ >= 0) move_right(left_last_);
}

void two_arrays_abs::move_all_left() {
  while (right_last_ >= 0) move_left(right_last_);
}

bool two_arrays_abs::copy_item(const std::vector<char>& list, int32_t last, void* out,
                               int32_t position) const {
  if (position < 0 || position > last) return false;
  std::memcpy(out, list.data() + static_cast<size_t>(position) * size_, static_cast<size_t>(size_));
  return true;
}

bool two_arrays_abs::left_item(void* out, int32_t position) const {
  return copy_item(left_, left_last_, out, position);
}

bool two_arrays_abs::right_item(void* out, int32_t position) const {
  return copy_item(right_, right_last_, out, position);
}

// ---- two_arrays_IdsStr32_abs

void two_arrays_IdsStr32_abs::pack(const two_arrays_name_item& item, char* bytes) {
  // The 37 bytes are the order at 0, the name at 4 and the side at 36, written field by field so
  // that struct padding stays out of the record.
  EncodeInt32(bytes, item.order);
  std::memcpy(bytes + 4, item.name, sizeof item.name);
  EncodeFixed8(bytes + 36, item.side);
}

two_arrays_name_item two_arrays_IdsStr32_abs::unpack(const char* bytes) {
  two_arrays_name_item item;
  item.order = DecodeInt32(bytes);
  std::memcpy(item.name, bytes + 4, sizeof item.name);
  item.name[sizeof item.name - 1] = '\0';
  item.side = DecodeFixed8(bytes + 36);
  return item;
}

int32_t two_arrays_IdsStr32_abs::compare(const void* existing, const void* item) const {
  // The order number sits at the start of an item's bytes, so it is read without unpacking. An
  // existing 5 and a new 3 give 1: the new item goes first.
  const int32_t old_order = DecodeInt32(existing);
  const int32_t new_order = DecodeInt32(item);
  if (new_order == old_order) return 0;
  return new_order < old_order ? 1 : -1;
}

void two_arrays_IdsStr32_abs::on_move(const void* item, bool to_right) {
  const int32_t order = DecodeInt32(item);
  // Keeps the whole order in step with the lists, so that a later save or distribute sees the new
  // side; nothing is stored here.
  for (two_arrays_name_item& entry : order_) {
    if (entry.order == order) entry.side = to_right ? 0 : 1;
  }
}

int32_t two_arrays_IdsStr32_abs::load(const char* full_list, char separator) {
  char saved[kExpressionMax + 1] = {};
  load_expression("saved_expr", saved, sizeof saved, "");
  std::string expression = saved;
  // A full list is first turned into the form of an expression, so the one parser below serves
  // both sources. With the default starts_left, "fio;;text" becomes "fio(l);text(l)"; the empty
  // name is skipped.
  if (expression.empty() && full_list != nullptr) {
    const char* start = full_list;
    while (true) {
      const char* end = std::strchr(start, separator);
      const std::string name = end != nullptr ? std::string(start, end) : std::string(start);
      if (!name.empty()) {
        const std::string piece = name + (starts_left(name.c_str()) ? "(l)" : "(r)");
        if (!expression.empty()) expression += ';';
        expression += piece;
      }
      if (end == nullptr) break;
      start = end + 1;
    }
  }
  order_.clear();
  size_t start = 0;
  while (start <= expression.size() && static_cast<int32_t>(order_.size()) < max_items()) {
    size_t end = expression.find(';', start);
    if (end == std::string::npos) end = expression.size();
    const std::string piece = expression.substr(start, end - start);
    const size_t open = piece.find('(');
    if (open != std::string::npos) {
      two_arrays_name_item item;
      // Numbered by the items kept, so a piece without '(' leaves no gap and the number equals the
      // index.
      item.order = static_cast<int32_t>(order_.size());
      StrCheckCopy(item.name, piece.substr(0, open).c_str(), sizeof item.name);
      // Only an l right after the bracket means left; any other letter, or none, puts the item on
      // the right.
      item.side = open + 1 < piece.size() && piece[open + 1] == 'l' ? 1 : 0;
      order_.push_back(item);
    }
    start = end + 1;
  }
  // Each list gets room for the whole order, so moving every item to one side cannot overfill it.
  // This must come before distribute, as it sets the item size and empties both lists.
  allocate(static_cast<int32_t>(order_.size()) + 1);
  distribute();
  return 1;
}

std::string two_arrays_IdsStr32_abs::expression() const {
  std::string text;
  for (const two_arrays_name_item& item : order_) {
    std::string piece = std::string(item.name) + (item.side == 1 ? "(l)" : "(r)");
    const size_t needed = piece.size() + (text.empty() ? 0 : 1);
    // Stops before a piece that would take the text past 1023 bytes, so no piece is cut in half
    // and the text fits the 1024-byte buffer in load.
    if (text.size() + needed > kExpressionMax) break;
    if (!text.empty()) text += ';';
    text += piece;
  }
  return text;
}

void two_arrays_IdsStr32_abs::save() { store_expression("saved_expr", expression().c_str()); }

void two_arrays_IdsStr32_abs::distribute() {
  clear_lists();
  char bytes[kItemSize];
  for (const two_arrays_name_item& item : order_) {
    pack(item, bytes);
    if (item.side == 1) {
      add_left(bytes);
    } else {
      add_right(bytes);
    }
  }
}

void two_arrays_IdsStr32_abs::joined_names(std::string* out, const char* separator, bool right) const {
  out->clear();
  char bytes[kItemSize];
  const int32_t last = right ? right_last() : left_last();
  for (int32_t i = 0; i <= last; ++i) {
    if (right ? !right_item(bytes, i) : !left_item(bytes, i)) break;
    if (i > 0) out->append(separator);
    out->append(unpack(bytes).name);
  }
}

// The result is a position in that one list, ready for move_right or move_left, and not an index
// into the whole order. The match is exact, on names already cut to 31 characters.
int32_t two_arrays_IdsStr32_abs::find(const char* name, bool right) const {
  char bytes[kItemSize];
  const int32_t last = right ? right_last() : left_last();
  for (int32_t i = 0; i <= last; ++i) {
    if (right ? !right_item(bytes, i) : !left_item(bytes, i)) break;
    if (std::strcmp(unpack(bytes).name, name) == 0) return i;
  }
  return -1;
}

bool two_arrays_IdsStr32_abs::swap_with(const char* name, int32_t step) {
  const auto it = std::find_if(order_.begin(), order_.end(), [name](const two_arrays_name_item& item) {
    return std::strcmp(item.name, name) == 0;
  });
  if (it == order_.end()) return false;
  const auto index = it - order_.begin();
  const auto other = index + step;
  if (other < 0 || other >= static_cast<std::ptrdiff_t>(order_.size())) return false;
  // Only the numbers are swapped; the sort then moves the entries, sides included. With coname 2
  // and text 3, moving text up gives text 2 and coname 3, and number and index agree again.
  std::swap(order_[index].order, order_[other].order);
  std::sort(order_.begin(), order_.end(),
            [](const two_arrays_name_item& a, const two_arrays_name_item& b) { return a.order < b.order; });
  // Saving here also stores the sides changed by earlier moves. distribute is needed because the
  // packed items in the lists still carry the old numbers.
  save();
  distribute();
  return true;
}

bool two_arrays_IdsStr32_abs::move_up(const char* name) { return swap_with(name, -1); }

bool two_arrays_IdsStr32_abs::move_down(const char* name) { return swap_with(name, 1); }
