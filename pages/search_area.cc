// The search area of the desktop scheme: the search-zone options, the search options of the
// guides, the links to all companies, the extended search and the user's lists, the scripts of the
// search button, the zone select and the products shortcut, the data-language select, and the
// countries and regions of the search zone (a fixed country or region of the edition's geography
// restriction wins; without a geography guide three built-in countries).
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>

#include "engine/brz_abs2.h"
#include "engine/site_user.h"
#include "html/html_escape.h"
#include "html/html_sream.h"
#include "html/selection_writer.h"
#include "text/lang_names.h"
#include "text/langs_collection.h"
#include "text/str_copy.h"
#include "html/toolbar_containers.h"
#include "lexicon/built_in_texts.h"
#include "model/geo_guide.h"
#include "model/zeq_database.h"
#include "pages/brz9j_scheme.h"
#include "pages/scheme_site.h"
#include "pages/zeq_search_fields.h"
#include "pages/zeq_search_tables.h"

namespace {

constexpr BuiltInText kViaFullData{"via_full_data", "по всем данным"};
// The ids of this option and the next two do triple duty in write_search_options: talk-text id,
// check-box name and key for products_option. Changing one changes all three uses.
constexpr BuiltInText kUseSynonyms{"use_Sins", "включая доп.позиции"};
constexpr BuiltInText kRubricsOnly{"rubr_ONLY", "показать только рубрики"};
constexpr BuiltInText kSortCodes{"sort_CODES", "сортировать по категориям"};
constexpr BuiltInText kAllCompanies{"ALL_Cmp", "все компании"};
constexpr BuiltInText kExtendedSearch{"EXT_SEARCH", "расширенный поиск"};
constexpr BuiltInText kUserLists{"ULIST", "списки пользователя"};

constexpr BuiltInText kWholeDatabase{"full_db", "Вся база данных"};

// The countries offered when there is no geography guide.
struct builtin_country {
  const char* code;
  BuiltInText name;
};
// builtin_country_ is an index into this table, and the walk offers the countries in this order.
constexpr builtin_country kBuiltinCountries[] = {
    {"RU", {"cnt_RU", "Россия"}}, {"BY", {"cnt_BY", "Беларусь"}}, {"MD", {"cnt_MD", "Молдова"}}};

// The size assumed for every code and region buffer passed to the country and region walks. Those
// methods take no size for it, so callers must supply at least this many bytes.
constexpr size_t kCodeSize = 16;
constexpr size_t kTextSize = 512;
constexpr size_t kScriptSize = 256;
// The search type after which fill_search_zone_options inserts the two guides and a separator.
constexpr int32_t kSearchTypeName = 14;
constexpr int32_t kMakerScheme = 75;
constexpr int32_t kLanguageOptions = 32;

bool IsKind(int16_t kind, std::initializer_list<int16_t> kinds) {
  for (const int16_t one : kinds) {
    if (kind == one) return true;
  }
  return false;
}

}  // namespace

// The caption goes through "%s", so a percent sign in it is plain text, and it is cut to the
// buffer and terminated. A null language is accepted; size 0 writes nothing to out.
void brz9j_scheme_site::search_mode_caption(int32_t mode, uint8_t* language, char* out, size_t size, bool by) {
  if (language != nullptr) *language = 18;
  if (size > 0) std::snprintf(out, size, "%s", zeq_default_search_mode_caption(mode, by));
}

// The language is preset to the user's data language and passed on by pointer, so after the call
// it is to be read back and not assumed. An unknown code gives false with the name untouched.
bool brz9j_scheme::geography_name(brz9_geo* geo, const char* code, uint8_t* language, char* name, size_t size) {
  *language = site_->user_data_language();
  const int32_t item = geo->find(code);
  return item >= 0 && geo->name(item, language, name, size);
}

// Takes no code: it names the entry where the guide's own walk stands, so it has to follow a
// successful first or next step on the same guide.
bool brz9j_scheme::walked_name(brz9_geo* geo, bool regions, uint8_t* language, char* name, size_t size) {
  *language = site_->user_data_language();
  return geo->walked_name(regions, language, name, size);
}

// Starts the walk from one of three sources: the built-in table without a geography guide, the
// single fixed country when there is one, else the guide. next_country makes the same choice
// again, so both must test in the same way.
bool brz9j_scheme::first_country(char* code, uint8_t* language, char* name, size_t size) {
  brz9_geo* geo = database() != nullptr ? database()->get_geo() : nullptr;
  if (geo == nullptr) {
    // One before the first entry, since next_country steps forward before it reads.
    builtin_country_ = -1;
    return next_country(code, language, name, size);
  }
  if (fixed_country() >= 0) {
    if (!geo->code(code, kCodeSize, fixed_country())) return false;
    // The result is not used: true from this method means that a code was found, not that a name
    // was filled in. The walks below treat names the same way.
    geography_name(geo, code, language, name, size);
    return true;
  }
  if (!geo->first_country(code, kCodeSize, true)) return false;
  walked_name(geo, false, language, name, size);
  return true;
}

bool brz9j_scheme::next_country(char* code, uint8_t* language, char* name, size_t size) {
  brz9_geo* geo = database() != nullptr ? database()->get_geo() : nullptr;
  if (geo == nullptr) {
    // With three entries the index goes -1, 0, 1, 2, giving RU, BY and MD; then 2 + 1 reaches the
    // size and the walk ends without moving the index.
    if (builtin_country_ + 1 >= static_cast<int32_t>(std::size(kBuiltinCountries))) return false;
    const builtin_country& country = kBuiltinCountries[++builtin_country_];
    StrCheckCopy(code, country.code, kCodeSize);
    *language = 18;
    StrCheckCopy(name, BuiltInTextDefault(country.name), size);
    return true;
  }
  // A fixed country is the whole list, so the walk ends right after first_country.
  if (fixed_country() >= 0 || !geo->next_country(code, kCodeSize)) return false;
  walked_name(geo, false, language, name, size);
  return true;
}

// Without a geography guide there are no regions, so the built-in countries come without any. A
// fixed region is given whatever country is asked for; the country argument counts only for the
// guide's walk.
bool brz9j_scheme::first_region(const char* country, char* region, uint8_t* language, char* name, size_t size) {
  brz9_geo* geo = database() != nullptr ? database()->get_geo() : nullptr;
  if (geo == nullptr) return false;
  if (fixed_region() >= 0) {
    if (!geo->code(region, kCodeSize, fixed_region())) return false;
    geography_name(geo, region, language, name, size);
    return true;
  }
  if (!geo->first_region(country, region, kCodeSize, true)) return false;
  walked_name(geo, true, language, name, size);
  return true;
}

bool brz9j_scheme::next_region(char* region, uint8_t* language, char* name, size_t size) {
  brz9_geo* geo = database() != nullptr ? database()->get_geo() : nullptr;
  if (geo == nullptr || fixed_region() >= 0 || !geo->next_region(region, kCodeSize)) return false;
  walked_name(geo, true, language, name, size);
  return true;
}

// Compares the first two letters only, so a zone that is a region still marks its country: code
// "AA" matches zone "AA:BB". The length tests keep an empty zone, the whole database, from
// matching. Without a geography guide no country is current.
bool brz9j_scheme::is_current_country(const char* code) {
  const char* zone = site_->search_zone_code();
  return database() != nullptr && database()->get_geo() != nullptr && std::strlen(code) >= 2 &&
         std::strlen(zone) >= 2 && std::strncmp(code, zone, 2) == 0;
}

bool brz9j_scheme::is_current_region(const char* code) {
  const char* zone = site_->search_zone_code();
  if (database() == nullptr || database()->get_geo() == nullptr || std::strlen(code) < 5 || std::strlen(zone) < 5) {
    return false;
  }
  // Position 2, the separator, is left out of the comparison, so two codes that differ only there
  // are the same region.
  return code[0] == zone[0] && code[1] == zone[1] && code[3] == zone[3] && code[4] == zone[4];
}

// False only without a geography guide. Otherwise there is always a caption: the name of the
// zone's item, or the whole-database text when no item is chosen, the item is the fixed country,
// or it has no name.
bool brz9j_scheme::search_zone_caption(uint8_t* language, char* text, size_t size) {
  brz9_geo* geo = database() != nullptr ? database()->get_geo() : nullptr;
  if (geo == nullptr) return false;
  const int32_t item = site_->search_zone_item();
  *language = site_->user_data_language();
  if (item < 0 || item == fixed_country() || !geo->name(item, language, text, size)) {
    // Has to come before talk_texts(), which can still give null; the built-in default and
    // language 18 then stand in.
    ensure_talk_texts();
    brz_site_user_abs* talk = talk_texts();
    StrCheckCopy(text, talk != nullptr ? talk->load_text1(kWholeDatabase.id, 18, BuiltInTextDefault(kWholeDatabase))
                                       : BuiltInTextDefault(kWholeDatabase),
                 size);
    *language = talk != nullptr ? talk->text1_language() : 18;
  }
  return true;
}

void brz9j_scheme::search_button_script(char* buffer, size_t size) { command(buffer, size, "SEARCHNOW"); }

// The command runs only when the chosen value is one of those listed. Any other choice, such as
// "co_Full" or the "--" separator, skips it and just returns false, so the page is not posted.
bool brz9j_scheme::search_zone_script(char* buffer, size_t size) {
  char posted[kScriptSize] = {};
  command(posted, sizeof posted, "SearchZone_changed");
  const std::string script =
      std::string("{var sa = document.frm_brz.SearchZone.value;if (sa=='PS' || sa == 'GEO' || sa=='EMPL' || "
                  "sa=='TURN' || sa=='CPTL' || sa=='all_EXP' || sa=='all_IMP' || sa=='all_EML' || "
                  "sa=='all_WWW' || sa=='all_FAX') {") +
      posted + "} return false;}";
  if (size == 0) return false;
  std::snprintf(buffer, size, "%s", script.c_str());
  return true;
}

void brz9j_scheme::important_search_script(char* buffer, size_t size) {
  char posted[kScriptSize] = {};
  command(posted, sizeof posted, "SearchZone_changed");
  // The value is set before the command runs, so the form is posted with "PS" chosen. The command
  // has to be called here because setting a select's value from a script does not raise its change
  // event.
  if (size > 0) std::snprintf(buffer, size, "{document.frm_brz.SearchZone.value='PS';%sreturn false;}", posted);
}

// Never gives null: without a search text it returns "" with language 18.
const char* brz9j_scheme::search_text_value(uint8_t* language) {
  const char* text = base_->search_text();
  if (language != nullptr) *language = text != nullptr ? base_->search_language() : 18;
  return text != nullptr ? text : "";
}

void brz9j_scheme::write_zone_option(OutputSream* out, const char* value, uint8_t language, const char* text,
                                     bool selected) {
  char converted[kTextSize] = {};
  // Conversion comes before escaping, so the escape works on the page's own encoding. The value
  // and the caption are escaped by different rules, as one stands inside quotes and the other
  // between tags.
  convert_text(converted, sizeof converted, text, language);
  std::string option = "<option value='";
  option.reserve(64);
  html_escape_append(&option, HtmlEscape::kHtmlAttr, value, value != nullptr ? std::strlen(value) : 0);
  option += selected ? "' SELECTED>" : "'>";
  html_escape_append(&option, HtmlEscape::kHtmlText, converted, std::strlen(converted));
  option += "</option>";
  HTML_Sream::write_text(out, option.c_str());
}

// Writes the full-data entry, a separator, then one option for each search type that the field
// walk yields. A null stream writes nothing and still returns true.
bool brz9j_scheme::fill_search_zone_options(OutputSream* out) {
  if (out == nullptr) return true;
  ensure_talk_texts();
  brz_site_user_abs* talk = talk_texts();
  const char* full = talk != nullptr ? talk->load_text1(kViaFullData.id, 18, BuiltInTextDefault(kViaFullData))
                                     : BuiltInTextDefault(kViaFullData);
  // Read after load_text1, since it tells the language of the text loaded last; another load in
  // between would change the answer.
  const uint8_t full_language = talk != nullptr ? talk->text1_language() : 18;
  const std::string full_text = full;
  // Marked as selected every time. On page kinds 7 and 12 a guide below is marked too, and a
  // single-choice select keeps the last option marked, so the guide wins there.
  write_zone_option(out, "co_Full", full_language, full_text.c_str(), true);
  write_zone_option(out, "--", 18, "---------------", false);
  zeq_search_fields fields(1);
  // next() both sets type and ends the loop, so the loop has no step of its own.
  for (int32_t type = 0; fields.next(&type);) {
    char caption[kTextSize] = {};
    uint8_t language = 18;
    site_->search_mode_caption(type, &language, caption, sizeof caption, false);
    write_zone_option(out, zeq_search_type_key(type), language, caption, false);
    if (type != kSearchTypeName) continue;
    for (const int32_t guide : {3, 4}) {
      site_->search_mode_caption(guide, &language, caption, sizeof caption, false);
      write_zone_option(out, zeq_search_type_key(guide), language, caption,
                        site_->page_kind() == (guide == 3 ? 7 : 12));
    }
    write_zone_option(out, "--", 18, "---------------", false);
  }
  return true;
}

// Kinds 3 to 6 get only a space, 7 the check boxes with a hidden search type, 12 the hidden type
// alone; on other kinds nothing is written.
bool brz9j_scheme::write_search_options(OutputSream* out) {
  if (out == nullptr) return true;
  const int16_t kind = site_->page_kind();
  if (kind >= 3 && kind <= 6) {
    HTML_Sream::write_text(out, "&nbsp;");
  } else if (kind == 7) {
    ensure_talk_texts();
    brz_site_user_abs* talk = talk_texts();
    toolbar_NOTAGs toolbar(stream_, "tbr_A");
    for (const BuiltInText* option : {&kUseSynonyms, &kRubricsOnly, &kSortCodes}) {
      if (option == &kSortCodes && site_->is_foreign_edition()) continue;
      const char* caption = talk != nullptr ? talk->load_text1(option->id, 18, BuiltInTextDefault(*option))
                                            : BuiltInTextDefault(*option);
      const std::string text = caption;
      toolbar.add_checkbox(option->id, "yes", site_->products_option(option->id), nullptr,
                           talk != nullptr ? talk->text1_language() : 18, text.c_str(), true);
    }
    toolbar.write(out);
    toolbar.clear();
    // The guide pages send their search type as a hidden field, so the posted form tells which
    // guide the search came from.
    HTML_Sream::write_text(out, "<INPUT TYPE=\"HIDDEN\" NAME=\"SEARCHTYPE\" VALUE=\"PS\">");
  } else if (kind == 12) {
    HTML_Sream::write_text(out, "<INPUT TYPE=\"HIDDEN\" NAME=\"SEARCHTYPE\" VALUE=\"GEO\">");
  }
  return true;
}

// Null unless a database is open and its product scheme has the expected code;
// write_data_language_select then leaves the select out.
langs_collection* brz9j_scheme::data_languages() {
  return database() != nullptr && database()->product_scheme_code() == kMakerScheme ? database()->get_langs() : nullptr;
}

bool brz9j_scheme::write_data_language_select(OutputSream* out) {
  langs_collection* languages = data_languages();
  if (out == nullptr || languages == nullptr) return true;
  op_selection select(stream_, "DataLanguage", 1, kLanguageOptions);
  select.set_attribute("CLASS", "DataLanguage");
  char script[kScriptSize] = {};
  data_language_script(script, sizeof script);
  select.set_attribute("onChange", script);
  // Set before the loop because lang_full_name is called on this same collection. It is the
  // database's own object, so the setting stays after this method returns.
  languages->names_language = 2;
  const uint8_t current = data_language();
  // Id 0 ends the walk, so it cannot stand for a language in the list.
  for (uint8_t id = languages->first_id(); id != 0; id = languages->next_id()) {
    char code[8] = {};
    char name[kLangNameSize] = {};
    GetLangShortName(id, code);
    languages->lang_full_name(id, name);
    // The option's value is the short language name, not the numeric id; the id serves only to
    // mark the current language.
    select.add_option(code, 2, name, id == current);
  }
  select.write(out);
  return true;
}

bool brz9j_scheme::write_search_cmds_anchors(OutputSream* out) {
  if (out == nullptr || (!show_search_area() && !show_db_controls())) return true;
  const int16_t kind = site_->page_kind();
  bool first = true;
  // first is captured by reference, so the separator precedes every link but the first one
  // written, whichever that is. On page kind 6 with a stored list there are two links and one
  // separator.
  const auto anchor = [&](const char* posted, const BuiltInText& text) {
    // The links stand apart on one line.
    if (!first) HTML_Sream::write_text(out, "&nbsp;&middot;&nbsp;");
    first = false;
    char script[kScriptSize] = {};
    command(script, sizeof script, posted);
    char caption[kTextSize] = {};
    page_talk_text(text.id, BuiltInTextDefault(text), caption, sizeof caption);
    // The script is escaped as an attribute because a double quote in it would otherwise end the
    // onClick value early.
    const std::string element = "<a href=\"#\" onClick=\"" + html_escape(HtmlEscape::kHtmlAttr, script) + "\">" +
                                html_escape(HtmlEscape::kHtmlText, caption) + "</a>";
    HTML_Sream::write_text(out, element.c_str());
  };
  if (IsKind(kind, {1, 6, 13, 14})) anchor("ALL_COMPANIES", kAllCompanies);
  if (IsKind(kind, {1, 13, 14})) anchor("GO_COMLEX_SEARCH", kExtendedSearch);
  // The page kind is tested first, so the site is asked about a stored list only where the link
  // could appear.
  if (IsKind(kind, {1, 6, 13, 14}) && site_->user_has_stored_list()) anchor("ULIST", kUserLists);
  return true;
}
