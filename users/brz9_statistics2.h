// The query side of the statistics pages: brz9_statistics_cmds reads the arguments of a
// "co_statistics" command and builds the commands and click scripts of the pages' links;
// brz9_statistics2 answers a page's questions about one company and month from the yearly index
// and the month's conditions (its users, its searches, the counts of its events) and decides who
// may see them.
// Commands: "co_statistics(<kind>,<company>,<first>,<last>,<list last>,<month>,<year>,<condition>,
// <flag>)", and for one user's pages "co_statistics(<kind>,<user>,<month>,<year>,<company>)" with
// the user name %-encoded (every byte but letters, digits and "_-.@$"), so that it splits no
// argument and ends no quote of the script.
#ifndef BRZ_USERS_BRZ9_STATISTICS2_H_
#define BRZ_USERS_BRZ9_STATISTICS2_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "text/brz_date.h"
#include "users/lg2_conds.h"
#include "users/lg2_events.h"
#include "users/lg2_index.h"

class brz9_2007_user;
class page_site_abs;
class users_module_abs;

// Items shown on one users page and one searches page.
inline constexpr int32_t kStatUsersPage = 5;
inline constexpr int32_t kStatCondsPage = 20;
// The highest record index a trace page starts at.
inline constexpr int32_t kStatTraceLastStart = 9999999;

// %-encodes a text for a command argument (letters, digits and "_-.@$" stay); false when it does
// not fit size bytes (out empty then).
bool stat_encode_argument(char* out, size_t size, const char* text);

// The first and last item of a page of `page` items starting at `first`, within a list whose last
// index is `list_last`: first clamped to 0..list_last, last to first..first + page - 1 and to
// list_last (and to `last` when it is not below first). False for an empty list.
bool stat_clamp_page(int32_t* first, int32_t* last, int32_t list_last, int32_t page);

// A month of the company table.
struct brz9_stat_month {
  int32_t year;
  int32_t month;
};
// The months of the company table in the order of its rows: today's month (UTC) down to January,
// then, when this year is after 2007, December down to January of the year before.
std::vector<brz9_stat_month> stat_table_months();
// True when the adverts of a month are counted (the year after 2007 or the month after 9).
bool stat_adverts_counted(int32_t month, int32_t year);

class brz9_statistics_cmds {
 public:
  static constexpr size_t kCommandSize = 128;
  static constexpr size_t kScriptSize = 256;

  // REQUIRES: site is null or outlives the object (without it no scripts are made).
  explicit brz9_statistics_cmds(page_site_abs* site);

  // The arguments of the request's command, after the command name: argument 0 the page kind,
  // then up to eight more.
  void set_arguments(const std::vector<std::string>& arguments);
  const char* kind() const;
  // Argument i (1-8) as a number; 0 when absent, except argument 7 (-1) and argument 8 (0, and 1
  // for any value present).
  int32_t argument(int32_t i) const;
  // Argument 1 of a user's page, %-decoded, into name (kLgyUserSize bytes); false when it is
  // absent, too long or not a user's name (a name that could not be a plain file name).
  bool user_argument(char* name) const;
  // The arguments of a user's page: month, year and company (arguments 2, 3, 4; company -1 when
  // absent).
  int32_t user_month() const;
  int32_t user_year() const;
  int32_t user_company() const;

  // Builds the command of a company page and its click script; false when it does not fit.
  bool command(const char* kind, int32_t company, int32_t first, int32_t last, int32_t list_last,
               int32_t month, int32_t year, int32_t condition, int32_t flag);
  // Builds the command of a user's page ("u_trace", "u_conds") with the company of the page.
  bool user_command(const char* kind, const char* user, int32_t month, int32_t year,
                    int32_t company);
  const char* command_text() const { return command_; }
  // The click script of the last command ("" without a site or when it did not fit).
  const char* script() const { return script_; }
  // The application's events.
  lg2_Events_abs* events() { return &events_; }

 private:
  bool make_script();

  char command_[kCommandSize] = {};
  char script_[kScriptSize] = {};
  page_site_abs* site_;
  brz9_Events events_;
  std::vector<std::string> arguments_;
};

// One user of a company's month.
struct brz9_stat_user {
  char name[kLgyUserSize];
  BrzDateTime last_seen;
};

class brz9_statistics2 : public brz9_statistics_cmds {
 public:
  // A company by its database sign and number (sign null or number -1: none), its map index in
  // the pages' commands and a condition id (-1 none).
  // REQUIRES: module outlives the object; site as for brz9_statistics_cmds.
  brz9_statistics2(users_module_abs* module, page_site_abs* site, const char* sign, int32_t number,
                   int32_t company_index, int32_t condition);

  // Loads a month (year and month -1: arguments 6 and 5). With the flag the company's users of
  // the month: every "C" record of the company and of each event code with a name, visitors
  // ("__" names) and empty names left out, one item a name with its latest time, newest first.
  // Without it the users of the condition. The month's conditions file is opened in both cases.
  // False for a month or year out of range.
  bool load(bool company_users, int32_t year, int32_t month);
  int32_t users_last() const { return static_cast<int32_t>(users_.size()) - 1; }
  // User i; null outside.
  const brz9_stat_user* user_at(int32_t i) const;
  // True when the name is in the users list.
  bool has_user(const char* name) const;
  // The number of the company's records with the event code in the month loaded (codes 7, 8
  // and 14 are shown); 0 when none.
  int32_t count_events(int32_t code);
  // The company's conditions of the month: last index (-1 none); the id of entry i; a text.
  int32_t company_conditions();
  int32_t condition_at(int32_t i) { return conds_.company_condition_at(i); }
  bool condition_text(uint8_t* language, char* text, size_t size, int32_t id) {
    return conds_.condition_text(language, text, size, id);
  }
  lg2_conds* conditions() { return &conds_; }

  // Whether the viewer may see a page: "co" for the owner of the company (or of all companies);
  // "users" and "conds" the same, and for no company only for an owner of all companies;
  // "u_trace" and "u_conds" (the shown user) for an owner of all companies, or for the owner of
  // the company when the shown user is among its users of the month. Anything else: no.
  bool allowed(brz9_2007_user* viewer, const char* kind, const char* shown_user, int32_t year,
               int32_t month);
  // The same for a viewer known by his rights: owner of all companies, owner of this company.
  bool allowed_for(bool owns_all, bool owns_company, const char* kind, const char* shown_user,
                   int32_t year, int32_t month);

  int32_t year() const { return year_; }
  int32_t month() const { return month_; }
  int32_t company_index() const { return company_index_; }
  int32_t condition() const { return condition_; }
  const char* sign() const { return sign_; }
  int32_t number() const { return number_; }

 private:
  void load_company_users();
  void load_condition_users();

  char sign_[kCondsSignSize] = {};
  int32_t number_;
  lg2_info info_;
  lg2_conds conds_;
  int32_t year_ = -1;
  int32_t month_ = -1;
  int32_t company_index_;
  int32_t condition_;
  std::vector<brz9_stat_user> users_;
};

#endif  // BRZ_USERS_BRZ9_STATISTICS2_H_
