// co_profile_site_abs: what the company profile and its rubric blocks ask of the site beyond the
// scheme's view: the open database with its paid entries, the facade's host, the page's element
// counter, the current company and the invitation flag kept between requests, today's date (the
// clock seam), the address at which a picture of the paid entries is served, whether a rubric
// starts open, and the statistics link's run mode. The site implements it; tests use a fake.
#ifndef BRZ_PAGES_CO_PROFILE_SITE_H_
#define BRZ_PAGES_CO_PROFILE_SITE_H_

#include <cstdint>
#include <string>

class brz9_PE_db;
class brz9_co_info;
class brz9_co_info_host;
class brz9j_scheme_site;
class zeq_database;

class co_profile_site_abs {
 public:
  virtual ~co_profile_site_abs() = default;

  // The scheme's view of the site (command scripts, talk tables, the user's languages and guest
  // flag, the marking of found words). Never null.
  virtual brz9j_scheme_site* scheme_site() = 0;
  // The open database (null: none), its paid entries (null: none) and the facade's host.
  virtual zeq_database* database() = 0;
  virtual brz9_PE_db* paid_entries() = 0;
  virtual brz9_co_info_host* co_info_host() = 0;
  // The geography item of the user's search region (-1: the whole database).
  virtual int32_t current_geo() = 0;

  // Adds one to the page's form-element number and gives it.
  virtual int32_t next_form_element() = 0;
  // The current company (its sign's source label and number, and its map index).
  virtual void set_current_company(const char* label, int32_t number, int32_t map_index) = 0;
  // The invitation flag: set by an invitation link or a valid "oc67", cleared once used.
  virtual bool invitation() = 0;
  virtual void set_invitation(bool on) = 0;
  // Today as yyyymmdd (UTC).
  virtual int32_t today() = 0;
  // The run mode (1: the Internet server).
  virtual int32_t run_mode() = 0;
  // The page address of a picture as the facade gives it (a local path inside the edition's "pe"
  // folder, or a plain name); empty when it cannot be served.
  virtual std::string picture_address(const std::string& picture) = 0;
  // Whether a rubric of the company starts open.
  virtual bool is_rubric_open(int32_t company, brz9_co_info* info, const char* code) = 0;
};

#endif  // BRZ_PAGES_CO_PROFILE_SITE_H_
