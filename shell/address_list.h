// The address box's list as a plain model: each item is a caption and, for a database, its
// address ("disk:" or "inet:" and the id, kept as a value in the item: TBrzAddressLabel); items
// without an address are addresses the user typed. The window's combo mirrors this model.
#ifndef BRZ_SHELL_ADDRESS_LIST_H_
#define BRZ_SHELL_ADDRESS_LIST_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The address of a database item of the box.
class TBrzAddressLabel {
 public:
  static constexpr size_t kAddressSize = 64;

  TBrzAddressLabel() = default;
  // A copy of the address, cut to kAddressSize - 1 bytes.
  explicit TBrzAddressLabel(const char* address);
  const std::string& address() const { return address_; }

 private:
  std::string address_;
};

struct address_item {
  std::string caption;
  std::optional<TBrzAddressLabel> label;  // none: a typed address
};

// Gives the database list (address and caption) one entry at a time: first, then next until false.
class database_list_abs {
 public:
  virtual ~database_list_abs() = default;
  virtual bool first_database(std::string* address, std::string* caption) = 0;
  virtual bool next_database(std::string* address, std::string* caption) = 0;
};

class address_list {
 public:
  const std::vector<address_item>& items() const { return items_; }
  // The selected item's index, or -1.
  int selected() const { return selected_; }
  void set_selected(int index) { selected_ = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1; }

  // Rebuilds the list: the databases first, then every typed address (kept aside, each text once,
  // in their order). An empty list gets the databases alone. The selection is cleared.
  void refill(database_list_abs* databases);
  // Clears the selection, then selects the first database item whose address contains the text
  // (cut to 63 bytes); null selects nothing.
  void select_address(const char* text);
  // The index of the item whose caption is exactly the text, or -1.
  int find_caption(const std::string& text) const;
  // Adds a typed address unless an item has that caption already; its index.
  int add_typed(const std::string& text);

 private:
  std::vector<address_item> items_;
  std::vector<std::string> typed_;  // typed addresses held aside while the list is rebuilt
  int selected_ = -1;
};

#endif  // BRZ_SHELL_ADDRESS_LIST_H_
