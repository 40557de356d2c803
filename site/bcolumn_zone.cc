// The business-card column "sznBCol": the cards of the session's rotation, each a block
// "BusinessCard" of the template set filled with the company's name, region, phones, picture and
// the click script that opens its profile.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/editions.h"
#include "html/html_escape.h"
#include "model/co_info.h"
#include "model/company_map.h"
#include "model/paid_entries.h"
#include "site/brz9_2007.h"
#include "site/profile_site.h"
#include "site/screen_zone.h"
#include "text/log_file.h"
#include "text/str_copy.h"
#include "users/lg2_events.h"

namespace {

constexpr char kTemplateSet[] = "brz_image,brz9j";
constexpr char kNameSeparator[] = "&nbsp;&#149;&nbsp;";

}  // namespace

screenZone_BCOLUMN::screenZone_BCOLUMN(brz9_2007* site)
    : brz9_2007_htm_SWAP_item_abs(site, site, kBcolumnZoneId), owner_(site) {}

void screenZone_BCOLUMN::write_column(HTML_Sream* context, OutputSream* out) {
  if (out == nullptr) return;
  pe_rotation* rotation = owner_->rotation();
  const int32_t last = rotation->choose_cards();
  if (last < 0) {
    owner_->write_template_block(kTemplateSet, out, "about_prod", this, false, false);
    return;
  }
  brz9_PE_db* store = owner_->pe_store();
  zeq_database* database = owner_->database_context();
  zeq_map* map = database != nullptr ? database->get_map() : nullptr;
  brz9_2007_profile_site* site = owner_->profile_site();
  for (int32_t i = 0; i <= last; ++i) {
    const int32_t number = rotation->card_at(i);
    const pe_entry* found = number != -1 && store != nullptr ? store->entry_at(number) : nullptr;
    if (found == nullptr || map == nullptr) continue;
    const pe_entry entry = *found;
    const int64_t index = map->find(entry.code, entry.number);
    if (index < 0) continue;
    brz9_co_info company(site->co_info_host(), database, store);
    if (!company.load(static_cast<int32_t>(index), site->current_geo(), -1, 0, kEvCoInfo)) continue;
    if (!prepare_card(context, out, static_cast<int32_t>(index), &company, entry)) continue;
    owner_->log_stat_event(kEvAdvView, entry.code, entry.number, all_pe_types::type_name(kPeBusinessCard),
                           entry.picture, entry.link, nullptr);
  }
}

bool screenZone_BCOLUMN::prepare_card(HTML_Sream* /*context*/, OutputSream* out, int32_t /*map_index*/,
                                      brz9_co_info* company, const pe_entry& entry) {
  language_ = owner_->user_data_language();
  name_.clear();
  region_.clear();
  phones_.clear();
  script_.clear();
  picture_.clear();
  // The picture: a plain name of the edition's "pe" folder (one leading "/" allowed), at the
  // address the window or the CGI front serves it.
  const char* picture = entry.picture[0] == '/' ? entry.picture + 1 : entry.picture;
  brz_editions_mgr* editions = owner_->database_context() != nullptr ? owner_->get_editions() : nullptr;
  picture_ = pe_picture_address(editions != nullptr ? editions->cur_edition_folder() : "", owner_->run_mode(),
                                picture, owner_->pe_web_folder());
  if (picture_.empty()) {
    Brz_WriteToLogFile((std::string("business card - no picture for entry of ") + entry.code).c_str());
    return false;
  }
  uint8_t language = language_;
  company->get_name(&language, &name_, &script_, false, kNameSeparator);
  language = language_;
  company->get_region(&language, &region_);
  company->phone_numbers(language_, &phones_);
  name_.resize(std::min(name_.size(), kTextSize - 1));
  region_.resize(std::min(region_.size(), kTextSize - 1));
  phones_.resize(std::min(phones_.size(), kTextSize - 1));
  owner_->write_template_block(kTemplateSet, out, "BusinessCard", this, false, false);
  return true;
}

void screenZone_BCOLUMN::on_tag(const char* tag, const char* id) {
  if (id != nullptr && std::strcmp(id, "BusinessCard") == 0) {
    set_attribute("onClick", 0, script_.c_str(), '"');
    return;
  }
  if (id != nullptr && std::strcmp(id, "BsCard_img") == 0) {
    set_attribute("src", 0, picture_.c_str(), '"');
    return;
  }
  brz9_2007_htm_SWAP_item_abs::on_tag(tag, id);
}

bool screenZone_BCOLUMN::on_span_text(const char* id, char* text, int32_t size, uint8_t* mode) {
  if (id == nullptr || text == nullptr || size <= 0) return false;
  const std::string* value = nullptr;
  if (std::strcmp(id, "BsCard_nm") == 0) value = &name_;
  if (std::strcmp(id, "BsCard_reg") == 0) value = &region_;
  if (std::strcmp(id, "BsCard_ph") == 0) value = &phones_;
  if (value == nullptr) return false;
  // Span texts are written as they stand: the data text is escaped here (in its own code page,
  // where the escaped characters are ASCII), and converted after.
  html_escape_part(text, static_cast<size_t>(size), HtmlEscape::kHtmlText, value->c_str(), value->size());
  *mode = language_;
  return true;
}
