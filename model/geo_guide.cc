// The geography guide: items, child lists, names, name indexes and the restriction.
#include "model/geo_guide.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/editions.h"
#include "model/atom.h"
#include "model/atom_environment.h"
#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "text/lang_names.h"
#include "text/lang_table.h"
#include "text/log_file.h"
#include "text/str_compare.h"
#include "text/str_copy.h"
#include "text/translit.h"

namespace {

// Reads the geography file through blocks joined at offsets from its header: items in code order,
// a tree copy ordered by type and code, names, and two name indexes joined on first use. An item
// is known by its number in the item block, and -1 stands for the root above the countries. Binary
// searches go through small ranger views; child lists come from the tree block, are cached and
// sorted by an order number, and their codes are turned back into item numbers with find. Walks
// keep their cursors in the object, so a new walk of the same kind replaces the running one. A
// block that cannot be joined leaves a null pointer, which the lookups answer with -1 or false.
// The restriction limits which parents are reported and can be listed into a block.
int16_t sign_of(int value) { return static_cast<int16_t>(value < 0 ? -1 : (value > 0 ? 1 : 0)); }

// The code of a stored item, NUL-terminated within its 12 bytes.
void stored_code(const void* item, char* out) {
  std::memcpy(out, item, kGeoCodeSize);
  // A code that fills all 12 bytes loses its last one, so at most 11 characters come out.
  out[kGeoCodeSize - 1] = '\0';
}

// Sorts a child list by one of the two order numbers; equal numbers keep the tree order.
void sort_by_order(std::vector<geo_item>* items, bool national) {
  std::stable_sort(items->begin(), items->end(), [national](const geo_item& a, const geo_item& b) {
    return national ? a.national_order < b.national_order : a.latin_order < b.latin_order;
  });
}

// Largest name a walk over the names takes whole.
constexpr size_t kNameBufferSize = 1024;
// A joined block of the guide up to this size keeps its pages in memory.
constexpr uint32_t kGeoPagesInMemory = 8u << 20;

}  // namespace

// Layout: code in bytes 0 to 11, type in 12, then four 32-bit numbers from 14, 18, 22 and 26. Byte
// 13 is not read.
geo_item geo_item::decode(const char* in) {
  geo_item item;
  stored_code(in, item.code);
  item.type = in[12];
  item.parent = DecodeInt32(in + 14);
  item.national_order = DecodeInt32(in + 18);
  item.latin_order = DecodeInt32(in + 22);
  item.names = DecodeInt32(in + 26);
  return item;
}

// The counterpart of decode. Clearing the item first zeroes byte 13 and the tail of a short code,
// and the limit of 11 characters keeps the code terminated.
void geo_item::encode(char* out) const {
  std::memset(out, 0, kGeoItemSize);
  std::memcpy(out, code, strnlen(code, kGeoCodeSize - 1));
  out[12] = type;
  EncodeInt32(out + 14, parent);
  EncodeInt32(out + 18, national_order);
  EncodeInt32(out + 22, latin_order);
  EncodeInt32(out + 26, names);
}

// ---------------------------------------------------------------------------------------------
// Geo_tree_ranger

namespace {

// The search key handed to Compare through the untyped pointer of Find; prefix must stay valid
// during the search.
struct tree_key {
  char type;
  const char* prefix;  // cut to the length
  int32_t length;
};

}  // namespace

// Without a tree the last index is -1, an empty range.
int32_t Geo_tree_ranger::LastIndex() { return tree_ == nullptr ? -1 : tree_->FixGetMaxUsedNum(); }

void* Geo_tree_ranger::GetItem(int32_t index) {
  return tree_ == nullptr ? nullptr : tree_->FixJumpTo(index);
}

// Orders by type as an unsigned byte, then by the code cut to the key's length. Items that share
// the type and prefix therefore compare equal: with prefix "ab" and length 2, a stored "ab07" is
// cut to "ab" and gives 0. The tree block must be sorted the same way for the search to work.
int16_t Geo_tree_ranger::Compare(const void* item, const void* key) {
  if (item == nullptr) return 2;  // a page that cannot be read ends the search
  const char* stored = static_cast<const char*>(item);
  const tree_key* k = static_cast<const tree_key*>(key);
  const uint8_t type = static_cast<uint8_t>(stored[12]);
  const uint8_t wanted = static_cast<uint8_t>(k->type);
  if (type != wanted) return type < wanted ? -1 : 1;
  char code[kGeoCodeSize];
  stored_code(stored, code);
  code[std::min<int32_t>(k->length, kGeoCodeSize - 1)] = '\0';
  return sign_of(StrCompareEx(code, k->prefix, 0));
}

// Finds the start of the run of items with this type and prefix, then reads forward until the run
// ends or capacity is reached; items past the capacity are left out without notice. Length 0
// matches every item of the type, and out is emptied even when nothing is found.
void Geo_tree_ranger::collect(char type, const char* prefix, int32_t length, int32_t capacity,
                              std::vector<geo_item>* out) {
  out->clear();
  // Keeps the prefix copy and the cut in Compare within a code's 11 characters.
  length = std::clamp<int32_t>(length, 0, kGeoCodeSize - 1);
  // Zeroing first gives the copied prefix its terminator.
  std::memset(prefix_, 0, sizeof prefix_);
  if (prefix != nullptr) std::memcpy(prefix_, prefix, strnlen(prefix, length));
  type_ = type;
  length_ = length;
  const tree_key key = {type_, prefix_, length_};
  const int32_t lowest = Find(&key, 0);
  if (lowest < 0) return;
  const int32_t last = LastIndex();
  for (int32_t i = lowest; i <= last && static_cast<int32_t>(out->size()) < capacity; ++i) {
    const char* item = static_cast<const char*>(GetItem(i));
    // The matches stand side by side in the sorted tree, so the first item that differs ends the
    // run.
    if (item == nullptr || Compare(item, &key) != 0) break;
    out->push_back(geo_item::decode(item));
  }
}

// ---------------------------------------------------------------------------------------------
// Views

int32_t brz9_geo::code_view::LastIndex() { return guide_->last_index(); }

// The search interface wants a plain void pointer; Compare just reads through it.
void* brz9_geo::code_view::GetItem(int32_t index) {
  return const_cast<char*>(guide_->item_at(index));
}

// Compares whole codes, unlike the prefix comparison of the tree, so the item block must be sorted
// by code.
int16_t brz9_geo::code_view::Compare(const void* item, const void* key) {
  if (item == nullptr) return 2;
  char code[kGeoCodeSize];
  stored_code(item, code);
  return guide_->compare_codes(code, static_cast<const char*>(key));
}

int32_t brz9_geo::index_view::LastIndex() { return block_->FixGetMaxUsedNum(); }

void* brz9_geo::index_view::GetItem(int32_t index) { return block_->FixJumpTo(index); }

// An index entry starts with kGeoKeySize key bytes that need not end in a NUL, so they are copied
// and terminated before the comparison.
int16_t brz9_geo::index_view::Compare(const void* item, const void* key) {
  if (item == nullptr) return 2;
  char stored[kGeoKeySize + 1];
  std::memcpy(stored, item, kGeoKeySize);
  stored[kGeoKeySize] = '\0';
  return sign_of(StrCompareEx(stored, static_cast<const char*>(key), 0));
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

brz9_geo::brz9_geo(XModule_abs* /*module*/, ExDBSet* /*storage*/) : view_(this) {}

brz9_geo::~brz9_geo() { close(); }

bool brz9_geo::open(const brz_editions_mgr* editions, bool next) {
  if (editions == nullptr) return false;
  return open_folder(next ? editions->next_edition_folder() : editions->cur_edition_folder());
}

// Leaves block null on each failure, and its users test for that instead of keeping a separate
// flag.
bool brz9_geo::join(int32_t position, int32_t item_size, std::unique_ptr<ExDataBlock>* block) {
  block->reset();
  // A block never starts inside the header.
  if (position < kGeoHeaderSize) return false;
  auto joined = std::make_unique<ExDataBlock>();
  if (joined->Join(nullptr, file_, position) != 1) return false;
  // Items are decoded at fixed offsets, so a block with another step would be read as wrong
  // fields. The names block passes 0, the step of a block without fixed-size items.
  if (joined->GetFixStep() != static_cast<uint32_t>(item_size)) {
    Brz_WriteToLogFile("geo.bin: a block with items of an unexpected size is left out");
    return false;
  }
  // Names are looked up for every address shown: the guide's pages stay in memory.
  joined->KeepPagesInMemory(kGeoPagesInMemory);
  *block = std::move(joined);
  return true;
}

// Succeeds once the header is read, even if some blocks could not be joined: without items the
// searches give -1, without names the name calls give false. The name indexes wait for
// join_indexes.
bool brz9_geo::open_folder(const char* folder) {
  close();
  if (folder == nullptr || folder[0] == '\0') return false;
  const std::string path = std::string(folder) + "/" + kGeoFileName;
  file_ = FileOpenExisting(path.c_str(), 1, 1);
  if (file_ == kNoFile) return false;
  if (FileSeek(file_, 0) != 0 || FileRead(file_, header_, kGeoHeaderSize) != kGeoHeaderSize) {
    Brz_WriteToLogFile("geo.bin: the file is shorter than its header");
    close();
    return false;
  }
  join(DecodeInt32(header_ + kGeoItemsAt), kGeoItemSize, &items_);
  join(DecodeInt32(header_ + kGeoTreeAt), kGeoItemSize, &tree_);
  join(DecodeInt32(header_ + kGeoNamesAt), 0, &names_);
  if (names_ != nullptr) {
    environment_ = std::make_unique<zeq_atoms_environment>(names_.get(), false);
    // Two values over one environment: name_value_ serves single lookups and walk_value_ holds the
    // place of a name walk. next_name calls name() in the middle of a walk, which would lose that
    // place if they shared a value.
    name_value_ = std::make_unique<MLangValue>(environment_.get(), kGeoNameTag, true);
    walk_value_ = std::make_unique<MLangValue>(environment_.get(), kGeoNameTag, true);
  }
  return true;
}

void brz9_geo::close() {
  FileClose(file_);
  file_ = kNoFile;
  std::memset(header_, 0, sizeof header_);
  // The values point to the environment and the environment to the names block, so they are
  // released in that order.
  name_value_.reset();
  walk_value_.reset();
  environment_.reset();
  items_.reset();
  tree_.reset();
  names_.reset();
  national_index_.reset();
  latin_index_.reset();
  indexes_joined_ = false;
  countries_ = child_list();
  regions_ = child_list();
  localities_ = child_list();
  child_walk_ = child_walk::none;
  walk_item_ = -1;
  name_item_ = -1;
  // -2 means nothing is cached; -1 is already taken as the answer for no parent.
  cached_parent_ = -2;
}

void* brz9_geo::on() {
  Brz_WriteToLogFile("curency_diapasones::on(... NOT USED!");
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Items

int32_t brz9_geo::last_index() { return items_ == nullptr ? -1 : items_->FixGetMaxUsedNum(); }

const char* brz9_geo::item_at(int32_t item) {
  if (items_ == nullptr || item < 0) return nullptr;
  return items_->FixJumpTo(item);
}

int16_t brz9_geo::compare_codes(const char* item_code, const char* code) {
  return sign_of(StrCompareEx(item_code, code == nullptr ? "" : code, 0));
}

bool brz9_geo::item_of(int32_t item, geo_item* out) {
  const char* stored = item_at(item);
  if (stored == nullptr) return false;
  *out = geo_item::decode(stored);
  return true;
}

// Turns a parent number that is negative, past the last item or equal to the item itself into -1,
// so that upward walks end there. Longer loops are not caught here, which is why the walks count
// their steps.
int32_t brz9_geo::parent_of(int32_t item) {
  geo_item it;
  if (!item_of(item, &it)) return -1;
  if (it.parent < 0 || it.parent > last_index() || it.parent == item) return -1;
  return it.parent;
}

bool brz9_geo::first(int32_t* item) {
  if (last_index() < 0) return false;
  walk_item_ = 0;
  *item = 0;
  return true;
}

bool brz9_geo::next(int32_t* item) {
  if (walk_item_ < 0 || walk_item_ >= last_index()) {
    // Ends the walk for good: further calls give false until first starts it again. With three
    // items, first gives 0, next gives 1 and 2, then false.
    walk_item_ = -1;
    return false;
  }
  *item = ++walk_item_;
  return true;
}

int32_t brz9_geo::find(const char* code) {
  if (items_ == nullptr || code == nullptr) return -1;
  return view_.Find(code, 0);
}

bool brz9_geo::code(char* text, size_t size, int32_t item) {
  // The root has no stored item, but it counts as valid and is shown as "--".
  if (item == -1) {
    StrCheckCopy(text, "--", size);
    return true;
  }
  geo_item it;
  if (!item_of(item, &it)) {
    StrCheckCopy(text, "", size);
    return false;
  }
  StrCheckCopy(text, it.code, size);
  return true;
}

bool brz9_geo::type_and_code(int32_t item, char* type, char* code, size_t size) {
  geo_item it;
  if (!item_of(item, &it)) return false;
  *type = it.type;
  StrCheckCopy(code, it.code, size);
  return true;
}

// Gives the order number that fits the language mode, for the item and for its parent. An item at
// the top level gets -1 for both parent and parent order.
bool brz9_geo::item_info(int32_t item, char* type, int32_t* order, int32_t* parent,
                         int32_t* parent_order) {
  geo_item it;
  if (!item_of(item, &it)) return false;
  const bool latin = language_mode_ == kLangEnglish;
  *type = it.type;
  *order = latin ? it.latin_order : it.national_order;
  *parent = parent_of(item);
  if (*parent == -1) {
    *parent_order = -1;
    return true;
  }
  // Items listed one after another often share a parent, so its last read order numbers are kept.
  // Both are stored, so a change of language mode does not spoil them.
  if (cached_parent_ != *parent) {
    geo_item p;
    item_of(*parent, &p);
    cached_parent_ = *parent;
    cached_parent_national_ = p.national_order;
    cached_parent_latin_ = p.latin_order;
  }
  *parent_order = latin ? cached_parent_latin_ : cached_parent_national_;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Tree

bool brz9_geo::parent(int32_t* parent, int32_t item) {
  *parent = -1;
  // The root has no parent, and an unknown item gives false as well.
  if (item == -1 || item_at(item) == nullptr) return false;
  *parent = parent_of(item);
  // The number is filled in even when the restriction makes the result false. A top-level item
  // gives -1, with true when there is no restriction.
  return in_scope(*parent);
}

// An item lies within itself, and each existing item with a sound chain lies within -1, because
// the ancestor is compared before the test for the chain's end.
bool brz9_geo::is_within(int32_t item, int32_t ancestor) {
  if (item != -1 && item_at(item) == nullptr) return false;
  // Every item is met at most once on a sound chain; a longer walk is a loop in the file.
  const int32_t bound = last_index() + 2;
  int32_t cur = item;
  for (int32_t step = 0; step <= bound; ++step) {
    if (cur == ancestor) return true;
    if (cur == -1) return false;
    cur = parent_of(cur);
  }
  return false;
}

// Starts a walk over the children of a parent code. The list is built from the tree once and used
// again while the same parent is asked for, so a repeated walk costs no search.
bool brz9_geo::first_of(child_list* list, char type, const char* parent, int32_t length,
                        int32_t capacity, bool national, char* code, size_t size) {
  char key[kGeoCodeSize] = {};
  // length must stay below kGeoCodeSize, so that the zeroed key keeps its terminator.
  if (parent != nullptr) std::memcpy(key, parent, strnlen(parent, length));
  if (!list->built || std::strcmp(list->parent, key) != 0) {
    Geo_tree_ranger ranger(tree_.get());
    ranger.collect(type, key, length, capacity, &list->items);
    sort_by_order(&list->items, national);
    std::memcpy(list->parent, key, sizeof key);
    list->built = true;
  }
  // One before the first item, so that next_of hands out item 0.
  list->cursor = -1;
  return next_of(list, code, size);
}

bool brz9_geo::next_of(child_list* list, char* code, size_t size) {
  if (list->cursor + 1 >= static_cast<int32_t>(list->items.size())) {
    // Parks the cursor behind the last item: later calls stay false, and walked_name sees no
    // current item.
    list->cursor = static_cast<int32_t>(list->items.size());
    return false;
  }
  ++list->cursor;
  StrCheckCopy(code, list->items[list->cursor].code, size);
  return true;
}

// The countries must lead the tree block: the scan starts at item 0 and ends at the first item of
// another type. The list has no parent key, so it is built once and stays until close.
bool brz9_geo::first_country(char* code, size_t size, bool national) {
  if (!countries_.built) {
    countries_.items.clear();
    const int32_t last = tree_ == nullptr ? -1 : tree_->FixGetMaxUsedNum();
    for (int32_t i = 0; i <= last && static_cast<int32_t>(countries_.items.size()) < kGeoMaxCountries;
         ++i) {
      const char* item = tree_->FixJumpTo(i);
      if (item == nullptr || item[12] != kGeoCountry) break;
      countries_.items.push_back(geo_item::decode(item));
    }
    sort_by_order(&countries_.items, national);
    countries_.built = true;
  }
  countries_.cursor = -1;
  return next_of(&countries_, code, size);
}

bool brz9_geo::next_country(char* code, size_t size) { return next_of(&countries_, code, size); }

// Regions are found by the leading part of their code, which is the country's code cut to its
// length; localities are found in the same way from a region's code.
bool brz9_geo::first_region(const char* country, char* code, size_t size, bool national) {
  return first_of(&regions_, kGeoRegion, country, kGeoCountryCodeLength, kGeoMaxRegions, national,
                  code, size);
}

bool brz9_geo::next_region(char* code, size_t size) { return next_of(&regions_, code, size); }

bool brz9_geo::first_locality(const char* region, char* code, size_t size, bool national) {
  return first_of(&localities_, kGeoLocality, region, kGeoRegionCodeLength, kGeoMaxLocalities,
                  national, code, size);
}

bool brz9_geo::next_locality(char* code, size_t size) { return next_of(&localities_, code, size); }

// Picks the list by the type of the item: countries under -1, regions under a country, localities
// under a region, and nothing under other types. It drives the same lists and cursors as
// first_country and its kin, so it moves a walk already running on that list.
bool brz9_geo::first_child(int32_t* child, int32_t item) {
  *child = -1;
  char code[kGeoCodeSize];
  bool found = false;
  // Cleared first, so that an early return leaves next_child with nothing to go on with.
  child_walk_ = child_walk::none;
  if (item == -1) {
    child_walk_ = child_walk::countries;
    found = first_country(code, sizeof code, true);
  } else {
    geo_item it;
    if (!item_of(item, &it)) return false;
    if (it.type == kGeoCountry) {
      child_walk_ = child_walk::regions;
      found = first_region(it.code, code, sizeof code, true);
    } else if (it.type == kGeoRegion) {
      child_walk_ = child_walk::localities;
      found = first_locality(it.code, code, sizeof code, true);
    }
  }
  if (!found) {
    child_walk_ = child_walk::none;
    return false;
  }
  *child = find(code);
  // A listed code the item block does not hold is passed over.
  return *child != -1 || next_child(child);
}

// Goes on with the walk first_child chose and skips codes that find does not know, so a result of
// true comes with a usable item number.
bool brz9_geo::next_child(int32_t* child) {
  char code[kGeoCodeSize];
  for (;;) {
    bool found = false;
    switch (child_walk_) {
      case child_walk::countries: found = next_country(code, sizeof code); break;
      case child_walk::regions: found = next_region(code, sizeof code); break;
      case child_walk::localities: found = next_locality(code, sizeof code); break;
      case child_walk::none: break;
    }
    if (!found) {
      child_walk_ = child_walk::none;
      return false;
    }
    *child = find(code);
    if (*child != -1) return true;
  }
}

// ---------------------------------------------------------------------------------------------
// Names

MLangValue* brz9_geo::names_of(int32_t item, MLangValue* value) {
  geo_item it;
  if (value == nullptr || !item_of(item, &it) || !value->attach_table(it.names)) return nullptr;
  return value;
}

bool brz9_geo::name(int32_t item, uint8_t* language, char* text, size_t size) {
  geo_item it;
  if (!item_of(item, &it)) {
    StrCheckCopy(text, "", size);
    return false;
  }
  return name_at(it.names, language, text, size);
}

// Names the place the country or region walk stands on. The listed item already holds its names
// position, so the search by code is not needed.
bool brz9_geo::walked_name(bool regions, uint8_t* language, char* text, size_t size) {
  const child_list& list = regions ? regions_ : countries_;
  if (list.cursor < 0 || list.cursor >= static_cast<int32_t>(list.items.size())) {
    StrCheckCopy(text, "", size);
    return false;
  }
  const geo_item& it = list.items[static_cast<size_t>(list.cursor)];
  // A code cut to fit is looked up as name() would find it.
  if (std::strlen(it.code) + 1 >= kGeoCodeSize) return name(find(it.code), language, text, size);
  return name_at(it.names, language, text, size);
}

// language goes in as the wish and comes out as what was delivered. If the names hold just another
// language, that text is transliterated and reported as kLangEnglish. On failure the text is empty
// and language is unchanged.
bool brz9_geo::name_at(int32_t names, uint8_t* language, char* text, size_t size) {
  StrCheckCopy(text, "", size);
  MLangValue* value = name_value_.get();
  if (value == nullptr || !value->attach_table(names)) return false;
  uint8_t answered = *language;
  const char* stored = value->get_value(&answered);
  if (stored == nullptr) return false;
  if (answered != *language) {
    Transliterate(text, static_cast<int32_t>(std::min<size_t>(size, INT32_MAX)), stored, answered,
                  0);
    answered = kLangEnglish;
  } else {
    StrCheckCopy(text, stored, size);
  }
  *language = answered;
  // Set for a stored English name as well as for a transliterated one.
  if (answered == kLangEnglish) latin_seen_ = true;
  return true;
}

// Gives the stored text as it is, without transliteration. language is a copy, so the caller does
// not learn when another language was answered.
bool brz9_geo::name_of_code(const char* code, uint8_t language, char* text, size_t size) {
  StrCheckCopy(text, "", size);
  MLangValue* value = names_of(find(code), name_value_.get());
  if (value == nullptr) return false;
  const char* stored = value->get_value(&language);
  if (stored == nullptr) return false;
  StrCheckCopy(text, stored, size);
  return true;
}

bool brz9_geo::first_name(int32_t item, uint8_t* language, char* text, size_t size) {
  name_item_ = -1;
  name_latin_stored_ = false;
  name_latin_given_ = false;
  StrCheckCopy(text, "", size);
  MLangValue* value = names_of(item, walk_value_.get());
  if (value == nullptr) return false;
  uint8_t stored_language = 0;
  const char* stored = value->first_value(&stored_language);
  if (stored == nullptr) return false;
  // Set only after a name was found; until then next_name sees no walk.
  name_item_ = item;
  name_latin_stored_ = stored_language == kLangEnglish;
  *language = stored_language;
  StrCheckCopy(text, stored, size);
  return true;
}

// Gives the remaining stored names, then one more in Latin letters if no English one was stored.
// An item with names in two other languages thus yields three: two stored and one made by name().
bool brz9_geo::next_name(uint8_t* language, char* text, size_t size) {
  if (name_item_ < 0) return false;
  if (!name_latin_given_) {
    uint8_t stored_language = 0;
    const char* stored = walk_value_->next_value(&stored_language);
    if (stored != nullptr) {
      if (stored_language == kLangEnglish) name_latin_stored_ = true;
      *language = stored_language;
      StrCheckCopy(text, stored, size);
      return true;
    }
    // Marks the stored names as used up, so that the next call goes straight to the end of the
    // walk.
    name_latin_given_ = true;
    uint8_t latin = kLangEnglish;
    if (!name_latin_stored_ && name(name_item_, &latin, text, size)) {
      *language = latin;
      return true;
    }
  }
  name_item_ = -1;
  return false;
}

// Joins the code and the names as code|language]name: a code C with an English and an Italian name
// gives "C|en]Rome|it]Roma". find_by_names splits text of this shape.
bool brz9_geo::names_text(char* text, size_t size, int32_t item) {
  geo_item it;
  if (!item_of(item, &it)) {
    StrCheckCopy(text, "", size);
    return false;
  }
  std::string joined = it.code;
  char name_text[kNameBufferSize];
  uint8_t language = 0;
  for (bool more = first_name(item, &language, name_text, sizeof name_text); more;
       more = next_name(&language, name_text, sizeof name_text)) {
    char short_name[kLangShortNameSize];
    joined += '|';
    joined += GetLangShortName(language, short_name);
    joined += ']';
    joined += name_text;
  }
  StrCheckCopy(text, joined.c_str(), size);
  return true;
}

// The item number follows the key in the entry. A number outside the item block counts as not
// found, so the callers can use the result as an item.
bool brz9_geo::find_in_index(ExDataBlock* index, const char* key, int32_t* item) {
  if (index == nullptr) return false;
  index_view view(index);
  const int32_t n = view.Find(key, 0);
  const char* entry = n < 0 ? nullptr : index->FixJumpTo(n);
  if (entry == nullptr) return false;
  const int32_t stored = DecodeInt32(entry + kGeoKeySize);
  if (stored < 0 || stored > last_index()) return false;
  *item = stored;
  return true;
}

void brz9_geo::join_indexes() {
  if (indexes_joined_ || file_ == kNoFile) return;
  // Set before joining, so that a failed join is not tried again on each lookup; close clears it.
  indexes_joined_ = true;
  // Without a national index position the Latin index is not joined either.
  if (DecodeInt32(header_ + kGeoNationalIndexAt) <= 0) return;
  join(DecodeInt32(header_ + kGeoNationalIndexAt), kGeoIndexItemSize, &national_index_);
  join(DecodeInt32(header_ + kGeoLatinIndexAt), kGeoIndexItemSize, &latin_index_);
}

// Tries the pieces from left to right and takes the first that an index knows; item stays
// untouched if none does. English names are looked up in the Latin index, other languages in the
// national one.
bool brz9_geo::find_by_names(int32_t* item, const char* names) {
  if (names == nullptr) return false;
  join_indexes();
  if (national_index_ == nullptr && latin_index_ == nullptr) return false;
  std::string_view rest(names);
  while (!rest.empty()) {
    const size_t bar = rest.find('|');
    const std::string_view piece = rest.substr(0, bar);
    // For "en]Rome|it]Roma" the first round takes "en]Rome" and leaves "it]Roma"; the next finds
    // no bar and leaves nothing, which ends the loop.
    rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    const size_t bracket = piece.find(']');
    // A piece without a language, such as the leading code written by names_text, is passed over.
    if (bracket == std::string_view::npos) continue;
    const std::string language_name(piece.substr(0, bracket));
    const std::string place(piece.substr(bracket + 1));
    const uint8_t language = GetLangIDByName(language_name.c_str());
    char key[kGeoKeySize];
    int32_t found = -1;
    if (language == kLangEnglish) {
      geo_name_key(key, place.c_str(), language, false);
      if (!find_in_index(latin_index_.get(), key, &found)) continue;
    } else {
      geo_name_key(key, place.c_str(), language, true);
      if (!find_in_index(national_index_.get(), key, &found)) continue;
    }
    *item = found;
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Restriction

bool brz9_geo::add_scope_country(int32_t item) {
  // A full list refuses the item and stays as it was.
  if (static_cast<int32_t>(scope_countries_.size()) >= kGeoScopeMaxCountries) return false;
  scope_countries_.push_back(item);
  return true;
}

bool brz9_geo::add_scope_region(int32_t item) {
  if (static_cast<int32_t>(scope_regions_.size()) >= kGeoScopeMaxRegions) return false;
  scope_regions_.push_back(item);
  return true;
}

void brz9_geo::clear_scope() {
  top_item_ = -1;
  scope_countries_.clear();
  scope_regions_.clear();
}

bool brz9_geo::in_list(const std::vector<int32_t>& list, int32_t item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// True if the item or one of its ancestors belongs to the restriction. A top item counts before
// the countries, and the countries before the regions; with none of them set, everything is in
// scope. Under a restriction -1 is outside.
bool brz9_geo::in_scope(int32_t item) {
  const std::vector<int32_t>* list = nullptr;
  if (top_item_ == -1) {
    if (!scope_countries_.empty()) {
      list = &scope_countries_;
    } else if (!scope_regions_.empty()) {
      list = &scope_regions_;
    } else {
      return true;
    }
  }
  const int32_t bound = last_index() + 2;
  int32_t cur = item;
  for (int32_t step = 0; step <= bound && cur != -1; ++step) {
    // A null list means that a top item is set.
    if (list == nullptr ? cur == top_item_ : in_list(*list, cur)) return true;
    cur = parent_of(cur);
  }
  return false;
}

namespace {

bool put_index(ExDataBlock* block, int32_t item) {
  char* slot = block->FixGetMem();
  if (slot == nullptr) return false;
  EncodeInt32(slot, item);
  return true;
}

}  // namespace

// Runs the shared child walk to its end, so a first_child walk of the caller does not survive this
// call.
bool brz9_geo::add_children(ExDataBlock* block, int32_t item) {
  int32_t child = -1;
  for (bool more = first_child(&child, item); more; more = next_child(&child)) {
    if (!put_index(block, child)) return false;
  }
  return true;
}

// Fills the block with 4-byte item numbers. For top item 7 under country 3 it holds 7, the
// children of 7, then 3 and -1. False without a restriction, and then the block is left untouched.
bool brz9_geo::scope_items(ExDataBlock* block) {
  if (block == nullptr ||
      (top_item_ == -1 && scope_countries_.empty() && scope_regions_.empty()))
    return false;
  if (block->Reset(4) != 0) return false;
  if (top_item_ != -1) {
    if (!put_index(block, top_item_) || !add_children(block, top_item_)) return false;
    // The ancestors as parent gives them with the restriction lifted: every one up to -1.
    const int32_t bound = last_index() + 2;
    int32_t cur = top_item_;
    for (int32_t step = 0; step <= bound && cur != -1 && item_at(cur) != nullptr; ++step) {
      cur = parent_of(cur);
      // The parent is stored before the loop tests it, so the closing -1 is part of the list.
      if (!put_index(block, cur)) return false;
    }
    return true;
  }
  const std::vector<int32_t>& list =
      !scope_countries_.empty() ? scope_countries_ : scope_regions_;
  // A country list is led by the parent of its first country; a region list has no such entry.
  // Countries {4, 9} at the top level give -1, 4, 9.
  if (&list == &scope_countries_ && !put_index(block, parent_of(list.front()))) return false;
  for (int32_t item : list) {
    if (!put_index(block, item)) return false;
  }
  // A single country or region is followed by its children; with several, the list ends with the
  // items themselves.
  return list.size() != 1 || add_children(block, list.front());
}
