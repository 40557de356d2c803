// The super guide: its conditions (rebuild, open, merge, the user's values, saving), its tree for
// the guide framework, its first view and the extended search's view of its items.
#include "pages/super_guide.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/decod_input.h"
#include "engine/site_user.h"
#include "lexicon/built_in_texts.h"
#include "model/integra.h"
#include "model/range_guides.h"
#include "model/geo_guide.h"
#include "model/zeq_database.h"
#include "pages/guide_row.h"
#include "pages/scheme_site.h"
#include "pages/zeq_search_fields.h"
#include "pages/zeq_search_tables.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "text/str_copy.h"
#include "users/brz9_2007_user.h"
#include "users/ulist_guide.h"

namespace {

// In these pairs the first member is the id given to load_text1 and the second is the fallback.
// talk_text shows the fallback alone when there is no user.
constexpr BuiltInText kGroupProducts{"sgd_PS", "Товары и услуги..."};
constexpr BuiltInText kGroupGeography{"sgd_GEO", "Расположение..."};
constexpr BuiltInText kGroupOther{"sgd_Other", "Название, адрес, руководитель, прочее..."};
constexpr BuiltInText kGroupEmployees{"sgd_Empl", "Численность..."};
constexpr BuiltInText kGroupCapital{"sgd_Cptl", "Уставный капитал..."};
constexpr BuiltInText kGroupTurnover{"sgd_Turn", "Годовой оборот..."};
constexpr BuiltInText kGroupTrade{"sgd_ExpImp", "Экспортеры импортеры..."};
constexpr BuiltInText kGroupContacts{"sgd_Calls", "По наличию вида связи..."};
constexpr BuiltInText kGroupLists{"ULIST", "списки пользователя"};
constexpr BuiltInText kUnknownRange{"sgd_Unk", "не указано"};
constexpr BuiltInText kChosenValues{"sgd_UserValues", "выбранные позиции..."};

// Most stored lists the 'j' group names.
constexpr size_t kMaxStoredLists = 512;
// Tries for a free suffix of a user value.
constexpr int32_t kSuffixTries = 16;
// Size of a name buffer.
constexpr size_t kNameSize = 1024;

// The test for an empty code is needed because strchr also finds the terminating zero of its set:
// without it an empty code would belong to every group.
bool IsGroupOf(const char* code, const char* groups) {
  return code != nullptr && code[0] != '\0' && std::strchr(groups, code[0]) != nullptr;
}

}  // namespace

// --- supergd_HTM_list_item ---

void supergd_HTM_list_item::set_code(const char* code) {
  // The whole key is zeroed first because key_compare looks at all its bytes. Remains of a longer
  // earlier code behind the terminator would make two equal codes differ.
  std::memset(key_, 0, sizeof key_);
  StrCheckCopy(reinterpret_cast<char*>(key_), code != nullptr ? code : "", sizeof key_);
}

// The sign is seen from the stored record: negative when the record sorts before this item's key.
// memcmp promises only a sign, so the result is narrowed to -1, 0 or 1.
int supergd_HTM_list_item::key_compare(const uint8_t* stored) {
  const int c = std::memcmp(stored, key_, sizeof key_);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The record must begin with a full key of kSgdCodeSize bytes. It is copied and terminated by
// force, so that find gets a proper string even when the key fills the buffer.
int32_t supergd_HTM_list_item::node_of(const void* record) {
  char code[kSgdCodeSize];
  std::memcpy(code, record, sizeof code);
  code[kSgdCodeSize - 1] = '\0';
  return data_ != nullptr ? data_->find(code) : -1;
}

// An empty code gives -1 and is not passed to sgd_code_level.
int32_t supergd_HTM_list_item::level(const void* record) {
  char code[kSgdCodeSize];
  std::memcpy(code, record, sizeof code);
  code[kSgdCodeSize - 1] = '\0';
  return code[0] != '\0' ? sgd_code_level(code) : -1;
}

// --- brz9_2007_super_guide: the conditions ---

brz9_2007_super_guide::brz9_2007_super_guide(XModule_abs* module, brz_site_user_abs* user, page_site_abs* site,
                                             brz9j_scheme_site* scheme)
    : UNI_GUIDE_abs(module, user, site), scheme_(scheme) {}

// The holder is emptied only while it still points here; one that has since been set to another
// guide keeps its value.
brz9_2007_super_guide::~brz9_2007_super_guide() {
  if (holder_ != nullptr && *holder_ == this) *holder_ = nullptr;
  close_guide_db();
}

brz9_2007_super_guide_base* brz9_2007_super_guide::ensure_data() {
  if (data_ == nullptr) data_ = std::make_unique<brz9_2007_super_guide_base>();
  return data_.get();
}

// The checked codes are not touched, so they outlive the data and still apply after
// rebuild_default has made a new one. A second call does nothing.
void brz9_2007_super_guide::close_guide_db() {
  if (data_ != nullptr) data_->close_file();
  data_.reset();
}

bool brz9_2007_super_guide::is_checked(const char* code) const {
  for (const std::string& one : checked_) {
    if (one == code) return true;
  }
  return false;
}

// A code that is already in the list also counts as success, so the list holds no duplicates and
// keeps the order in which codes were first checked.
bool brz9_2007_super_guide::check_code(const char* code) {
  if (code == nullptr || code[0] == '\0' || std::strlen(code) > kSgdStoredCodeMax) return false;
  if (!is_checked(code)) checked_.push_back(code);
  return true;
}

void brz9_2007_super_guide::talk_text(const BuiltInText& text, char* out, size_t size, uint8_t* language) {
  if (user_ == nullptr) {
    StrCheckCopy(out, BuiltInTextDefault(text), size);
    *language = 18;
    return;
  }
  // The text is loaded before its language is asked for; keep this order, as the language reported
  // belongs to the loaded text.
  StrCheckCopy(out, user_->load_text1(text.id, 18, BuiltInTextDefault(text)), size);
  *language = user_->text1_language();
}

void brz9_2007_super_guide::caption(int32_t type, bool by, char* out, size_t size, uint8_t* language) {
  *language = 18;
  // Without a site the built-in caption is used and the language stays at the 18 set above.
  if (scheme_ != nullptr) {
    scheme_->search_mode_caption(type, language, out, size, by);
  } else {
    StrCheckCopy(out, zeq_default_search_mode_caption(type, by), size);
  }
}

const char* brz9_2007_super_guide::request_field(const char* name) {
  DecodInput* fields = request();
  return fields != nullptr ? static_cast<const DecodInput*>(fields)->Find(name, "") : "";
}

// The counter grows with every call, so two calls within one tick still differ: tick 5000 gives
// 5001, then 5002. A new guide starts again at 1, so a number may meet one stored earlier (tick
// 4990 with counter 11 is 5001 too); the callers therefore try several suffixes.
uint32_t brz9_2007_super_guide::next_suffix() { return GetTickCount() + counter_++; }

// Needs data_ to exist; the callers make or test it first.
bool brz9_2007_super_guide::add_named(const char* code, const BuiltInText& text) {
  char name[kNameSize];
  uint8_t language = 18;
  talk_text(text, name, sizeof name, &language);
  return data_->add_position(code, language, name);
}

// The group itself is added before the guide is tested, so without a database the tree still shows
// the group, only with no ranges in it. Items without a code are skipped, since no position could
// be formed for them.
void brz9_2007_super_guide::add_ranges(char group, brz_guide_abs* guide, const BuiltInText& title) {
  const std::string group_code(1, group);
  add_named(group_code.c_str(), title);
  if (guide == nullptr) return;
  int32_t item = -1;
  for (bool more = guide->first(&item); more; more = guide->next(&item)) {
    char code[kSgdCodeSize] = {};
    if (!guide->code(code, sizeof code, item) || code[0] == '\0') continue;
    const std::string position = sgd_position_code(group, 'd', code);
    char name[kNameSize] = {};
    uint8_t language = 18;
    guide->name(item, &language, name, sizeof name);
    // A range named just "?" has no usable name, so it gets the talk text for an unknown value, in
    // the language talk_text reports.
    if (std::strcmp(name, "?") == 0) {
      add_named(position.c_str(), kUnknownRange);
    } else {
      data_->add_position(position.c_str(), language, name);
    }
  }
}

void brz9_2007_super_guide::add_types(char group, int32_t set, const BuiltInText& title) {
  const std::string group_code(1, group);
  add_named(group_code.c_str(), title);
  zeq_search_fields fields(set);
  // The loop has no step of its own: next moves type on and ends the loop when the set has no more
  // types.
  for (int32_t type = 0; fields.next(&type);) {
    char name[kNameSize] = {};
    uint8_t language = 18;
    caption(type, false, name, sizeof name, &language);
    data_->add_position(sgd_type_position(group, type).c_str(), language, name);
  }
}

std::vector<brz9_2007_super_guide::stored_list_entry> brz9_2007_super_guide::stored_lists() {
  std::vector<stored_list_entry> entries;
  brz9_2007_user* owner = scheme_ != nullptr ? scheme_->request_user() : nullptr;
  if (owner == nullptr) return entries;
  brz9_ulist_guide lists(owner);
  if (!lists.open_catalogue()) return entries;
  int32_t item = -1;
  // The size test stops the walk at the limit: with 600 lists in the catalogue, the first 512 are
  // returned. The item number is kept as the list's number and later becomes part of its position
  // code.
  for (bool more = lists.first(&item); more && entries.size() < kMaxStoredLists; more = lists.next(&item)) {
    uint8_t language = 18;
    char title[kCatalogueTitleSize + 1] = {};
    lists.name(item, &language, title, sizeof title);
    entries.push_back({item, language, title});
  }
  return entries;
}

// Works in a fixed order: drop the old data, begin a build, add the groups, save and reopen. The
// checked list is left as it was, since save_default reopens without ids.
bool brz9_2007_super_guide::rebuild_default() {
  close_guide_db();
  ensure_data();
  if (!data_->begin(user_ != nullptr ? user_->block_pool() : nullptr)) return false;
  add_named("b", kGroupProducts);
  add_named("c", kGroupGeography);
  add_named("d", kGroupOther);
  // A missing site or database turns into null range guides, which add_ranges accepts.
  zeq_database* database = scheme_ != nullptr ? scheme_->database_context() : nullptr;
  add_ranges('e', database != nullptr ? database->get_empl() : nullptr, kGroupEmployees);
  add_ranges('f', database != nullptr ? database->get_cptl() : nullptr, kGroupCapital);
  add_ranges('g', database != nullptr ? database->get_turn() : nullptr, kGroupTurnover);
  add_types('h', 3, kGroupTrade);
  add_types('i', 4, kGroupContacts);
  const std::vector<stored_list_entry> lists = stored_lists();
  // Unlike the other groups, this one appears only when there is something to put in it.
  if (!lists.empty()) add_named("j", kGroupLists);
  // The limit is tested again because stored_lists is virtual and an override may return more
  // entries.
  for (size_t n = 0; n < lists.size() && n < kMaxStoredLists; ++n) {
    // Sixteen bytes are enough for any 32-bit number: at most ten digits, a sign and the
    // terminator make 12.
    char value[16];
    std::snprintf(value, sizeof value, "%d", static_cast<int>(lists[n].number));
    data_->add_position(sgd_position_code('j', 'e', value).c_str(), lists[n].language, lists[n].title.c_str());
  }
  return save_default();
}

bool brz9_2007_super_guide::save_default() {
  if (data_ == nullptr || user_ == nullptr) return false;
  if (!data_->save_file(user_->tmp_folder(), kSuperGuideFileName)) return false;
  // Null ids keep the checked list. It holds codes, which stay valid when added or dropped items
  // shift the item ids.
  return open_default(nullptr);
}

namespace {

// Calls take(id) for every decimal id of a ";"-separated text (other pieces are skipped).
template <typename Take>
void ForEachId(const char* ids, Take take) {
  if (ids == nullptr) return;
  const char* at = ids;
  while (*at != '\0') {
    const char* end = std::strchr(at, ';');
    const size_t length = end != nullptr ? static_cast<size_t>(end - at) : std::strlen(at);
    // strspn stops at the ";" or the end, so reaching length means the whole piece is digits. Nine
    // digits at most keep the value within int32_t (999999999 is below 2147483647). For example,
    // "12;x7;;305" yields 12 and 305.
    if (length > 0 && length <= 9 && std::strspn(at, "0123456789") >= length) {
      take(static_cast<int32_t>(std::strtol(std::string(at, length).c_str(), nullptr, 10)));
    }
    at += length;
    if (*at == ';') ++at;
  }
}

}  // namespace

bool brz9_2007_super_guide::open_default(const char* ids) {
  ensure_data();
  if (user_ == nullptr || !data_->open_file(user_->tmp_folder(), kSuperGuideFileName)) return false;
  // Null and empty ids differ: null leaves the checked list alone, while "" clears it. The list
  // changes only after the file has opened, so a failed open keeps the old one.
  if (ids != nullptr) {
    checked_.clear();
    ForEachId(ids, [this](int32_t id) {
      char code[kSgdCodeSize];
      if (data_->item_code(id, code)) check_code(code);
    });
  }
  return true;
}

// Only builds in memory: default.sgd keeps its old content until save_default is called, so values
// can be added in between.
bool brz9_2007_super_guide::load_and_merge(const char* ids, const char* file, const char* prefix) {
  ensure_data();
  data_->begin(user_ != nullptr ? user_->block_pool() : nullptr);
  // The source is a separate object, so its items can be read while data_ is being filled.
  brz9_2007_super_guide_base source;
  bool opened = false;
  if (file != nullptr && file[0] != '\0') {
    brz9_2007_user* owner = scheme_ != nullptr ? scheme_->request_user() : nullptr;
    // A name that is not plain, or a request without a user, counts as a source that did not open.
    opened = owner != nullptr && brz::fs::IsPlainName(file) && source.open_file(owner->user_folder(), file);
  } else {
    opened = user_ != nullptr && source.open_file(user_->tmp_folder(), kSuperGuideFileName);
  }
  // Cleared before the result is tested, so after a failure both the build and the checked list
  // are empty.
  checked_.clear();
  if (!opened) return false;
  // The ids number the items of the source, so they are turned into codes here; in the new build,
  // dropped items would shift the numbers. Codes under the dropped prefix are still checked, even
  // though their items are not copied.
  ForEachId(ids, [this, &source](int32_t id) {
    char code[kSgdCodeSize];
    if (source.item_code(id, code)) check_code(code);
  });
  data_->set_prefix(prefix);
  const std::string& dropped = data_->prefix();
  int32_t item = -1;
  for (bool more = source.first(&item); more; more = source.next(&item)) {
    char code[kSgdCodeSize];
    if (!source.item_code(item, code)) continue;
    // The added "." limits the match to whole parts of a code: the prefix "b.1" drops "b.1" and
    // "b.1.x" but keeps "b.12".
    if (!dropped.empty() && (dropped == code || sgd_code_has_prefix(code, (dropped + ".").c_str()))) continue;
    char name[kNameSize] = {};
    uint8_t language = 18;
    source.name(item, &language, name, sizeof name);
    data_->add_position(code, language, name);
  }
  source.close_file();
  return true;
}

// Needs a build in progress, as left by load_and_merge, and save_default afterwards to keep the
// value. The position must be a company field; its type also supplies the caption used as the
// position's name.
bool brz9_2007_super_guide::add_user_value(const char* position, uint8_t language, const char* text) {
  int32_t type = -1;
  if (data_ == nullptr || text == nullptr || text[0] == '\0' || !sgd_field_position(position, &type)) return false;
  bool added = false;
  // Each try takes a new suffix, because a code may be refused. When all tries fail, nothing else
  // is added or checked.
  for (int32_t i = 0; i < kSuffixTries && !added; ++i) {
    added = data_->add_position(sgd_user_value_code(position, next_suffix()).c_str(), language, text);
  }
  if (!added) return false;
  char name[kNameSize] = {};
  uint8_t name_language = 18;
  caption(type, false, name, sizeof name, &name_language);
  // The position may already have come from the merged source or may have been dropped with the
  // prefix, so it is added again and the result is ignored. Adding it after its value does no
  // harm, as items stand in the order of their codes.
  data_->add_position(position, name_language, name);
  check_code(position);
  return true;
}

// last is an index, not a count: 2 means three ids and -1 means none. The sub-group is added and
// checked before the ids are looked at, so it appears even when no value follows.
bool brz9_2007_super_guide::add_guide_items(const char* kind, const int32_t* ids, int32_t last) {
  const bool products = kind != nullptr && std::strcmp(kind, "prod") == 0;
  const bool places = kind != nullptr && std::strcmp(kind, "geo") == 0;
  if (data_ == nullptr || (!products && !places)) return false;
  const std::string group = sgd_position_code(products ? 'b' : 'c', 'b', kSgdChosenValue);
  add_named(group.c_str(), kChosenValues);
  check_code(group.c_str());
  zeq_database* database = scheme_ != nullptr ? scheme_->database_context() : nullptr;
  brz_guide_abs* classification = database == nullptr ? nullptr : products ? static_cast<brz_guide_abs*>(database->get_products())
                                                                           : static_cast<brz_guide_abs*>(database->get_geo());
  for (int32_t i = 0; classification != nullptr && ids != nullptr && i <= last; ++i) {
    char name[kNameSize] = {};
    // What is stored is not a display name but a text fill_content can look up again: the
    // classification code of a product, or the names text of a place. Changing either form means
    // changing the lookup there and the cut at "|" in item_text.
    const bool named = products ? classification->code(name, sizeof name, ids[i])
                                : static_cast<brz9_geo*>(classification)->names_text(name, sizeof name, ids[i]);
    if (!named || name[0] == '\0') continue;
    bool added = false;
    for (int32_t t = 0; t < kSuffixTries && !added; ++t) {
      added = data_->add_position(sgd_user_value_code(group.c_str(), next_suffix()).c_str(), 2, name);
    }
  }
  return true;
}

// --- The tree ---

htm_list_USER_item_abs* brz9_2007_super_guide::new_item() { return new supergd_HTM_list_item(data_.get()); }

void brz9_2007_super_guide::delete_item(htm_list_USER_item_abs* item) { delete item; }

// The item must come from new_item, as the cast to supergd_HTM_list_item is not checked. can_open
// set here is only a proposal, which add_code_line overrides.
bool brz9_2007_super_guide::read_node(htm_list_USER_item_abs* item, int32_t node) {
  char code[kSgdCodeSize];
  if (data_ == nullptr || !data_->item_code(node, code)) return false;
  static_cast<supergd_HTM_list_item*>(item)->set_code(code);
  item->has_checkbox = sgd_has_checkbox(code) ? 1 : 0;
  item->checked = is_checked(code) ? 1 : 0;
  item->can_open = data_->has_children(node) ? 1 : 0;
  return true;
}

bool brz9_2007_super_guide::is_below(int32_t node, int32_t ancestor) {
  char code[kSgdCodeSize];
  char above[kSgdCodeSize];
  if (data_ == nullptr || !data_->item_code(node, code) || !data_->item_code(ancestor, above)) return false;
  // The "." keeps a neighbour with the same beginning out: "b.12" is not below "b.1". An item is
  // not below itself either.
  return sgd_code_has_prefix(code, (std::string(above) + ".").c_str());
}

// The node changes only on success; a top group has no parent, so the call returns false and
// leaves it in place.
bool brz9_2007_super_guide::up_node(int32_t* node) {
  int32_t parent = -1;
  if (data_ == nullptr || !data_->parent(&parent, *node) || parent < 0) return false;
  *node = parent;
  return true;
}

bool brz9_2007_super_guide::can_open(int32_t node) { return data_ != nullptr && node >= 0 && data_->has_children(node); }

bool brz9_2007_super_guide::first_child_node(int32_t* node) { return data_ != nullptr && first_child(*node, node); }

bool brz9_2007_super_guide::next_child_node(int32_t* node) {
  int32_t parent = -1;
  // Top groups have no parent and use -1. next_child applies the same value to the items it meets,
  // so the top groups are found as siblings of each other.
  if (data_ == nullptr || !data_->parent(&parent, *node)) parent = -1;
  return next_child(parent, node);
}

bool brz9_2007_super_guide::item_text(int32_t item, std::string* text, uint8_t* language) {
  char code[kSgdCodeSize];
  if (data_ == nullptr || !data_->item_code(item, code)) return false;
  // Levels 1 and 2 are groups and positions, which the search recognises by code; from level 3 on
  // the stored text is what counts.
  if (sgd_code_level(code) < 3) {
    *text = code;
    *language = 2;
    return true;
  }
  char name[kNameSize] = {};
  uint8_t found = 18;
  data_->name(item, &found, name, sizeof name);
  *text = name;
  *language = found;
  // Without a "|" strcspn returns the full length and the text stays whole; "77|Name" becomes
  // "77".
  if (code[0] == 'c') text->resize(std::strcspn(name, "|"));
  return true;
}

// The items stand in the byte order of their codes: an item's first child is the item right after
// it, and its next sibling the first later item that is not its descendant, when that one has the
// same parent.
bool brz9_2007_super_guide::first_child(int32_t item, int32_t* child) {
  if (data_ == nullptr) return false;
  int32_t found = -1;
  if (!data_->first_child(&found, item)) return false;
  *child = found;
  return true;
}

bool brz9_2007_super_guide::next_child(int32_t item, int32_t* child) {
  char code[kSgdCodeSize];
  if (data_ == nullptr || !data_->item_code(*child, code)) return false;
  // Built before the loop, because the loop reuses the code buffer for the items it passes.
  const std::string below = std::string(code) + ".";
  // Descendants are passed over, and the first other item decides. From "b.1" in the order b, b.1,
  // b.1.x, b.2, the walk skips "b.1.x" and stops at "b.2". If that item has another parent, the
  // sorted order leaves no further sibling. The scan also ends when item_code fails past the last
  // item.
  for (int32_t next = *child + 1; data_->item_code(next, code); ++next) {
    if (sgd_code_has_prefix(code, below.c_str())) continue;
    int32_t parent = -1;
    if (!data_->parent(&parent, next)) parent = -1;
    if (parent != item) return false;
    *child = next;
    return true;
  }
  return false;
}

// The stored name is filled in first and serves as the result whenever the lookup below finds
// nothing, so a missing database or a vanished classification item still gives a line with text.
bool brz9_2007_super_guide::fill_content(list_item_content* content) {
  char code[kSgdCodeSize];
  const int32_t node = content->line.node;
  if (data_ == nullptr || !data_->item_code(node, code)) return false;
  content->code_language = 2;
  content->code[0] = '\0';
  content->level = static_cast<int16_t>(sgd_code_level(code));
  content->text_language = 18;
  data_->name(node, &content->text_language, content->text, sizeof content->text);
  // Only chosen products and places are looked up; typed words, ranges and lists show their stored
  // names.
  if (content->level < 3 || (code[0] != 'b' && code[0] != 'c')) return true;
  zeq_database* database = scheme_ != nullptr ? scheme_->database_context() : nullptr;
  if (database == nullptr) return true;
  int32_t item = -1;
  brz_guide_abs* guide = nullptr;
  // Mirrors add_guide_items: a product was stored by its code and is found by it, a place by its
  // names text.
  if (code[0] == 'b') {
    guide = database->get_products();
    item = guide != nullptr ? guide->find(content->text) : -1;
  } else {
    brz9_geo* geo = database->get_geo();
    guide = geo;
    if (geo == nullptr || !geo->find_by_names(&item, content->text)) item = -1;
  }
  if (guide == nullptr || item < 0) return true;
  char name[kGuideTextSize] = {};
  uint8_t language = 18;
  // An empty name from the guide does not replace the stored text, so text and language change
  // only together.
  if (guide->name(item, &language, name, sizeof name) && name[0] != '\0') {
    StrCheckCopy(content->text, name, sizeof content->text);
    content->text_language = language;
  }
  return true;
}

// --- The first view ---

bool brz9_2007_super_guide::group_has_value(char group) {
  int32_t item = -1;
  for (bool more = data_->first(&item); more; more = data_->next(&item)) {
    char code[kSgdCodeSize];
    if (data_->item_code(item, code) && code[0] == group && sgd_code_level(code) >= 3) return true;
  }
  return false;
}

// Needs data_. The caller's can_open flag replaces the one from read_node, so a line can be marked
// as openable without asking the data.
bool brz9_2007_super_guide::add_code_line(const char* code, bool open, bool can_open_flag) {
  const int32_t node = data_->find(code);
  auto item = std::unique_ptr<htm_list_USER_item_abs>(new_item());
  if (node < 0 || !read_node(item.get(), node)) return false;
  item->open = open ? 1 : 0;
  item->can_open = can_open_flag ? 1 : 0;
  return add_line(item.get());
}

bool brz9_2007_super_guide::start() {
  if (data_ == nullptr || !begin_build()) return false;
  // Indexed by the group letter minus 'b': 'b' is 0, 'c' is 1 and 'd' is 2. The order here must
  // match that sum further down.
  const bool has_value[3] = {group_has_value('b'), group_has_value('c'), group_has_value('d')};
  for (const std::string& checked : checked_) {
    // Groups b, c and d are left out because the second loop adds all their items anyway. A
    // checked code may have no item, for example after a merge that dropped it, and is skipped.
    if (IsGroupOf(checked.c_str(), "bcd") || data_->find(checked.c_str()) < 0) continue;
    add_code_line(checked.c_str(), false, can_open(data_->find(checked.c_str())));
    std::string below = checked;
    std::string above;
    // Climbs from the checked position to its top group and adds each ancestor as open, so that
    // the position is visible. A checked type in group h gives its own closed line, then an open
    // line for h.
    while (sgd_parent_code(below.c_str(), &above)) {
      add_code_line(above.c_str(), true, true);
      below = above;
    }
  }
  int32_t item = -1;
  for (bool more = data_->first(&item); more; more = data_->next(&item)) {
    char code[kSgdCodeSize];
    if (!data_->item_code(item, code)) continue;
    const int32_t level = sgd_code_level(code);
    // For these groups only the top line is added here, closed but marked as openable; their
    // checked positions came from the first loop.
    if (IsGroupOf(code, "efghij")) {
      if (level == 1) add_code_line(code, false, true);
      continue;
    }
    // In groups b, c and d, positions start open and values closed, while the group itself opens
    // only when it holds a value. One word typed under d makes has_value[2] true and opens d,
    // while an unused b stays closed.
    bool open = level == 2;
    if (level == 1 && IsGroupOf(code, "bcd")) open = has_value[code[0] - 'b'];
    add_code_line(code, open, can_open(item));
  }
  return finish_build();
}
