// brz9_2007_co_info_host: the company facade's host (model/co_info_host.h) over the site object:
// statistics through the request's user, command scripts through the page form, the site's
// form-element number, run mode, search region and the captions of the site's talk tables. The
// profile, the cards and the business-card column build their facades over it.
#ifndef BRZ_SITE_CO_INFO_SITE_HOST_H_
#define BRZ_SITE_CO_INFO_SITE_HOST_H_

#include <cstdint>
#include <string>

#include "model/co_info_host.h"

class brz9_2007;

class brz9_2007_co_info_host : public brz9_co_info_host {
 public:
  // REQUIRES: the site outlives the host.
  explicit brz9_2007_co_info_host(brz9_2007* site) : site_(site) {}

  void stat_event(int32_t event) override;
  void stat_value(int32_t key, const char* text) override;
  void stat_long(int32_t key, int32_t number) override;
  void stat_end() override;
  // The site's command script (empty when it does not fit).
  void command_script(std::string* out, const char* command, bool partial) override;
  int32_t next_element_number() override;
  int32_t run_mode() override;
  // Pages are UTF-8 already: no page language of its own; false.
  bool to_page_utf8(const char* /*text*/, std::string* /*out*/) override { return false; }
  bool user_registered() override;
  // The search region's geography item.
  int32_t current_geo() override;
  bool field_caption(int32_t field, uint8_t* language, std::string* out) override;
  bool search_mode_caption(int32_t mode, uint8_t* language, std::string* out, bool by) override;

 private:
  brz9_2007* site_;
};

#endif  // BRZ_SITE_CO_INFO_SITE_HOST_H_
