// The geography guide: its line order, line contents with the company counts, and the first view
// from the database's restriction or the countries.
#include "pages/geography_guide.h"

#include <cstdio>
#include <cstring>

#include "engine/brz_abs2.h"
#include "engine/shared_routines.h"
#include "engine/site_user.h"
#include "lexicon/built_in_texts.h"
#include "model/geo_guide.h"
#include "model/zeq_database_ex.h"
#include "pages/classifier_company_count.h"
#include "pages/guide_row.h"
#include "pages/scheme_site.h"
#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "storage/ex_db_set.h"
#include "text/str_copy.h"

namespace {

// The suffix of the two capital regions that hold their subordinate localities.
constexpr BuiltInText kSubordinateLocalities{"geo_subord", " (включая подчиненные населенные пункты)"};
// Used by fill_content for a name in any language other than 18.
constexpr char kSubordinateLocalitiesLatin[] = " (include satelites)";

// Levels of a node below the top: 3 at most (country, region, locality).
constexpr int32_t kGeoMaxDepth = 4;

// The (sort value, node) steps from the top down to the node; their number.
int32_t GeoPath(brz9_geo* geo, const uint8_t* key, int32_t* orders, int32_t* nodes) {
  // The path is gathered from the node upwards and reversed at the end, because the number of
  // steps is not known beforehand.
  int32_t reversed_orders[kGeoMaxDepth];
  int32_t reversed_nodes[kGeoMaxDepth];
  int32_t count = 0;
  // Key layout: node at byte 0, type letter at 4, sort value at 5, parent at 9, parent's sort
  // value at 13. The node and its parent thus need no lookup; geo is asked only for the levels
  // above.
  reversed_nodes[count] = DecodeInt32(key);
  reversed_orders[count++] = DecodeInt32(key + 5);
  int32_t parent = DecodeInt32(key + 9);
  int32_t parent_order = DecodeInt32(key + 13);
  // A negative parent marks the top. The count limit protects the fixed arrays and also ends the
  // walk if the parents ever formed a loop.
  while (parent >= 0 && count < kGeoMaxDepth) {
    reversed_nodes[count] = parent;
    reversed_orders[count++] = parent_order;
    char type = 0;
    int32_t order = 0;
    int32_t up = -1;
    int32_t up_order = -1;
    // The parent is already recorded at this point, so a failed lookup shortens the path at its
    // top but keeps the steps found.
    if (geo == nullptr || !geo->item_info(parent, &type, &order, &up, &up_order)) break;
    parent = up;
    parent_order = up_order;
  }
  // A locality gathered as locality, region, country comes out as country, region, locality, so
  // that two paths can be compared from index 0.
  for (int32_t i = 0; i < count; ++i) {
    orders[i] = reversed_orders[count - 1 - i];
    nodes[i] = reversed_nodes[count - 1 - i];
  }
  return count;
}

}  // namespace

// ---- htm_list_GEO_item

bool htm_list_GEO_item::set_node(int32_t node) {
  // Read into locals first: when the node is unknown, the key keeps its former value.
  char type = 0;
  int32_t order = 0;
  int32_t parent = -1;
  int32_t parent_order = -1;
  if (geo_ == nullptr || !geo_->item_info(node, &type, &order, &parent, &parent_order)) return false;
  // These offsets are the ones GeoPath, node_of and level read; change them together, along with
  // kGeoKeyBytes.
  EncodeInt32(key_, node);
  key_[4] = static_cast<uint8_t>(type);
  EncodeInt32(key_ + 5, order);
  EncodeInt32(key_ + 9, parent);
  EncodeInt32(key_ + 13, parent_order);
  return true;
}

// Compares the two paths from the top and lets the first differing step decide. Localities of two
// regions with sort values 5 and 9 are ordered by 5 < 9, whatever their own sort values are, which
// keeps each region's localities together.
int htm_list_GEO_item::compare_keys(brz9_geo* geo, const uint8_t* left, const uint8_t* right) {
  if (DecodeInt32(left) == DecodeInt32(right)) return 0;
  int32_t left_orders[kGeoMaxDepth];
  int32_t left_nodes[kGeoMaxDepth];
  int32_t right_orders[kGeoMaxDepth];
  int32_t right_nodes[kGeoMaxDepth];
  const int32_t left_count = GeoPath(geo, left, left_orders, left_nodes);
  const int32_t right_count = GeoPath(geo, right, right_orders, right_nodes);
  for (int32_t i = 0; i < left_count && i < right_count; ++i) {
    if (left_nodes[i] == right_nodes[i]) continue;
    if (left_orders[i] != right_orders[i]) return left_orders[i] < right_orders[i] ? -1 : 1;
    // Equal sort values: the node index decides, so that no two places compare equal.
    return left_nodes[i] < right_nodes[i] ? -1 : 1;
  }
  // One path holds the other: the ancestor comes first.
  return left_count < right_count ? -1 : (left_count > right_count ? 1 : 0);
}

// The stored key is the left side, so -1 means that the stored line comes before this item.
int htm_list_GEO_item::key_compare(const uint8_t* stored) { return compare_keys(geo_, stored, key_); }

// Relies on the record starting with the key, whose first four bytes are the node.
int32_t htm_list_GEO_item::node_of(const void* record) { return DecodeInt32(static_cast<const uint8_t*>(record)); }

int32_t htm_list_GEO_item::level(const void* record) {
  const char type = static_cast<const char*>(record)[4];
  return type == kGeoRegion ? 2 : (type == kGeoLocality ? 3 : 1);
}

// ---- geography_guide

geography_guide::geography_guide(XModule_abs* module, brz_site_user_abs* user, page_site_abs* site,
                                 zeq_database_Ex* database)
    : UNI_GUIDE_abs(module, user, site),
      database_(database),
      geo_(database != nullptr ? database->get_geo() : nullptr),
      link_(database != nullptr ? database->get_main_link() : nullptr) {}

htm_list_USER_item_abs* geography_guide::new_item() { return new htm_list_GEO_item(geo_); }

// The cast relies on the item coming from new_item. If the node is unknown, the item's flags stay
// as they were.
bool geography_guide::read_node(htm_list_USER_item_abs* item, int32_t node) {
  if (!static_cast<htm_list_GEO_item*>(item)->set_node(node)) return false;
  item->can_open = can_open(node) ? 1 : 0;
  item->has_checkbox = hide_checkboxes() ? 0 : 1;
  return true;
}

bool geography_guide::is_below(int32_t node, int32_t ancestor) {
  // The node itself is ruled out explicitly, so the answer does not depend on whether is_within
  // counts a node as within itself.
  return geo_ != nullptr && node != ancestor && geo_->is_within(node, ancestor);
}

bool geography_guide::up_node(int32_t* node) {
  int32_t parent = -1;
  if (geo_ == nullptr) return false;
  // parent stays negative for a top node; *node is then left alone and the caller keeps its place.
  geo_->parent(&parent, *node);
  if (parent < 0) return false;
  *node = parent;
  return true;
}

// Decided by the type alone, without looking for children: a region with no localities still
// counts as one that can open.
bool geography_guide::can_open(int32_t node) {
  char type = 0;
  char code[kGeoCodeSize + 1];
  return geo_ != nullptr && geo_->type_and_code(node, &type, code, sizeof code) && type != kGeoLocality;
}

bool geography_guide::first_child_node(int32_t* node) {
  int32_t child = -1;
  if (geo_ == nullptr || !geo_->first_child(&child, *node)) return false;
  *node = child;
  return true;
}

// No parent is passed in: the position belongs to geo_ and was set by the last first_child.
// Starting another child walk on the same geo_ in between would disturb this one.
bool geography_guide::next_child_node(int32_t* node) {
  int32_t child = -1;
  if (geo_ == nullptr || !geo_->next_child(&child)) return false;
  *node = child;
  return true;
}

bool geography_guide::fill_content(list_item_content* content) {
  const int32_t node = content->line.node;
  char type = 0;
  char code[kGeoCodeSize + 1];
  // The code serves both the suffix test and the link command, so a node without one gets no
  // content at all.
  if (geo_ == nullptr || !geo_->type_and_code(node, &type, code, sizeof code)) return false;
  uint8_t language = user_ != nullptr ? user_->data_language() : 18;
  // language goes in as the wanted language and is read again after the call, so text_language and
  // the choice of suffix follow whatever name left in it.
  geo_->name(node, &language, content->text, sizeof content->text);
  content->text_language = language;
  if (std::strcmp(code, "RU:MS") == 0 || std::strcmp(code, "RU:LD") == 0) {
    StrWrap(content->text, sizeof content->text, "",
            language == 18 ? BuiltInTextDefault(kSubordinateLocalities) : kSubordinateLocalitiesLatin);
  }
  content->level = static_cast<int16_t>(type == kGeoRegion ? 2 : (type == kGeoLocality ? 3 : 1));
  char command[64];
  // For the code RU:MS the command is get_itm(geo,RU:MS); the link carries the code, not the node
  // index.
  std::snprintf(command, sizeof command, "get_itm(geo,%s)", code);
  command_script(content->link_script, sizeof content->link_script, command, false, false);
  if (show_company_links()) {
    // The index of the last extra column, not a number of columns; it agrees with extra_columns,
    // which gives 0 here and -1 when there are no company links.
    content->last_column = 0;
    content->columns[0].language = 2;
    // Without the link table (damaged: the database has told it) no count is shown, not 0.
    content->columns[0].text[0] = '\0';
    if (link_ != nullptr) {
      std::snprintf(content->columns[0].text, sizeof content->columns[0].text, "%ld",
                    static_cast<long>(classifier_company_count(link_, -1, '1', node)));
      // Groups the digits in place, so it has to run after the number is printed.
      FormatThousands(content->columns[0].text, sizeof content->columns[0].text);
    }
  }
  return true;
}

// Fills the one shared item_ and hands it to add_line. Each flag is set anew on every call, since
// a value left out would carry over from the line before.
bool geography_guide::add_item(int32_t node, bool current, bool keep, bool checkbox, bool checked, bool /*ignored*/,
                               bool open) {
  if (item_ == nullptr || !read_node(item_, node)) return false;
  item_->current = current ? 1 : 0;
  item_->keep = keep ? 1 : 0;
  // Replaces the value read_node has just set: the caller's wish counts, but hide_checkboxes
  // overrides it, here and for the checked mark.
  item_->has_checkbox = checkbox && !hide_checkboxes() ? 1 : 0;
  item_->checked = checked && !hide_checkboxes() ? 1 : 0;
  // can_open was set by read_node just above, so a locality stays closed even when asked to be
  // open.
  item_->open = open && item_->can_open != 0 ? 1 : 0;
  item_->lines_mask = 0;
  item_->rejected_flag = 0;
  return add_line(item_);
}

// Builds the first view between begin_items and end_items. The pool block is taken only after
// begin_items succeeds, so the early return has nothing to give back.
bool geography_guide::start() {
  if (!begin_items()) return false;
  ExDBSet* pool = database_ != nullptr ? database_->storage() : nullptr;
  const int index = pool != nullptr ? pool->OcupateBlock() : -1;
  ExDataBlock* block = index >= 0 ? pool->Block(index) : nullptr;
  // The countries are used both when the database has no restriction to list and when no block
  // could be had to list it in.
  if (geo_ != nullptr && block != nullptr && geo_->scope_items(block)) {
    for (int32_t i = 0; i <= block->FixGetMaxUsedNum(); ++i) {
      const char* entry = block->FixJumpTo(i);
      // Each entry begins with a node number. The result of add_item is ignored, so a node the
      // guide does not know loses its own line and the others still appear.
      if (entry != nullptr) add_item(DecodeInt32(reinterpret_cast<const uint8_t*>(entry)), false, true, true, false,
                                     false, false);
    }
  } else if (geo_ != nullptr) {
    int32_t country = -1;
    // Parent -1 stands for the level above the countries, so its children are the top lines. They
    // are added closed and unchecked, as are the nodes of a restriction.
    for (bool more = geo_->first_child(&country, -1); more; more = geo_->next_child(&country)) {
      add_item(country, false, true, true, false, false, false);
    }
  }
  // Both branches come through here, so the block goes back to the pool even when scope_items
  // refused it; -1 means that none was taken.
  if (index >= 0) pool->FreeBlock(index);
  return end_items();
}

// ---- all_geography_guide

all_geography_guide::all_geography_guide(brz9j_scheme_site* site, zeq_database_Ex* database)
    : geography_guide(site->site_base()->module(), site->site_base()->user(), site->site_base(), database) {}

// The splitter belongs to the database's setup for the language; without a database there is none,
// and callers must expect null.
KeyWord_user* all_geography_guide::keyword_user(uint8_t language) {
  return database_ != nullptr ? database_->keyword_user_for(language) : nullptr;
}

// Adds nothing to the bar and still reports success.
bool all_geography_guide::fill_commands_bar(pgs_navigator* /*bar*/, bool /*top*/) { return true; }
