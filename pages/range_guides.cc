// The flat guides: their lines, contents and first view, and the three range guides of the site.
#include "pages/range_guides.h"

#include <cstdio>
#include <cstring>

#include "engine/brz_abs2.h"
#include "engine/shared_routines.h"
#include "model/brz_guide_abs.h"
#include "model/range_guides.h"
#include "model/zeq_database_ex.h"
#include "pages/classifier_company_count.h"
#include "pages/guide_row.h"
#include "pages/scheme_site.h"
#include "text/str_compare.h"
#include "text/str_copy.h"

// ---- flat_HTM_list_item

bool flat_HTM_list_item::set_node(int32_t node) {
  char code[kFlatKeySize];
  if (reference_ == nullptr || !reference_->code(code, sizeof code, node)) return false;
  // Zeroed first because one item is reused for node after node: a shorter code would otherwise
  // keep the tail of a longer one. The copy stops at 63 bytes, so the last key byte stays zero.
  std::memset(key_, 0, sizeof key_);
  std::memcpy(key_, code, strnlen(code, sizeof code - 1));
  return true;
}

// The stored key is the left side, so -1 means the stored line comes before this item. The buffers
// are one byte longer than the key, which ends the text with a zero even when all 64 bytes are in
// use.
int flat_HTM_list_item::key_compare(const uint8_t* stored) {
  char left[kFlatKeySize + 1] = {};
  char right[kFlatKeySize + 1] = {};
  std::memcpy(left, stored, kFlatKeySize);
  std::memcpy(right, key_, kFlatKeySize);
  const int16_t order = StrCompareEx(left, right, 0);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Reverses set_node: a record begins with the key bytes, and the code in them is looked up again
// in the reference guide. Without a reference the answer is -1.
int32_t flat_HTM_list_item::node_of(const void* record) {
  char code[kFlatKeySize + 1] = {};
  std::memcpy(code, record, kFlatKeySize);
  return reference_ != nullptr ? reference_->find(code) : -1;
}

// ---- flat_guide

flat_guide::flat_guide(brz9j_scheme_site* site, zeq_database_Ex* database, brz_guide_abs* reference,
                       const char* link_command, char count_type)
    : UNI_GUIDE_abs(site->site_base()->module(), site->site_base()->user(), site->site_base()),
      scheme_site_(site),
      database_(database),
      reference_(reference),
      link_(count_type != 0 && database_ != nullptr ? database_->get_main_link() : nullptr),
      link_command_(link_command),
      count_type_(count_type) {}

htm_list_USER_item_abs* flat_guide::new_item() { return new flat_HTM_list_item(reference_); }

bool flat_guide::read_node(htm_list_USER_item_abs* item, int32_t node) {
  if (!static_cast<flat_HTM_list_item*>(item)->set_node(node)) return false;
  item->has_checkbox = 1;
  return true;
}

bool flat_guide::fill_content(list_item_content* content) {
  const int32_t node = content->line.node;
  char code[kFlatKeySize];
  if (reference_ == nullptr || !reference_->code(code, sizeof code, node)) return false;
  // Passed by address and read back after the call, so the text is tagged with whatever language
  // name leaves here.
  uint8_t language = 18;
  reference_->name(node, &language, content->text, sizeof content->text);
  content->text_language = language;
  content->level = 1;
  // A code has at most 63 characters and get_itm(empl,%s) adds 14, so 77 and the closing zero fit
  // the 96 bytes.
  char command[kFlatKeySize + 32];
  std::snprintf(command, sizeof command, link_command_, code);
  command_script(content->link_script, sizeof content->link_script, command, false, false);
  if (count_type_ != 0) {
    // Column 0 is the last one, in step with extra_columns, which gives 0 with a count type and -1
    // without.
    content->last_column = 0;
    content->columns[0].language = 2;
    const int64_t count =
        classifier_company_count(link_, database_ != nullptr ? database_->search_region_code() : -1, count_type_, node);
    std::snprintf(content->columns[0].text, sizeof content->columns[0].text, "%ld", static_cast<long>(count));
    FormatThousands(content->columns[0].text, sizeof content->columns[0].text);
  }
  return true;
}

bool flat_guide::fill_commands_bar(pgs_navigator* /*bar*/, bool /*top*/) { return true; }

bool flat_guide::start() {
  if (!begin_build()) return false;
  int32_t node = -1;
  for (bool more = reference_ != nullptr && reference_->first_child(&node, -1); more;
       more = reference_->next_child(&node)) {
    if (item_ == nullptr || !read_node(item_, node)) continue;
    // The same item serves each line and read_node sets just its key and check box, so the other
    // fields are set again before add_line.
    item_->current = 0;
    item_->keep = 1;
    item_->checked = 0;
    item_->can_open = 0;
    item_->open = 0;
    item_->lines_mask = 0;
    item_->rejected_flag = 0;
    add_line(item_);
  }
  return finish_build();
}

// ---- the range guides

all_empl_guide::all_empl_guide(brz9j_scheme_site* site, zeq_database_Ex* database)
    : flat_guide(site, database, database != nullptr ? database->get_empl() : nullptr, "get_itm(empl,%s)", '6') {}

// A null database gives a null reference, and start then builds a guide without lines.
all_cptl_guide::all_cptl_guide(brz9j_scheme_site* site, zeq_database_Ex* database)
    : flat_guide(site, database, database != nullptr ? database->get_cptl() : nullptr, "get_itm(cptl,%s)", '7') {}

all_turn_guide::all_turn_guide(brz9j_scheme_site* site, zeq_database_Ex* database)
    : flat_guide(site, database, database != nullptr ? database->get_turn() : nullptr, "get_itm(turn,%s)", '8') {}
