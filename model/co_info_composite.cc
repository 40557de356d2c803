// The company facade's composite getters: the name with its link script, region, locality and
// address, description and nature of business, phone and fax numbers, contacts, web addresses,
// and the pictures of paid entries (logo, trade marks).
#include <cctype>
#include <cstdio>
#include <cstring>

#include "model/co_info.h"
#include "model/co_info_host.h"
#include "model/company_ref.h"
#include "model/geo_guide.h"
#include "model/paid_entries.h"
#include "model/phone_text.h"
#include "model/zeq_company.h"
#include "model/zeq_database.h"
#include "text/log_file.h"
#include "text/str_trim.h"

namespace {

// Turns a loaded company card into strings for display, with scripts for links where the caller
// asks for them. The getters fill strings owned by the caller and return false when there is
// nothing to show. Commands such as VCo(...) are composed here and handed to host_, which turns
// them into scripts. Contacts, web addresses and trade marks are walked in first/next pairs whose
// position stays in the object between calls (contact_index_, www_list_ with www_next_,
// trademarks_), so the first_ call has to come before its next_ calls. Pictures come from
// paid_entries_, and the code runs without it or the host, giving less.
constexpr uint8_t kEnglish = 2;
constexpr size_t kGuideNameSize = 1024;

// The name of the geography item with that code; false when the code names no item.
bool geo_name(zeq_database* database, const char* code, uint8_t* language, std::string* out) {
  // Cleared before any test, so a false return always leaves an empty string and not the caller's
  // old text.
  out->clear();
  brz9_geo* geo = database != nullptr ? database->get_geo() : nullptr;
  if (geo == nullptr || code == nullptr || *code == '\0') return false;
  const int32_t item = geo->find(code);
  if (item < 0) return false;
  char text[kGuideNameSize] = {};
  if (!geo->name(item, language, text, sizeof text)) return false;
  out->assign(text);
  return !out->empty();
}

// Only the text is folded to lower case, so the prefix must already be given in lower case:
// "HTTP:" in the text matches "http:", but a prefix "HTTP:" would match nothing.
bool starts_with_lower(const std::string& text, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// True when the address begins with a scheme ("name:" before any "/", "." or blank).
bool has_scheme(const std::string& address) {
  for (size_t i = 0; i < address.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(address[i]);
    if (c == ':') return i > 0;
    if (!std::isalnum(c) && c != '+' && c != '-') return false;
  }
  return false;
}

}  // namespace

// Drops the characters that co_left_out_of_argument names, so that a value placed between the
// commas and brackets of a command cannot disturb its syntax. Null gives an empty argument.
std::string co_command_argument(const char* text) {
  std::string out;
  for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
    if (!co_left_out_of_argument(*p)) out.push_back(*p);
  }
  return out;
}

// Builds the link script of the company's name or logo. The label must be known to the label
// table, which is created on first use and then kept. Without a host the script stays empty and
// the result is false.
bool brz9_co_info::vco_script(std::string* script) {
  script->clear();
  const char* label = card_company()->Sign->SrcBase;
  if (!labels_) labels_ = std::make_unique<all_db_labels>();
  if (labels_->code_of(label) < 0) {
    Brz_WriteToLogFile("brz9_co_info: the company's source label is not in the label table; no link");
    return false;
  }
  std::string escaped;
  // A backslash in the label is doubled before it enters the command: label A\B, ID 7 and list
  // position 3 give VCo(A\\B,7,3).
  escape_backslashes(&escaped, label);
  char command[128];
  std::snprintf(command, sizeof command, "VCo(%s,%ld,%ld)", escaped.c_str(),
                static_cast<long>(card_company()->Sign->ID), static_cast<long>(list_position_));
  if (host_ != nullptr) host_->command_script(script, command, false);
  return !script->empty();
}

bool brz9_co_info::get_name(uint8_t* language, std::string* out, std::string* script,
                            bool legal_form, const char* separator) {
  out->clear();
  if (script != nullptr) script->clear();
  if (!loaded_) return false;
  // Remembered because ml_text receives the pointer and may change the language; the legal form
  // below is chosen by the language that was asked for.
  const uint8_t requested = *language;
  if (!ml_text(card_company()->Name, language, out)) return false;
  const char* print = (requested == kCoInfoDefaultLanguage ? card_company()->LegFrmPrnRu
                                                            : card_company()->LegFrmPrnTr)
                          ->get_value(nullptr);
  const char* short_form = card_company()->LegForm->ShName->find_text(requested, nullptr);
  // The short legal form is added only if the caller wants it, the print flag for the requested
  // language starts with 'T', and there is a non-empty form in that language. With the separator
  // ", " the name Alfa and the form Ltd give "Alfa, Ltd".
  if (legal_form && print != nullptr && print[0] == 'T' && short_form != nullptr &&
      *short_form != '\0') {
    out->append(separator != nullptr ? separator : "");
    out->append(short_form);
  }
  // The result is ignored on purpose of the return value: a company without a link script still
  // has a name, so the getter succeeds with an empty script.
  if (script != nullptr) vco_script(script);
  return true;
}

bool brz9_co_info::get_region(uint8_t* language, std::string* out) {
  out->clear();
  if (!loaded_) return false;
  return geo_name(database_, card_company()->Place->RegionID->get_value(nullptr), language, out);
}

// The card's own locality text wins; the geography item named by the locality code is used only
// when the card has no such text.
bool brz9_co_info::get_locality(uint8_t* language, std::string* out) {
  out->clear();
  if (!loaded_) return false;
  if (ml_text(card_company()->Place->Local, language, out)) return true;
  return geo_name(database_, card_company()->Place->LocalID->get_value(nullptr), language, out);
}

// Gives the full address line when it is allowed and present, and otherwise falls back to the name
// of the region, so a caller cannot tell from the true result which of the two it got.
bool brz9_co_info::get_address(uint8_t* language, std::string* out) {
  out->clear();
  if (!loaded_) return false;
  if (address_allowed() && ml_text(card_company()->Place->ViewRow, language, out)) return true;
  brz9_geo* geo = database_ != nullptr ? database_->get_geo() : nullptr;
  const char* code = card_company()->Place->RegionID->get_value(nullptr);
  if (geo == nullptr || code == nullptr || *code == '\0') return false;
  char text[kGuideNameSize] = {};
  // The language goes in by value here, unlike in geo_name, so this lookup cannot change the
  // caller's language.
  if (!geo->name_of_code(code, *language, text, sizeof text)) return false;
  out->assign(text);
  return !out->empty();
}

// Shared by the description and the nature of business, which differ in the field and the gate.
// With cut set, the text is limited by StrCutWithDots, and a script for the command VNBS is made
// if something was really cut.
bool brz9_co_info::text_of(MLangValue* atom, gate g, uint8_t* language, std::string* out,
                           std::string* script, const char* list_name, const char* extra,
                           bool cut, uint8_t* was_cut) {
  if (was_cut != nullptr) *was_cut = 0;
  if (script != nullptr) script->clear();
  if (!ml_field(atom, g, language, out)) return false;
  if (!cut) return true;
  uint8_t flag = 0;
  std::string text = *out;
  // The terminator becomes part of the string so that the C routine can edit a complete buffer in
  // place; assigning from c_str() afterwards drops it and whatever lies behind the new end.
  text.push_back('\0');
  StrCutWithDots(text.data(), kCoInfoCutLength, &flag);
  out->assign(text.c_str());
  if (was_cut != nullptr) *was_cut = flag;
  // The script needs a cut text and a caller that takes both the script and the flag; otherwise it
  // stays empty.
  if (flag != 0 && script != nullptr && was_cut != nullptr && host_ != nullptr) {
    const std::string command = "VNBS(" + co_command_argument(list_name) + "," +
                                std::to_string(map_index_) + "," +
                                std::to_string(list_position_) + "," + co_command_argument(extra) +
                                ")";
    host_->command_script(script, command.c_str(), true);
  }
  return true;
}

bool brz9_co_info::get_description(uint8_t* language, std::string* out, std::string* script,
                                   const char* list_name, const char* extra, bool cut,
                                   uint8_t* was_cut) {
  out->clear();
  if (!loaded_) return false;
  return text_of(card_company()->Descr, gate::details, language, out, script, list_name, extra, cut,
                 was_cut);
}

bool brz9_co_info::get_nature_of_business(uint8_t* language, std::string* out,
                                          std::string* script, const char* list_name,
                                          const char* extra, bool cut, uint8_t* was_cut) {
  out->clear();
  if (!loaded_) return false;
  // The nature of business, like the name, the e-mail and the phones, is shown to everyone.
  return text_of(card_company()->NatOfBusiness, gate::none, language, out, script, list_name, extra,
                 cut, was_cut);
}

bool brz9_co_info::phone_numbers(uint8_t language, std::string* out) {
  return get_phones(language, out, true);
}

bool brz9_co_info::fax_numbers(uint8_t language, std::string* out) {
  return get_phones(language, out, false);
}

// Returns the text of the first contact that yields a number of the wanted kind, phones when phone
// is true and faxes when it is false; numbers of several contacts are never joined.
bool brz9_co_info::get_phones(uint8_t language, std::string* out, bool phone) {
  out->clear();
  if (!loaded_) return false;
  zeq_company_Contacts* contacts = card_company()->Contacts;
  const int32_t last = contacts->last_index();
  // First the general contacts: a title without a name, or of the type "ForContacts".
  for (int32_t i = 0; i <= last; ++i) {
    auto* contact = static_cast<zeq_ONE_CONTACT*>(contacts->item(i));
    if (contact == nullptr) continue;
    const char* type = contact->Titul.Type->get_value(nullptr);
    const bool general = !contact->Titul.Name->is_set() ||
                         (type != nullptr && std::strcmp(type, "ForContacts") == 0);
    if (!general) continue;
    contact_phones_text(language, out, contact, phone);
    if (!out->empty()) return true;
  }
  // The second pass goes over all contacts, the general ones included. Those gave empty text
  // before, so repeating them does no harm and needs no bookkeeping.
  for (int32_t i = 0; i <= last; ++i) {
    auto* contact = static_cast<zeq_ONE_CONTACT*>(contacts->item(i));
    if (contact == nullptr) continue;
    contact_phones_text(language, out, contact, phone);
    if (!out->empty()) return true;
  }
  return false;
}

// Keeps the pointers without owning the strings, so both must stay alive while contacts are read.
// Collecting works only with both set; a null for either brings back the display text in
// contact_at.
void brz9_co_info::set_collectors(std::string* phones, std::string* email) {
  phone_collector_ = phones;
  email_collector_ = email;
}

// Uses both collectors without testing them; contact_at calls it only after checking them.
void brz9_co_info::collect_calls(zeq_ONE_CONTACT* contact) {
  zeq_company_Calls* calls = &contact->CallsRow;
  for (int32_t i = 0; i <= calls->last_index(); ++i) {
    zeq_company_Call* call = calls->call(i);
    if (call == nullptr) continue;
    const char* number = call->Number.get_value(nullptr);
    if (number == nullptr) number = "";
    if (call->kind() == 'E') {
      email_collector_->assign(number);
    } else if (call->kind() == 'T') {
      // A missing country or area code becomes empty text but the brackets stay: 7, 495 and
      // 1234567 are appended as "7 (495) 1234567".
      const char* country = call->CountryCode.get_value(nullptr);
      const char* area = call->LocalCode.get_value(nullptr);
      phone_collector_->append(country != nullptr ? country : "");
      phone_collector_->append(" (");
      phone_collector_->append(area != nullptr ? area : "");
      phone_collector_->append(") ");
      phone_collector_->append(number);
    } else if (call->kind() == 'U') {
      phone_collector_->assign(number);
    }
  }
}

// Reads one contact and makes it the current one. The index moves only after the gate, the range
// and the item have been checked, so a failed call leaves the position where it was.
bool brz9_co_info::contact_at(int32_t index, uint8_t* name_language, std::string* name,
                              uint8_t* title_language, std::string* title,
                              uint8_t* calls_language, std::string* calls) {
  name->clear();
  title->clear();
  calls->clear();
  if (!allowed(gate::contacts)) return false;
  zeq_company_Contacts* contacts = company()->Contacts;
  if (index < 0 || index > contacts->last_index()) return false;
  auto* contact = static_cast<zeq_ONE_CONTACT*>(contacts->item(index));
  if (contact == nullptr) return false;
  contact_index_ = index;
  ml_text(&contact->Name, name_language, name);
  const char* type = contact->Titul.Type->get_value(nullptr);
  // Keeps the title's type in a member of fixed size, with "Default" for a missing or empty type;
  // a longer type is cut to fit.
  std::snprintf(contact_type_, sizeof contact_type_, "%s",
                type != nullptr && *type != '\0' ? type : "Default");
  // The lookup may change the language through the pointer, so the requested value is kept and put
  // back when no title is found.
  const uint8_t requested = *title_language;
  const char* title_text = contact->Titul.Name->lookup(title_language, kEnglish, nullptr);
  if (title_text != nullptr) {
    title->assign(title_text);
  } else {
    *title_language = requested;
  }
  // In collecting mode the calls go to the collectors, and the calls string stays empty although
  // the result is true.
  if (phone_collector_ != nullptr && email_collector_ != nullptr) {
    collect_calls(contact);
    return true;
  }
  uint8_t language = *calls_language;
  if (export_mode_) {
    calls_display_text(&contact->CallsRow, &language, calls, this, calls_email_plain);
  } else {
    // Outside export mode an e-mail address is written as the mail form between two
    // kCoInfoMarkupMark characters, which delimit the markup within the text. The lambda captures
    // nothing and gets the object as an argument.
    calls_display_text(&contact->CallsRow, &language, calls, this,
                       [](brz9_co_info* facade, const char* address, std::string* out) {
                         out->push_back(kCoInfoMarkupMark);
                         facade->write_email_form(out, address);
                         out->push_back(kCoInfoMarkupMark);
                       });
  }
  *calls_language = language;
  return true;
}

bool brz9_co_info::first_contact(uint8_t* name_language, std::string* name,
                                 uint8_t* title_language, std::string* title,
                                 uint8_t* calls_language, std::string* calls) {
  // Reset first, so that if contact 0 cannot be read, next_contact reports the end instead of
  // going on from an earlier walk.
  contact_index_ = -1;
  return contact_at(0, name_language, name, title_language, title, calls_language, calls);
}

bool brz9_co_info::next_contact(uint8_t* name_language, std::string* name,
                                uint8_t* title_language, std::string* title,
                                uint8_t* calls_language, std::string* calls) {
  if (contact_index_ < 0) {
    name->clear();
    title->clear();
    calls->clear();
    return false;
  }
  return contact_at(contact_index_ + 1, name_language, name, title_language, title,
                    calls_language, calls);
}

bool brz9_co_info::www_token(std::string* address, std::string* link,
                             uint8_t* link_flag) {
  address->clear();
  link->clear();
  *link_flag = 0;
  while (www_next_ != std::string::npos && www_next_ < www_list_.size()) {
    const size_t end = www_list_.find(';', www_next_);
    const std::string token = www_list_.substr(
        www_next_, end == std::string::npos ? std::string::npos : end - www_next_);
    www_next_ = end == std::string::npos ? std::string::npos : end + 1;
    // The trimmed copy serves the blank test and the link, while the address is returned as it
    // stands in the list, blanks included.
    std::string trimmed = token;
    trimmed.push_back('\0');
    StrTrimBlanks(trimmed.data());
    trimmed.resize(std::strlen(trimmed.c_str()));
    if (trimmed.empty()) continue;
    *address = token;
    if (link_allowed()) {
      if (starts_with_lower(trimmed, "http:") || starts_with_lower(trimmed, "https:")) {
        *link = trimmed;
      } else if (!has_scheme(trimmed)) {
        *link = "http://" + trimmed;
      }
      if (!link->empty()) {
        *link_flag = 1;
        log_paid_item(card_company()->Sign->SrcBase, card_company()->Sign->ID, all_pe_types::type_name(kPeLink));
      }
    }
    return true;
  }
  www_next_ = std::string::npos;
  return false;
}

bool brz9_co_info::first_www(std::string* address, std::string* link, uint8_t* link_flag) {
  www_list_.clear();
  www_next_ = std::string::npos;
  if (allowed(gate::www)) {
    const char* text = card_company()->WWW->get_value(nullptr);
    if (text != nullptr) www_list_ = text;
    // Commas become semicolons, so that www_token has a single separator to search for.
    for (char& c : www_list_) {
      if (c == ',') c = ';';
    }
    // Set only when the gate lets the addresses through; otherwise the position stays at npos and
    // www_token returns false at once.
    www_next_ = 0;
  }
  return www_token(address, link, link_flag);
}

bool brz9_co_info::next_www(std::string* address, std::string* link, uint8_t* link_flag) {
  return www_token(address, link, link_flag);
}

// Gives the picture's path and size for one paid entry. The entry must exist and picture_path must
// succeed in every run mode, even where the local path is not what is returned.
bool brz9_co_info::pe_file(std::string* path, int32_t* width, int32_t* height, int32_t entry) {
  path->clear();
  *width = 0;
  *height = 0;
  if (paid_entries_ == nullptr) return false;
  const pe_entry* e = paid_entries_->entry_at(entry);
  std::string local;
  if (e == nullptr || !paid_entries_->picture_path(entry, &local)) return false;
  *width = e->value1;
  *height = e->value2;
  const int32_t mode = host_ != nullptr ? host_->run_mode() : -1;
  // In these two modes the path is the local file converted for the page, or the unconverted path
  // if the conversion fails. In other modes, and without a host (mode -1), the entry's own picture
  // text is returned.
  if (mode == 5 || mode == 6) {
    if (host_ == nullptr || !host_->to_page_utf8(local.c_str(), path)) *path = local;
  } else {
    path->assign(e->picture);
  }
  return !path->empty();
}

// Finds the logo for the current geography, with -1 when there is no host. The script and the log
// entry come after pe_file, so a logo without a usable picture is neither linked nor logged.
bool brz9_co_info::get_logo(std::string* path, int32_t* width, int32_t* height,
                            std::string* script) {
  path->clear();
  if (script != nullptr) script->clear();
  *width = 0;
  *height = 0;
  if (!loaded_ || paid_entries_ == nullptr) return false;
  int32_t entry = -1;
  const int32_t geo = host_ != nullptr ? host_->current_geo() : -1;
  if (!paid_entries_->find_logo(geo, card_company()->Sign, &entry)) return false;
  if (!pe_file(path, width, height, entry)) return false;
  if (script != nullptr) vco_script(script);
  // Needs no null test, because pe_file has just succeeded with the same entry.
  const pe_entry* e = paid_entries_->entry_at(entry);
  log_paid_item(e->code, e->number, all_pe_types::type_name(kPeLogo));
  return true;
}

// Shared end of both trade mark getters: entries without a usable picture are passed over until
// one works or the cursor runs out. Callers must have checked paid_entries_ and created
// trademarks_, since both are used here untested.
bool brz9_co_info::trademark(bool found, int32_t entry, std::string* path, int32_t* width,
                             int32_t* height) {
  while (found) {
    if (pe_file(path, width, height, entry)) return true;
    found = paid_entries_->next_trademark(&entry, trademarks_.get());
  }
  path->clear();
  return false;
}

bool brz9_co_info::first_trademark(std::string* path, int32_t* width, int32_t* height) {
  path->clear();
  *width = 0;
  *height = 0;
  if (!loaded_ || paid_entries_ == nullptr) return false;
  int32_t entry = -1;
  const int32_t geo = host_ != nullptr ? host_->current_geo() : -1;
  // The cursor is created once and reused by later walks; it carries the position from here to
  // next_trademark.
  if (!trademarks_) trademarks_ = std::make_unique<peLink_cursor>();
  const bool found = paid_entries_->first_trademark(geo, company()->Sign, &entry, trademarks_.get());
  return trademark(found, entry, path, width, height);
}

bool brz9_co_info::next_trademark(std::string* path, int32_t* width, int32_t* height) {
  path->clear();
  *width = 0;
  *height = 0;
  // Before the first call of first_trademark there is no cursor, and the answer is simply false.
  if (!loaded_ || paid_entries_ == nullptr || !trademarks_) return false;
  int32_t entry = -1;
  const bool found = paid_entries_->next_trademark(&entry, trademarks_.get());
  return trademark(found, entry, path, width, height);
}
