// The company profile page.
#include "pages/co_profile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/brz_abs2.h"
#include "engine/decod_input.h"
#include "engine/site_user.h"
#include "engine/xmodule_abs.h"
#include "html/html_escape.h"
#include "html/html_operator.h"
#include "html/uni_text.h"
#include "model/co_info.h"
#include "model/company_map.h"
#include "model/zeq_database.h"
#include "pages/card_mail_form.h"
#include "pages/co_profile_rubric.h"
#include "pages/co_profile_site.h"
#include "pages/pgs_navigator.h"
#include "pages/scheme_site.h"
#include "pages/site_helpers.h"
#include "pages/td_SimpleImage_NOTags.h"
#include "storage/coding.h"
#include "text/log_file.h"

namespace {

// Writes a company profile as a document of the list classes: write_page starts the list page, and
// write_doc_sticker_ex turns a record or plain index into the company's map index for
// write_profile. That method loads one brz9_co_info and passes it to the section writers in page
// order; the sections after the contact table leave out their heading and table when the company
// has no data for them. The site object carries the shared state: the invitation flag, the current
// company and the counter behind the form element ids. Languages travel with their texts, since a
// lookup may return a text in another language than asked.
constexpr int32_t kTalkSize = 1024;
// Holds a three-character prefix, a 32-bit number of at most 11 characters and the NUL.
constexpr int32_t kIdSize = 32;
// The day-log event of a profile view.
constexpr int32_t kEventViewCompany = 8;

void Write(OutputSream* out, const char* html) { out->write(html, kPlainText); }

talk3* TalkTables(brz9j_scheme_site* site) {
  XModule_abs* module = site->site_base()->module();
  return module != nullptr ? module->talk_tables() : nullptr;
}

const char* PictureUrl(brz9j_scheme_site* site, const char* file, std::string* local) {
  // The returned address may point into *local, so the caller's string must live as long as the
  // address is used.
  return pic_folder_address(site->site_base()->module(), file, local);
}

}  // namespace

bool invitation_date_valid(const char* oc67, int32_t today) {
  if (oc67 == nullptr || oc67[0] == '\0') return false;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(oc67, &end, 16);
  // The whole text must be one hexadecimal number. Text without digits, trailing characters and
  // values above 0x7FFFFFFF are refused; strtoull returns its maximum on overflow, which the last
  // test catches.
  if (end == oc67 || *end != '\0' || value > 0x7FFFFFFFull) return false;
  char digits[32];
  // The value is written in decimal with at least eight digits and cut after the eighth, and that
  // number is compared with today. "1E240" becomes 00123456, that is 123456; "7FFFFFFF" is
  // 2147483647 and is cut to 21474836. A number equal to today is still valid.
  std::snprintf(digits, sizeof digits, "%.8lld", static_cast<long long>(value));
  digits[8] = '\0';
  return today <= std::atoi(digits);
}

brz9_2007_co_profile::brz9_2007_co_profile(co_profile_site_abs* site, brz_list_abs* list,
                                           int32_t list_index, int32_t map_index)
    : brz_documents_list_abs(site->scheme_site()->site_base()), site_(site), map_index_(map_index) {
  brz_abs2* base = site->scheme_site()->site_base();
  brz_site_user_abs* user = base->user();
  // Without a user there are no request fields and the list gets null for them.
  set_source(list, user != nullptr ? user->request_fields() : nullptr, true);
  // A list index of -1 means the profile has no place in a list, so the document page is left as
  // it is.
  if (list_index != -1) base->set_document_page(list_index);
}

void brz9_2007_co_profile::write_page(HTML_Sream* context, OutputSream* out) {
  write_list_page(context, out, 1, map_index_);
}

void brz9_2007_co_profile::wr_navigator(HTML_Sream* context, OutputSream* out,
                                        const brz_navigator_info& info) {
  brz9j_scheme_site* site = site_->scheme_site();
  write_document_navigator(context, out, site->site_base()->module(), TalkTables(site),
                           site->user_shell_language(), info, pgs_document_view::kProfile,
                           one_document());
}

void brz9_2007_co_profile::write_doc_sticker_ex(HTML_Sream* context, OutputSream* out,
                                                const void* record, int32_t index,
                                                const char* /*checkbox_id*/, bool /*marked*/) {
  // With a record, the map index is decoded from it and index is the position in the list; without
  // one, index is itself the map index and there is no list position. A record holding 1205 at
  // index 3 gives (1205, 3); a null record with index 1205 gives (1205, -1).
  if (record != nullptr) {
    write_profile(context, out, DecodeInt32(record), index);
  } else {
    write_profile(context, out, index, -1);
  }
}

uint8_t brz9_2007_co_profile::talk(const BuiltInText& text, char* out, int32_t size) {
  brz9j_scheme_site* site = site_->scheme_site();
  // Goes into the lookup as the wanted language and comes out as that of the text written to out.
  // Callers must pass the returned value on with the text, not the interface language.
  uint8_t language = site->user_shell_language();
  LookUpBuiltInText(TalkTables(site), text, &language, out, size);
  return language;
}

void brz9_2007_co_profile::write_section_heading(HTML_Sream* context, OutputSream* out,
                                                 uint8_t language, const char* css_class,
                                                 const char* text) {
  html_Operator div("DIV");
  if (css_class != nullptr && css_class[0] != '\0') div.set("CLASS", css_class);
  div.write_open(out);
  uniText run(context, language, text, kNoRunClass);
  run.write(out);
  div.write_close(out);
}

void brz9_2007_co_profile::write_text(HTML_Sream* context, OutputSream* out, uint8_t language,
                                      const std::string& text, bool marked) {
  uniText run(context, language, text.c_str(), kNoRunClass);
  // Marking changes the run, so it has to come before the run is written.
  if (marked) site_->scheme_site()->site_base()->mark_found_words(&run, language);
  run.write(out);
}

void brz9_2007_co_profile::write_joined(HTML_Sream* context, OutputSream* out, uint8_t language,
                                        const std::string& text, const char* separator,
                                        bool marked) {
  // The pieces are gathered in one run, so that found words are marked over the whole text and not
  // piece by piece. With "+" as separator, "A+B" becomes the text A, the markup "+" and the text
  // B.
  uniText run(context, 0, nullptr, nullptr);
  // The separator must not be empty: from would then stay where it is and the loop would not end.
  const size_t length = std::strlen(separator);
  size_t from = 0;
  for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
    run.add_part(language, text.substr(from, at - from).c_str(), kNoRunClass, kPlainText);
    run.add_markup(language, separator);
    from = at + length;
  }
  // Adds what follows the last separator, or the whole text when it has none.
  run.add_part(language, text.substr(from).c_str(), kNoRunClass, kPlainText);
  if (marked) site_->scheme_site()->site_base()->mark_found_words(&run, language);
  run.write(out);
}

void brz9_2007_co_profile::write_calls(HTML_Sream* context, OutputSream* out, uint8_t language,
                                       const std::string& text) {
  // The text alternates between plain text and ready markup, and each mark switches over. With M
  // standing for the mark, "aMbMc" writes a as text, b as markup and c as text. Text before the
  // first mark is plain, and an unpaired mark makes the rest markup.
  size_t from = 0;
  bool markup = false;
  // The test admits from equal to the size, for the empty piece after a closing mark. The last
  // piece sets from to size plus one, which ends the loop.
  while (from <= text.size()) {
    size_t at = text.find(kCoInfoMarkupMark, from);
    if (at == std::string::npos) at = text.size();
    const std::string piece = text.substr(from, at - from);
    if (markup) {
      // Markup pieces go out unescaped, so whoever builds the text must put marks only around its
      // own HTML and escape the data inside them.
      Write(out, piece.c_str());
    } else if (!piece.empty()) {
      write_text(context, out, language, piece, true);
    }
    markup = !markup;
    from = at + 1;
  }
}

void brz9_2007_co_profile::write_icon_row(HTML_Sream* context, OutputSream* out, const char* icon,
                                          uint8_t language, const std::string& text, bool marked,
                                          const std::string& link) {
  Write(out, "<TR>");
  // Declared outside the call because the picture address may refer to it while the cell is being
  // written.
  std::string local;
  write_simple_image_cell(out, PictureUrl(site_->scheme_site(), icon, &local));
  Write(out, "<TD>");
  // An empty link means plain text in the cell; otherwise the same text is wrapped in an anchor
  // that opens a new window.
  if (!link.empty()) {
    html_Operator anchor("A");
    anchor.set("HREF", link.c_str());
    anchor.set("target", "_blank");
    anchor.write_open(out);
    write_text(context, out, language, text, marked);
    anchor.write_close(out);
  } else {
    write_text(context, out, language, text, marked);
  }
  Write(out, "</TD></TR>");
}

void brz9_2007_co_profile::write_invitation(brz9_co_info* /*info*/, OutputSream* out,
                                            int32_t map_index) {
  // The invitation only names the company being shown to the questionnaire; it opens no details.
  zeq_database* database = site_->database();
  zeq_map* map = database != nullptr ? database->get_map() : nullptr;
  char item[kMapItemSize];
  // Without a map, or for an index the map does not have, neither hidden field is written, so the
  // form never gets one without the other.
  if (map == nullptr || !map->copy_entry(map_index, item)) return;
  const zeq_map_record sign = zeq_map_record::decode(item);
  char number[16];
  // The company is named by its source base and its ID there, both read from the map record, and
  // not by the map index.
  std::snprintf(number, sizeof number, "%ld", static_cast<long>(sign.ID));
  html_Operator base("INPUT");
  base.set("TYPE", "hidden");
  base.set("NAME", "cF_aone_DataBase");
  base.set("VALUE", sign.SrcBase);
  base.write_open(out);
  html_Operator id("INPUT");
  id.set("TYPE", "hidden");
  id.set("NAME", "cF_aone_ID");
  id.set("VALUE", number);
  id.write_open(out);
}

void brz9_2007_co_profile::write_head(HTML_Sream* context, OutputSream* out, brz9_co_info* info,
                                      int32_t map_index, int32_t list_index,
                                      const std::string& email) {
  brz9j_scheme_site* site = site_->scheme_site();
  Write(out, "<TABLE CELLPADDING=\"0\" CELLSPACING=\"0\" WIDTH=\"100%\" BORDER=\"0\"><TR>");
  uint8_t language = site->user_data_language();
  std::string name;
  // language is both the wanted language and the one found. Without a name the cell is left out
  // and the row begins with the mail cell.
  if (info->get_name(&language, &name, nullptr, true, kCoNameSeparator)) {
    Write(out, "<TD CLASS=\"td_co_Name\">");
    // Must be the separator that get_name was given, as the name is split again at the places
    // where it was joined.
    write_joined(context, out, language, name, kCoNameSeparator, false);
    Write(out, "</TD>");
  }
  Write(out, "<TD CLASS=\"td_co_Mail\">");
  char block_id[kIdSize];
  // The number is drawn even when there is no e-mail. The link here and the form further down
  // share this id, so that the link's script finds the form.
  std::snprintf(block_id, sizeof block_id, "dv_%ld", static_cast<long>(site_->next_form_element()));
  if (!email.empty()) {
    write_mail_link(site, context, out, block_id);
  } else {
    // A non-breaking space keeps the cell from being empty.
    Write(out, "&nbsp;");
  }
  Write(out, "</TD>");
  if (site_->run_mode() == 1) {
    char command[64];
    std::snprintf(command, sizeof command, "co_statistics(co,%ld)", static_cast<long>(map_index));
    char script[1024];
    // A script that does not fit the buffer becomes empty: the link is still shown but runs
    // nothing.
    if (!site->site_base()->command_script(script, sizeof script, command, true, false)) script[0] = '\0';
    Write(out, "<TD CLASS=\"td_co_Tool\">");
    html_Operator anchor("A");
    anchor.set("HREF", "#");
    anchor.set("onClick", script);
    anchor.write_open(out);
    write_text(context, out, 18, BuiltInTextDefault(kCoStatisticsLink), false);
    anchor.write_close(out);
    Write(out, "</TD>");
  }
  Write(out, "</TR></TABLE>");
  Write(out, "<DIV ID=\"co_statistics\"></DIV>");
  if (!email.empty()) {
    char area[kIdSize];
    // A second number is drawn so that the text area and its block differ: if the block is "dv_7",
    // the area is "dv_8", provided nothing else draws a number in between.
    std::snprintf(area, sizeof area, "dv_%ld", static_cast<long>(site_->next_form_element()));
    char profile_id[kIdSize];
    // The same id that write_profile gives the profile's DIV, so the command names the element
    // that encloses this form.
    std::snprintf(profile_id, sizeof profile_id, "co_%ld", static_cast<long>(map_index));
    const std::string command =
        sendmail_command("$PROFILE", map_index, list_index, profile_id, area, email.c_str());
    write_mail_form(site, context, out, block_id, area, command.c_str());
  }
  Write(out, "<DIV CLASS=\"co_Logo\">");
  std::string logo;
  int32_t width = 0;
  int32_t height = 0;
  // The source stays empty both when the company has no logo and when the site finds no address
  // for it; the two cases show the same blank.
  const std::string logo_src =
      info->get_logo(&logo, &width, &height, nullptr) ? site_->picture_address(logo) : std::string();
  if (!logo_src.empty()) {
    write_simple_image(out, logo_src.c_str());
  } else {
    Write(out, "&nbsp;");
  }
  Write(out, "</DIV>");
}

void brz9_2007_co_profile::write_contact_table(HTML_Sream* context, OutputSream* out,
                                               brz9_co_info* info) {
  const uint8_t data_language = site_->scheme_site()->user_data_language();
  Write(out, "<TABLE CLASS=\"co_Info\" CELLPADDING=\"0\" CELLSPACING=\"0\" BORDER=\"0\">");
  // Each getter may change the language it is given, so it is set back to the data language before
  // the postal address is asked for.
  uint8_t language = data_language;
  std::string text;
  if (info->get_address(&language, &text)) write_icon_row(context, out, "ico_address.png", language, text, true, {});
  language = data_language;
  if (info->get_postal_address(&language, &text)) {
    write_icon_row(context, out, "ico_add_dm.png", language, text, true, {});
  }
  std::string link;
  uint8_t link_flag = 0;
  // text and link are reused for each address; both the entry's flag and the form of the link must
  // agree before the row gets an anchor.
  for (bool more = info->first_www(&text, &link, &link_flag); more;
       more = info->next_www(&text, &link, &link_flag)) {
    // Only a web address becomes a link.
    const bool linked = link_flag != 0 && is_http_address(link.c_str());
    write_icon_row(context, out, "ico_url.png", data_language, text, true, linked ? link : std::string());
  }
  // Phone and fax rows pass false for marking, so words found by the search are not highlighted in
  // them, unlike in the rows above.
  if (info->phone_numbers(data_language, &text)) {
    write_icon_row(context, out, "ico_phone.png", data_language, text, false, {});
  }
  if (info->fax_numbers(data_language, &text)) {
    write_icon_row(context, out, "ico_fax.png", data_language, text, false, {});
  }
  Write(out, "</TABLE>");
}

void brz9_2007_co_profile::write_contacts(HTML_Sream* context, OutputSream* out, brz9_co_info* info) {
  const uint8_t data_language = site_->scheme_site()->user_data_language();
  uint8_t name_language = data_language;
  uint8_t title_language = data_language;
  uint8_t calls_language = data_language;
  std::string name;
  std::string title;
  std::string calls;
  // The first contact is fetched before the heading, so a company without contacts gets neither
  // heading nor table.
  if (!info->first_contact(&name_language, &name, &title_language, &title, &calls_language, &calls)) return;
  char heading[kTalkSize];
  const uint8_t heading_language = talk(kCoHdrContact, heading, sizeof heading);
  write_section_heading(context, out, heading_language, "PrflHeadr", heading);
  Write(out, "<TABLE CLASS=\"co_Info_prfl\" CELLPADDING=\"0\" CELLSPACING=\"0\" BORDER=\"0\">");
  bool more = true;
  while (more) {
    Write(out, "<TR><TD CLASS=\"PrflTDHdr\">");
    write_text(context, out, title_language, title, false);
    Write(out, "</TD><TD CLASS=\"PrflTDText\">");
    if (!name.empty()) {
      write_text(context, out, name_language, name, true);
      Write(out, "<br>");
    }
    write_calls(context, out, calls_language, calls);
    Write(out, "</TD></TR>");
    // Languages and texts are set back before the next call; a part that next_contact leaves unset
    // would otherwise show the previous person's value.
    name_language = title_language = calls_language = data_language;
    name.clear();
    title.clear();
    calls.clear();
    more = info->next_contact(&name_language, &name, &title_language, &title, &calls_language, &calls);
  }
  Write(out, "</TABLE>");
}

void brz9_2007_co_profile::write_general_information(HTML_Sream* context, OutputSream* out,
                                                     brz9_co_info* info) {
  const uint8_t data_language = site_->scheme_site()->user_data_language();
  // A value and its label share an index: slot i belongs to kCoInfoRows[i]. The calls below fill
  // slots 0 to 18, so the table must have at least 19 rows, and a row inserted or moved there
  // needs the same change here.
  constexpr int kRows = static_cast<int>(sizeof kCoInfoRows / sizeof kCoInfoRows[0]);
  std::string values[kRows];
  uint8_t languages[kRows];
  bool present[kRows] = {};
  // Set for all rows beforehand, because the founding year and INN getters take no language and
  // their rows keep this one.
  for (int i = 0; i < kRows; ++i) languages[i] = data_language;
  present[0] = info->get_founded(&values[0]);
  present[1] = info->get_inn(&values[1]);
  present[2] = info->get_employees(&languages[2], &values[2]);
  present[3] = info->get_capital(&languages[3], &values[3]);
  present[4] = info->get_turnover(&languages[4], &values[4]);
  present[5] = info->get_branches(&languages[5], &values[5]);
  present[6] = info->get_member_of(&languages[6], &values[6]);
  present[7] = info->get_parent_company(&languages[7], &values[7]);
  present[8] = info->get_export_zone(&languages[8], &values[8]);
  present[9] = info->get_import_zone(&languages[9], &values[9]);
  present[10] = info->get_export_import(&languages[10], &values[10]);
  present[11] = info->get_office_hours(&languages[11], &values[11]);
  present[12] = info->get_banks(&languages[12], &values[12]);
  present[13] = info->get_quality(&languages[13], &values[13]);
  present[14] = info->get_representatives(&languages[14], &values[14]);
  present[15] = info->get_established_by(&languages[15], &values[15]);
  present[16] = info->get_partners(&languages[16], &values[16]);
  present[17] = info->get_trade_names(&languages[17], &values[17]);
  present[18] = info->get_unstructured_note(&languages[18], &values[18]);
  bool any = false;
  // Starts at 2, so rows 0 and 1 alone do not bring up the section. A company with only an INN
  // gets nothing here; with an INN and employees both rows are written.
  for (int i = 2; i < kRows; ++i) any = any || present[i];
  if (!any) return;
  char text[kTalkSize];
  uint8_t language = talk(kCoHdrInfo, text, sizeof text);
  write_section_heading(context, out, language, "PrflHeadr", text);
  Write(out, "<TABLE CLASS=\"co_Info_prfl\" CELLPADDING=\"0\" CELLSPACING=\"0\" BORDER=\"0\">");
  for (int i = 0; i < kRows; ++i) {
    // Missing rows are skipped, so the rest keep the order of kCoInfoRows without gaps.
    if (!present[i]) continue;
    Write(out, "<TR><TD CLASS=\"PrflTDHdr\">");
    language = talk(kCoInfoRows[i], text, sizeof text);
    write_text(context, out, language, text, false);
    Write(out, "</TD><TD CLASS=\"PrflTDText\">");
    write_text(context, out, languages[i], values[i], true);
    Write(out, "</TD></TR>");
  }
  Write(out, "</TABLE>");
}

void brz9_2007_co_profile::write_business(HTML_Sream* context, OutputSream* out, brz9_co_info* info) {
  const uint8_t data_language = site_->scheme_site()->user_data_language();
  uint8_t business_language = data_language;
  uint8_t description_language = data_language;
  std::string business;
  std::string description;
  // Both texts are fetched before anything is written, because the heading depends on which of
  // them exist.
  const bool has_business = info->get_nature_of_business(&business_language, &business, nullptr, nullptr,
                                                         nullptr, false, nullptr);
  const bool has_description = info->get_description(&description_language, &description, nullptr,
                                                     nullptr, nullptr, false, nullptr);
  if (!has_business && !has_description) return;
  // Both texts give the common heading, the description alone kCoHdrAddInfo and the business alone
  // kCoHdrBusiness.
  const BuiltInText& heading =
      has_business && has_description ? kCoHdrBusinessBoth : (has_description ? kCoHdrAddInfo : kCoHdrBusiness);
  char text[kTalkSize];
  const uint8_t language = talk(heading, text, sizeof text);
  write_section_heading(context, out, language, "PrflHeadr", text);
  if (has_business) {
    Write(out, "<DIV CLASS=\"co_Business_prfl\">");
    write_text(context, out, business_language, business, true);
    Write(out, "</DIV>");
  }
  if (has_description) {
    Write(out, "<DIV CLASS=\"co_Business_prfl\">");
    write_text(context, out, description_language, description, true);
    Write(out, "</DIV>");
  }
}

void brz9_2007_co_profile::write_trademarks(OutputSream* out, brz9_co_info* info) {
  std::string path;
  int32_t width = 0;
  int32_t height = 0;
  bool more = info->first_trademark(&path, &width, &height);
  if (!more) return;
  Write(out, "<TABLE CELLPADDING=\"4\" CELLSPACING=\"0\" BORDER=\"0\" WIDTH=\"100%\"><TR>");
  // Counts the cells of the open row. Four pictures give a full row of three and a second row of
  // one picture and two blank cells.
  int cells = 0;
  for (; more; more = info->next_trademark(&path, &width, &height)) {
    const std::string src = site_->picture_address(path);
    // A picture without an address takes no cell, so it leaves no hole in the row.
    if (src.empty()) continue;
    // The new row is opened only when a further picture is about to be written; exactly three
    // pictures therefore leave no empty row behind them.
    if (cells == 3) {
      Write(out, "</TR><TR>");
      cells = 0;
    }
    Write(out, "<TD STYLE=\"text-align:center;width:33%;vertical-align:middle;\">");
    write_simple_image(out, src.c_str());
    Write(out, "</TD>");
    ++cells;
  }
  // Fills up a row that was begun. With 0 cells or a full row of 3 nothing is added.
  for (; cells > 0 && cells < 3; ++cells) Write(out, "<TD>&nbsp;</TD>");
  Write(out, "</TR></TABLE>");
}

void brz9_2007_co_profile::write_products(HTML_Sream* context, OutputSream* out, brz9_co_info* info,
                                          int32_t map_index) {
  co_product_line line;
  // Taken before the heading, so a company without products gets neither heading nor legend; the
  // loop below starts with this same line.
  if (!info->first_product(&line)) return;
  char text[kTalkSize];
  uint8_t language = talk(kCoHdrProducts, text, sizeof text);
  write_section_heading(context, out, language, "PrflHeadr", text);
  // The legend is program markup (the talk tables' own text or the built-in one).
  language = talk(kCoProductsLegend, text, sizeof text);
  html_Operator legend("DIV");
  legend.set("CLASS", "PrflPDSInf");
  legend.write_open(out);
  uniText legend_text(context, 0, nullptr, nullptr);
  // Added as markup, so its tags take effect instead of being shown as text; for that reason no
  // company data may go into it.
  legend_text.add_markup(language, text);
  legend_text.write(out);
  legend.write_close(out);
  co_profile_rubric block(site_, context, map_index, info);
  for (bool more = true; more; more = info->next_product(&line)) {
    // The lines come as one flat sequence in which level '5' opens a block and other levels join
    // the current one. For the levels 5, 6, 6, 5, 6 the second 5 writes out the first block before
    // setting the new head. The first 5 also calls write, on a block that has no head yet.
    if (line.level == '5') {
      block.write(out);
      block.set_head(line, site_->is_rubric_open(map_index, info, line.code));
    } else {
      block.add_rubric(line);
    }
  }
  // The last block has no following head to write it out, so without this call its lines would be
  // lost.
  block.write(out);
}

void brz9_2007_co_profile::write_profile(HTML_Sream* context, OutputSream* out, int32_t map_index,
                                         int32_t list_index) {
  if (out == nullptr) return;
  brz9j_scheme_site* site = site_->scheme_site();
  // 1. An invitation date not yet past.
  brz_site_user_abs* user = site->site_base()->user();
  const DecodInput* fields = user != nullptr ? user->request_fields() : nullptr;
  const char* oc67 = fields != nullptr ? fields->Find("oc67") : nullptr;
  // A date that is missing, unreadable or past does not clear the flag, so an invitation set
  // elsewhere on the site object stays in force.
  if (oc67 != nullptr && oc67[0] != '\0' && invitation_date_valid(oc67, site_->today())) {
    site_->set_invitation(true);
  }
  // 2. The current company for the banner.
  zeq_database* database = site_->database();
  zeq_map* map = database != nullptr ? database->get_map() : nullptr;
  char item[kMapItemSize];
  // Done before the company is loaded and independent of it: the current company is set from the
  // map record even if loading fails later.
  if (map != nullptr && map->copy_entry(map_index, item)) {
    const zeq_map_record sign = zeq_map_record::decode(item);
    site_->set_current_company(sign.SrcBase, sign.ID, map_index);
  }
  // 3. The profile's DIV.
  char profile_div[64];
  // With an 11-character number the tag has 44 characters, well within the buffer.
  std::snprintf(profile_div, sizeof profile_div, "<DIV CLASS=\"co_Profile\" ID=\"co_%ld\">",
                static_cast<long>(map_index));
  Write(out, profile_div);
  // 4. The company, with the day-log event of a profile view.
  brz9_co_info info(site_->co_info_host(), database, site_->paid_entries());
  // The load passes the view event along with the index. Without a database it is skipped and the
  // loaded() test below decides what is written.
  if (database != nullptr) info.load(map_index, site_->current_geo(), -1, 0, kEventViewCompany);
  // 5. The invitation's hidden fields.
  if (site_->invitation()) {
    write_invitation(&info, out, map_index);
    site_->set_invitation(false);
  }
  if (info.loaded()) {
    // Read once here; an empty string tells write_head to leave out both the mail link and the
    // form.
    std::string email;
    info.get_email(&email);
    write_head(context, out, &info, map_index, list_index, email);
    write_contact_table(context, out, &info);
    write_contacts(context, out, &info);
    write_general_information(context, out, &info);
    write_business(context, out, &info);
    write_trademarks(out, &info);
    write_products(context, out, &info, map_index);
  } else {
    // A company that did not load leaves an empty profile DIV in the page and a line in the log;
    // the closing tag below is written in both cases.
    Brz_WriteToLogFile(("brz9_2007_co_profile - company " + std::to_string(map_index) + " not loaded").c_str());
  }
  Write(out, "</DIV>");
}
