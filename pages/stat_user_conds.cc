// The searches of one user in a month, one DIV a search.
#include <string>

#include "html/html_sream.h"
#include "lexicon/built_in_texts.h"
#include "pages/crr_stt_co.h"
#include "pages/stat_pages.h"
#include "users/brz9_statistics2.h"

namespace {

// Lists the searches of one user in a month as plain DIVs and then closes the page with its
// template block. The whole list is collected in one string and written at once, and the heading
// appears even when the month cannot be opened.
constexpr BuiltInText kHeading{"stat_user_conds", "все запросы выбранного пользователя"};
constexpr size_t kConditionSize = 1024;

}  // namespace

void write_stat_user_conds(stat_pages_site_abs* site, brz9_statistics2* stats, const char* user,
                           OutputSream* out) {
  std::string html =
      "<div class='one_usr_cond_hdr' style='font-size:19px;margin-bottom:12px;'>" +
      stat_page_text(site, BuiltInTextDefault(kHeading), 18, false) + "</div>";
  lg2_conds* conditions = stats->conditions();
  if (conditions->open(stats->user_month(), stats->user_year())) {
    // The value is used as a last index, not a count: the loop includes it, and -1 gives no rows.
    const int32_t last = conditions->user_condition_count(user);
    for (int32_t i = 0; i <= last; ++i) {
      char text[kConditionSize] = {};
      uint8_t language = 18;
      // A search whose text cannot be read is left out, and the list goes on with the next.
      if (!conditions->condition_text(&language, text, sizeof text,
                                      conditions->user_condition_at(i))) {
        continue;
      }
      // The search text came from a user, so it is escaped, unlike the heading, which is a program
      // text.
      html += "<div class='one_usr_cond' "
              "style='border-top:1px solid #c0c0c0;margin-top:4px;padding-top:2px;'>" +
              stat_page_text(site, text, language != 0 ? language : 18, true) + "</div>";
    }
  }
  HTML_Sream::write_text(out, html.c_str());
  crr_sttCo_uconds corrector(site, stats);
  stat_write_block(site, "close_statist", &corrector, out);
}
