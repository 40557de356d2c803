// The request-statistics page.
#include "pages/brz9j_crr_rqstat.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/brz_abs2.h"
#include "html/html_escape.h"
#include "html/html_sream.h"
#include "lexicon/built_in_texts.h"
#include "pages/brz9j_scheme.h"
#include "pages/scheme_site.h"
#include "pages/site_helpers.h"
#include "platform/clock.h"
#include "text/brz_date.h"
#include "text/case_conversion.h"
#include "text/str_copy.h"

namespace {

constexpr BuiltInText kColumnRequest{"rqstat_request", "запрос"};
constexpr BuiltInText kColumnTotal{"rqstat_total", "всего"};
constexpr BuiltInText kColumnUsers{"rqstat_users", "&nbsp;З.П."};
constexpr BuiltInText kShowUsers{"rqstat_show", "показать"};
constexpr char kCellStyle[] = "text-align:left ! important;";
constexpr size_t kConditionSize = 1024;

bool Is(const char* text, const char* name) { return text != nullptr && std::strcmp(text, name) == 0; }

// Today's month and year, or yesterday's on the first day of a month.
void CurrentMonth(int32_t* month, int32_t* year) {
  // On 1 January 2010 the step back gives December 2009, so both the month and the year are taken
  // from the date and not from the clock.
  SystemTime now{};
  GetSystemTime(&now);
  BRZDate date(now.day, now.month, now.year);
  if (now.day == 1) date -= 1;
  *month = date.Month();
  *year = date.Year();
}

}  // namespace

brz9j_crr_rqstat::brz9j_crr_rqstat(brz9j_scheme* scheme, int32_t month, int32_t year)
    : month_(month), year_(year), scheme_(scheme) {
  // One value out of range replaces both: month 13 of 2010 opens the current month, not a month of
  // 2010.
  if (month_ < 1 || month_ > 12 || year_ < 1) CurrentMonth(&month_, &year_);
  reader_ = scheme_->site()->new_conditions_reader();
  // opened_ is set only for a reader that exists and has opened; write_stat_body tests it before
  // write_rows uses reader_ without a null check.
  if (reader_ != nullptr && reader_->open(month_, year_)) {
    opened_ = 1;
    // The reader's figure serves as the last index, so a figure of 9 gives 10 conditions, read at
    // indexes 0 to 9.
    conditions_ = reader_->usage_count() + 1;
  }
  char filter[kFilterSize] = {};
  uint8_t language = scheme_->data_language();
  scheme_->site()->user_request_text(filter, sizeof filter, &language, "rqstat_kwd");
  // The filter is lowered once here and each condition in write_rows, so the search ignores case.
  StrToLower(filter, language);
  filter_ = filter;
}

brz9j_crr_rqstat::~brz9j_crr_rqstat() = default;

bool brz9j_crr_rqstat::convert_text(char* destination, int32_t size, const char* source,
                                    uint8_t language) {
  brz9j_translate_text(scheme_->module(), destination, size, source, language);
  return true;
}

// Builds the script of a link and escapes it, because the callers join it straight into an onclick
// attribute between double quotes; a bare quote in the script would end the attribute.
std::string brz9j_crr_rqstat::command(const char* text, bool direct) {
  char script[brz9j_scheme::kCommandSize] = {};
  scheme_->site_base()->command_script(script, sizeof script, text, direct, false);
  return html_escape(HtmlEscape::kHtmlAttr, script);
}

void brz9j_crr_rqstat::on_tag(const char* tag, const char* id) {
  if (tag == nullptr || tag[0] == '/' || !Is(id, "statist_rqstat_btn")) return;
  char text[64] = {};
  // The button asks for the month on show, after the constructor's correction, so a search stays
  // in that month.
  std::snprintf(text, sizeof text, "view_SttPage(rqstat,B,0,%d,%d)", static_cast<int>(month_),
                static_cast<int>(year_));
  char script[256] = {};
  scheme_->site_base()->command_script(script, sizeof script, text, false, false);
  set_attribute("onclick", 0, script, '"');
}

bool brz9j_crr_rqstat::on_span_text(const char* id, char* text, int32_t size, uint8_t* language) {
  if (text == nullptr || size <= 0) return false;
  if (Is(id, "statist_rqstat_h2")) {
    // March 2009 gives 03-2009.
    std::snprintf(text, static_cast<size_t>(size), "%.2d-%.4d", static_cast<int>(month_),
                  static_cast<int>(year_));
  } else if (Is(id, "statist_rqstat_total")) {
    std::snprintf(text, static_cast<size_t>(size), "%d", static_cast<int>(conditions_));
  } else {
    return false;
  }
  *language = 2;
  return true;
}

int32_t brz9j_crr_rqstat::write_rows(std::string* html, const std::string& filter) {
  int32_t rows = 0;
  // Without a filter the loop stops after index 199, and entries skipped below use up that range
  // too, so at most 200 rows come out. With a filter it goes through the whole month, since a
  // match may stand at any index.
  for (int32_t i = 0; i < conditions_ && (!filter.empty() || i <= kRowLimit); ++i) {
    int32_t id = 0;
    int32_t count = 0;
    if (!reader_->usage_at(i, &id, &count)) continue;
    char stored[kConditionSize] = {};
    uint8_t language = 2;
    if (!reader_->condition_text(id, stored, sizeof stored, &language)) continue;
    char lowered[kConditionSize] = {};
    // The lowered copy serves the comparison alone; the cell shows the condition in its stored
    // case.
    StrCheckCopy(lowered, stored, sizeof lowered);
    StrToLower(lowered, language);
    if (!filter.empty() && std::strstr(lowered, filter.c_str()) == nullptr) continue;
    std::vector<char> converted(kTranslateLimit, '\0');
    convert_text(converted.data(), kTranslateLimit, stored, language);
    const std::string cell = "<td class='co_stat_content' style='" + std::string(kCellStyle) + "'>";
    *html += "<tr>" + cell + html_escape(HtmlEscape::kHtmlText, converted.data()) + "</td>";
    *html += cell + std::to_string(count) + "</td>" + cell;
    const int32_t users = reader_->find_condition_users(id);
    // A negative figure gives a dash without a link. Otherwise the number shown is one higher: 0
    // is shown as 1.
    if (users < 0) {
      *html += "&nbsp;-";
    } else {
      char text[128] = {};
      std::snprintf(text, sizeof text, "co_statistics(users,-1,0,4,-1,%d,%d,%d,0)",
                    static_cast<int>(month_), static_cast<int>(year_), static_cast<int>(id));
      char show[64] = {};
      convert_text(show, sizeof show, BuiltInTextDefault(kShowUsers), 18);
      *html += "&nbsp;" + std::to_string(users + 1) + "&nbsp;<a href=\"#\" onclick=\"" +
               command(text, true) + "\">" + show + "</a>";
    }
    *html += "</td></tr>";
    ++rows;
  }
  // Skipped entries are not counted, so 0 tells write_stat_body that no row was added.
  return rows;
}

void brz9j_crr_rqstat::write_navigator(std::string* html) {
  int32_t month = 0;
  int32_t year = 0;
  CurrentMonth(&month, &year);
  const auto months = [&](int32_t from, int32_t of_year) {
    *html += "<div class='co_statistics_nav'>";
    for (int32_t m = from; m >= 1; --m) {
      char label[16] = {};
      std::snprintf(label, sizeof label, "%.2d-%.4d", static_cast<int>(m), static_cast<int>(of_year));
      char text[64] = {};
      std::snprintf(text, sizeof text, "view_SttPage(rqstat,B,0,%d,%d)", static_cast<int>(m),
                    static_cast<int>(of_year));
      *html += "<a href=\"#\" onclick=\"" + command(text, false) + "\">" + label + "</a>&nbsp;";
    }
    *html += "</div>";
  };
  // Months run backwards to January. In March 2009 the first line has 03-2009, 02-2009 and
  // 01-2009, and the second 12-2008 down to 01-2008.
  months(month, year);
  if (year > 2007) months(12, year - 1);
}

void brz9j_crr_rqstat::write_stat_body(OutputSream* out) {
  if (out == nullptr) return;
  scheme_->write_block(out, "statist_rqstat", this);
  scheme_->write_block(out, "statist_rqstat_input", this);
  std::string html = "<div id='co_statistics'>";
  // write_block sends its output straight to the stream, so the opening div has to be written out
  // before the next block; the string is then reused for the table, and the div is closed after
  // it.
  HTML_Sream::write_text(out, html.c_str());
  html.clear();
  scheme_->write_block(out, "statist_rqstat_usrs", this);
  const std::string header_cell = "<td class='co_stat_hdr' style='" + std::string(kCellStyle) + "'>";
  html += "<table cellpadding='0' cellspacing='0' border='0' class='co_statistics'><tr>";
  for (const BuiltInText* column : {&kColumnRequest, &kColumnTotal, &kColumnUsers}) {
    char caption[64] = {};
    convert_text(caption, sizeof caption, BuiltInTextDefault(*column), 18);
    html += header_cell + caption + "</td>";
  }
  html += "</tr>";
  brz9j_scheme_site* site = scheme_->site();
  const bool allowed = site->user_owns_all_companies() || site->user_is_admin();
  if (opened_ != 0 && allowed) {
    const bool filtered = !filter_.empty();
    const int32_t rows = write_rows(&html, filter_);
    // A filter without a match falls back to the plain list, cut at kRowLimit. The first pass
    // added nothing to html, so no rows are doubled.
    if (filtered && rows == 0) write_rows(&html, std::string());
  }
  filter_.clear();
  html += "</table></div>";
  write_navigator(&html);
  HTML_Sream::write_text(out, html.c_str());
}
