// The site's commands of the super guide: its fresh view, the view of its saved conditions, the
// page commands of its page, the changes of its conditions (a typed field value, a dropped
// position, products and places chosen in their guides) and the checked lines of its page.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/brz9_2007_module.h"
#include "model/geo_guide.h"
#include "model/integra.h"
#include "pages/htm_list_EMPTY.h"
#include "pages/screen_zones.h"
#include "pages/super_guide.h"
#include "site/brz9_2007.h"
#include "site/screen_zone.h"
#include "site/site_user.h"
#include "text/big_str.h"
#include "text/log_file.h"
#include "text/str_copy.h"

namespace {

// Runs the commands that show or change the saved conditions of the super guide. Each command
// takes the page from super_guide_page, which also makes it the current one. The changes share
// change_super_guide: load, change, save, remember the checked lines, show. The checked lines
// travel in scratch_text_ as item numbers such as "3;17". Unfit input leads to the saved view, and
// conditions that cannot be opened lead to a fresh one.
constexpr int16_t kSuperGuidePageKind = 6;

}  // namespace

brz9_2007_super_guide* brz9_2007::super_guide_page() {
  if (site_user_ == nullptr) return nullptr;
  ensure_zones();
  screenZone_BODY* body = body_zone();
  auto* guide = dynamic_cast<brz9_2007_super_guide*>(body->content(screenZone_BODY::kSuperGuide));
  // The cast gives null for an empty slot and for content of another type, and in both cases a new
  // page is put there.
  if (guide == nullptr) {
    auto made = std::make_unique<brz9_2007_super_guide>(module_, site_user_, this, this);
    // Taken before the move, which leaves made empty; from then on the body zone owns the page.
    guide = made.get();
    body->set_content(screenZone_BODY::kSuperGuide, std::move(made));
  }
  guide->clear_on_close(&super_guide_items_);
  set_super_guide_items(guide);
  set_page_kind(kSuperGuidePageKind);
  clear_company();
  set_zone_name("SGUIDE");
  return guide;
}

void brz9_2007::remember_super_guide_checks(brz9_2007_super_guide* guide) {
  std::string ids;
  brz9_2007_super_guide_base* data = guide->data();
  for (const std::string& code : guide->checked_codes()) {
    const int32_t item = data != nullptr ? data->find(code.c_str()) : -1;
    if (item < 0) continue;
    const std::string id = std::to_string(item);
    // Counts the separator and stops before a number would be cut. For "3;17" and the next 205 it
    // is 4 + 3 + 1 = 8, so a size of 9 still holds "3;17;205" and its ending zero.
    if (ids.size() + id.size() + 1 >= kScratchTextSize) break;
    if (!ids.empty()) ids += ';';
    ids += id;
  }
  StrCheckCopy(scratch_text_->chars, ids.c_str(), kScratchTextSize);
}

bool brz9_2007::show_super_guide(bool reset) {
  brz9_2007_super_guide* guide = super_guide_page();
  if (guide == nullptr) return false;
  if (!reset && guide->open_default(scratch_text_->chars)) {
    // A request of the page without a guide action keeps the page shown; without one, the first view.
    const char* shown = request_field("LSID");
    if (!guide->process_request() && (shown == nullptr || shown[0] == '\0')) guide->start();
    return true;
  }
  // The remembered numbers belong to the old conditions and must not mark lines of the fresh ones.
  scratch_text_->chars[0] = '\0';
  const bool built = guide->rebuild_default() && guide->start();
  if (!built) Brz_WriteToLogFile("super guide: the fresh view could not be built");
  return built;
}

bool brz9_2007::show_super_guide_view() {
  brz9_2007_super_guide* guide = super_guide_page();
  if (guide == nullptr) return false;
  // Cannot loop: with reset set, show_super_guide never comes back here.
  if (!guide->open_default(scratch_text_->chars)) return show_super_guide(true);
  return guide->start();
}

// The result is what the change returned, but the conditions are saved and shown even when it
// returned false. The prefix goes to load_and_merge, before the change runs.
template <typename Change>
bool brz9_2007::change_super_guide(const char* prefix, Change change) {
  brz9_2007_super_guide* guide = super_guide_page();
  if (guide == nullptr) return false;
  if (!guide->load_and_merge(scratch_text_->chars, nullptr, prefix)) {
    guide->close_guide_db();
    show_super_guide(true);
    return false;
  }
  const bool changed = change(guide);
  if (!guide->save_default()) {
    Brz_WriteToLogFile("super guide: the conditions could not be saved");
    show_super_guide_view();
    return false;
  }
  // Looks the codes up again after the change, because item numbers may have moved; it must come
  // before start.
  remember_super_guide_checks(guide);
  guide->start();
  return changed;
}

bool brz9_2007::super_guide_add_keyword(const char* field, uint8_t language, const char* text) {
  int32_t type = -1;
  // The type is not used further; the call only tells whether the field is known.
  if (text == nullptr || text[0] == '\0' || !sgd_field_position(field, &type)) {
    show_super_guide_view();
    return false;
  }
  return change_super_guide(nullptr, [&](brz9_2007_super_guide* guide) {
    return guide->add_user_value(field, language, text);
  });
}

bool brz9_2007::super_guide_drop_item(const char* code) {
  brz9_2007_super_guide* guide = super_guide_page();
  if (guide == nullptr) return false;
  // Only a removable position or value of the saved conditions is dropped.
  bool present = false;
  if (sgd_is_removable(code) && std::strlen(code) <= kSgdStoredCodeMax && guide->open_default(nullptr)) {
    char stored[kSgdCodeSize];
    // Compares the stored code with the one asked for, so only an exact match counts as present.
    present = guide->data()->item_code(guide->data()->find(code), stored) && std::strcmp(stored, code) == 0;
  }
  if (!present) {
    show_super_guide_view();
    return false;
  }
  // The function passed here changes nothing itself; the code takes effect as the prefix of
  // load_and_merge.
  return change_super_guide(code, [](brz9_2007_super_guide*) { return true; });
}

bool brz9_2007::super_guide_add_item(const char* kind, const char* value) {
  const bool products = kind != nullptr && std::strcmp(kind, "prod") == 0;
  const bool places = kind != nullptr && std::strcmp(kind, "geo") == 0;
  brz_guide_abs* guide = !is_open() ? nullptr
                         : products ? static_cast<brz_guide_abs*>(get_products())
                         : places   ? static_cast<brz_guide_abs*>(get_geo())
                                    : nullptr;
  // A closed database, another kind, an empty value and a value not found all end as a negative
  // item.
  const int32_t item = guide != nullptr && value != nullptr && value[0] != '\0' ? guide->find(value) : -1;
  if (item < 0) {
    show_super_guide_view();
    return false;
  }
  return change_super_guide(nullptr, [&](brz9_2007_super_guide* super_guide) {
    // The last argument is the index of the last item, not a count: 0 for one item, 4 for five.
    return super_guide->add_guide_items(kind, &item, 0);
  });
}

bool brz9_2007::super_guide_add_marked(const char* kind) {
  // Capped so that the ids are not read past the end of the selection array.
  const int32_t count = std::min(marked_guide_positions(), kSelectionSize);
  if (count <= 0) {
    show_super_guide_view();
    return false;
  }
  const int32_t* ids = selection_array();
  return change_super_guide(nullptr, [&](brz9_2007_super_guide* guide) {
    return guide->add_guide_items(kind, ids, count - 1);
  });
}

void brz9_2007::super_guide_selection(char* text, size_t size) {
  StrCheckCopy(text, "", size);
  if (site_user_ == nullptr || size == 0) return;
  htm_list_EMPTY page(site_user_->block_pool(), site_user_->tmp_folder(), current_fields());
  std::unique_ptr<int32_t[]> items(new int32_t[kMarkedItemsMax]);
  const int32_t last = page.marked_items(items.get(), kMarkedItemsMax);
  std::string ids;
  // marked_items gives the last index, so the loop includes it and a negative one leaves the text
  // empty.
  for (int32_t i = 0; i <= last; ++i) {
    const std::string id = std::to_string(items[static_cast<size_t>(i)]);
    if (ids.size() + id.size() + 1 >= size) break;
    if (!ids.empty()) ids += ';';
    ids += id;
  }
  StrCheckCopy(text, ids.c_str(), size);
}
