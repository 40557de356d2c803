// The company table of the statistics: per month of this year and the year before, the searches
// that found the company, its registered users, how often its data and adverts were shown.
#include <cstdio>
#include <string>
#include <vector>

#include "html/html_escape.h"
#include "html/html_sream.h"
#include "lexicon/built_in_texts.h"
#include "pages/crr_stt_co.h"
#include "pages/stat_pages.h"
#include "users/brz9_statistics2.h"
#include "users/lg2_events.h"

namespace {

// Builds the table of monthly figures for a company and writes it between two template blocks.
// write walks the months of stat_table_months, opens each year with a header row and lets
// month_row load a month and add its cells. The table grows as one string in html_, while shown_,
// full_ and adverts_ gather the sums for total_row. The counts of searches and users carry links
// to the pages that list them.
constexpr BuiltInText kMonths[] = {
    {"stat_month_1", "январь"},  {"stat_month_2", "февраль"},  {"stat_month_3", "март"},
    {"stat_month_4", "апрель"},  {"stat_month_5", "май"},      {"stat_month_6", "июнь"},
    {"stat_month_7", "июль"},    {"stat_month_8", "август"},   {"stat_month_9", "сентябрь"},
    {"stat_month_10", "октябрь"}, {"stat_month_11", "ноябрь"}, {"stat_month_12", "декабрь"},
};
constexpr BuiltInText kTotal{"stat_total", "ИТОГО"};
constexpr BuiltInText kShow{"stat_show", "показать"};
constexpr BuiltInText kHeaders[] = {
    {"stat_hdr_searches",
     "запросы<br><span style='font-weight:normal'>(уникальные)</span>"},
    {"stat_hdr_users",
     "пользователи<br><span style='font-weight:normal'>(зарегистрированные)</span>"},
    {"stat_hdr_shown",
     "показы данных<br><span style='font-weight:normal'>основные/полные</span>"},
    {"stat_hdr_adverts",
     "показы рекламы<br><span style='font-weight:normal'>&nbsp;</span>"},
};

class company_table {
 public:
  company_table(stat_pages_site_abs* site, brz9_statistics2* stats) : site_(site), stats_(stats) {}

  // Program texts (they may carry markup) in the page's UTF-8.
  std::string text(const BuiltInText& text) {
    // The text is passed unescaped because captions such as those in kHeaders contain their own
    // markup.
    return stat_page_text(site_, BuiltInTextDefault(text), 18, false);
  }

  void header(int32_t year) {
    char cell[128];
    std::snprintf(cell, sizeof cell,
                  "<b>%.4ld</b><br><span style='font-weight:normal'>&nbsp;</span>",
                  static_cast<long>(year));
    html_ += "<tr><td class='co_stat_hdr'>" + std::string(cell) + "</td>";
    for (const BuiltInText& caption : kHeaders) {
      html_ += "<td class='co_stat_hdr'>" + text(caption) + "</td>";
    }
    html_ += "</tr>";
  }

  // A cell's count with its link "показать", or the text when there is nothing to show.
  std::string count_link(int32_t last, const char* kind, int32_t month, int32_t year,
                         const char* none) {
    // last is the index of the last item, so -1 stands for an empty list, and an index of 11 is
    // shown as the count 12.
    if (last == -1) return none;
    std::string cell = std::to_string(last + 1);
    // The link opens the first page of the list, and its length depends on the kind because the
    // two pages show different numbers of rows.
    const int32_t page_last = std::string(kind) == "conds" ? kStatCondsPage - 1 : kStatUsersPage - 1;
    if (stats_->command(kind, stats_->company_index(), 0, page_last, last, month, year, -1, 0)) {
      // The script is read right after the command that built it, and is escaped because it sits
      // inside a double-quoted attribute. If the command fails, the cell keeps the bare count.
      cell += "&nbsp;<a href=\"#\" onclick=\"" + html_escape(HtmlEscape::kHtmlAttr, stats_->script()) +
              "\">" + text(kShow) + "</a>";
    }
    return cell;
  }

  void month_row(int32_t month, int32_t year) {
    // The load comes first because every count below is read from stats_ for the month it has
    // loaded.
    stats_->load(true, year, month);
    const int32_t shown = stats_->count_events(kEvCoInList);
    const int32_t full = stats_->count_events(kEvVCo);
    const bool adverts_counted = stat_adverts_counted(month, year);
    // A month without advert counting adds nothing to the sum and shows "-" in its cell, so it can
    // be told from a month with zero views.
    const int32_t adverts = adverts_counted ? stats_->count_events(kEvAdvView) : 0;
    shown_ += shown;
    full_ += full;
    adverts_ += adverts;
    const std::string cell = "<td class='co_stat_content'>";
    // Months run from 1 to 12 and the array from 0, so month 3 takes kMonths[2].
    html_ += "<tr>" + cell + text(kMonths[month - 1]) + "</td>";
    html_ += cell + count_link(stats_->company_conditions(), "conds", month, year, "-") + "</td>";
    html_ += cell + count_link(stats_->users_last(), "users", month, year, " - ") + "</td>";
    html_ += cell + std::to_string(shown) + "/" + std::to_string(full) + "</td>";
    html_ += cell + (adverts_counted ? std::to_string(adverts) : std::string("-")) + "</td></tr>";
  }

  void total_row() {
    const std::string cell = "<td class='co_stat_content'>";
    html_ += "<tr>" + cell + text(kTotal) + "</td>" + cell + "&nbsp;</td>" + cell + "&nbsp;</td>";
    html_ += cell + std::to_string(shown_) + "/" + std::to_string(full_) + "</td>";
    html_ += cell + std::to_string(adverts_) + "</td></tr>";
  }

  std::string write() {
    html_ = "<table cellpadding='0' cellspacing='0' border='0' class='co_statistics'>";
    const std::vector<brz9_stat_month> months = stat_table_months();
    int32_t year = -1;
    for (const brz9_stat_month& m : months) {
      if (m.year != year) {
        // The finished year gets its total before the header of the next one. The sums are not
        // cleared here, so they run on over later months.
        if (year != -1) total_row();
        year = m.year;
        header(year);
      }
      month_row(m.month, m.year);
    }
    // With months of a single year the loop never meets a change of year, so the total is written
    // here. With two years it was written at the change, and no second one follows.
    if (!months.empty() && months.back().year == months.front().year) total_row();
    html_ += "</table>";
    return html_;
  }

 private:
  stat_pages_site_abs* site_;
  brz9_statistics2* stats_;
  std::string html_;
  int32_t shown_ = 0;
  int32_t full_ = 0;
  int32_t adverts_ = 0;
};

}  // namespace

void write_stat_company_info(stat_pages_site_abs* site, brz9_statistics2* stats, OutputSream* out) {
  crr_sttCo_info corrector(site, stats);
  stat_write_block(site, "statist_info", &corrector, out);
  company_table table(site, stats);
  // The table goes straight to the output, not through the corrector, so it has to stand between
  // the opening and the closing block.
  HTML_Sream::write_text(out, table.write().c_str());
  stat_write_block(site, "close_statist", &corrector, out);
}
