// The address box's model: refilling with the databases and the typed addresses, and selecting.
#include "shell/address_list.h"

#include <algorithm>
#include <cstring>

// A null address leaves the label empty.
TBrzAddressLabel::TBrzAddressLabel(const char* address) {
  if (address == nullptr) return;
  address_.assign(address, strnlen(address, kAddressSize - 1));
}

void address_list::refill(database_list_abs* databases) {
  // Typed texts are gathered from the items before these are cleared, so an address added by
  // add_typed lasts through later refills.
  if (!items_.empty()) {
    for (const address_item& item : items_) {
      if (item.label.has_value()) continue;
      if (std::find(typed_.begin(), typed_.end(), item.caption) == typed_.end()) typed_.push_back(item.caption);
    }
  }
  items_.clear();
  selected_ = -1;
  std::string address;
  std::string caption;
  // A null source gives no databases, and the list then holds the typed texts alone.
  for (bool more = databases != nullptr && databases->first_database(&address, &caption); more;
       more = databases->next_database(&address, &caption)) {
    items_.push_back({caption, TBrzAddressLabel(address.c_str())});
  }
  for (const std::string& text : typed_) items_.push_back({text, std::nullopt});
}

void address_list::select_address(const char* text) {
  selected_ = -1;
  if (text == nullptr) return;
  // The search text is cut the same way as the stored addresses, so a full address longer than 63
  // bytes can still match. An empty text is contained in any address and selects the first
  // database.
  const TBrzAddressLabel search(text);
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].label.has_value() && items_[i].label->address().find(search.address()) != std::string::npos) {
      selected_ = static_cast<int>(i);
      return;
    }
  }
}

int address_list::find_caption(const std::string& text) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].caption == text) return static_cast<int>(i);
  }
  return -1;
}

int address_list::add_typed(const std::string& text) {
  const int found = find_caption(text);
  if (found >= 0) return found;
  // typed_ is not touched here; the next refill picks the text up from the items.
  items_.push_back({text, std::nullopt});
  return static_cast<int>(items_.size()) - 1;
}
