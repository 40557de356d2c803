// The flat guides: one level of lines over a reference guide, each with a check box and a link,
// in the byte order of the item codes. flat_guide is their shape (with an optional company count
// column and an optional delete button); all_empl_guide, all_cptl_guide and all_turn_guide are the
// site's employee, capital and turnover range guides with their counts in the current region.
#ifndef BRZ_PAGES_RANGE_GUIDES_H_
#define BRZ_PAGES_RANGE_GUIDES_H_

#include <cstdint>

#include "pages/htm_list_item.h"
#include "pages/uni_guide.h"

class brz_guide_abs;
class brz9j_scheme_site;
class zeq_database_Ex;
class zeq_main_link;

inline constexpr int32_t kFlatKeySize = 64;

// A line: the item's code text (64 bytes) compared byte-wise; its node is the guide's find of it.
class flat_HTM_list_item : public htm_list_USER_item_abs {
 public:
  explicit flat_HTM_list_item(brz_guide_abs* reference) : reference_(reference) {}

  bool set_node(int32_t node);
  const uint8_t* key() override { return key_; }
  int32_t key_size() override { return kFlatKeySize; }
  int key_compare(const uint8_t* stored) override;
  int32_t node_of(const void* record) override;
  int32_t level(const void* /*record*/) override { return 1; }

 private:
  brz_guide_abs* reference_;
  uint8_t key_[kFlatKeySize] = {};
};

class flat_guide : public UNI_GUIDE_abs {
 public:
  // Over the site, its database context (null: no counts) and the reference guide (none owned;
  // the guide may be null); link_command the link's format with one %s for the code
  // ("get_itm(empl,%s)"); count_type the type letter of the company count column (0: no column).
  flat_guide(brz9j_scheme_site* site, zeq_database_Ex* database, brz_guide_abs* reference, const char* link_command,
             char count_type);

  htm_list_USER_item_abs* new_item() override;
  bool read_node(htm_list_USER_item_abs* item, int32_t node) override;
  bool spare_flag() override { return false; }
  bool fill_content(list_item_content* content) override;
  bool fill_commands_bar(pgs_navigator* bar, bool top) override;
  int32_t extra_columns() override { return count_type_ != 0 ? 0 : -1; }
  // Every item of the reference guide, unchecked and closed.
  bool start() override;
  int32_t spare_count() override { return 0; }

  brz_guide_abs* reference() const { return reference_; }

 protected:
  brz9j_scheme_site* scheme_site_;
  zeq_database_Ex* database_;
  brz_guide_abs* reference_;
  zeq_main_link* link_;
  const char* link_command_;
  char count_type_;
};

class all_empl_guide : public flat_guide {
 public:
  all_empl_guide(brz9j_scheme_site* site, zeq_database_Ex* database);
};

class all_cptl_guide : public flat_guide {
 public:
  all_cptl_guide(brz9j_scheme_site* site, zeq_database_Ex* database);
};

class all_turn_guide : public flat_guide {
 public:
  all_turn_guide(brz9j_scheme_site* site, zeq_database_Ex* database);
};

#endif  // BRZ_PAGES_RANGE_GUIDES_H_
