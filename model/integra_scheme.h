// zeq_products_scheme: the classification scheme of a database, which chooses the levels of the
// integrated product classification that are shown: 'F' "Full" (level digits 2, 3, 5, 6, 8),
// 'P' "Products" (the same digits from 5) and 'K' "Dravent" (4, 5, 6, 8).
#ifndef BRZ_MODEL_INTEGRA_SCHEME_H_
#define BRZ_MODEL_INTEGRA_SCHEME_H_

#include <cstdint>

inline constexpr char kSchemeFull = 'F';
inline constexpr char kSchemeProducts = 'P';
inline constexpr char kSchemeDravent = 'K';

class zeq_products_scheme {
 public:
  static constexpr int32_t kMaxLevels = 5;
  static constexpr int32_t kNameSize = 16;  // up to 15 characters

  // No scheme yet: both letters and both indexes -1, no digits, empty name.
  zeq_products_scheme();

  // Remembers the current letter as the previous one (the new letter when none was set), then
  // takes the letter. 'F', 'P' and 'K' also set the level digits, the first and last index and
  // the name; any other letter changes nothing else.
  void set_scheme(int32_t letter);
  // 'P' for "Products", 'K' for "Dravent", 'F' for any other text (also null).
  static char scheme_letter(const char* name);
  // 1-based position of the digit among the used levels (first to last index); -1 when unused.
  int32_t level_of(char digit) const;
  // The top level digit of the scheme (the digit at the first index); 0 before a scheme is set.
  char current_scheme() const;

  int32_t current_letter() const { return current_letter_; }
  int32_t previous_letter() const { return previous_letter_; }
  int32_t first_index() const { return first_index_; }
  int32_t last_index() const { return last_index_; }
  // The level digit at an index 0..4; 0 outside or when not set.
  char level_digit(int32_t index) const;
  const char* name() const { return name_; }

 private:
  int32_t first_index_ = -1;
  int32_t last_index_ = -1;
  int32_t previous_letter_ = -1;
  char level_digits_[kMaxLevels] = {};
  int32_t current_letter_ = -1;
  char name_[kNameSize] = {};
};

#endif  // BRZ_MODEL_INTEGRA_SCHEME_H_
