// The statistics pages' entry: who may see which page, the query object of the request's
// arguments, and the steps every page writer shares.
#include "pages/stat_pages.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/brz_abs2.h"
#include "engine/site_user.h"
#include "html/html_escape.h"
#include "pages/crr_stt_co.h"
#include "pages/site_helpers.h"
#include "text/log_file.h"
#include "text/str_copy.h"
#include "users/brz9_statistics2.h"
#include "users/lg2_index.h"

namespace {

// Decides whether a viewer may see a statistics page and passes the request to the writer for its
// kind. write_statistics_page reads the arguments twice: a first reader finds the company index,
// and with the company's sign and number the real query object is built. The rights are then
// checked, and the outcome is either one page writer or WriteRefusal with a log line. The stat_
// helpers give the writers one way to output a template block, to bring a text into the page's
// encoding and to format a month.
bool Is(const char* text, const char* name) { return std::strcmp(text, name) == 0; }

// The refusal: the information block, the note that the data are not available, the end.
void WriteRefusal(stat_pages_site_abs* site, brz9_statistics2* stats, OutputSream* out) {
  crr_sttCo_info corrector(site, stats);
  stat_write_block(site, "statist_info", &corrector, out);
  stat_write_block(site, "statist_info_na", &corrector, out);
  stat_write_block(site, "close_statist", &corrector, out);
}

}  // namespace

void stat_write_block(stat_pages_site_abs* site, const char* block, htm_bin_corrector* corrector,
                      OutputSream* out) {
  brz9j_write_template_part(site->site_base(), kSchemeTemplateSet, block, corrector, out);
}

std::string stat_page_text(stat_pages_site_abs* site, const char* text, uint8_t language,
                           bool escape) {
  // Escaping happens on the stored text, before any conversion, so both ways out of this function
  // return it. A null text counts as empty.
  const std::string stored =
      escape ? html_escape(HtmlEscape::kHtmlText, text != nullptr ? text : "") : std::string(text != nullptr ? text : "");
  brz_abs2* base = site->site_base();
  brz_site_user_abs* user = base->user();
  // For such a user the text goes out in its stored bytes, without conversion.
  if (user != nullptr && user->non_utf8_requests() != nullptr) return stored;
  // The buffer leaves three bytes for each stored byte and four to spare: 10 bytes of text get 34.
  std::vector<char> converted(3 * stored.size() + 4, '\0');
  brz9j_translate_text(base->module(), converted.data(), static_cast<int32_t>(converted.size()),
                       stored.c_str(), language);
  return converted.data();
}

std::string stat_month_text(int32_t month, int32_t year) {
  char text[32];
  // Month 3 of 2024 gives "03-2024".
  std::snprintf(text, sizeof text, "%.2d-%.4d", static_cast<int>(month), static_cast<int>(year));
  return text;
}

bool write_statistics_page(stat_pages_site_abs* site, const std::vector<std::string>& arguments,
                           OutputSream* out) {
  const char* kind = arguments.empty() ? "" : arguments[0].c_str();
  const bool company_page = Is(kind, "co") || Is(kind, "users") || Is(kind, "conds");
  const bool user_page = Is(kind, "u_trace") || Is(kind, "u_conds");
  // The kind is tested before anything else, so an unknown one returns with nothing written or
  // logged.
  if (!company_page && !user_page) return false;

  // This reader serves just to find the company index, which the constructor of stats needs before
  // it can take the arguments itself.
  brz9_statistics_cmds reader(nullptr);
  reader.set_arguments(arguments);
  const int32_t index = company_page ? reader.argument(1) : reader.user_company();
  char sign[kCondsSignSize] = {};
  int32_t number = -1;
  // A negative index is never looked up. Without a company, stats is built with a null sign, and
  // owner below stays false.
  const bool found = index >= 0 && site->company_sign(index, sign, sizeof sign, &number);
  brz9_statistics2 stats(site->users_module(), site->site_base(), found ? sign : nullptr, number,
                         index, company_page ? reader.argument(7) : -1);
  stats.set_arguments(arguments);

  char user[kLgyUserSize] = {};
  const bool named = user_page && stats.user_argument(user);
  const int32_t year = user_page ? stats.user_year() : stats.argument(6);
  const int32_t month = user_page ? stats.user_month() : stats.argument(5);
  const bool all = site->viewer_owns_all_companies();
  const bool owner = found && site->viewer_owns_company(sign, number);
  // A user page also needs a user name in its arguments, and no page is allowed without the users
  // module.
  bool allowed = site->users_module() != nullptr && (!user_page || named) &&
                 stats.allowed_for(all, owner, kind, user, year, month);
  // The users of a search are a company owner's only when that search found his company.
  if (allowed && Is(kind, "users") && stats.condition() != -1 && !all) {
    allowed = false;
    // The right is given back only if the search is among those that found the company in that
    // month, so a failed load leaves the page refused.
    if (stats.load(true, year, month)) {
      for (int32_t i = 0, last = stats.company_conditions(); i <= last && !allowed; ++i) {
        allowed = stats.condition_at(i) == stats.condition();
      }
    }
  }
  if (!allowed) {
    char line[256];
    std::snprintf(line, sizeof line, "co_statistics - refused: %s for user '%s' (company %ld)",
                  kind, site->viewer_name(), static_cast<long>(index));
    Brz_WriteToLogFile(line);
    WriteRefusal(site, &stats, out);
    // A refusal is still an answered request, so the result is true, as for a page that was
    // written.
    return true;
  }
  if (Is(kind, "co")) {
    write_stat_company_info(site, &stats, out);
  } else if (Is(kind, "users")) {
    write_stat_company_users(site, &stats, out);
  } else if (Is(kind, "conds")) {
    write_stat_company_conds(site, &stats, out);
  } else if (Is(kind, "u_conds")) {
    write_stat_user_conds(site, &stats, user, out);
  } else {
    write_stat_user_trace(site, &stats, user, out);
  }
  return true;
}
