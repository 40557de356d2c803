// The scheme's view of the site: what the page scheme and its correctors ask of the site object
// beyond brz_abs2 (page kind, static page, set-up mode, flags, edition kind, index page name, the
// express mark, the portal), and what they ask of the request's user. The site object implements
// the pure operations; the user's answers have defaults over brz9_2007_user (scheme_site.cc), which
// a site may override. Also the two small sources that later parts fill in: the user's own company
// data (the questionnaire) and the monthly conditions of the request statistics.
#ifndef BRZ_PAGES_SCHEME_SITE_H_
#define BRZ_PAGES_SCHEME_SITE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class brz9_2007_module;
class brz9_2007_user;
class brz_abs2;
class form_2008_data;
class zeq_database;
class zone_site_abs;

// The user's own company data, read by the static pages' inputs. Texts come with their language
// (0: stored unconverted). The questionnaire fills it in; until then a site gives none.
class user_company_info {
 public:
  virtual ~user_company_info() = default;
  // Each copies the text into buffer (size bytes) and gives its language; false when absent.
  virtual bool company_name(char* buffer, size_t size, uint8_t* language) = 0;
  virtual bool full_address(char* buffer, size_t size, uint8_t* language) = 0;
  virtual bool phone(char* buffer, size_t size, uint8_t* language) = 0;
  virtual bool fax(char* buffer, size_t size, uint8_t* language) = 0;
  virtual bool email(char* buffer, size_t size) = 0;
  virtual bool www(char* buffer, size_t size) = 0;
  virtual bool person_name(char* buffer, size_t size, uint8_t* language) = 0;
  virtual bool person_title(char* buffer, size_t size, uint8_t* language) = 0;
  virtual bool nature_of_business(char* buffer, size_t size, uint8_t* language) = 0;
  // The company's region key ("AA:BB"); empty when none.
  virtual bool region(char* buffer, size_t size) = 0;
};

// The monthly conditions of the request statistics (the search texts of a month with their use).
class rqstat_conditions_abs {
 public:
  virtual ~rqstat_conditions_abs() = default;
  // Opens the conditions file of a month (1-12) and year; false when it does not open.
  virtual bool open(int32_t month, int32_t year) = 0;
  // The last condition index (-1 when none).
  virtual int32_t usage_count() = 0;
  // The id and use count of condition i; false outside.
  virtual bool usage_at(int32_t i, int32_t* id, int32_t* count) = 0;
  // The stored text of a condition id and its language; false when absent.
  virtual bool condition_text(int32_t id, char* buffer, size_t size, uint8_t* language) = 0;
  // The last index of the users of a condition id; -1 when it has none.
  virtual int32_t find_condition_users(int32_t id) = 0;
};

class brz9j_scheme_site {
 public:
  virtual ~brz9j_scheme_site() = default;

  // --- The site ---
  // The site base: templates, patterns folders, run mode, talk language, conversion, command
  // scripts, the page form and the zones. Never null.
  virtual brz_abs2* site_base() = 0;
  // The site's database context; null when no database is open.
  virtual zeq_database* database_context() = 0;
  // The request's user; null when there is none (the user answers below then give their empty
  // defaults).
  virtual brz9_2007_user* request_user() = 0;

  // Page kind (-1 none, 1 static page, 2 database choice, ... 14 company profile).
  virtual int16_t page_kind() = 0;
  virtual void set_page_kind(int16_t kind) = 0;
  // The static page name (never null; "" when none) and its replacement, which stays for the rest
  // of the request.
  virtual const char* static_page_name() = 0;
  virtual void set_static_page_name(const char* name) = 0;
  // The set-up mode of the site.
  virtual bool setup_mode() = 0;
  // The site's multi-user and on-line flags.
  virtual bool is_multiuser() = 0;
  virtual bool is_online() = 0;
  // True unless the database settings name the maker's own edition type.
  virtual bool is_foreign_edition() = 0;
  // "index" when the user's data language is 18, else "index_en".
  virtual const char* index_page_name() = 0;
  // The express-edition mark: an edition of type letter 'E' opened in run mode 5 or 6.
  virtual bool express_edition() = 0;
  // The search zone: its geography code (2-letter country or 5-character region code; "" for the
  // whole database) and item index (-1: the whole database).
  virtual const char* search_zone_code() { return ""; }
  virtual int32_t search_zone_item() { return -1; }

  // --- The request's user (defaults over request_user) ---
  // The portal the request came from; "" when none.
  virtual const char* user_portal();
  virtual bool user_is_guest();
  virtual bool user_is_admin();
  virtual bool user_owns_all_companies();
  // The login name; "" without a user.
  virtual const char* user_login_name();
  // The user's display name ([USER] Salutation, FullName, Person, Company or Name) and language.
  virtual bool user_display_name(char* text, size_t size, uint8_t* language);
  // A value of the user's [USER] settings (the default when absent).
  virtual void user_setting(const char* key, const char* default_value, char* buffer, size_t size);
  // The interface and data languages (18 without a user).
  virtual uint8_t user_shell_language();
  virtual uint8_t user_data_language();
  // The name of the user's current database; "" when none.
  virtual const char* user_current_database();
  // A request field converted for the user (Cpage, Slang); empty when absent.
  virtual void user_request_text(char* buffer, size_t size, uint8_t* language, const char* field);

  // --- The search area ---
  // Whether the user has a stored list (the link to the user's lists); false here.
  virtual bool user_has_stored_list() { return false; }
  // The products-guide option of a name ("use_Sins", "rubr_ONLY", "sort_CODES"); off here.
  virtual bool products_option(const char* /*name*/) { return false; }
  // The caption of a search mode (with `by` its prepositional form) and its language: the default
  // captions of the search-type table here.
  virtual void search_mode_caption(int32_t mode, uint8_t* language, char* out, size_t size, bool by);

  // --- The view state the menus and anchors read ---
  // The installation folder the set-up page offers; "" here.
  virtual const char* setup_path() { return ""; }
  // The site's picture-address hook of its zones; none here.
  virtual zone_site_abs* image_hook() { return nullptr; }
  // The address a desktop page gives a file of the program's or an edition's folders (an absolute
  // path): the path unchanged here.
  virtual std::string own_file_address(const char* path) { return path != nullptr ? path : ""; }
  // The list's order ("def", "abc", "geo") and view ("def_Sticker", "2col", "tbl1").
  virtual const char* current_list_order() { return "def"; }
  virtual const char* current_list_view() { return "def_Sticker"; }
  // The current company (number and reference code); false when there is none.
  virtual bool current_company(int32_t* /*number*/, char* /*code*/, size_t /*size*/) { return false; }

  // --- The company questionnaire ---
  // The apply-as-is flag of the questionnaire page (set by cF_applyAsIs), cleared by this reading:
  // the one page after the command uses it. False here.
  virtual bool take_questionnaire_apply_as_is() { return false; }
  // Fills the questionnaire from the company of the open database with this base code and number
  // (a re-registered company under its current sign); false when there is none. None here.
  virtual bool fill_questionnaire_from_company(form_2008_data* /*form*/, const char* /*code*/, int32_t /*number*/) {
    return false;
  }
  // Fills the questionnaire from the record file that eCO saved, when the file holds the company
  // eCO named; false otherwise. None here.
  virtual bool fill_questionnaire_from_record(form_2008_data* /*form*/) { return false; }

  // --- Sources filled in by later parts; none here ---
  virtual user_company_info* company_info() { return nullptr; }
  // The conditions of the request user's day log (users/lg2_conds); null without a user.
  virtual std::unique_ptr<rqstat_conditions_abs> new_conditions_reader();
};

#endif  // BRZ_PAGES_SCHEME_SITE_H_
