// The company profile of the site: the body zone's profile content, show_profile and
// view_company_at, the sticker setters of the card, rubric and full-profile commands, the
// statistics event writer and the site state the profile keeps (current company, form-element
// number, invitation flag).
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/site_lists.h"
#include "model/company_map.h"
#include "pages/co_profile.h"
#include "platform/file_system.h"
#include "site/brz9_2007.h"
#include "site/screen_zone.h"
#include "site/site_user.h"
#include "text/log_file.h"
#include "text/str_copy.h"
#include "users/lg2_events.h"

namespace {

// The profile as the body zone's content: over the current list (owned, closed with it) or of
// one company.
class profile_content : public zone_content_abs {
 public:
  profile_content(brz9_2007* site, brz_list_abs* list, int32_t position, int32_t map_index,
                  bool from_request)
      : site_(site),
        list_(list),
        profile_(site->profile_site(), list, position, map_index),
        from_request_(from_request) {}
  ~profile_content() override { site_->close_saved_list(list_); }

  // The page of the request (navigator commands) or the stored page; the page shown is stored.
  void apply_request() {
    if (from_request_) {
      profile_.read_request();
    } else {
      int32_t page = site_->document_page();
      profile_.set_page(&page);
      site_->set_document_page(page);
    }
  }

  void write_content(HTML_Sream* context, OutputSream* out) override { profile_.write_page(context, out); }

 private:
  brz9_2007* site_;
  brz_list_abs* list_;
  brz9_2007_co_profile profile_;
  bool from_request_;
};

// A number of a command argument; -1 when it is not one.
int32_t ArgumentNumber(const char* text) {
  if (text == nullptr || text[0] == '\0') return -1;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return *end == '\0' ? static_cast<int32_t>(value) : -1;
}

}  // namespace

brz9_2007_profile_site* brz9_2007::profile_site() {
  if (profile_site_ == nullptr) profile_site_ = std::make_unique<brz9_2007_profile_site>(this);
  return profile_site_.get();
}

void brz9_2007::set_current_company(const char* label, int32_t number, int32_t map_index) {
  StrCheckCopy(company_code_, label != nullptr ? label : "", sizeof company_code_);
  company_number_ = number;
  company_index_ = map_index;
}

bool brz9_2007::is_rubric_open(int32_t /*company*/, brz9_co_info* /*info*/, const char* /*code*/) {
  return true;
}

void brz9_2007::log_stat_event(int32_t event, const char* source_base, int32_t company, const char* type,
                               const char* name, const char* address, const char* reason) {
  brz9_2007_user* user = request_user();
  if (user == nullptr) return;
  user->put_event(event);
  user->put_value(kLgKeySrcBase, source_base != nullptr ? source_base : "");
  user->put_long(kLgKeyId, company);
  if (type != nullptr) user->put_value(kLgKeyType, type);
  if (name != nullptr) user->put_value(kLgKeyName, name);
  if (address != nullptr) user->put_value(kLgKeyAddres, address);
  if (reason != nullptr) user->put_value(kLgKeyReason, reason);
  user->end_event();
}

bool brz9_2007::show_profile(int32_t position, bool by_map_index) {
  if (!is_open()) return false;
  ensure_zones();
  std::unique_ptr<profile_content> content;
  if (by_map_index) {
    zeq_map* map = get_map();
    char item[kMapItemSize];
    if (map == nullptr || position < 0 || !map->copy_entry(position, item)) return false;
    content = std::make_unique<profile_content>(this, nullptr, -1, position, false);
  } else {
    brz_list_abs* list = open_saved_list(list_name(), false);
    if (list == nullptr) return false;
    content = std::make_unique<profile_content>(this, list, position, -1, position == -1);
    set_current_item(position);
  }
  content->apply_request();
  body_zone()->set_content(screenZone_BODY::kProfile, std::move(content));
  set_zone_name("PROFILE");
  set_page_kind(14);
  return true;
}

bool brz9_2007::view_company_at(int32_t map_index) {
  ensure_zones();
  if (!show_profile(map_index, true)) {
    drop_zones();
    home_page();
  }
  return end_request();
}

bool brz9_2007::show_company_card(const char* zone, const char* code, int32_t number, int32_t position,
                                  bool brief) {
  if (!brz::fs::IsPlainName(zone)) return false;
  screenZone_STICKER* sticker = sticker_zone(zone);
  if (sticker == nullptr) return false;
  // A card's company comes as its map index; a code names the list style.
  sticker->show_card(code, number, position, brief);
  return true;
}

bool brz9_2007::show_company_rubric(const char* zone, const char* company, const char* rubric, bool open) {
  const int32_t number = ArgumentNumber(company);
  if (!brz::fs::IsPlainName(zone) || number < 0) return false;
  screenZone_STICKER* sticker = sticker_zone(zone);
  if (sticker == nullptr) return false;
  sticker->show_rubric(number, rubric, open);
  return true;
}

bool brz9_2007::show_full_profile_card(const char* zone, const char* code, int32_t number, int32_t position) {
  if (!brz::fs::IsPlainName(zone)) return false;
  screenZone_STICKER* sticker = sticker_zone(zone);
  if (sticker == nullptr) return false;
  sticker->show_full_profile(code, number, position);
  return true;
}
