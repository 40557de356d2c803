// The companies of a result list: the card of "def_Sticker" (check box, country, name, e-mail,
// close picture; mail form, logo, address, web addresses, phones, faxes, business text and the
// found line) and the table row of "tbl1". Every company text comes from the company facade and
// is written as an escaped text run; only program markup is written as it stands.
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "engine/brz_abs2.h"
#include "engine/xmodule_abs.h"
#include "html/element_writers.h"
#include "html/html_sream.h"
#include "html/output_sream.h"
#include "html/start_tag.h"
#include "html/uni_text.h"
#include "lexicon/keyword_user.h"
#include "model/co_info.h"
#include "model/co_info_host.h"
#include "pages/card_mail_form.h"
#include "pages/documents_list.h"
#include "pages/scheme_site.h"
#include "users/lg2_events.h"

namespace {

// Writes one company of a result list as HTML, either as a card (write_sticker) or as a table row
// (write_table_row). Both build a brz9_co_info for that one company, load it, and write nothing
// when the load fails. The texts are then asked for one by one; a getter takes the wanted language
// and may answer in another, so text is written in the language that came back. In a card the head
// comes first, because its cell count and mail flag shape the body below it. Rendered picture tags
// and the mail texts are members, shared by the companies this object writes.
constexpr size_t kTalkSize = 256;
// The mail form's elements are numbered this far after the card's position.
constexpr int32_t kMailFormOffset = 100;
// The byte that stands for the name separator while the name is split into its escaped parts.
constexpr char kSplit[] = "\x01";

// Program markup as plain text; a literal's length is known where it is written.
void Put(OutputSream* out, std::string_view text) {
  // A null stream is let through silently here, so callers need no check before writing markup.
  if (out != nullptr) out->write_bytes(text.data(), text.size(), kPlainText);
}

// A check box of the id, checked when marked.
void CheckBox(OutputSream* out, const char* id, bool marked) {
  // A null id gives an empty NAME rather than a null one, since a null attribute value is kept for
  // CHECKED.
  const char* name = id != nullptr ? id : "";
  if (marked) {
    write_start_tag(out, "INPUT", {{"TYPE", "CHECKBOX"}, {"NAME", name}, {"CHECKED", nullptr}});
  } else {
    write_start_tag(out, "INPUT", {{"TYPE", "CHECKBOX"}, {"NAME", name}});
  }
}

}  // namespace

// Renders a picture's tag once and repeats the kept text for later companies. The cache key is the
// file name alone, so the module must give the same address for a file as long as this object
// lives.
void brz9_2007_documents_list::write_picture(XModule_abs* module, OutputSream* out, const char* file) {
  picture_file_.assign(file);
  const auto kept = picture_tags_.find(picture_file_);
  if (kept != picture_tags_.end()) {
    Put(out, kept->second);
    return;
  }
  // Without a module the bare file name serves as the address.
  gr_image image(module != nullptr ? module->file_url(file, "pic") : file, nullptr, nullptr, "0", "0");
  OutputSream_plain_copy tag;
  image.write(&tag);
  // A tag that did not stay plain text cannot be replayed from the cache: the copy is dropped, the
  // image is written again straight to the stream, and nothing is kept.
  if (!tag.plain()) {
    image.write(out);
    return;
  }
  // Written before the text is moved into the cache, since the tag can no longer be relied on to
  // hold it afterwards.
  Put(out, tag.text());
  picture_tags_.emplace(picture_file_, std::move(tag.text()));
}

void brz9_2007_documents_list::write_picture_cell(XModule_abs* module, OutputSream* out, const char* file) {
  Put(out, "<TD>");
  write_picture(module, out, file);
  Put(out, "</TD>");
}

// Leaves an empty string when there is no site or the site refuses the command, so callers use the
// buffer without a result to check. Clearing again after a refusal drops whatever the call had
// begun to write. The size must be at least 1.
void brz9_2007_documents_list::command_script(char* script, size_t size, const char* command, bool partial) {
  script[0] = '\0';
  if (site() == nullptr || !site()->command_script(script, static_cast<int32_t>(size), command, partial, false)) {
    script[0] = '\0';
  }
}

// The language goes in as the wanted one and is passed by pointer; callers write the text with the
// value it holds after the call. Without a site or a module the lookup runs with null tables.
void brz9_2007_documents_list::talk(const BuiltInText& text, uint8_t* language, char* out, size_t size) {
  XModule_abs* module = site() != nullptr ? site()->module() : nullptr;
  LookUpBuiltInText(module != nullptr ? module->talk_tables() : nullptr, text, language, out, size);
}

void brz9_2007_documents_list::write_text(HTML_Sream* context, OutputSream* out, uint8_t language,
                                          const char* text, bool marked) {
  uniText run(context, language, text, kNoRunClass);
  // Found words have to be marked before the run is written; marking changes the run, not the
  // stream. Without a site the text goes out unmarked.
  if (marked && site() != nullptr) site()->mark_found_words(&run, language);
  run.write(out);
}

// Loads the company for a list entry and returns whether that worked; the callers write no markup
// before they know. Without a host the current geo is passed as -1.
bool brz9_2007_documents_list::load(brz9_co_info* company, int32_t number, int32_t index, bool marked,
                                    bool whole) {
  brz9_co_info_host* host = list_site_->co_info_host();
  if (!whole) company->read_for_cards();
  return company->load(number, host != nullptr ? host->current_geo() : -1, index, marked ? 1 : 0, kEvCoInList);
}

// Returns false with nothing written when the company has no name to give, which lets the caller
// put a filler into the cell.
bool brz9_2007_documents_list::write_name(HTML_Sream* context, OutputSream* out, brz9_co_info* company,
                                          uint8_t language) {
  uint8_t name_language = language;
  std::string name;
  std::string script;
  if (!company->get_name(&name_language, &name, &script, true, kSplit)) return false;
  write_named(context, out, name_language, name, script);
  return true;
}

// Writes the name as a link that runs the script. The name separator is markup and would be
// escaped inside a text run, so the name arrives with the split byte in its place and each side is
// written as its own run.
void brz9_2007_documents_list::write_named(HTML_Sream* context, OutputSream* out, uint8_t name_language,
                                           const std::string& name, const std::string& script) {
  write_start_tag(out, "A", {{"HREF", "#"}, {"onClick", script.c_str()}});
  // For "Alfa", the split byte and "Beta", split is 4: "Alfa" is written, then the separator, then
  // "Beta" from position 5. Without the byte split is npos, the first substr takes the whole name
  // and the second part is skipped.
  const size_t split = name.find(kSplit[0]);
  write_text(context, out, name_language, name.substr(0, split).c_str(), false);
  if (split != std::string::npos) {
    Put(out, kNameSeparator);
    write_text(context, out, name_language, name.substr(split + 1).c_str(), false);
  }
  Put(out, "</A>");
}

// Writes the cells of the card's first table row. The count handed back leaves out the check box
// cell, because the body row puts a blank cell of its own under it; the count is 4 with a name and
// 3 without.
void brz9_2007_documents_list::write_card_head(HTML_Sream* context, OutputSream* out, brz9_co_info* company,
                                               int32_t number, int32_t index, const char* checkbox_id,
                                               bool marked, bool brief, uint8_t language, int32_t* cells,
                                               bool* has_mail) {
  XModule_abs* module = site() != nullptr ? site()->module() : nullptr;
  brz9j_scheme_site* view = list_site_->scheme_site();
  Put(out, "<TD CLASS=\"td_co_Tool\">");
  CheckBox(out, checkbox_id, marked);
  Put(out, "</TD>");
  *cells = 0;

  char picture[32];
  // The first two letters of the sign's country code, in lower case.
  std::snprintf(picture, sizeof picture, "ico_%.2s.png", company->country());
  // Starts after "ico_" and stops at the dot, so only the country letters change: "DE" gives
  // "ico_de.png". The conversion is plain ASCII and does not depend on the locale.
  for (char* c = picture + 4; *c != '.' && *c != '\0'; ++c) {
    if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
  }
  Put(out, "<TD CLASS=\"td_co_Tool\">");
  write_picture(module, out, picture);
  Put(out, "</TD>");
  ++*cells;

  uint8_t name_language = language;
  std::string name;
  std::string script;
  // A company without a name gets no name cell at all, and the count stays one lower so that the
  // body's COLSPAN still fits.
  if (company->get_name(&name_language, &name, &script, true, kSplit)) {
    const bool paid = list_site_->paid_entries() != nullptr && company->fully_visible();
    Put(out, paid ? "<TD CLASS=\"td_co_Name_adv\">" : "<TD CLASS=\"td_co_Name\">");
    write_named(context, out, name_language, name, script);
    Put(out, "</TD>");
    ++*cells;
  }

  // The mail flag needs both a successful call and a nonempty address. It picks the link or the
  // filler here and decides later in write_sticker whether a mail form follows.
  std::string email;
  *has_mail = company->get_email(&email) && !email.empty();
  Put(out, "<TD CLASS=\"td_co_Mail\">");
  if (*has_mail) {
    char block[32];
    // The link addresses the form's block by this name; write_sticker builds the same "dv_" and
    // index for the form, so the two formats must change together.
    std::snprintf(block, sizeof block, "dv_%d", static_cast<int>(index));
    write_mail_link(view, context, out, block, &mail_link_text_);
  } else {
    Put(out, "&nbsp;");
  }
  Put(out, "</TD>");
  ++*cells;

  Put(out, "<TD CLASS=\"td_co_Tool\">");
  // Only an opened card has the close picture. The cell itself is written either way, which keeps
  // the column count independent of brief.
  if (!brief) {
    char command[160];
    // The closing command carries the style, company number, list position and element id; number
    // 1200 at position 3 puts "1200,3" between the style and the element.
    std::snprintf(command, sizeof command, "VNBS_brief(%s,%ld,%d,%s)", style_, static_cast<long>(number),
                  static_cast<int>(index), element_id_);
    char script[kScriptSize];
    command_script(script, sizeof script, command, true);
    write_start_tag(out, "A", {{"HREF", "#"}, {"onClick", script}});
    write_picture(module, out, "ico_close.png");
    Put(out, "</A>");
  }
  Put(out, "</TD>");
  ++*cells;
}

// Writes address, web addresses, phones and faxes as rows of one table. A missing or empty item
// leaves no row, while the table itself is written even if it stays empty. Address and web texts
// get found words marked, phone and fax numbers do not.
void brz9_2007_documents_list::write_contacts(HTML_Sream* context, OutputSream* out, brz9_co_info* company,
                                              uint8_t language) {
  XModule_abs* module = site() != nullptr ? site()->module() : nullptr;
  Put(out, "<TABLE CLASS=\"co_Info\" CELLPADDING=\"0\" CELLSPACING=\"0\" BORDER=\"0\">");
  uint8_t text_language = language;
  std::string text;
  if (company->get_address(&text_language, &text) && !text.empty()) {
    Put(out, "<TR>");
    write_picture_cell(module, out, "ico_address.png");
    Put(out, "<TD>");
    write_text(context, out, text_language, text.c_str(), true);
    Put(out, "</TD></TR>");
  }
  list_site_->debug_message("def_Sticker #4:");
  std::string address;
  std::string link;
  uint8_t link_flag = 0;
  // The same strings and flag are handed to each call, so a row has to be written completely
  // before next_www fills them again.
  for (bool more = company->first_www(&address, &link, &link_flag); more;
       more = company->next_www(&address, &link, &link_flag)) {
    Put(out, "<TR>");
    write_picture_cell(module, out, "ico_url.png");
    Put(out, "<TD>");
    // An address becomes a link only with both a flag and a link text; otherwise it is shown as
    // plain text. The same value closes the anchor below, so opening and closing stay paired.
    const bool linked = link_flag != 0 && !link.empty();
    if (linked) write_start_tag(out, "A", {{"HREF", link.c_str()}, {"target", "_blank"}});
    // The web address calls report no language, so the run uses the fixed language 2.
    write_text(context, out, 2, address.c_str(), true);
    if (linked) Put(out, "</A>");
    Put(out, "</TD></TR>");
  }
  static const struct {
    const char* picture;
    bool phone;
  } kRows[] = {{"ico_phone.png", true}, {"ico_fax.png", false}};
  for (const auto& row : kRows) {
    std::string numbers;
    const bool found = row.phone ? company->phone_numbers(language, &numbers) : company->fax_numbers(language, &numbers);
    if (!found || numbers.empty()) continue;
    Put(out, "<TR>");
    write_picture_cell(module, out, row.picture);
    Put(out, "<TD>");
    write_text(context, out, language, numbers.c_str(), false);
    Put(out, "</TD></TR>");
  }
  Put(out, "</TABLE>");
}

// Tries the nature of business first and the description second. A brief card stops after the
// first text it can write; a full card writes each one that qualifies.
void brz9_2007_documents_list::write_business(HTML_Sream* context, OutputSream* out, brz9_co_info* company,
                                              int32_t /*index*/, bool brief, uint8_t language) {
  using getter = bool (brz9_co_info::*)(uint8_t*, std::string*, std::string*, const char*, const char*, bool,
                                        uint8_t*);
  static const getter kGetters[] = {&brz9_co_info::get_nature_of_business, &brz9_co_info::get_description};
  for (getter get : kGetters) {
    uint8_t text_language = language;
    std::string text;
    std::string script;
    uint8_t was_cut = 0;
    // The script is asked for only in brief form, where the continuation link needs it. A text
    // that came back in another language than the wanted one is skipped, so in a brief card the
    // description still gets its turn.
    if (!(company->*get)(&text_language, &text, brief ? &script : nullptr, style_, element_id_, brief, &was_cut) ||
        text.empty() || text_language != language) {
      continue;
    }
    Put(out, "<DIV CLASS=\"co_Business\">");
    write_text(context, out, text_language, text.c_str(), true);
    // The continuation link appears only when the getter reported a cut; the flag starts at 0 in
    // each round, so one text's cut cannot leak into the next.
    if (brief && was_cut != 0) {
      Put(out, " &nbsp; ");
      // The link's wording follows the language of the user's shell, while the business text
      // beside it follows the data language.
      uint8_t more_language = list_site_->scheme_site()->user_shell_language();
      char more[kTalkSize];
      talk(kCardViewMore, &more_language, more, sizeof more);
      write_start_tag(out, "A", {{"HREF", "#"}, {"onClick", script.c_str()}});
      write_text(context, out, more_language, more, false);
      Put(out, "</A>");
    }
    Put(out, "</DIV>");
    if (brief) return;
  }
}

void brz9_2007_documents_list::write_found_line(HTML_Sream* context, OutputSream* out, brz9_co_info* company,
                                                uint8_t language) {
  Put(out, "<DIV CLASS=\"co_Found\">");
  uint8_t text_language = language;
  std::string text;
  KeyWord_user* keywords = site() != nullptr ? site()->keyword_user(language) : nullptr;
  // The checks run in this order, so the company is not searched without keywords. Any failure
  // leaves found false: the line then shows only the "approximate" heading, with no text after it.
  const bool found = keywords != nullptr &&
                     company->find_matching_text(&text_language, &text, keywords, list_site_->get_text_checker()) &&
                     !text.empty();
  uint8_t head_language = list_site_->scheme_site()->user_shell_language();
  char head[kTalkSize];
  talk(found ? kCardDiscovered : kCardApproximate, &head_language, head, sizeof head);
  uniText run(context, head_language, head, "co_Found_hdr");
  run.write(out);
  if (found) write_text(context, out, text_language, text.c_str(), true);
  Put(out, "</DIV>");
}

void brz9_2007_documents_list::write_sticker(HTML_Sream* context, OutputSream* out, int32_t company_number,
                                             int32_t index, const char* checkbox_id, bool marked, bool brief) {
  brz9j_scheme_site* view = list_site_->scheme_site();
  list_site_->debug_message("def_Sticker #1:");
  brz9_co_info company(list_site_->co_info_host(), view->database_context(), list_site_->paid_entries());
  // The found line looks at every text of the company: the card reads it whole then.
  if (!load(&company, company_number, index, marked, list_site_->found_over_all_data())) return;
  list_site_->debug_message("def_Sticker #2:");
  const uint8_t language = view->user_data_language();
  list_site_->set_form_element_number(index);

  Put(out, "<TABLE CELLPADDING=\"0\" CELLSPACING=\"0\" WIDTH=\"100%\" BORDER=\"0\"><TR>");
  int32_t cells = 0;
  bool has_mail = false;
  write_card_head(context, out, &company, company_number, index, checkbox_id, marked, brief, language, &cells,
                  &has_mail);
  char colspan[16];
  // With 4 counted cells the body spans 4 columns beside the blank cell under the check box, which
  // matches the 5 columns of the head row.
  std::snprintf(colspan, sizeof colspan, "%d", static_cast<int>(cells));
  Put(out, "</TR><TR><TD>&nbsp;</TD>");
  write_start_tag(out, "TD", {{"COLSPAN", colspan}, {"CLASS", "td_stcBody"}});

  // A position from a request so large that the form's number would not fit stands in no list:
  // the card goes without its mail form.
  if (has_mail && index <= std::numeric_limits<int32_t>::max() - kMailFormOffset) {
    // The head hands back only the flag, so the address is fetched a second time here.
    std::string email;
    company.get_email(&email);
    list_site_->set_form_element_number(index + kMailFormOffset);
    char block[32];
    char area[32];
    // For index 7 the block is "dv_7", the name the head's mail link uses, and the text area is
    // "tx_107", shifted by the form offset.
    std::snprintf(block, sizeof block, "dv_%d", static_cast<int>(index));
    std::snprintf(area, sizeof area, "tx_%d", static_cast<int>(index + kMailFormOffset));
    // The address goes into the page's script: in the page's UTF-8.
    const std::string address =
        deco_page_text(context != nullptr ? context->converter() : nullptr, company.data_language(), email.c_str());
    const std::string send = sendmail_command(style_, company_number, index, element_id_, area, address.c_str());
    write_mail_form(view, context, out, &mail_texts_, block, area, send.c_str());
  }

  Put(out, "<DIV CLASS=\"co_Logo\">");
  std::string logo;
  std::string logo_script;
  int32_t width = 0;
  int32_t height = 0;
  // The logo's name is replaced by its page address inside the condition, after get_logo has
  // succeeded. An empty address counts as no logo and leads to the filler.
  if (company.get_logo(&logo, &width, &height, &logo_script) &&
      !(logo = list_site_->picture_address(logo)).empty()) {
    write_start_tag(out, "A", {{"HREF", "#"}, {"onClick", logo_script.c_str()}});
    gr_image image(logo.c_str(), nullptr, nullptr, "0", "0");
    image.write(out);
    Put(out, "</A>");
  } else {
    Put(out, "&nbsp;");
  }
  Put(out, "</DIV>");

  list_site_->debug_message("def_Sticker #3:");
  write_contacts(context, out, &company, language);
  list_site_->debug_message("def_Sticker #5:");
  write_business(context, out, &company, index, brief, language);
  list_site_->debug_message("def_Sticker #6:");
  // This is the same setting that made load read the company whole; the two must agree, or the
  // search would run over a company narrowed for cards.
  if (list_site_->found_over_all_data()) write_found_line(context, out, &company, language);
  Put(out, "</TD></TR></TABLE>");
  list_site_->debug_message("def_Sticker final:");
}

// Writes the row with four cells in any case: check box, name, address and phones. Missing values
// get a filler instead of losing their cell, so the columns stay aligned. The load is always the
// narrowed one, as a row has no found line.
void brz9_2007_documents_list::write_table_row(HTML_Sream* context, OutputSream* out, int32_t company_number,
                                               int32_t index, const char* checkbox_id, bool marked, bool /*brief*/) {
  brz9j_scheme_site* view = list_site_->scheme_site();
  brz9_co_info company(list_site_->co_info_host(), view->database_context(), list_site_->paid_entries());
  if (!load(&company, company_number, index, marked, false)) return;
  const uint8_t language = view->user_data_language();
  Put(out, "<TR><TD>");
  CheckBox(out, checkbox_id, marked);
  Put(out, "</TD>");
  const bool paid = list_site_->paid_entries() != nullptr && company.fully_visible();
  Put(out, paid ? "<TD CLASS=\"tbl1_td_Name_adv\">" : "<TD CLASS=\"tbl1_td_Name\">");
  if (!write_name(context, out, &company, language)) Put(out, "&nbsp;");
  Put(out, "</TD><TD CLASS=\"tbl1_td_Adr\">");
  uint8_t address_language = language;
  std::string text;
  if (company.get_address(&address_language, &text) && !text.empty()) {
    write_text(context, out, address_language, text.c_str(), true);
  } else {
    Put(out, "&nbsp;");
  }
  Put(out, "</TD><TD CLASS=\"tbl1_td_Ph\">");
  std::string phones;
  if (company.phone_numbers(language, &phones) && !phones.empty()) write_text(context, out, language, phones.c_str(), false);
  else Put(out, "&nbsp;");
  Put(out, "</TD></TR>");
}
