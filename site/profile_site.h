// brz9_2007_profile_site: the profile's view of the site (pages/co_profile_site.h) over the site
// object, with the facade's host the profile's companies are loaded through. Pictures of the paid
// entries are served at the desktop's own file address (brz://...) in the desktop run modes and by
// their plain name, percent-encoded, in the Internet modes.
#ifndef BRZ_SITE_PROFILE_SITE_H_
#define BRZ_SITE_PROFILE_SITE_H_

#include <cstdint>
#include <string>

#include "pages/co_profile_site.h"
#include "site/co_info_site_host.h"

class brz9_2007;

class brz9_2007_profile_site : public co_profile_site_abs {
 public:
  // REQUIRES: the site outlives the object.
  explicit brz9_2007_profile_site(brz9_2007* site);

  brz9j_scheme_site* scheme_site() override;
  zeq_database* database() override;
  brz9_PE_db* paid_entries() override;
  brz9_co_info_host* co_info_host() override { return &host_; }
  int32_t current_geo() override;
  int32_t next_form_element() override;
  void set_current_company(const char* label, int32_t number, int32_t map_index) override;
  bool invitation() override;
  void set_invitation(bool on) override;
  // The platform clock's UTC date.
  int32_t today() override;
  int32_t run_mode() override;
  std::string picture_address(const std::string& picture) override;
  bool is_rubric_open(int32_t company, brz9_co_info* info, const char* code) override;

 private:
  brz9_2007* site_;
  brz9_2007_co_info_host host_;
};

// The page address of a picture of the edition's "pe" folder: an absolute path (inside the
// folder) or a plain name as the facade gives it. Desktop run modes (all but 1 to 3): the own
// file address; Internet modes: the name percent-encoded after web_folder (the web server's
// address of the folder, pe_web_folder), no picture when that is empty. Empty for anything else
// (logged).
std::string pe_picture_address(const char* edition_folder, int32_t run_mode, const std::string& picture,
                               const std::string& web_folder);

// The web server's address of an edition's "pe" folder: the home address followed by the
// folder's path below the program folder (the web server's root), as "<home>/db/<edition>/pe";
// empty (logged) when the edition lies outside the program folder.
std::string pe_web_folder(const char* home_url, const char* program_folder, const char* edition_folder);

#endif  // BRZ_SITE_PROFILE_SITE_H_
