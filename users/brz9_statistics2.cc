// The statistics queries, their rights and the commands of their pages.
#include "users/brz9_statistics2.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/url_coding.h"
#include "html/page_services.h"
#include "text/log_file.h"
#include "text/str_copy.h"
#include "text/str_number.h"
#include "users/brz9_2007_user.h"
#include "users/lg2_stat.h"
#include "users/session_token.h"
#include "users/user_names.h"

namespace {

// Builds the statistics lists of a month, decides who may see them and writes the co_statistics
// commands that lead from page to page. brz9_statistics_cmds holds the arguments of the current
// command and writes new ones, so the positions it writes and reads must agree. brz9_statistics2
// adds a company, a month and a user list: load sets the month and fills users_, which user_at,
// has_user and count_events then rely on. allowed asks the viewer for its rights and leaves the
// decision to allowed_for, which may itself run load. The free functions encode arguments, clamp
// list pages and list the months on offer.
bool KeepsInArgument(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::strchr("_-.@$", c) != nullptr;
}

// A name that may name a user of the statistics (and a trace file): a session user's name in
// any case.
bool UserNameValid(const char* name) {
  // The test runs on a lower-cased copy; the caller's name keeps its case.
  char lower[kUserNameSize];
  return name != nullptr && copy_lower_user_text(lower, sizeof lower, name) &&
         is_session_user_name(lower);
}

}  // namespace

// Commas and brackets are escaped too, so a name cannot split the argument list of a command. "a
// b" becomes "a%20b", five characters, and needs a size of at least 6; with 5 the result is false
// and an empty text.
bool stat_encode_argument(char* out, size_t size, const char* text) {
  static const char kHex[] = "0123456789ABCDEF";
  if (size == 0) return false;
  size_t n = 0;
  for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    // The search for kept characters would also match a zero byte, but the loop ends before it
    // gets one.
    const size_t need = KeepsInArgument(c) ? 1 : 3;
    // Equality fails as well, because the terminator needs the last byte.
    if (n + need >= size) {
      out[0] = '\0';
      return false;
    }
    if (need == 1) {
      out[n++] = static_cast<char>(c);
    } else {
      out[n++] = '%';
      out[n++] = kHex[c >> 4];
      out[n++] = kHex[c & 15];
    }
  }
  out[n] = '\0';
  return true;
}

bool stat_clamp_page(int32_t* first, int32_t* last, int32_t list_last, int32_t page) {
  // An empty list gives 0 and -1, so a loop from first to last runs zero times.
  if (list_last < 0 || page < 1) {
    *first = 0;
    *last = -1;
    return false;
  }
  *first = std::clamp(*first, 0, list_last);
  // With list_last 45 and page 20, first 40 and last 99 become 40 and 45. A last before first
  // means a full page: first 10 and last -1 become 10 and 29.
  const int32_t end = std::min(list_last, *first + page - 1);
  *last = *last >= *first ? std::min(*last, end) : end;
  return true;
}

std::vector<brz9_stat_month> stat_table_months() {
  uint16_t year = 0;
  uint16_t month = 0;
  Brz_GetCurDateAndTime(&year, &month, nullptr, nullptr, nullptr, nullptr);
  std::vector<brz9_stat_month> months;
  // Newest first: in March 2024 the list holds months 3 to 1 of 2024 and then 12 to 1 of 2023, 15
  // entries. In 2007 the year before is left out.
  for (int32_t m = month; m >= 1; --m) months.push_back({year, m});
  if (year > 2007) {
    for (int32_t m = 12; m >= 1; --m) months.push_back({year - 1, m});
  }
  return months;
}

bool stat_adverts_counted(int32_t month, int32_t year) {
  // Within 2007 the count starts with October: September 2007 gives false, and January 2008 gives
  // true through its year.
  return year > 2007 || month > 9;
}

brz9_statistics_cmds::brz9_statistics_cmds(page_site_abs* site) : site_(site) {}

void brz9_statistics_cmds::set_arguments(const std::vector<std::string>& arguments) {
  arguments_ = arguments;
}

const char* brz9_statistics_cmds::kind() const {
  // Points into arguments_, so it is valid only until the next set_arguments.
  return arguments_.empty() ? "" : arguments_[0].c_str();
}

int32_t brz9_statistics_cmds::argument(int32_t i) const {
  const bool present =
      i >= 0 && static_cast<size_t>(i) < arguments_.size() && !arguments_[i].empty();
  // An absent condition must differ from condition 0, while other absent numbers read as 0.
  if (i == 7 && !present) return -1;
  if (i == 8) return present ? 1 : 0;
  return present ? text_to_long(arguments_[i].c_str()) : 0;
}

bool brz9_statistics_cmds::user_argument(char* name) const {
  name[0] = '\0';
  // UrlDecode is given no buffer size, so the length is limited first. Three times the name size
  // allows for a name with each byte written as %XX.
  if (arguments_.size() < 2 || arguments_[1].size() >= 3 * kLgyUserSize) return false;
  char decoded[3 * kLgyUserSize];
  UrlDecode(decoded, arguments_[1].c_str());
  // The decoded name must fit the real limit with its terminator. On refusal name stays empty.
  if (std::strlen(decoded) >= kLgyUserSize || !UserNameValid(decoded)) return false;
  StrCheckCopy(name, decoded, kLgyUserSize);
  return true;
}

int32_t brz9_statistics_cmds::user_month() const {
  return argument(2);
}
int32_t brz9_statistics_cmds::user_year() const {
  return argument(3);
}
int32_t brz9_statistics_cmds::user_company() const {
  // Read directly, because argument(4) would turn a missing company into 0 instead of -1.
  return arguments_.size() > 4 && !arguments_[4].empty() ? text_to_long(arguments_[4].c_str()) : -1;
}

bool brz9_statistics_cmds::make_script() {
  script_[0] = '\0';
  // Without a site there is no script to make; command_ is still set and the call succeeds.
  if (site_ == nullptr) return true;
  if (site_->command_script(script_, static_cast<int32_t>(sizeof script_), command_, true, false)) {
    return true;
  }
  script_[0] = '\0';
  return false;
}

bool brz9_statistics_cmds::command(const char* kind, int32_t company, int32_t first, int32_t last,
                                   int32_t list_last, int32_t month, int32_t year,
                                   int32_t condition, int32_t flag) {
  // The order fixes the indexes that argument reads: kind is 0, company 1, month 5, year 6,
  // condition 7. A change here must be matched there and in load.
  const int n =
      std::snprintf(command_, sizeof command_, "co_statistics(%s,%ld,%ld,%ld,%ld,%d,%d,%ld,%d)",
                    kind, static_cast<long>(company), static_cast<long>(first),
                    static_cast<long>(last), static_cast<long>(list_last), static_cast<int>(month),
                    static_cast<int>(year), static_cast<long>(condition), static_cast<int>(flag));
  // A result of the buffer's size or more means the text was cut. Both texts are emptied, so half
  // a command is never left behind.
  if (n < 0 || static_cast<size_t>(n) >= sizeof command_) {
    command_[0] = '\0';
    script_[0] = '\0';
    return false;
  }
  return make_script();
}

bool brz9_statistics_cmds::user_command(const char* kind, const char* user, int32_t month,
                                        int32_t year, int32_t company) {
  char encoded[3 * kLgyUserSize];
  // Stays negative when the name cannot be encoded, which sends that case into the same failure
  // branch as a cut command.
  int n = -1;
  if (stat_encode_argument(encoded, sizeof encoded, user)) {
    // This shorter form has its own positions: user 1, month 2, year 3, company 4, as in
    // co_statistics(u_trace,anna,3,2024,25). The user_ methods read these.
    n = std::snprintf(command_, sizeof command_, "co_statistics(%s,%s,%d,%d,%ld)", kind, encoded,
                      static_cast<int>(month), static_cast<int>(year), static_cast<long>(company));
  }
  if (n < 0 || static_cast<size_t>(n) >= sizeof command_) {
    command_[0] = '\0';
    script_[0] = '\0';
    return false;
  }
  return make_script();
}

brz9_statistics2::brz9_statistics2(users_module_abs* module, page_site_abs* site, const char* sign,
                                   int32_t number, int32_t company_index, int32_t condition)
    : brz9_statistics_cmds(site),
      number_(sign != nullptr ? number : -1),
      info_(module),
      conds_(module),
      company_index_(company_index),
      condition_(condition) {
  StrCheckCopy(sign_, sign != nullptr ? sign : "", sizeof sign_);
}

bool brz9_statistics2::load(bool company_users, int32_t year, int32_t month) {
  // Cleared before the month is checked, so a refused month leaves an empty list and not the users
  // of an earlier load.
  users_.clear();
  // -1 asks for the value in the current command, in its long form.
  year_ = year != -1 ? year : argument(6);
  month_ = month != -1 ? month : argument(5);
  if (!lg2_month_valid(month_, year_)) return false;
  if (company_users) {
    load_company_users();
    conds_.open(month_, year_);
  } else {
    // Must come before the users are loaded, since they are looked up through conds_.
    conds_.open(month_, year_);
    load_condition_users();
  }
  return true;
}

void brz9_statistics2::load_company_users() {
  if (number_ == -1 || !info_.open_year(year_)) return;
  char key[kLgyKeySize * 2];
  // The index key joins sign and number: sign "B1" and number 25 give "B1:25".
  std::snprintf(key, sizeof key, "%s:%ld", sign_, static_cast<long>(number_));
  lg2_Events_abs* names = events();
  for (int32_t code = 0; code <= names->last_event(); ++code) {
    if (names->event_name(code) == nullptr) continue;
    int64_t first = -1;
    int64_t last = -1;
    if (!info_.find_range(&first, &last, month_, -1, month_, 255, kLgyCompany, key, code)) continue;
    for (int64_t i = first; i <= last; ++i) {
      lg2_index_record record;
      // Records without a user are passed over, and so are names starting with "__", the form
      // all_users.h gives for temporary users.
      if (!info_.read_record(i, &record) || record.user[0] == '\0' ||
          std::strncmp(record.user, "__", 2) == 0) {
        continue;
      }
      brz9_stat_user item = {};
      StrCheckCopy(item.name, record.user, sizeof item.name);
      item.last_seen = record.stamp;
      users_.push_back(item);
    }
  }
  // One item a name, the latest; then newest first.
  std::stable_sort(
      users_.begin(), users_.end(), [](const brz9_stat_user& a, const brz9_stat_user& b) {
        // Equal names must stand side by side for unique, which keeps the first of each run; the
        // newest is therefore sorted first. anna on the 3rd, bob on the 4th and anna on the 5th
        // leave anna of the 5th and bob.
        const int order = std::strcmp(a.name, b.name);
        return order != 0 ? order < 0 : compare_date_time(&a.last_seen, &b.last_seen, 0) > 0;
      });
  users_.erase(std::unique(users_.begin(), users_.end(),
                           [](const brz9_stat_user& a, const brz9_stat_user& b) {
                             return std::strcmp(a.name, b.name) == 0;
                           }),
               users_.end());
  // The list is still in name order here; a stable sort keeps that order among users seen at the
  // same moment.
  std::stable_sort(users_.begin(), users_.end(),
                   [](const brz9_stat_user& a, const brz9_stat_user& b) {
                     return compare_date_time(&a.last_seen, &b.last_seen, 0) > 0;
                   });
}

void brz9_statistics2::load_condition_users() {
  const int32_t last = conds_.find_condition_users(condition_);
  for (int32_t i = 0; i <= last; ++i) {
    // last_seen stays zero for these users, as only a name is fetched.
    brz9_stat_user item = {};
    if (conds_.condition_user_at(item.name, i)) users_.push_back(item);
  }
}

const brz9_stat_user* brz9_statistics2::user_at(int32_t i) const {
  // The pointer goes into users_ and is lost with the next load.
  return i >= 0 && i <= users_last() ? &users_[static_cast<size_t>(i)] : nullptr;
}

bool brz9_statistics2::has_user(const char* name) const {
  return name != nullptr &&
         std::any_of(users_.begin(), users_.end(),
                     [name](const brz9_stat_user& u) { return std::strcmp(u.name, name) == 0; });
}

int32_t brz9_statistics2::count_events(int32_t code) {
  if (number_ == -1 || !lg2_month_valid(month_, year_) || !info_.open_year(year_)) return 0;
  char key[kLgyKeySize * 2];
  std::snprintf(key, sizeof key, "%s:%ld", sign_, static_cast<long>(number_));
  int64_t first = -1;
  int64_t last = -1;
  if (!info_.find_range(&first, &last, month_, -1, month_, 255, kLgyCompany, key, code)) return 0;
  // Both ends belong to the range: records 10 to 14 are 5 events.
  return static_cast<int32_t>(last - first + 1);
}

int32_t brz9_statistics2::company_conditions() {
  lg2_company company = {};
  StrCheckCopy(company.sign, sign_, sizeof company.sign);
  company.number = number_;
  // -1 tells "no company" apart from a company with no conditions.
  return number_ == -1 ? -1 : conds_.company_condition_count(company);
}

bool brz9_statistics2::allowed(brz9_2007_user* viewer, const char* kind, const char* shown_user,
                               int32_t year, int32_t month) {
  if (viewer == nullptr) return false;
  const bool all = viewer->owns_all_companies();
  // The right to see everything makes the query for the single company unnecessary, but a company
  // must still be set.
  return allowed_for(all, number_ != -1 && (all || viewer->owns_company(sign_, number_)), kind,
                     shown_user, year, month);
}

bool brz9_statistics2::allowed_for(bool all, bool owns_company, const char* kind,
                                   const char* shown_user, int32_t year, int32_t month) {
  if (kind == nullptr) return false;
  const bool owner = number_ != -1 && (all || owns_company);
  if (std::strcmp(kind, "co") == 0 || std::strcmp(kind, "users") == 0 ||
      std::strcmp(kind, "conds") == 0) {
    // Without a company index the "users" and "conds" lists need the right to all companies. "co"
    // is always judged by the company itself.
    return company_index_ == -1 && std::strcmp(kind, "co") != 0 ? all : owner;
  }
  if (std::strcmp(kind, "u_trace") == 0 || std::strcmp(kind, "u_conds") == 0) {
    if (!UserNameValid(shown_user)) return false;
    if (all) return true;
    // An owner of one company sees only users found in its records of that month. The load
    // replaces the user list, month and year held by this object, so results read earlier do not
    // survive this call.
    return owner && load(true, year, month) && has_user(shown_user);
  }
  // An unknown kind is refused.
  return false;
}
