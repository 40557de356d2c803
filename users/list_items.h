// The items of stored lists: the item interface (list_item_abs) and its classes, a signed 32-bit
// number (list_item_ILong, brz9_ID_Handler: 4 stored bytes, little-endian) and the extended
// company id (brz9_ext_id: 16 bytes of database sign, zero-terminated, then the company number).
// A new item is reset.
#ifndef BRZ_USERS_LIST_ITEMS_H_
#define BRZ_USERS_LIST_ITEMS_H_

#include <cstddef>
#include <cstdint>

// One item of a stored list.
class list_item_abs {
 public:
  virtual ~list_item_abs() = default;
  // Bytes of the stored item.
  virtual int32_t item_size() const = 0;
  // Copies item_size() stored bytes from src to dst.
  virtual void copy_raw(void* dst, const void* src) const;
  // Writes the item into item_size() bytes at dst.
  virtual void store(void* dst) const = 0;
  // Reads the item from item_size() stored bytes at src.
  virtual void load(const void* src) = 0;
  // -1 when this item is smaller than the other, 0 equal, 1 greater. An item of another class
  // compares as greater.
  virtual int compare(const list_item_abs* other) const = 0;
  // A new, reset item of the same class; give it back with delete_item.
  virtual list_item_abs* new_item() const = 0;
  virtual void delete_item(list_item_abs* item) const;
  // The text form, cut to size - 1 characters.
  virtual void to_text(char* buffer, size_t size) const = 0;
  // Reads the item from its text form (null counts as empty).
  virtual void from_text(const char* text) = 0;
  virtual int32_t extra() const = 0;
  virtual bool is_valid() const = 0;
  virtual void reset() = 0;
};

// A signed 32-bit number; ascending order; "%ld"; an empty text reads as -1, which is "none".
class list_item_ILong : public list_item_abs {
 public:
  static constexpr int32_t kSize = 4;

  list_item_ILong() = default;
  int32_t item_size() const override { return kSize; }
  void store(void* dst) const override;
  void load(const void* src) override;
  int compare(const list_item_abs* other) const override;
  list_item_abs* new_item() const override { return new list_item_ILong; }
  void to_text(char* buffer, size_t size) const override;
  void from_text(const char* text) override;
  int32_t extra() const override { return 0; }
  bool is_valid() const override { return value_ != -1; }
  void reset() override { value_ = -1; }

  void set_value(int32_t value) { value_ = value; }
  int32_t value() const { return value_; }

 private:
  int32_t value_ = -1;
};

// A company number of the open edition.
class brz9_ID_Handler : public list_item_ILong {
 public:
  list_item_abs* new_item() const override { return new brz9_ID_Handler; }
};

// An extended company id: the database sign and the company number, ordered by number, then by
// sign (bytes, unsigned); "%s:%ld".
class brz9_ext_id : public list_item_abs {
 public:
  static constexpr int32_t kSignSize = 16;
  static constexpr int32_t kSize = kSignSize + 4;
  // Holds the longest text form: a sign of 15 characters, ':', a number and the terminator.
  static constexpr int32_t kTextSize = 32;

  brz9_ext_id() = default;
  int32_t item_size() const override { return kSize; }
  void store(void* dst) const override;
  // The sign is cut at its first zero byte, and to 15 characters.
  void load(const void* src) override;
  int compare(const list_item_abs* other) const override;
  list_item_abs* new_item() const override { return new brz9_ext_id; }
  void to_text(char* buffer, size_t size) const override;
  // "<sign>:<number>": the sign before the first ':' (cut to 15 characters), the decimal number
  // after it (empty: -1). A text without ':' leaves the item unchanged.
  void from_text(const char* text) override;
  int32_t extra() const override { return 1; }
  bool is_valid() const override { return sign_[0] != '\0' && number_ != -1; }
  void reset() override;

  // The item's text form, kept in the item until the next call.
  const char* text();
  // Takes the sign and the number from a company map record (16 bytes of sign, then the i32).
  void set_from_record(const void* record) { load(record); }
  const char* sign() const { return sign_; }
  int32_t number() const { return number_; }

 private:
  char sign_[kSignSize] = {};
  int32_t number_ = -1;
  char text_[kTextSize] = {};
};

// The items that the temporary and the user lists carry as their first base.
class brz9_temp_list_id : public brz9_ID_Handler {};
class brz9_user_list_id : public brz9_ext_id {};

#endif  // BRZ_USERS_LIST_ITEMS_H_
