// The sticker: one company block rewritten in place, named by its command: a card of the list, a
// rubric block or the full profile, the statistics block of the company.
#include <cstring>
#include <string>

#include "engine/site_user.h"
#include "html/html_escape.h"
#include "model/co_info.h"
#include "pages/co_profile.h"
#include "pages/co_profile_rubric.h"
#include "pages/documents_list.h"
#include "html/output_sream.h"
#include "site/brz9_2007.h"
#include "site/list_page.h"
#include "site/screen_zone.h"
#include "site/zone_page_text.h"
#include "text/log_file.h"
#include "text/str_copy.h"

// Shows one company block in two phases: a show_ call only stores the kind, the company and the
// fields that kind needs, and write_item_content later picks the writer by the stored kind. Fields
// of other kinds keep their earlier values, so a writer must rely only on what its own show_ call
// sets. A message is stored apart from the kind and goes before a card or a full profile.
screenZone_STICKER::screenZone_STICKER(brz9_2007* site, const char* id)
    : brz9_2007_htm_SWAP_item_abs(site, site, id != nullptr ? id : ""), owner_(site) {}

// The kind must be one of the strings that write_item_content compares; with any other one nothing
// is written.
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

// The text is copied, so the caller's buffer may go. Null withdraws the message, while an empty
// text still counts as one and gives an empty span.
void screenZone_STICKER::set_message(uint8_t language, const char* text) {
  has_message_ = text != nullptr;
  message_language_ = language;
  message_ = text != nullptr ? text : "";
}

void screenZone_STICKER::write_item_content(HTML_Sream* context, OutputSream* out) {
  if (out == nullptr) return;
  // Leaves before the message step, so statistics never carry a message.
  if (std::strcmp(kind_, "co_statistics") == 0) {
    owner_->write_statistics_sticker(company_, out);
    return;
  }
  const bool with_message = std::strcmp(kind_, "def") == 0 || std::strcmp(kind_, "prof_full") == 0;
  if (with_message && has_message_) {
    // Conversion from the message's own language comes first and escaping last, so what reaches
    // the page is the escaped form.
    const std::string text = PageText(owner_->module(), message_.c_str(), message_language_);
    out->write(("<span class='sticker_message'>" + html_escape(HtmlEscape::kHtmlText, text.c_str()) + "</span>").c_str(),
               -1);
  }
  if (std::strcmp(kind_, "def") == 0) {
    write_card(context, out);
  } else if (std::strcmp(kind_, "prof_rub") == 0) {
    write_rubric(context, out);
  } else if (std::strcmp(kind_, "prof_full") == 0) {
    brz9_2007_co_profile profile(owner_->profile_site(), nullptr, -1, company_);
    profile.write_profile(context, out, company_, position_);
  }
}

void screenZone_STICKER::write_card(HTML_Sream* context, OutputSream* out) {
  brz9_2007_list_site view(owner_, nullptr);
  brz9_2007_documents_list list(&view, nullptr, false, style_);
  brz_site_user_abs* user = owner_->user();
  const bool marked = list.is_checked_in_request(user != nullptr ? user->request_fields() : nullptr, position_);
  char checkbox[brz_documents_list_base::kCheckboxIdSize];
  // Copied so that the id does not depend on what the list does with its own text while
  // write_document runs.
  StrCheckCopy(checkbox, list.checkbox_id(position_), sizeof checkbox);
  list.write_document(context, out, company_, position_, checkbox, marked, brief_ != 0, style_, false);
}

void screenZone_STICKER::write_rubric(HTML_Sream* context, OutputSream* out) {
  brz9_2007_profile_site* site = owner_->profile_site();
  brz9_co_info info(site->co_info_host(), site->database(), site->paid_entries());
  if (site->database() == nullptr || !info.load(company_, site->current_geo(), -1, 0, -1)) return;
  co_profile_rubric block(site, context, company_, &info);
  bool inside = false;
  co_product_line line;
  for (bool more = info.first_product(&line); more; more = info.next_product(&line)) {
    if (line.level == '5') {
      inside = std::strcmp(line.code, rubric_) == 0;
      if (inside) block.set_head(line, open_ != 0);
    } else if (inside && line.level == '6') {
      block.add_rubric(line);
    }
  }
  block.write(out);
}
