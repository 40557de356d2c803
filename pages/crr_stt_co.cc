// The statistics correctors' shared part: the page's text conversion, the contacts link and the
// links of the query object's commands.
#include "pages/crr_stt_co.h"

#include <cstring>

#include "engine/brz_abs2.h"
#include "html/html_escape.h"
#include "html/swap_channel.h"
#include "pages/stat_pages.h"
#include "text/str_copy.h"
#include "users/brz9_statistics2.h"

// Supplies what the statistics correctors share: text goes through stat_page_text into the
// caller's buffer, and links get their click scripts. on_tag passes over closing tags and other
// ids, while set_command_click uses whatever script the query object holds at that moment, so the
// command must be built first. span_text limits its copy to the span's size and shows a null value
// as empty text.
bool crr_stt_base::convert_text(char* destination, int32_t size, const char* source,
                                uint8_t language) {
  if (destination == nullptr || size <= 0) return false;
  StrCheckCopy(destination, stat_page_text(site_, source, language, false).c_str(),
               static_cast<size_t>(size));
  return true;
}

void crr_stt_base::on_tag(const char* tag, const char* id) {
  if (tag == nullptr || tag[0] == '/' || id == nullptr || std::strcmp(id, "contacts_ru") != 0) {
    return;
  }
  char script[512] = {};
  // If no script is made, the link keeps its template attribute.
  if (view_SttPage_script(site_->site_base(), script, sizeof script, "nyf_addrru")) {
    set_attribute("onclick", 0, script, '"');
  }
}

void crr_stt_base::set_command_click() {
  if (stats_ != nullptr) set_attribute("onclick", 0, stats_->script(), '"');
}

bool crr_stt_base::span_text(char* text, int32_t size, const char* value, bool escape) {
  const char* shown = value != nullptr ? value : "";
  if (escape) {
    html_escape_part(text, static_cast<size_t>(size), HtmlEscape::kHtmlText, shown,
                     std::strlen(shown));
  } else {
    StrCheckCopy(text, shown, static_cast<size_t>(size));
  }
  return true;
}
