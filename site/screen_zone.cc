// The site's zones: the information box with the module's messages, the business-card column,
// the sticker and the banner.
#include "site/screen_zone.h"

#include <cstring>
#include <vector>

#include "engine/xmodule_abs.h"
#include "html/html_escape.h"
#include "html/output_sream.h"
#include "site/brz9_2007.h"
#include "text/code_page_converter.h"
#include "text/log_file.h"
#include "text/queued_messages.h"
#include "text/str_copy.h"

namespace {

// A text of a language as UTF-8 page text (its markup kept).
std::string PageText(XModule_abs* module, const char* text, uint8_t language) {
  // A null text gives an empty string. Without a converter, or when the conversion fails, the text
  // is returned with its bytes unchanged, so a message is not lost.
  if (text == nullptr) return std::string();
  // Leaves four output bytes for each input byte and 16 spare: a text of 10 bytes gets a buffer of
  // 56.
  std::vector<char> out(std::strlen(text) * 4 + 16);
  ConvertText_abs* converter = module != nullptr ? module->text_converter() : nullptr;
  if (converter == nullptr || !converter->to_utf8(out.data(), static_cast<int32_t>(out.size()), text, language)) {
    return text;
  }
  return out.data();
}

std::string MessageText(XModule_abs* module, const one_SuspendedMessage* message) {
  return PageText(module, message->text(), message->language);
}

}  // namespace

screenZone_INFOBOX::screenZone_INFOBOX(brz9_2007* site)
    : brz9_2007_htm_SWAP_item_abs(site, site, kInfoboxZoneId) {}

// Collects the blocks in a string first, in the order headline, queued errors, suspended messages.
// With nothing collected, not even the surrounding div is written.
void screenZone_INFOBOX::write_item_content(HTML_Sream* /*context*/, OutputSream* out) {
  if (out == nullptr || messages_ == nullptr) return;
  std::string block;
  if (messages_->current_error() != nullptr) {
    block += "<div class='err_msg_hdr'>" + MessageText(messages_, messages_->current_error()) + "</div>";
  }
  // Entry 0 is passed over here, while the suspended messages below start from 0. Both last
  // indexes are inclusive: a last error index of 3 writes entries 1, 2 and 3.
  for (int32_t i = 1; i <= messages_->last_error_index(); ++i) {
    block += "<div class='err_msg_text'>" + MessageText(messages_, messages_->error_at(i)) + "</div>";
  }
  for (int32_t i = 0; i <= messages_->last_suspended_index(); ++i) {
    block += "<div class='ssp_msg_text'>" + MessageText(messages_, messages_->suspended_at(i)) + "</div>";
  }
  if (!block.empty()) out->write(("<div class='err_msg_block'>" + block + "</div>").c_str(), -1);
}

screenZone_BCOLUMN::screenZone_BCOLUMN(brz9_2007* site)
    : brz9_2007_htm_SWAP_item_abs(site, site, kBcolumnZoneId) {}

// A null id is passed to the base as an empty text.
screenZone_STICKER::screenZone_STICKER(brz9_2007* site, const char* id)
    : brz9_2007_htm_SWAP_item_abs(site, site, id != nullptr ? id : ""), owner_(site) {}

// Replaces only the kind and the company. The style, position, rubric and flags keep what an
// earlier show call left, so each caller sets those its kind needs.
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

// Leaves brief_ as it was; only show_card sets that flag.
void screenZone_STICKER::show_full_profile(const char* style, int32_t company, int32_t position) {
  set_kind("prof_full", company);
  StrCheckCopy(style_, style != nullptr ? style : "", sizeof style_);
  position_ = position;
}

// Null takes the message away. An empty text still counts as a message and gives an empty span.
// The text is kept unconverted with its language, and write_item_content converts it.
void screenZone_STICKER::set_message(uint8_t language, const char* text) {
  has_message_ = text != nullptr;
  message_language_ = language;
  message_ = text != nullptr ? text : "";
}

void screenZone_STICKER::write_item_content(HTML_Sream* /*context*/, OutputSream* out) {
  if (out == nullptr) return;
  // Only "def" and "prof_full" show the message; for "prof_rub" and "co_statistics" a message that
  // was set stays unwritten.
  const bool with_message = std::strcmp(kind_, "def") == 0 || std::strcmp(kind_, "prof_full") == 0;
  if (with_message && has_message_) {
    // Converted to page text first and escaped after, so markup characters in the message appear
    // as plain characters, unlike the information box, which keeps the markup.
    const std::string text = PageText(owner_->module(), message_.c_str(), message_language_);
    out->write(("<span class='sticker_message'>" + html_escape(HtmlEscape::kHtmlText, text.c_str()) + "</span>").c_str(),
               -1);
  }
  // The company card, rubric, full profile and statistics writers come with the lists and the
  // profile.
  Brz_WriteToLogFile((std::string("sticker - the kind is not written yet: ") + kind_).c_str());
}

screenZone_BANNER::screenZone_BANNER(brz9_2007* site)
    : brz9_2007_htm_SWAP_item_abs(site, site, kBannerZoneId), owner_(site) {}

void screenZone_BANNER::write_item_content(HTML_Sream* /*context*/, OutputSream* out) {
  if (out == nullptr) return;
  char picture[1024];
  char script[4096];
  // True means that both buffers are filled and the paid banner is written; otherwise the default
  // picture below is used.
  if (owner_->banner_click_script(picture, sizeof picture, script, sizeof script)) {
    // Both values stand inside double-quoted attributes, so they are escaped for that place. The
    // browser undoes the escaping before it runs the script, so a quote in the script does not end
    // the attribute early.
    out->write(("<A HREF=\"#\" onClick=\"" + html_escape(HtmlEscape::kHtmlAttr, script) + "\"><IMG SRC=\"" +
                html_escape(HtmlEscape::kHtmlAttr, picture) + "\" BORDER=\"0\"></A>")
                   .c_str(),
               -1);
    return;
  }
  brz9_2007_module* module = owner_->module();
  // Without a module there is nothing to build the address, so a relative path to the same picture
  // is used.
  const char* address = module != nullptr ? module->file_url("cd_ban.png", "pic") : "pic/cd_ban.png";
  out->write(("<IMG SRC=\"" + html_escape(HtmlEscape::kHtmlAttr, address) + "\" BORDER=\"0\">").c_str(), -1);
}
