// The model behind every pair of list boxes of the report dialogs: items move from the
// "available" list on the left to the "chosen" list on the right and back, and the chosen ones are
// reordered. The chooser of names keeps its whole state in one text, the saved expression
// ("fio(l);titul(l);coname(r);text(r)"), which its dialog stores under "saved_expr".
#ifndef BRZ_REPORTS_TWO_ARRAYS_H_
#define BRZ_REPORTS_TWO_ARRAYS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Two ordered lists of items of one size (raw bytes; the derived class says how they compare).
class two_arrays_abs {
 public:
  virtual ~two_arrays_abs() = default;

  virtual int32_t item_size() const = 0;
  // 1 when the new item goes before the existing one, 0 when they are the same item, -1 otherwise.
  virtual int32_t compare(const void* existing, const void* item) const = 0;
  // Told after an item changed lists.
  virtual void on_move(const void* /*item*/, bool /*to_right*/) {}

  // Both lists empty, room for capacity items of item_size bytes; false for an item size below 1.
  bool allocate(int32_t capacity);
  void release();
  void clear_lists() {
    left_last_ = -1;
    right_last_ = -1;
  }
  void add_left(const void* item) { insert_sorted(&left_, &left_last_, item); }
  void add_right(const void* item) { insert_sorted(&right_, &right_last_, item); }
  // The item at the position moves into the other list (in its order); false for no such item.
  bool move_right(int32_t position);
  bool move_left(int32_t position);
  // The last item of one list moves until that list is empty.
  void move_all_right();
  void move_all_left();
  int32_t left_last() const { return left_last_; }
  int32_t right_last() const { return right_last_; }
  // Copies the item at the position out; false for no such item.
  bool left_item(void* out, int32_t position) const;
  bool right_item(void* out, int32_t position) const;

 protected:
  // Inserts before the first item the new one goes before, appends after the last; nothing when
  // the same item is there or the list is full.
  void insert_sorted(std::vector<char>* list, int32_t* last, const void* item);
  void remove_at(std::vector<char>* list, int32_t* last, int32_t position);

 private:
  bool move(std::vector<char>* from, int32_t* from_last, std::vector<char>* to, int32_t* to_last,
            int32_t position, bool to_right);
  bool copy_item(const std::vector<char>& list, int32_t last, void* out, int32_t position) const;

  std::vector<char> left_;
  int32_t left_last_ = -1;
  std::vector<char> right_;
  int32_t right_last_ = -1;
  std::vector<char> scratch_;
  int32_t capacity_ = 0;
  int32_t size_ = 0;
};

// One item of the chooser of names (37 bytes in the dialogs' records).
struct two_arrays_name_item {
  int32_t order = 0;       // the item's place in the whole order
  char name[32] = {};      // at most 31 characters
  uint8_t side = 1;        // 1 left, 0 right
};

class two_arrays_IdsStr32_abs : public two_arrays_abs {
 public:
  static constexpr int32_t kItemSize = 37;
  static constexpr size_t kExpressionMax = 1023;

  int32_t item_size() const override { return kItemSize; }
  // By order number: the new item goes before an existing one with a larger number; equal
  // numbers are the same item.
  int32_t compare(const void* existing, const void* item) const override;
  // The side of the item with the same order number in the whole order follows it.
  void on_move(const void* item, bool to_right) override;

  virtual int32_t max_items() const { return 64; }
  // The dialog stores and reads the saved expression.
  virtual void store_expression(const char* key, const char* text) = 0;
  virtual void load_expression(const char* key, char* buffer, size_t size, const char* fallback) = 0;
  // The side of a name the saved expression does not mention yet: left.
  virtual bool starts_left(const char* /*name*/) { return true; }

  // Fills the chooser from the saved expression, or from the full list (names cut at the
  // separator) when there is none yet. 1.
  int32_t load(const char* full_list, char separator);
  // The saved expression made from the whole order and stored.
  void save();
  // An empty saved expression stored: the next load starts from the full list again.
  void reset_expression() { store_expression("saved_expr", ""); }
  // Both lists emptied and every item of the whole order put into the list of its side.
  void distribute();
  // The names of the right (or left) list in list order joined by the separator.
  void joined_names(std::string* out, const char* separator, bool right) const;
  // The position of the name in that list; -1 when it is not there.
  int32_t find(const char* name, bool right) const;
  // Swaps the item's place with the previous (next) item of the whole order; false when the name
  // is not there or is first (last) already.
  bool move_up(const char* name);
  bool move_down(const char* name);

  // The whole order (for tests and the dialogs' lists).
  const std::vector<two_arrays_name_item>& whole_order() const { return order_; }
  // The saved expression of the whole order.
  std::string expression() const;

  // An item's bytes as the lists keep them, and back.
  static void pack(const two_arrays_name_item& item, char* bytes);
  static two_arrays_name_item unpack(const char* bytes);

 private:
  bool swap_with(const char* name, int32_t step);

  std::vector<two_arrays_name_item> order_;
};

#endif  // BRZ_REPORTS_TWO_ARRAYS_H_
