// The result list page of the site: the list writer's and the facade's questions answered by the
// site object, the body zone's list content, and show_list.
#include "site/list_page.h"

#include <cstring>
#include <memory>

#include "engine/brz_abs2.h"
#include "engine/xmodule_abs.h"
#include "lexicon/text_checker.h"
#include "site/brz9_2007.h"
#include "site/profile_site.h"
#include "site/site_user.h"
#include "text/str_copy.h"
#include "users/brz9_2007_user.h"
#include "users/temp_list.h"

brz9j_scheme_site* brz9_2007_list_site::scheme_site() { return site_; }

brz9_PE_db* brz9_2007_list_site::paid_entries() { return site_->pe_store(); }

text_checker* brz9_2007_list_site::get_text_checker() {
  if (site_->checker() == nullptr) site_->set_checker(std::make_unique<text_checker>());
  return site_->checker();
}

bool brz9_2007_list_site::found_over_all_data() {
  return list_ != nullptr && static_cast<brz9_temp_list*>(list_)->flag() != 0;
}

std::string brz9_2007_list_site::picture_address(const std::string& picture) {
  return site_->profile_site()->picture_address(picture);
}

void brz9_2007_list_site::debug_message(const char* text) { site_->debug_message(text); }

void brz9_2007_list_site::set_form_element_number(int32_t number) { site_->set_form_element(number); }

brz9_2007_list_content::brz9_2007_list_content(brz9_2007* site, brz_list_abs* list, bool page_commands)
    : site_(site), list_(list), page_commands_(page_commands) {}

brz9_2007_list_content::~brz9_2007_list_content() { site_->close_saved_list(list_); }

void brz9_2007_list_content::write_content(HTML_Sream* context, OutputSream* out) {
  brz9_2007_list_site view(site_, list_);
  brz9_2007_documents_list page(&view, list_, true, site_->list_view_type());
  // A list made by this request starts at its first page.
  int32_t number = site_->list_changed() ? 0 : site_->list_page();
  page.set_page(&number);
  page.write_page(context, out);
}

void brz9_2007_list_content::apply_request() {
  if (!page_commands_) return;
  brz9_2007_list_site view(site_, list_);
  brz9_2007_documents_list page(&view, list_, true, site_->list_view_type());
  page.read_request();
}

bool brz9_2007_list_content::own_heading(char* text, int32_t size, uint8_t* language) {
  if (list_ == nullptr || size <= 0) return false;
  *language = site_->user_data_language();
  const char* title = list_->list_name(language);
  if (title == nullptr || title[0] == '\0') return false;
  StrCheckCopy(text, title, static_cast<size_t>(size));
  return true;
}

bool brz9_2007::show_list(bool rewrite_order) {
  brz_list_abs* list = open_current_list();
  if (list == nullptr) return false;
  if (rewrite_order) {
    static_cast<brz9_temp_list*>(list)->write_order_file();
    // The list as newly made: its first page.
    set_list_changed(true);
  }
  ensure_zones();
  const bool page_commands = std::strcmp(zone_name(), "LIST") == 0;
  body_zone()->set_page_commands(page_commands);
  auto content = std::make_unique<brz9_2007_list_content>(this, list, page_commands);
  // The paging is applied now, so that the page's state fields carry the page shown.
  content->apply_request();
  body_zone()->set_content(screenZone_BODY::kList, std::move(content));
  set_zone_name("LIST");
  set_page_kind(13);
  return true;
}
