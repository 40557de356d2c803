// The sticker: one company block rewritten in place, named by its command.
#include <cstring>
#include <string>

#include "html/html_escape.h"
#include "html/output_sream.h"
#include "site/brz9_2007.h"
#include "site/screen_zone.h"
#include "site/zone_page_text.h"
#include "text/log_file.h"
#include "text/str_copy.h"

screenZone_STICKER::screenZone_STICKER(brz9_2007* site, const char* id)
    : brz9_2007_htm_SWAP_item_abs(site, site, id != nullptr ? id : ""), owner_(site) {}

void screenZone_STICKER::set_kind(const char* kind, int32_t company) {
  StrCheckCopy(kind_, kind, sizeof kind_);
  company_ = company;
}

void screenZone_STICKER::show_rubric(int32_t company, const char* rubric, bool open) {
  set_kind("prof_rub", company);
  StrCheckCopy(rubric_, rubric != nullptr ? rubric : "", sizeof rubric_);
  open_ = open ? 1 : 0;
}

void screenZone_STICKER::show_statistics(int32_t company) { set_kind("co_statistics", company); }

void screenZone_STICKER::show_card(const char* style, int32_t company, int32_t position, bool brief) {
  set_kind("def", company);
  StrCheckCopy(style_, style != nullptr ? style : "", sizeof style_);
  position_ = position;
  brief_ = brief ? 1 : 0;
}

void screenZone_STICKER::show_full_profile(const char* style, int32_t company, int32_t position) {
  set_kind("prof_full", company);
  StrCheckCopy(style_, style != nullptr ? style : "", sizeof style_);
  position_ = position;
}

void screenZone_STICKER::set_message(uint8_t language, const char* text) {
  has_message_ = text != nullptr;
  message_language_ = language;
  message_ = text != nullptr ? text : "";
}

void screenZone_STICKER::write_item_content(HTML_Sream* /*context*/, OutputSream* out) {
  if (out == nullptr) return;
  const bool with_message = std::strcmp(kind_, "def") == 0 || std::strcmp(kind_, "prof_full") == 0;
  if (with_message && has_message_) {
    const std::string text = PageText(owner_->module(), message_.c_str(), message_language_);
    out->write(("<span class='sticker_message'>" + html_escape(HtmlEscape::kHtmlText, text.c_str()) + "</span>").c_str(),
               -1);
  }
  // The company card, rubric, full profile and statistics writers come with the lists and the
  // profile.
  Brz_WriteToLogFile((std::string("sticker - the kind is not written yet: ") + kind_).c_str());
}

