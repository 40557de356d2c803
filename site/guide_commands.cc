// The site's guides: the products, geography, range and user-list guides shown in the body zone
// (fresh, or rebuilt from the request's guide commands), the search results handed over to the
// products and geography guides, the checked positions of a guide page and the search region.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/site_user.h"
#include "model/brz_guide_abs.h"
#include "model/geo_guide.h"
#include "model/integra.h"
#include "model/integra_classifier.h"
#include "model/integra_scheme.h"
#include "model/range_guides.h"
#include "pages/geography_guide.h"
#include "pages/htm_list_EMPTY.h"
#include "pages/products_guide.h"
#include "pages/range_guides.h"
#include "pages/ulist_guide_page.h"
#include "site/brz9_2007.h"
#include "site/guide_content.h"
#include "site/work_toll_bar.h"
#include "text/str_copy.h"

namespace {

// Builds the guide pages, places them in the body zone and reads back the positions checked on
// them. A guide is made by new_guide, prepared by start, process_request or begin_items, and then
// given to place_guide, which also sets the zone name and page kind. Search results come as begin,
// add and end calls: begin places the guide, and the later calls find it again in its body slot,
// so begin must come first. Checked positions go the other way, through the shared selection
// array, and come out as codes joined by semicolons.
constexpr int16_t kProductsKind = 7;
constexpr int16_t kEmployeesKind = 8;
constexpr int16_t kCapitalKind = 9;
constexpr int16_t kTurnoverKind = 10;
constexpr int16_t kUserListsKind = 11;
constexpr int16_t kGeographyKind = 12;

// Null on the left equals nothing, so callers can pass on a missing name unchecked; the right side
// must not be null. Case matters.
bool Is(const char* a, const char* b) { return a != nullptr && std::strcmp(a, b) == 0; }

// One guide kind: its zone name, page kind, body slot and toolbars.
struct guide_kind {
  const char* zone;
  int16_t page_kind;
  screenZone_BODY::slot slot;
  int32_t top_options;
  int32_t bottom_options;
};

// An option set of -1 makes guide_content leave that toolbar out, so the user lists page has
// neither. A new guide needs a row here as well as a branch in new_guide, or place_guide refuses
// it.
constexpr guide_kind kGuideKinds[] = {
    {"PS", kProductsKind, screenZone_BODY::kProducts, work_toll_bar::kProductsTop, work_toll_bar::kGuide},
    {"GEO", kGeographyKind, screenZone_BODY::kGeography, work_toll_bar::kGuide, work_toll_bar::kGuide},
    {"EMPL", kEmployeesKind, screenZone_BODY::kEmployees, work_toll_bar::kRanges, work_toll_bar::kRanges},
    {"CPTL", kCapitalKind, screenZone_BODY::kCapital, work_toll_bar::kRanges, work_toll_bar::kRanges},
    {"TURN", kTurnoverKind, screenZone_BODY::kTurnover, work_toll_bar::kRanges, work_toll_bar::kRanges},
    {"ULIST", kUserListsKind, screenZone_BODY::kUserLists, -1, -1},
};

// The result points into the constant table, so it stays valid and is not to be freed.
const guide_kind* FindKind(const char* zone) {
  for (const guide_kind& kind : kGuideKinds) {
    if (Is(zone, kind.zone)) return &kind;
  }
  return nullptr;
}

}  // namespace

void guide_content::write_content(HTML_Sream* context, OutputSream* out) {
  if (top_options_ >= 0) work_toll_bar(site_, top_options_).write(out);
  guide_->write_page(context, out);
  if (bottom_options_ >= 0) work_toll_bar(site_, bottom_options_).write(out);
}

// Makes a guide without starting or placing it. The result is null when the site is not open or
// the name is unknown, and callers pass that on as a refusal.
std::unique_ptr<UNI_GUIDE_abs> brz9_2007::new_guide(const char* zone) {
  if (!is_open()) return nullptr;
  if (Is(zone, "PS")) {
    // The shared scheme object is switched to the current product scheme before the guide is built
    // on it.
    products_scheme()->set_scheme(product_scheme_code());
    return std::make_unique<all_products_guide>(this, this, rotation());
  }
  if (Is(zone, "GEO")) return std::make_unique<all_geography_guide>(this, this);
  if (Is(zone, "EMPL")) return std::make_unique<all_empl_guide>(this, this);
  if (Is(zone, "CPTL")) return std::make_unique<all_cptl_guide>(this, this);
  if (Is(zone, "TURN")) return std::make_unique<all_turn_guide>(this, this);
  if (Is(zone, "ULIST")) return std::make_unique<all_ulist_guide>(this);
  return nullptr;
}

// Takes the guide over in every case: when it returns false, the guide is destroyed along with the
// argument. On success the old content is gone, so pointers obtained earlier from shown_guide must
// not be used any more.
bool brz9_2007::place_guide(const char* zone, std::unique_ptr<UNI_GUIDE_abs> guide) {
  const guide_kind* kind = FindKind(zone);
  if (kind == nullptr || guide == nullptr) return false;
  // The zones must exist before body_zone() is used, and the old content is cleared first so that
  // a guide in another slot does not stay beside the new one.
  ensure_zones();
  body_zone()->clear_content();
  body_zone()->set_content(kind->slot, std::make_unique<guide_content>(this, std::move(guide), kind->top_options,
                                                                       kind->bottom_options));
  set_zone_name(kind->zone);
  set_page_kind(kind->page_kind);
  return true;
}

// Returns a borrowed pointer that lasts as long as the slot's content. The cast gives null when
// the slot is empty or holds something other than a guide_content.
UNI_GUIDE_abs* brz9_2007::shown_guide(const char* zone) {
  const guide_kind* kind = FindKind(zone);
  if (kind == nullptr || body_zone() == nullptr) return nullptr;
  auto* content = dynamic_cast<guide_content*>(body_zone()->content(kind->slot));
  return content != nullptr ? content->guide() : nullptr;
}

// A failed new_guide returns before the body zone is touched, so the page shown so far stays.
bool brz9_2007::show_fresh_guide(const char* zone) {
  std::unique_ptr<UNI_GUIDE_abs> guide = new_guide(zone);
  if (guide == nullptr) return false;
  guide->start();
  return place_guide(zone, std::move(guide));
}

bool brz9_2007::show_products_guide() { return show_fresh_guide("PS"); }
bool brz9_2007::show_geography_guide() { return show_fresh_guide("GEO"); }
bool brz9_2007::show_user_list_guide() { return show_fresh_guide("ULIST"); }

bool brz9_2007::show_range_guide(int32_t search_type) {
  // The search-type codes: 6 employees, 7 turnover, 8 capital.
  if (search_type == 6) return show_fresh_guide("EMPL");
  if (search_type == 7) return show_fresh_guide("TURN");
  if (search_type == 8) return show_fresh_guide("CPTL");
  return false;
}

// Rebuilds a guide from the request. The guide handles its command before place_guide clears the
// zone, so an unknown kind leaves the current content alone. "SGUIDE" has no row in the table and
// goes its own way.
bool brz9_2007::guide_process_request(const char* kind) {
  if (Is(kind, "SGUIDE")) return show_super_guide(false);
  std::unique_ptr<UNI_GUIDE_abs> guide = new_guide(kind);
  if (guide == nullptr) return false;
  if (!guide->process_request()) {
    // No guide action: the page shown stays when its list is there, else a fresh view.
    if (guide->has_list()) guide->set_page_command(kPageKeep);
    else guide->start();
  }
  return place_guide(kind, std::move(guide));
}

// Fills the selection array from the request's fields and returns how many positions it holds.
// marked_items gives the last index, hence the added one: 2 becomes 3, and -1 becomes 0.
int32_t brz9_2007::marked_guide_positions() {
  brz_site_user_abs* owner = user();
  if (owner == nullptr) return 0;
  htm_list_EMPTY list(owner->block_pool(), owner->tmp_folder(), owner->request_fields());
  return list.marked_items(selection_array(), kSelectionSize) + 1;
}

// Writes the codes of the checked positions into the caller's buffer. It is emptied first, so a
// false return leaves an empty string. Nothing checked is still a success with an empty string.
// Products and geography are accepted under two spellings each.
bool brz9_2007::marked_guide_codes(const char* kind, char* codes, size_t size) {
  StrCheckCopy(codes, "", size);
  brz_guide_abs* reference = nullptr;
  const bool lists = Is(kind, "ULIST");
  if (Is(kind, "PS") || Is(kind, "prod")) reference = get_products();
  else if (Is(kind, "GEO") || Is(kind, "geo")) reference = get_geo();
  else if (Is(kind, "EMPL")) reference = get_empl();
  else if (Is(kind, "CPTL")) reference = get_cptl();
  else if (Is(kind, "TURN")) reference = get_turn();
  if (reference == nullptr && !lists) return false;
  const int32_t count = marked_guide_positions();
  const int32_t* items = selection_array();
  std::string joined;
  for (int32_t i = 0; i < count; ++i) {
    char code[64];
    // A user list is known by its number alone. In the other guides a position without a code is
    // passed over and the rest still go in.
    if (lists) std::snprintf(code, sizeof code, "%d", static_cast<int>(items[i]));
    else if (!reference->code(code, sizeof code, items[i])) continue;
    // Only whole codes: a list that would be cut ends before the code.
    if (joined.size() + std::strlen(code) + 2 > size) break;
    // The 2 in the check above stands for this separator and the closing zero. With a size of 10,
    // "101" and "2045" need 3 + 4 + 2 = 9 and fit as "101;2045"; a further "7" would need 8 + 1 +
    // 2 = 11 and ends the list.
    if (!joined.empty()) joined += ';';
    joined += code;
  }
  StrCheckCopy(codes, joined.c_str(), size);
  return true;
}

// A leading '-' means no region, which matches the "--" that set_region_code stores, so that text
// comes back as -1.
int32_t brz9_2007::geography_code(const char* value) {
  if (value == nullptr || value[0] == '\0' || value[0] == '-') return -1;
  brz9_geo* geo = get_geo();
  return geo != nullptr ? geo->find(value) : -1;
}

// Keeps the region's text and number in step: a code the guide cannot name is stored as "--" with
// -1, never as a number without its text.
void brz9_2007::set_region_code(int32_t code) {
  char text[kRegionTextSize] = "--";
  brz9_geo* geo = code >= 0 ? get_geo() : nullptr;
  if (geo == nullptr || !geo->code(text, sizeof text, code)) {
    // The failed code() call was given this buffer, so the text is set again rather than relied
    // on.
    StrCheckCopy(text, "--", sizeof text);
    code = -1;
  }
  set_search_region(text, code);
}

// ---- The search results handed over to the guides

void brz9_2007::begin_products(bool /*first_flag*/, bool second_flag) {
  std::unique_ptr<UNI_GUIDE_abs> guide = new_guide("PS");
  // The cast is null for a missing guide too, so one check covers both. This pointer only borrows
  // from the unique_ptr; all preparation is done through it before place_guide takes the guide
  // over.
  auto* products = dynamic_cast<products_guide*>(guide.get());
  if (products == nullptr) return;
  products->set_scheme_letter(kSchemeProducts);
  products->hand_over_search_text(search_language(), search_text());
  set_product_relevance(searches()->product_relevance());
  products->begin_items(false, second_flag);
  place_guide("PS", std::move(guide));
}

// Adds one found product to the guide placed by begin_products. Without that guide, or when the
// item's record cannot be read, the item is dropped silently.
void brz9_2007::add_product(int32_t item, int32_t order) {
  auto* products = dynamic_cast<products_guide*>(shown_guide("PS"));
  if (products == nullptr || products->products() == nullptr) return;
  char record[kIntegraItemSize];
  if (!products->products()->item_record(record, item, nullptr, 0, nullptr, nullptr)) return;
  // The search's listing flags of the item: it can open, and it stands open.
  bool can_open = true;
  bool open = false;
  const std::vector<zeq_product_hit>& hits = searches()->product_hits();
  // Only the latest hit is looked at, so the search must have recorded this item's hit before
  // calling here. For a different item the defaults stand: it can open and is closed.
  if (!hits.empty() && hits.back().item == item) {
    can_open = hits.back().first_flag;
    open = hits.back().second_flag;
  }
  products->add_item(record, item, true, false, can_open, open, order);
}

// Does nothing when no products guide is shown, for example after begin_products gave up.
void brz9_2007::end_products() {
  auto* products = dynamic_cast<products_guide*>(shown_guide("PS"));
  if (products != nullptr) products->end_items();
}

// The same sequence as for products, but with no scheme or relevance to set and both flags
// ignored.
void brz9_2007::begin_regions(bool /*first_flag*/, bool /*second_flag*/) {
  std::unique_ptr<UNI_GUIDE_abs> guide = new_guide("GEO");
  auto* places = dynamic_cast<geography_guide*>(guide.get());
  if (places == nullptr) return;
  places->hand_over_search_text(search_language(), search_text());
  places->begin_items();
  place_guide("GEO", std::move(guide));
}

void brz9_2007::add_region(int32_t item, int32_t /*relevance*/) {
  auto* places = dynamic_cast<geography_guide*>(shown_guide("GEO"));
  if (places == nullptr) return;
  // An ancestor of a found place stands open.
  const std::vector<zeq_region_hit>& hits = searches()->region_hits();
  // As in add_product, the flag counts only when the latest hit is for this very item; otherwise
  // the place is added closed.
  const bool open = !hits.empty() && hits.back().item == item && hits.back().marked;
  places->add_item(item, false, true, true, false, false, open);
}

void brz9_2007::end_regions() {
  auto* places = dynamic_cast<geography_guide*>(shown_guide("GEO"));
  if (places != nullptr) places->end_items();
}
