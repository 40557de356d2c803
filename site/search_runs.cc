// The site's search runs: the search of the request's text (companies, products or geography),
// the continued search of the information box, the text search into a list, and the searches'
// services of the site (their settings, the day-log event, the queued messages).
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/brz9_2007_module.h"
#include "engine/decod_input.h"
#include "engine/url_coding.h"
#include "lexicon/built_in_texts.h"
#include "pages/zeq_search_tables.h"
#include "site/brz9_2007.h"
#include "site/site_user.h"
#include "text/lang_names.h"
#include "users/brz9_2007_user.h"
#include "users/lg2_events.h"

namespace {

// The messages go in pairs of headline and hint: the first two when there is no search text, the
// last two when a search finds nothing.
constexpr BuiltInText kSearchCancelled{"search_canc", "Поиск не производился"};
constexpr BuiltInText kSearchNoText{"search_cNoTxt", "нужно обязательно ввести одно или несколько слов"};
constexpr BuiltInText kSearchNoResult{"search_NORes", "По Вашему запросу ничего не найдено"};
constexpr BuiltInText kSearchNoResultHint{"search_NOResCmnt1", "уточните поисковые слова и повторите поиск"};

constexpr size_t kMessageSize = 1024;
constexpr int16_t kStaticPageKind = 1;
constexpr int16_t kProductsPageKind = 7;
constexpr int16_t kGeographyPageKind = 12;
constexpr const char kDefaultZone[] = "lst_co_Full";
constexpr const char kSimpleUsePage[] = "brz_use_simple";

// Only the exact text "yes" counts; an absent field or any other value, such as "on", is false.
bool IsYes(DecodInput* fields, const char* name) {
  const char* value = fields != nullptr ? fields->Find(name) : nullptr;
  return value != nullptr && std::strcmp(value, "yes") == 0;
}

const char* Field(DecodInput* fields, const char* name, const char* fallback) {
  return fields != nullptr ? fields->Find(name, fallback) : fallback;
}

}  // namespace

// Copies the site's current options into the search object at each call. Runs should take the
// object from here rather than use search_ directly, or they would work with the options of an
// earlier call.
zeq_search* brz9_2007::searches() {
  search_.set_region(search_region_code());
  search_.set_relevance_order(relevance_order());
  search_.set_follow_references(use_synonyms());
  search_.set_compact(headings_only());
  return &search_;
}

// Writes one event with its values between put_event and end_event. Without a request user nothing
// is logged. A null subtype is left out, while a null phrase is logged as an empty text.
void brz9_2007::log_search_event(const char* type, const char* subtype, uint8_t language, const char* phrase,
                                 bool found) {
  brz9_2007_user* user = request_user();
  if (user == nullptr) return;
  char code[8] = {};
  GetLangShortName(language, code);
  user->put_event(kEvTblKWSearch);
  user->put_value(kLgKeyType, type);
  if (subtype != nullptr) user->put_value(kLgKeySubtype, subtype);
  user->put_value(kLgKeyLang, code);
  user->put_value(kLgKeyCond, phrase != nullptr ? phrase : "");
  user->put_value(kLgKeyStatus, found ? "ok" : "err");
  user->end_event();
}

// The names are those of the form's fields. "sort_CODES" is the reverse of the relevance order: it
// is on when relevance order is off. An unknown name gives false.
bool brz9_2007::products_option(const char* name) {
  if (std::strcmp(name, "use_Sins") == 0) return use_synonyms();
  if (std::strcmp(name, "rubr_ONLY") == 0) return headings_only();
  if (std::strcmp(name, "sort_CODES") == 0) return !relevance_order();
  return false;
}

void brz9_2007::queue_search_message(uint8_t language, const char* text) {
  if (module_ != nullptr) module_->add_error_message(language, text);
}

// The list becomes the result list before the checks, so even a refused run replaces the earlier
// one. An unknown or null zone falls back to kSearchFull. False means either a refusal or nothing
// found.
bool brz9_2007::run_search_into(brz_list_abs* list, uint8_t language, const char* text, const char* zone) {
  result_list_ = list;
  if (list == nullptr || text == nullptr || !is_open()) return false;
  int32_t type = zeq_search_type_code(zone != nullptr ? zone : "");
  if (type < 0) type = kSearchFull;
  // The running flag is raised only around the search call and lowered whether or not anything was
  // found.
  set_search_running(true);
  const bool found = searches()->company_search(language, text, type, nullptr);
  set_search_running(false);
  return found;
}

// The first text is set as the headline error and the second is added to the queue, which the
// information box writes below it.
void brz9_2007::queue_no_result() {
  char text[kMessageSize];
  uint8_t language = 18;
  message_text(kSearchNoResult, text, sizeof text, &language);
  if (module_ != nullptr) module_->set_error_message(language, text);
  message_text(kSearchNoResultHint, text, sizeof text, &language);
  if (module_ != nullptr) module_->add_error_message(language, text);
}

// Shows the list when companies are found and the list operation gives a non-zero result.
// Otherwise it ends on the simple-use page, with the "nothing found" message only if the search
// itself failed.
bool brz9_2007::search_companies(const char* zone, bool /*highlight*/) {
  drop_result_lists();
  const char* text = search_text();
  // Taken before the search for comparison afterwards: 4 before and 4 after means a plain empty
  // result, while 4 before and 5 after suppresses the "nothing found" message.
  const int32_t refusals = damage_refusals();
  const bool found = text != nullptr && run_into_result(search_language(), text, zone);
  if (found && apply_list_operation() != 0) {
    // The list renderer marks the found words of the keyword user of the search language.
    list_or_index();
    return end_request();
  }
  // A search that met a damaged index has told so: it did not find "nothing".
  if (!found && damage_refusals() == refusals) queue_no_result();
  set_static_page_name(kSimpleUsePage);
  page_kind_ = kStaticPageKind;
  return end_request();
}

// True when the search found something. Otherwise the products guide is shown, set to the scheme
// that was searched. Callers here ignore the result and end the request either way.
bool brz9_2007::search_products(uint8_t language, const char* phrase) {
  page_kind_ = kProductsPageKind;
  const int32_t refusals = damage_refusals();
  if (searches()->product_search(language, phrase, static_cast<char>(product_scheme_code()), false)) return true;
  if (damage_refusals() == refusals) queue_no_result();
  products_scheme()->set_scheme(product_scheme_code());
  show_products_guide();
  // Set again so that the kind is right whatever show_products_guide left in it.
  page_kind_ = kProductsPageKind;
  return false;
}

// Works as search_products does, with the geography guide as the fallback and no scheme to set.
bool brz9_2007::search_geography(uint8_t language, const char* phrase) {
  page_kind_ = kGeographyPageKind;
  const int32_t refusals = damage_refusals();
  if (searches()->geo_search(language, phrase, false)) return true;
  if (damage_refusals() == refusals) queue_no_result();
  show_geography_guide();
  page_kind_ = kGeographyPageKind;
  return false;
}

// Routes by zone: "PS" to products, "GEO" to geography, anything else to companies. A zone passed
// in wins over the form's SearchZone field, and kDefaultZone is used when neither is given.
// Without a search text no search runs, and the simple-use page carries the messages.
bool brz9_2007::run_search(const char* kind, const char* zone) {
  ensure_zones();
  const char* text = search_text();
  if (text == nullptr) {
    char message[kMessageSize];
    uint8_t language = 18;
    message_text(kSearchCancelled, message, sizeof message, &language);
    if (module_ != nullptr) module_->set_error_message(language, message);
    message_text(kSearchNoText, message, sizeof message, &language);
    if (module_ != nullptr) module_->add_error_message(language, message);
    set_static_page_name(kSimpleUsePage);
    page_kind_ = kStaticPageKind;
    return end_request();
  }
  DecodInput* fields = current_fields();
  const char* chosen = zone != nullptr ? zone : Field(fields, "SearchZone", kDefaultZone);
  if (std::strcmp(chosen, "PS") == 0) {
    // Only whether kind is null matters. Null takes the three options from the form, where an
    // absent field means off; otherwise the first two are fixed and the current order is kept.
    // This precedes search_products because searches() reads the options as the run starts.
    if (kind == nullptr) {
      const bool sort_codes = IsYes(fields, "sort_CODES");
      set_search_options(IsYes(fields, "use_Sins"), IsYes(fields, "rubr_ONLY"), !sort_codes);
    } else {
      set_search_options(true, false, relevance_order());
    }
    search_products(search_language(), text);
    return end_request();
  }
  if (std::strcmp(chosen, "GEO") == 0) {
    search_geography(search_language(), text);
    return end_request();
  }
  return search_companies(chosen, zeq_search_type_code(chosen) == kSearchFull);
}

// Repeats the phrase saved in the page in another part of the data, chosen by the command's first
// argument. An empty phrase returns false without ending the request; an unknown argument ends it
// without a search.
bool brz9_2007::continue_search() {
  ensure_zones();
  const uint8_t language = site_user_ != nullptr ? site_user_->data_language() : 18;
  DecodInput* fields = current_fields();
  const char* saved = Field(fields, "SAVED_EXPR", "");
  // The encoded text is cut to kSearchTextSize - 1 bytes, which bounds the phrase before it is
  // decoded.
  std::string phrase(std::min(std::strlen(saved), kSearchTextSize - 1), '\0');
  std::memcpy(phrase.data(), saved, phrase.size());
  // Decoding in place works because the result is never longer than the source: "a%20b" takes 5
  // bytes and becomes "a b" with 3. The resize then drops the leftover tail.
  UrlDecode(phrase.data(), phrase.c_str());
  phrase.resize(std::strlen(phrase.c_str()));
  if (phrase.empty()) return false;
  const char* kind = argument(0);
  if (std::strcmp(kind, "PS") == 0) {
    // Relevance order is forced on here, whereas run_search with a kind keeps the current order.
    set_search_options(true, false, true);
    search_products(language, phrase.c_str());
  } else if (std::strcmp(kind, "GEO") == 0) {
    search_geography(language, phrase.c_str());
  } else if (std::strcmp(kind, "FLD") == 0) {
    drop_result_lists();
    // The field's criterion is passed as the zone. The list operation runs only after a successful
    // search, but list_or_index is called in both cases, and no "nothing found" message is queued
    // here.
    if (run_into_result(language, phrase.c_str(), Field(fields, "SCONT_CRIT", kDefaultZone))) apply_list_operation();
    list_or_index();
  }
  return end_request();
}
