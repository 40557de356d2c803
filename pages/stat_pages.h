// The statistics pages of a company's owner, answered for the command
// "co_statistics(<kind>,...)" in the sticker zone: the company table of months ("co"), the users
// of a month or of a search ("users"), the searches that found the company ("conds"), the
// searches of one user ("u_conds") and a user's trace ("u_trace"). Each page is written from the
// template blocks of the set "brz_image,brz9j" and ends with the block "close_statist"; a viewer
// who may not see a page gets "statist_info", "statist_info_na" and "close_statist" and a log line.
// The site answers what the pages ask of it through stat_pages_site_abs.
#ifndef BRZ_PAGES_STAT_PAGES_H_
#define BRZ_PAGES_STAT_PAGES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ExDBSet;
class OutputSream;
class brz9_statistics2;
class brz_abs2;
class htm_bin_corrector;
class users_module_abs;

// What the statistics pages ask of the site.
class stat_pages_site_abs {
 public:
  virtual ~stat_pages_site_abs() = default;
  // The site base: templates, command scripts, hidden fields, the module's converter. Never null.
  virtual brz_abs2* site_base() = 0;
  // The module of the day log; null without a user.
  virtual users_module_abs* users_module() = 0;
  // The viewer's block pool and session folder (the trace caches).
  virtual ExDBSet* block_pool() = 0;
  virtual const char* session_folder() = 0;
  // The viewer's login name (for the log) and rights.
  virtual const char* viewer_name() = 0;
  virtual bool viewer_owns_all_companies() = 0;
  virtual bool viewer_owns_company(const char* sign, int32_t number) = 0;
  // The sign (size bytes) and number of the company at a map index; false when it is not there.
  virtual bool company_sign(int32_t index, char* sign, size_t size, int32_t* number) = 0;
  // The company's name as a trace shows it, already in the page's UTF-8 and escaped; false when
  // the company is not in the map (the trace then shows its sign and number).
  virtual bool company_caption(const char* sign, int32_t number, std::string* html) = 0;
  // Whether the company is the site's current company.
  virtual bool is_current_company(const char* sign, int32_t number) = 0;
  // The long caption of a company-field search mode (the subtype of a "Cmp" search), in the
  // stored code page of *language.
  virtual void search_mode_caption(const char* subtype, uint8_t* language, char* out,
                                   size_t size) = 0;
  // The name of a geography item by its code ("RU:77"), in the stored code page of *language;
  // false when none.
  virtual bool region_name(const char* code, char* out, size_t size, uint8_t* language) = 0;
  // The path of the settings file user.ini of a registered user (size bytes); false when the
  // user is not in the user tables.
  virtual bool user_ini_path(const char* name, char* path, size_t size) = 0;
  // A field of the request; "" when absent. Never null.
  virtual const char* request_field(const char* name) = 0;
};

// Writes the page of the command's arguments (argument 0 the page kind, then up to eight more)
// into out. False for an unknown page kind (nothing written).
bool write_statistics_page(stat_pages_site_abs* site, const std::vector<std::string>& arguments,
                           OutputSream* out);

// The page writers, each over the query object of the request's arguments; each ends with the
// block "close_statist". They check nothing: write_statistics_page decides who sees them.
void write_stat_company_info(stat_pages_site_abs* site, brz9_statistics2* stats, OutputSream* out);
void write_stat_company_users(stat_pages_site_abs* site, brz9_statistics2* stats, OutputSream* out);
void write_stat_company_conds(stat_pages_site_abs* site, brz9_statistics2* stats, OutputSream* out);
void write_stat_user_conds(stat_pages_site_abs* site, brz9_statistics2* stats, const char* user,
                           OutputSream* out);
void write_stat_user_trace(stat_pages_site_abs* site, brz9_statistics2* stats, const char* user,
                           OutputSream* out);

// Shared steps of the writers: one block of the template set through a corrector; a text of a
// language in the page's UTF-8 (HTML-escaped first when escape is set); the "%.2d-%.4d" of a month.
void stat_write_block(stat_pages_site_abs* site, const char* block, htm_bin_corrector* corrector,
                      OutputSream* out);
std::string stat_page_text(stat_pages_site_abs* site, const char* text, uint8_t language,
                           bool escape);
std::string stat_month_text(int32_t month, int32_t year);

#endif  // BRZ_PAGES_STAT_PAGES_H_
