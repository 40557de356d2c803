// The information box "sznInfBx": the module's queued messages and, after a search over all data,
// the number of companies found with the offers to continue the search.
#include <string>
#include <vector>

#include "engine/url_coding.h"
#include "engine/xmodule_abs.h"
#include "html/html_escape.h"
#include "html/output_sream.h"
#include "html/toolbar_containers.h"
#include "html/uni_text.h"
#include "lexicon/keyword_user.h"
#include "pages/sres_tg_analizer.h"
#include "pages/zeq_search.h"
#include "pages/zeq_search_tables.h"
#include "site/brz9_2007.h"
#include "site/screen_zone.h"
#include "site/zone_page_text.h"
#include "text/queued_messages.h"

namespace {

// Writes the information box: first the module's messages, then the result of a search over all
// data with links to narrow it. set_words keeps a copy of the phrase and its found fields, and
// write_search_box puts them back if the word set holds the same phrase again by the time the page
// is written. Test searches then decide which links are offered. Writing clears the module's
// messages, so a second write would not show them again.
constexpr BuiltInText kFoundOverAll{"diskov_full", "При поиске по <b>всем данным</b> найдено компаний"};
constexpr BuiltInText kFoundOverAllHint{
    "diskov_full_cnt",
    "Вы можете произвести более точный поиск, выбрав конкретное поле.  (нажмите 'найти' рядом с выбранным полем)"};
constexpr BuiltInText kFindOk{"diskov_full_OK", "найти"};

constexpr size_t kTextSize = 1024;
constexpr size_t kScriptSize = 256;
constexpr int32_t kFieldOptions = 64;

// The message must not be null; the current error and current suspended message are checked before
// they are passed here.
std::string MessageText(XModule_abs* module, const one_SuspendedMessage* message) {
  return PageText(module, message->text(), message->language);
}

}  // namespace

screenZone_INFOBOX::screenZone_INFOBOX(brz9_2007* site)
    : brz9_2007_htm_SWAP_item_abs(site, site, kInfoboxZoneId), owner_(site) {}

// The word set is borrowed and must live until the box is written, while the phrase and found
// fields are copied because the set may be rebuilt in between. last_entry() is an index, so a
// value of 2 stores three entries. Null words reset everything and switch the search box off.
void screenZone_INFOBOX::set_words(KeyWord_user* words, int32_t number) {
  words_ = words;
  number_ = number;
  found_fields_.clear();
  found_union_ = 0;
  phrase_.clear();
  if (words == nullptr) return;
  phrase_ = words->phrase() != nullptr ? words->phrase() : "";
  for (int32_t i = 0; i <= words->last_entry(); ++i) found_fields_.push_back(words->found_fields(i));
  found_union_ = words->found_fields_union();
}

void screenZone_INFOBOX::write_item_content(HTML_Sream* context, OutputSream* out) {
  if (out == nullptr) return;
  // A write the disc refused during the request is told with the request's own messages.
  owner_->queue_refused_write();
  XModule_abs* module = owner_->module();
  if (module != nullptr) {
    std::string block;
    if (module->current_error() != nullptr) {
      block += "<div class='err_msg_hdr'>" + MessageText(module, module->current_error()) + "</div>";
    }
    // Starts at 1, while the loop over suspended messages below starts at 0. With a last index of
    // 2, entries 1 and 2 follow the header.
    for (int32_t i = 1; i <= module->last_error_index(); ++i) {
      block += "<div class='err_msg_text'>" + MessageText(module, module->error_at(i)) + "</div>";
    }
    if (module->current_suspended() != nullptr) {
      block += "<div class='ssp_msg_hdr'>" + MessageText(module, module->current_suspended()) + "</div>";
    }
    for (int32_t i = 0; i <= module->last_suspended_index(); ++i) {
      block += "<div class='ssp_msg_text'>" + MessageText(module, module->suspended_at(i)) + "</div>";
    }
    // The frame is written only around actual messages, so a page without any gets no empty block.
    if (!block.empty()) out->write(("<div class='err_msg_block'>" + block + "</div>").c_str(), -1);
    // A message is shown once: on the page whose box wrote it.
    module->clear_messages(true);
  }
  // A last entry of -1 means the set holds no words, and then there is nothing to offer.
  if (words_ != nullptr && words_->last_entry() >= 0) write_search_box(context, out);
}

void screenZone_INFOBOX::write_search_box(HTML_Sream* context, OutputSream* out) {
  const char* phrase = words_->phrase();
  // The same phrase built again: its entries are the same, their found fields come back.
  const bool same = phrase != nullptr && phrase_ == phrase;
  // The size check protects the indexing below: a last entry of 2 needs exactly three saved
  // values. If the counts differ, the set keeps the found fields it has.
  if (same && static_cast<int32_t>(found_fields_.size()) == words_->last_entry() + 1) {
    // Cleared first, because the saved values are added to each entry and would otherwise mix with
    // what is already there.
    words_->clear_found_fields();
    for (int32_t i = 0; i <= words_->last_entry(); ++i) words_->add_found_fields(i, found_fields_[i]);
    words_->set_found_fields_union(found_union_);
  }
  if (phrase != nullptr) {
    // URL coding can turn one byte into three characters, such as a blank into %20, so a phrase of
    // 10 bytes needs up to 30 and one more for the closing zero. The string is then cut back to
    // the length really used.
    std::string encoded(std::string(phrase).size() * 3 + 1, '\0');
    UrlEncode(encoded.data(), static_cast<int32_t>(encoded.size()), phrase);
    encoded.resize(std::string(encoded.c_str()).size());
    out->write(("<input type=\"hidden\" name=\"SAVED_EXPR\" value=\"" +
                html_escape(HtmlEscape::kHtmlAttr, encoded.c_str()) + "\">")
                   .c_str(),
               -1);
  }
  zeq_search* searches = owner_->searches();
  SresTGAnalizer analizer;
  bool unchecked = false;
  std::vector<int32_t> fields;
  int32_t last_field = -1;
  // Has to run before the test searches, which rebuild the word set that the restored found fields
  // live in. last_field is an index, and -1 means no field to offer.
  analizer.collect_fields(searches, words_, &unchecked, &fields, &last_field);
  const uint8_t language = words_->language();
  // The test searches build the keywords of the phrase again in the same set: they take a copy.
  const std::string text = phrase != nullptr ? phrase : "";
  // From here on the phrase pointer is only compared with null; its characters are read from the
  // copy.
  const bool products = phrase != nullptr && searches->product_search(language, text.c_str(), 'P', true);
  const bool geography = phrase != nullptr && searches->geo_search(language, text.c_str(), true);

  out->write("<div class=\"fcoMsg_common\">", -1);
  // With a count of zero the outer frame stays empty, though the saved phrase has already been
  // written.
  if (number_ != 0) {
    brz9_2007_module* module = owner_->module();
    // This text hides the phrase copy of the same name until the end of the block.
    deco_Text text(nullptr, module != nullptr ? module->text_converter() : nullptr);
    char talk[kTextSize];
    uint8_t talk_language = 18;
    owner_->talk_text(kFoundOverAll.id, 18, BuiltInTextDefault(kFoundOverAll), talk, sizeof talk, &talk_language);
    text.add_markup(talk_language, talk);
    text.add_markup(2, " -&nbsp;");
    text.add_part(2, std::to_string(number_).c_str(), "fcoMsgHi", kPlainText);
    text.add_part(2, ". ", nullptr, kPlainText);
    owner_->talk_text(kFoundOverAllHint.id, 18, BuiltInTextDefault(kFoundOverAllHint), talk, sizeof talk,
                      &talk_language);
    text.add_markup(talk_language, talk);
    out->write("<div class=\"fcoMsg\">", -1);
    text.write(out);
    out->write("</div><div class=\"fcoMsgCont\">", -1);

    toolbar_NOTAGs toolbar(context, "tbx_Za");
    char ok[kTextSize];
    uint8_t ok_language = 18;
    owner_->talk_text(kFindOk.id, 18, BuiltInTextDefault(kFindOk), ok, sizeof ok, &ok_language);
    // Adds the link that runs one search command. It must be called straight after the caption or
    // selection it belongs to, since the toolbar keeps the order of the calls.
    const auto add_offer = [&](const char* command) {
      char script[kScriptSize] = {};
      owner_->command_script(script, sizeof script, command, false, false);
      // A blank between what is searched and the offer ("по продукции найти").
      toolbar.add_text(2, " ", nullptr);
      toolbar.add_link(ok_language, ok, "#", script, "fcoMsg_OK");
    };
    const auto add_mode = [&](int32_t mode) {
      char caption[kTextSize] = {};
      uint8_t caption_language = 18;
      owner_->search_mode_caption(mode, &caption_language, caption, sizeof caption, true);
      toolbar.add_text(caption_language, caption, nullptr);
    };
    // Offered only when the test search for products succeeded; geography follows the same rule
    // with mode 4.
    if (products) {
      add_mode(3);
      add_offer("SEARCHCONT(PS)");
    }
    if (geography) {
      add_mode(4);
      add_offer("SEARCHCONT(GEO)");
    }
    // One link serves all the fields: the selection carries the chosen field's key under
    // SCONT_CRIT, while the command itself names no field.
    if (last_field >= 0) {
      toolbar.add_selection("SCONT_CRIT", 1, kFieldOptions, nullptr, 18, nullptr, false);
      for (int32_t i = 0; i <= last_field; ++i) {
        // A field without a key could not be named in the request, so it is left out of the
        // selection.
        const char* key = zeq_search_type_key(fields[i]);
        if (key == nullptr) continue;
        char caption[kTextSize] = {};
        uint8_t caption_language = 18;
        owner_->search_mode_caption(fields[i], &caption_language, caption, sizeof caption, true);
        toolbar.add_option(key, caption_language, caption, i == 0);
      }
      add_offer("SEARCHCONT(FLD)");
    }
    toolbar.write(out);
    toolbar.clear();
    out->write("</div>", -1);
  }
  // Closes the outer frame opened before the count was tested, so it must stay outside that
  // condition.
  out->write("</div>", -1);
}
