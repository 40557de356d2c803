// The information box "sznInfBx": the module's queued messages.
#include <string>

#include "engine/xmodule_abs.h"
#include "html/output_sream.h"
#include "site/brz9_2007.h"
#include "site/screen_zone.h"
#include "site/zone_page_text.h"
#include "text/queued_messages.h"

namespace {

std::string MessageText(XModule_abs* module, const one_SuspendedMessage* message) {
  return PageText(module, message->text(), message->language);
}

}  // namespace

screenZone_INFOBOX::screenZone_INFOBOX(brz9_2007* site)
    : brz9_2007_htm_SWAP_item_abs(site, site, kInfoboxZoneId) {}

void screenZone_INFOBOX::write_item_content(HTML_Sream* /*context*/, OutputSream* out) {
  if (out == nullptr || messages_ == nullptr) return;
  std::string block;
  if (messages_->current_error() != nullptr) {
    block += "<div class='err_msg_hdr'>" + MessageText(messages_, messages_->current_error()) + "</div>";
  }
  for (int32_t i = 1; i <= messages_->last_error_index(); ++i) {
    block += "<div class='err_msg_text'>" + MessageText(messages_, messages_->error_at(i)) + "</div>";
  }
  for (int32_t i = 0; i <= messages_->last_suspended_index(); ++i) {
    block += "<div class='ssp_msg_text'>" + MessageText(messages_, messages_->suspended_at(i)) + "</div>";
  }
  if (!block.empty()) out->write(("<div class='err_msg_block'>" + block + "</div>").c_str(), -1);
}

