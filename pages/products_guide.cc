// The products guide: its path keys, the line contents with code, counts and paid entries, the
// cross-reference filter and the fresh views from codes.
#include "pages/products_guide.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/brz_abs2.h"
#include "engine/shared_routines.h"
#include "engine/site_user.h"
#include "engine/xmodule_abs.h"
#include "html/html_escape.h"
#include "lexicon/built_in_texts.h"
#include "model/integra.h"
#include "model/integra_classifier.h"
#include "model/integra_scheme.h"
#include "model/paid_entries.h"
#include "model/zeq_database_ex.h"
#include "pages/classifier_company_count.h"
#include "pages/guide_row.h"
#include "pages/scheme_site.h"
#include "storage/coding.h"
#include "text/log_file.h"
#include "text/str_copy.h"
#include "users/brz9_2007_user.h"

namespace {

// The caption of the count of all roles for a Russian user (Windows-1251 bytes from the default).
constexpr BuiltInText kAllRoles{"gd_all_roles", "все"};

// A key holds its path as three parallel arrays: level digits of one byte, orders and indexes of
// four bytes. Entry 2 therefore has its order 8 bytes after the start of the orders.
int32_t EntryOrder(const uint8_t* key, int32_t entry) { return DecodeInt32(key + kProductKeyOrdersAt + 4 * entry); }
int32_t EntryIndex(const uint8_t* key, int32_t entry) {
  return DecodeInt32(key + kProductKeyIndexesAt + 4 * entry);
}

// The code text of a classifier record (NUL-terminated within its field).
std::string RecordCode(const char* record) { return std::string(record, strnlen(record, kIntegraCodeSize)); }

// Reads exactly count characters without looking for a NUL, so the caller checks the length first.
bool AllDigits(const char* text, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

// Both ends of the range are included.
bool AllZero(const char* text, int32_t first, int32_t last) {
  for (int32_t i = first; i <= last; ++i) {
    if (text[i] != '0') return false;
  }
  return true;
}

}  // namespace

// Groups a seven-digit code as 2, 3 and 2 digits and puts the trailing zero groups into a span of
// class GC. So 0100000 gives 01 and a spanned .000.00, 0112300 gives 01.123 and a spanned .00, and
// 0112345 gives 01.123.45 with no span. Levels above '6' get the fixed no-code text, whatever the
// code is.
void product_code_column(const char* code, char level, char* out, size_t size) {
  if (level > '6') {
    StrCheckCopy(out, kNoCodeText, size);
    return;
  }
  const size_t length = strnlen(code, kIntegraCodeSize);
  if (length < 7 || !AllDigits(code, 7)) {
    // A code of another form is shown as it stands.
    html_escape_to(out, size, HtmlEscape::kHtmlText, std::string(code, length).c_str());
    return;
  }
  // The wider test has to come first: 0100000 also passes the test of the last two digits and
  // would otherwise be shown as 01.000 with just the last group in the span.
  if (AllZero(code, 2, 6)) {
    std::snprintf(out, size, "%.2s<span class='GC'>.000.00</span>", code);
  } else if (AllZero(code, 5, 6)) {
    std::snprintf(out, size, "%.2s.%.3s<span class='GC'>.00</span>", code, code + 2);
  } else {
    std::snprintf(out, size, "%.2s.%.3s.%.2s", code, code + 2, code + 5);
  }
}

// ---- htm_list_PRODUCT_item

int htm_list_PRODUCT_item::compare_keys(const uint8_t* left, const uint8_t* right) {
  // Compares the paths entry by entry from the outermost ancestor, by order and then by index, so
  // items of equal order still have a fixed place. Since an item's own entry comes last, the lines
  // under one ancestor stay together.
  for (int32_t entry = 0; entry < kProductPathEntries; ++entry) {
    const bool left_ended = left[kProductKeyDigitsAt + entry] == '0';
    const bool right_ended = right[kProductKeyDigitsAt + entry] == '0';
    // A path that ends first is the ancestor and sorts before its descendants; two paths ending
    // together are equal. For example the path A compared with A, B gives -1.
    if (left_ended || right_ended) return left_ended == right_ended ? 0 : (left_ended ? -1 : 1);
    const int32_t left_order = EntryOrder(left, entry);
    const int32_t right_order = EntryOrder(right, entry);
    if (left_order != right_order) return left_order < right_order ? -1 : 1;
    const int32_t left_index = EntryIndex(left, entry);
    const int32_t right_index = EntryIndex(right, entry);
    if (left_index != right_index) return left_index < right_index ? -1 : 1;
  }
  return 0;
}

// The stored key is the left side: a negative result means the stored line comes before this item.
int htm_list_PRODUCT_item::key_compare(const uint8_t* stored) { return compare_keys(stored, key_); }

int32_t htm_list_PRODUCT_item::node_of(const void* record) {
  // Byte 0 of the key is the level and the next four bytes are the index, as make_key writes them.
  return DecodeInt32(static_cast<const uint8_t*>(record) + 1);
}

int32_t htm_list_PRODUCT_item::level(const void* record) {
  return scheme_ != nullptr ? scheme_->level_of(static_cast<const char*>(record)[0]) : -1;
}

bool htm_list_PRODUCT_item::accept(const void* record) {
  // Without a moderator nothing is filtered out.
  return moderator_ == nullptr || moderator_->accept_record(record);
}

// ---- products_guide

products_guide::products_guide(XModule_abs* module, brz_site_user_abs* user, page_site_abs* site,
                               zeq_database_Ex* database, pe_rotation* rotation)
    : UNI_GUIDE_abs(module, user, site),
      database_(database),
      rotation_(rotation),
      products_(database != nullptr ? database->get_products() : nullptr),
      link_(database != nullptr ? database->get_main_link() : nullptr),
      scheme_(database != nullptr ? database->products_scheme() : nullptr),
      scheme_letter_(scheme_ != nullptr ? static_cast<char>(scheme_->current_letter()) : 'F') {
  set_filter(true);
}

htm_list_USER_item_abs* products_guide::new_item() {
  return new htm_list_PRODUCT_item(this, products_, scheme_, scheme_letter_);
}

// Frees what new_item allocated.
void products_guide::delete_item(htm_list_USER_item_abs* item) { delete item; }

// The same language as the main text, so fill_content adds no translation unless a derived guide
// overrides this.
uint8_t products_guide::translation_language() { return user_ != nullptr ? user_->data_language() : 18; }

int64_t products_guide::company_count(char type, int32_t item) {
  // Without a database the region is passed as -1.
  return classifier_company_count(link_, database_ != nullptr ? database_->search_region_code() : -1, type, item);
}

// Builds the sort key of a record: the level, the index, then the path from the outermost ancestor
// down to the item itself. An order of -1 means that the order is looked up among the pairs
// remembered earlier; an order other than the default is remembered, so that later keys of the
// item and of its descendants can find it.
void products_guide::make_key(uint8_t* key, char top, const char* record, int32_t index, int32_t order) {
  int32_t own = order;
  if (order == -1) {
    own = find_pair(index, kProductNoOrder);
  } else if (order != kProductNoOrder) {
    // The default order needs no pair of its own.
    add_pair(index, order);
  }
  std::memset(key, 0, kProductKeySize);
  const char level = record[kIntegraLevelOffset];
  key[0] = static_cast<uint8_t>(level);
  EncodeInt32(key + 1, index);
  int32_t entries = 0;
  auto put = [&](char digit, int32_t entry_order, int32_t entry_index) {
    key[kProductKeyDigitsAt + entries] = static_cast<uint8_t>(digit);
    EncodeInt32(key + kProductKeyOrdersAt + 4 * entries, entry_order);
    EncodeInt32(key + kProductKeyIndexesAt + 4 * entries, entry_index);
    ++entries;
  };
  char digits[kIntegraPathEntries];
  int32_t items[kIntegraPathEntries];
  int32_t ancestors = 0;
  for (; ancestors < kIntegraPathEntries; ++ancestors) {
    // A path entry of the record is a level digit followed by a four-byte index. The path ends at
    // '0', or at the first ancestor whose level is above the top level asked for.
    const char* entry = record + kIntegraPathOffset + kIntegraPathEntrySize * ancestors;
    if (entry[0] == '0' || entry[0] < top) break;
    digits[ancestors] = entry[0];
    items[ancestors] = DecodeInt32(reinterpret_cast<const uint8_t*>(entry + 1));
  }
  // The record lists the nearest ancestor first, but compare_keys needs the outermost one first,
  // so the entries are written in reverse.
  for (int32_t i = ancestors - 1; i >= 0; --i) {
    int32_t ancestor_order = database_ != nullptr ? database_->relevance_order(items[i], kProductNoOrder) : -1;
    // The database's order comes first; the remembered pairs are asked when it gives -1 or when
    // there is no database.
    if (ancestor_order == -1) ancestor_order = find_pair(items[i], kProductNoOrder);
    put(digits[i], ancestor_order, items[i]);
  }
  // An item of level '8' is expected directly under a '6'. When it is not, a placeholder '6' entry
  // with order 0 and index -1 stands in for the parent.
  if (level == '8' && (ancestors == 0 || digits[0] != '6')) {
    Brz_WriteToLogFile("EXCEPTION!!!");
    // Never past the six entries: the own entry and the terminator must follow.
    if (entries + 3 <= kProductPathEntries) put('6', 0, -1);
  }
  put(level, own, index);
  put('0', kProductNoOrder, -1);
  // memset left binary zeros, while compare_keys looks for the character '0' as the end mark, so
  // the unused digits are set to it.
  for (int32_t i = entries; i < kProductPathEntries; ++i) key[kProductKeyDigitsAt + i] = '0';
}

// Loads one node into an item that new_item made; the cast depends on that. The order is passed as
// -1, so an order remembered by an earlier add_item is used again.
bool products_guide::read_node(htm_list_USER_item_abs* item, int32_t node) {
  char record[kIntegraItemSize];
  if (products_ == nullptr || scheme_ == nullptr ||
      !products_->item_record(record, node, nullptr, 0, nullptr, nullptr)) {
    return false;
  }
  make_key(static_cast<htm_list_PRODUCT_item*>(item)->key_bytes(), scheme_->current_scheme(), record, node, -1);
  item->can_open = can_open(node) ? 1 : 0;
  item->has_checkbox = company_count('2', node) != 0 ? 1 : 0;
  return true;
}

bool products_guide::is_below(int32_t node, int32_t ancestor) {
  return products_ != nullptr && node != ancestor && products_->is_within(node, ancestor);
}

// The node is changed on success only. A negative parent means the top has been reached and also
// gives false.
bool products_guide::up_node(int32_t* node) {
  int32_t parent = -1;
  if (products_ == nullptr || !products_->parent(&parent, *node) || parent < 0) return false;
  *node = parent;
  return true;
}

bool products_guide::can_open(int32_t node) { return products_ != nullptr && products_->is_shown(node); }

bool products_guide::first_child_node(int32_t* node) {
  int32_t child = -1;
  if (products_ == nullptr || !products_->first_child(&child, *node)) return false;
  *node = child;
  return true;
}

// Takes no parent: the position belongs to the walk in the products table, so first_child_node has
// to start it.
bool products_guide::next_child_node(int32_t* node) {
  int32_t child = -1;
  if (products_ == nullptr || !products_->next_child(&child)) return false;
  *node = child;
  return true;
}

void products_guide::column_caption(int32_t column, uint8_t* language, char* text) {
  *language = interface_language();
  static const char* const kRoles[] = {"P", "D", "S"};
  if (column == 0) {
    // Language 18 gets the built-in Russian caption, the others the English word.
    StrCheckCopy(text, *language == 18 ? BuiltInTextDefault(kAllRoles) : "all", kGuideCaptionSize);
  } else if (column >= 1 && column <= 3) {
    StrCheckCopy(text, kRoles[column - 1], kGuideCaptionSize);
  } else {
    text[0] = '\0';
  }
}

// Collects the paid entries for the record's code and then for the codes of its ancestors, up to
// the top.
void products_guide::collect_page_entries(const char* record) {
  brz9_PE_db* entries = database_ != nullptr ? database_->get_pe() : nullptr;
  if (entries == nullptr || rotation_ == nullptr || scheme_ == nullptr || products_ == nullptr) return;
  const int32_t previous = scheme_->current_letter();
  // The codes are looked up under the product scheme. The scheme object is shared with the rest of
  // the guide, so its previous letter is put back at the end; a return added in between would have
  // to restore it too.
  scheme_->set_scheme(database_->product_scheme_code());
  std::string code = RecordCode(record);
  int32_t item = products_->find(code.c_str());
  // At level '5' a code whose fifth character is not '0' is replaced by the code with '0' there:
  // 0112300 becomes 0112000. The entries and the walk upwards then start from that code.
  if (record[kIntegraLevelOffset] == '5' && code.size() > 4 && code[4] != '0') {
    code[4] = '0';
    item = products_->find(code.c_str());
  }
  const int32_t region = database_->search_region_code();
  entries->collect_page_entries(region, rotation_, code.c_str(), true);
  int32_t parent = -1;
  // The step limit ends the walk even if the parent links form a circle. A code that was not found
  // gives a negative item, and then no ancestors are visited.
  for (int32_t steps = 0; item >= 0 && steps < kGuideMaxLevels && products_->parent(&parent, item) && parent >= 0;
       ++steps, item = parent) {
    char parent_code[kIntegraCodeSize + 1];
    if (products_->code(parent_code, sizeof parent_code, parent)) {
      entries->collect_page_entries(region, rotation_, parent_code, true);
    }
  }
  scheme_->set_scheme(previous);
}

// Fills one line: name, translation, code and level, then the company counts and the link if
// company links are shown. Returns false only when the record cannot be read.
bool products_guide::fill_content(list_item_content* content) {
  const int32_t node = content->line.node;
  char record[kIntegraItemSize];
  if (products_ == nullptr || scheme_ == nullptr ||
      !products_->item_record(record, node, nullptr, 0, nullptr, nullptr)) {
    return false;
  }
  const uint8_t data_language = user_ != nullptr ? user_->data_language() : 18;
  // A copy, because name() may change it to the language it found; data_language is still needed
  // unchanged below.
  uint8_t language = data_language;
  products_->name(node, &language, content->text, sizeof content->text);
  content->text_language = language;
  const uint8_t translation = translation_language();
  if (translation != data_language) {
    uint8_t found = translation;
    char text[kGuideTextSize];
    // The lookup may give the name in another language than the one asked for. If that is the data
    // language, the text would just repeat the main one, so it is left out.
    if (products_->name(node, &found, text, sizeof text) && found != data_language) {
      StrCheckCopy(content->translation, text, sizeof content->translation);
      content->translation_language = found;
    }
  }
  const char level = record[kIntegraLevelOffset];
  const std::string code = RecordCode(record);
  // Language 2 is program markup, written as it stands; the code column may hold a span.
  content->code_language = 2;
  product_code_column(code.c_str(), level, content->code, sizeof content->code);
  const int32_t guide_level = scheme_->level_of(level);
  // An unknown level, or one of 0 or less, is raised to 1.
  content->level = static_cast<int16_t>(guide_level > 0 ? guide_level : 1);
  content->line.kind = level == '8' ? 3 : (level == '6' ? 2 : 1);
  // Everything below concerns companies; without their links neither counts nor paid entries are
  // needed.
  if (!show_company_links()) return true;
  content->last_column = 3;
  // Items without a code have no counts either: all four columns show the no-code text, and no
  // paid entries or link are made.
  if (level > '6') {
    for (int32_t column = 0; column <= 3; ++column) {
      content->columns[column].language = 2;
      StrCheckCopy(content->columns[column].text, kNoCodeText, sizeof content->columns[column].text);
    }
    return true;
  }
  int64_t all_roles = 0;
  // In the order of column_caption: all roles, then P, D and S.
  static const char kTypes[] = {'2', '3', '4', '5'};
  for (int32_t column = 0; column <= 3; ++column) {
    content->columns[column].language = 2;
    // Without the link table (damaged: the database has told it) no count is shown, not 0.
    if (link_ == nullptr) {
      content->columns[column].text[0] = '\0';
      // all_roles stays 0 on this path, so no link is made further down.
      continue;
    }
    const int64_t count = company_count(kTypes[column], node);
    if (column == 0) all_roles = count;
    std::snprintf(content->columns[column].text, sizeof content->columns[column].text, "%ld",
                  static_cast<long>(count));
    FormatThousands(content->columns[column].text, sizeof content->columns[column].text);
  }
  collect_page_entries(record);
  // An item without companies gets no link. For the code 0112300 the command is
  // get_itm(prod,0112300).
  if (all_roles != 0) {
    const std::string command = "get_itm(prod," + code + ")";
    command_script(content->link_script, sizeof content->link_script, command.c_str(), false, false);
  }
  return true;
}

bool products_guide::begin_items(bool /*ignored*/, bool filter) {
  filter_flag_ = filter ? 1 : 0;
  // accept_record counts runs of lines, so a new list must not start inside a run left from the
  // previous one.
  run_counter_ = 0;
  return begin_build();
}

// Fills the guide's one reusable item from the record and hands it to add_line. Since the item is
// shared between calls, the flags are set anew here, or they would carry over from the line
// before.
bool products_guide::add_item(const char* record, int32_t index, bool checkbox, bool checked, bool can_open_line,
                              bool open, int32_t order) {
  if (item_ == nullptr || scheme_ == nullptr) return false;
  const bool boxes = !hide_checkboxes();
  // The count is asked for last, when a box is wanted and company links are shown. Without company
  // links the caller's wish is enough.
  item_->has_checkbox = boxes && checkbox && (!show_company_links() || company_count('2', index) != 0) ? 1 : 0;
  item_->checked = boxes && checked ? 1 : 0;
  make_key(static_cast<htm_list_PRODUCT_item*>(item_)->key_bytes(), scheme_->current_scheme(), record, index, order);
  // An item the classification cannot open gets no open icon.
  item_->can_open = can_open_line && can_open(index) ? 1 : 0;
  // A line that cannot be opened is not marked open, whatever the caller asked.
  item_->open = open && item_->can_open != 0 ? 1 : 0;
  item_->current = 0;
  item_->keep = 0;
  item_->lines_mask = 0;
  item_->rejected_flag = 0;
  return add_line(item_);
}

// With the filter on, keeps the first of a run of consecutive '8' records and drops the rest; a
// record of another level ends the run. Levels 6, 8, 8, 6, 8 are kept as 6, 8, 6, 8. The result
// depends on the records coming in list order.
bool products_guide::accept_record(const void* record) {
  if (filter_flag_ == 0) return true;
  if (static_cast<const char*>(record)[0] != '8') {
    run_counter_ = 0;
    return true;
  }
  if (run_counter_ == 0) {
    run_counter_ = 1;
    return true;
  }
  return false;
}

// Builds a fresh view from one of three forms: no codes list the top items closed, a single code
// lists that item open with its children, and codes separated by ';' list the named items closed.
bool products_guide::fill_from_codes(const char* codes) {
  if (!begin_items(false, false)) return false;
  char record[kIntegraItemSize];
  bool added = false;
  auto add = [&](int32_t index, bool open) {
    // Set before the record is read: it tells that a code named an item, not that its line was
    // added.
    added = true;
    if (products_->item_record(record, index, nullptr, 0, nullptr, nullptr)) {
      add_item(record, index, true, false, true, open, kProductNoOrder);
    }
  };
  // The code may come with a request: it goes into the page's message escaped.
  auto unknown = [&](const std::string& code) {
    if (module_ == nullptr) return;
    module_->add_error_message(2, "ERROR!");
    // The page shows the message as it stands: the code from the request is escaped.
    module_->add_error_message(2, html_escape(HtmlEscape::kHtmlText, code.c_str()).c_str());
  };
  const std::string text = codes != nullptr ? codes : "";
  if (products_ == nullptr) {
    // Nothing to list.
  } else if (text.empty()) {
    int32_t child = -1;
    for (bool more = products_->first_child(&child, -1); more; more = products_->next_child(&child)) add(child, false);
  } else if (text.find(';') == std::string::npos) {
    const int32_t index = products_->find(text.c_str());
    if (index < 0) {
      unknown(text);
    } else {
      add(index, true);
      int32_t child = -1;
      for (bool more = products_->first_child(&child, index); more; more = products_->next_child(&child)) {
        add(child, false);
      }
    }
  } else {
    size_t start = 0;
    // An ending ';' leaves start equal to the size, where substr still gives an empty piece. Empty
    // pieces, also those between two ';', are skipped without a message.
    while (start <= text.size()) {
      const size_t end = text.find(';', start);
      const std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!piece.empty()) {
        const int32_t index = products_->find(piece.c_str());
        if (index < 0) unknown(piece);
        else add(index, false);
      }
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  // Called even when no line was added, so that the build opened by begin_items is closed.
  const bool ended = end_items();
  // Codes of which none names an item leave nothing to show.
  return ended && (text.empty() || added);
}

// ---- all_products_guide

all_products_guide::all_products_guide(brz9j_scheme_site* site, zeq_database_Ex* database, pe_rotation* rotation)
    : products_guide(site->site_base()->module(), site->site_base()->user(), site->site_base(), database, rotation),
      scheme_site_(site) {}

KeyWord_user* all_products_guide::keyword_user(uint8_t language) {
  return database_ != nullptr ? database_->keyword_user_for(language) : nullptr;
}

// The site must not be null: the constructor already reads the module and the user through it.
bool all_products_guide::show_code_column() { return !scheme_site_->is_foreign_edition(); }

// Adds nothing to the bar and reports success.
bool all_products_guide::fill_commands_bar(pgs_navigator* /*bar*/, bool /*top*/) { return true; }

uint8_t all_products_guide::interface_language() { return scheme_site_->user_shell_language(); }

// Prefers the translation language of the request's user. When it differs from the data language,
// fill_content looks for a second name.
uint8_t all_products_guide::translation_language() {
  brz9_2007_user* user = scheme_site_->request_user();
  return user != nullptr ? user->trans_language() : products_guide::translation_language();
}
