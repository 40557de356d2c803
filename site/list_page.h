// The site's side of a result list page: brz9_2007_list_site answers what the list writer
// (pages/documents_list.h) asks of the site, and brz9_2007_list_content is the body zone's list:
// the current list opened for the request and written in the user's list style, its title as the
// zone's heading.
#ifndef BRZ_SITE_LIST_PAGE_H_
#define BRZ_SITE_LIST_PAGE_H_

#include <cstdint>
#include <string>

#include "site/co_info_site_host.h"
#include "pages/documents_list.h"
#include "pages/screen_zones.h"

class brz9_2007;
class brz_list_abs;

class brz9_2007_list_site : public documents_list_site_abs {
 public:
  // Over the site and the list shown (neither owned; the list may be null).
  brz9_2007_list_site(brz9_2007* site, brz_list_abs* list) : site_(site), list_(list), host_(site) {}

  brz9j_scheme_site* scheme_site() override;
  // The site's facade host (site/co_info_site_host.h).
  brz9_co_info_host* co_info_host() override { return &host_; }
  brz9_PE_db* paid_entries() override;
  // The site's text checker, made and kept by the site on first use.
  text_checker* get_text_checker() override;
  // The flag of the shown temporary list.
  bool found_over_all_data() override;
  // The address the profile serves a paid entry's picture at.
  std::string picture_address(const std::string& picture) override;
  void debug_message(const char* text) override;
  // The site's form-element number.
  void set_form_element_number(int32_t number) override;

 private:
  brz9_2007* site_;
  brz_list_abs* list_;
  brz9_2007_co_info_host host_;
};

class brz9_2007_list_content : public zone_content_abs {
 public:
  // The list (owned from then on; closed with the site's close_saved_list). With page_commands the
  // request's paging and check boxes are applied before the page is written.
  brz9_2007_list_content(brz9_2007* site, brz_list_abs* list, bool page_commands);
  ~brz9_2007_list_content() override;

  // The request's paging and check boxes applied to the list and the site's stored page (with
  // page commands only).
  void apply_request();
  void write_content(HTML_Sream* context, OutputSream* out) override;
  // The list's title in the user's data language.
  bool own_heading(char* text, int32_t size, uint8_t* language) override;

 private:
  brz9_2007* site_;
  brz_list_abs* list_;
  bool page_commands_;
};

#endif  // BRZ_SITE_LIST_PAGE_H_
