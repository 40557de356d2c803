// brz9rep_data_order: the field keys of one exported line in their order, and the line's values
// by key once the line is cut at its tabs. Also the 35 short field keys of the data model.
#ifndef BRZ_REPORTS_BRZ9REP_DATA_ORDER_H_
#define BRZ_REPORTS_BRZ9REP_DATA_ORDER_H_

#include <cstdint>
#include <string>

// The field keys "nm" (0) to "unstr" (34).
inline constexpr int32_t kFieldKeyCount = 35;
extern const char* const kFieldKeys[kFieldKeyCount];

class brz9rep_data_order {
 public:
  static constexpr int32_t kMaxEntries = 128;
  static constexpr size_t kKeySize = 16;

  brz9rep_data_order() = default;
  virtual ~brz9rep_data_order() = default;

  void clear() { last_index_ = -1; }
  // Appends the key (cut to 15 characters) unless present; false when the order is full.
  bool add_field(const char* key);
  // The keys in order, joined by the separator.
  std::string join_names(const char* separator) const;
  // Cuts the line in place at its tabs and points the entries at the pieces in order (entries
  // without a piece at the empty text; pieces beyond the last entry ignored).
  void set_values(char* line);
  // The value of the key, or "error!".
  const char* value_of(const char* key) const;
  // True when the order holds the key.
  bool has(const char* key) const;
  int32_t last_index() const { return last_index_; }

 private:
  struct entry {
    char key[kKeySize];
    const char* value;
  };
  entry entries_[kMaxEntries] = {};
  int32_t last_index_ = -1;
};

#endif  // BRZ_REPORTS_BRZ9REP_DATA_ORDER_H_
