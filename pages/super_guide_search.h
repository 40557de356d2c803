// super_guide_search: the extended search over the positions marked in the super guide. Positions
// of one criterion in a row make one group whose company list is the union of its values; the
// lists of the groups are intersected, and the result becomes the site's current result list
// titled "результат расширенного поиска".
//
// A position is a super-guide item whose text reads "%c.%c]%s": the first character is the
// criterion letter, the value the text after the fourth character; its children carry codes
// (products, places) or search words.
#ifndef BRZ_PAGES_SUPER_GUIDE_SEARCH_H_
#define BRZ_PAGES_SUPER_GUIDE_SEARCH_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lexicon/built_in_texts.h"

class brz_list_abs;

inline constexpr BuiltInText kExtendedSearchTitle{"sgd_DefListName", "результат расширенного поиска"};

// The super guide's items as the extended search reads them; the super guide implements it.
class super_guide_items_abs {
 public:
  virtual ~super_guide_items_abs() = default;
  // The text of an item and its language; false for a number that is no item.
  virtual bool item_text(int32_t item, std::string* text, uint8_t* language) = 0;
  // The first child of an item; false when it has none.
  virtual bool first_child(int32_t item, int32_t* child) = 0;
  // The child after *child under the same item (in: a child, out: the next); false after the last.
  virtual bool next_child(int32_t item, int32_t* child) = 0;
};

// What the extended search asks of the site; the site implements it over its lists and guides.
class super_guide_site_abs {
 public:
  virtual ~super_guide_site_abs() = default;
  // The mark that an extended search runs.
  virtual void set_extended_search(bool on) = 0;
  // The site's result lists (brz_abs2's of the same names).
  virtual void drop_result_lists() = 0;
  virtual bool search_into_result(const char* kind, const char* codes) = 0;
  virtual bool run_into_result(uint8_t language, const char* text, const char* zone) = 0;
  virtual brz_list_abs* current_result_list() = 0;
  virtual brz_list_abs* new_temp_list() = 0;
  virtual void delete_temp_list(brz_list_abs* list) = 0;
  // The value of a child's text or of a position's value text in a group's guide: the products
  // item of a code (group 3), the geography item of a code (4), the range index of a range text
  // (6, 7, 8); false when the guide knows none.
  virtual bool value_of(int32_t group, const char* text, int32_t* value) = 0;
  // The code text of a value in the group's guide (3, 4, 6, 7, 8, 100); false when none.
  virtual bool value_code(int32_t group, int32_t value, std::string* code) = 0;
  // The pending list operation emptied, the list titled (the text of kExtendedSearchTitle in the
  // interface language) and saved as the current result list under the request's list name. The
  // list is the site's afterwards. False when it was not saved.
  virtual bool save_extended_result(brz_list_abs* list) = 0;
};

class super_guide_search {
 public:
  static constexpr int32_t kMaxValues = 512;
  static constexpr int32_t kMaxGroupLists = 256;
  static constexpr int32_t kUserListGroup = 100;

  // Over the site and the super guide's items (neither owned).
  super_guide_search(super_guide_site_abs* site, super_guide_items_abs* items) : site_(site), items_(items) {}

  // The positions 0 .. last of the numbers, in order: true when a non-empty result list was made
  // current. Every list built on the way is deleted exactly once on every road.
  bool run(const int32_t* positions, int32_t last);

  // The group code of an item: b 3, c 4, d/h/i the search type of the value (decimal; 9-15 and
  // 17-34), e 6, f 8, g 7, j 100; -1 for any other (also a value that is no whole number).
  int32_t criterion_group(int32_t item);
  // Adds the item's values to the group's (at most kMaxValues), or for letter d its children's
  // texts joined by ";" to the phrase (the language becomes the children's).
  void collect_values(int32_t item, std::vector<int32_t>* values, uint8_t* language, std::string* phrase);
  // The company list of one group: the site's current result list afterwards (null when none).
  brz_list_abs* build_group_list(int32_t group, const std::vector<int32_t>& values, uint8_t language,
                                 const std::string& phrase);

 private:
  // The item's letter and value text ("%c.%c]%s": the text from the fourth character on); false
  // when the item has no text of that form.
  bool position_text(int32_t item, char* letter, std::string* value, uint8_t* language);

  super_guide_site_abs* site_;
  super_guide_items_abs* items_;
};

#endif  // BRZ_PAGES_SUPER_GUIDE_SEARCH_H_
