// The work toolbar's items.
#include "site/work_toll_bar.h"

#include <cstring>

#include "engine/decod_input.h"
#include "html/html_escape.h"
#include "html/output_sream.h"
#include "lexicon/built_in_texts.h"
#include "site/brz9_2007.h"
#include "site/site_user.h"

namespace {

// Builds the toolbar as one HTML string and hands it to the output in a single call. The option
// bits are tested in a fixed order, so the items appear in that order however the caller combined
// them. The link and selection helpers take their texts from the site by talk id with a built-in
// default, and escape them before they join the markup.
constexpr size_t kTextSize = 512;
constexpr size_t kScriptSize = 1024;

struct activity_option {
  const char* value;
  BuiltInText text;
};

// The order here is the order on the page, and the first entry is also the fallback choice.
constexpr activity_option kActivities[] = {
    {"A", {"PDS_A", "ВСЕ = производство [P] + торговля [D] + сервис [S]"}},
    {"P", {"PDS_P", "[P] - ТОЛЬКО производитель/провайдер услуги"}},
    {"D", {"PDS_D", "[D] - ТОЛЬКО дистрибьютор, продавец"}},
    {"S", {"PDS_S", "[S] - ТОЛЬКО сопутствующий сервис"}},
};

}  // namespace

std::string work_toll_bar::link(const char* command, const char* talk_id, const char* default_text) {
  char text[kTextSize];
  site_->page_text(BuiltInText{talk_id, default_text}, text, sizeof text);
  char script[kScriptSize];
  // When no script can be made the link is still written, with an empty onClick.
  if (!site_->command_script(script, sizeof script, command, false, false)) script[0] = '\0';
  return "<a href=\"#\" onClick=\"" + html_escape(HtmlEscape::kHtmlAttr, script) + "\">" +
         html_escape(HtmlEscape::kHtmlText, text) + "</a>";
}

std::string work_toll_bar::activity_selection() {
  DecodInput* fields = site_->site_user() != nullptr ? site_->site_user()->request_fields() : nullptr;
  const char* asked = fields != nullptr ? fields->Find("PDS") : nullptr;
  // This points at a value of the table, not at the request text, so a missing or unknown PDS
  // leaves "A" and what the request sent is not copied into the HTML.
  const char* chosen = "A";
  for (const activity_option& option : kActivities) {
    if (asked != nullptr && std::strcmp(asked, option.value) == 0) chosen = option.value;
  }
  std::string html = "<select name=\"PDS\" id=\"PDS\">";
  for (const activity_option& option : kActivities) {
    char text[kTextSize];
    site_->page_text(option.text, text, sizeof text);
    html += std::string("<option value=\"") + option.value + "\"" +
            (std::strcmp(option.value, chosen) == 0 ? " selected" : "") + ">" +
            html_escape(HtmlEscape::kHtmlText, text) + "</option>";
  }
  return html + "</select>";
}

void work_toll_bar::write(OutputSream* out) {
  if (out == nullptr || !site_->is_db_open()) return;
  std::string items;
  // The links stand apart, with a dot between them.
  auto add = [&items](const std::string& item) {
    if (!items.empty()) items += "&nbsp;&middot;&nbsp;";
    items += item;
  };
  if ((options_ & kInitial) != 0) add(link("INITIAL", "INITIAL", "исходный вид"));
  if ((options_ & kAllCompanies) != 0) add(link("ALL_Cmp", "ALL_Cmp", "все компании"));
  if ((options_ & kUserLists) != 0 && site_->has_saved_list()) {
    add(link("ULIST", "ULIST", "списки пользователя"));
  }
  if ((options_ & kChoose) != 0) add(link("CHOOSE", "CHOOSE", "выбрать помеченные"));
  // The selection bypasses add: it follows the links after a blank instead of a dot, and gets no
  // blank when it is the only item.
  if ((options_ & kActivity) != 0) items += (items.empty() ? "" : " ") + activity_selection();
  out->write(("<div id=\"wrkTollBar\"><span id=\"wtb0\">" + items + "</span></div>").c_str(), -1);
}
